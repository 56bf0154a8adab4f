#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_xml.h"

#include <map>

#include <QXmlStreamReader>

namespace brelo::remotes {
namespace {

struct XmlChild {
  QString name;
  QXmlStreamAttributes attributes;
  QString text;  // every text node beneath, joined, trimmed
};

struct XmlRoot {
  QXmlStreamAttributes attributes;
  QList<XmlChild> children;

  const XmlChild* first(const QString& name) const {
    for (const XmlChild& c : children)
      if (c.name == name) return &c;
    return nullptr;
  }
  std::optional<QString> attribute(const QString& name) const {
    if (!attributes.hasAttribute(name)) return std::nullopt;
    return attributes.value(name).toString();
  }
};

std::optional<int> toInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

XmlRoot readRoot(const QString& text) {
  QXmlStreamReader xml(text);
  XmlRoot root;
  bool seenRoot = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    seenRoot = true;
    root.attributes = xml.attributes();
    while (xml.readNextStartElement()) {
      XmlChild child;
      child.name = xml.name().toString();
      child.attributes = xml.attributes();
      child.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
      root.children.append(std::move(child));
    }
    // Read on to the end so that trailing garbage is noticed.
    while (!xml.atEnd()) xml.readNext();
  }
  if (xml.hasError()) throw VorrinXmlError(("XML error: " + xml.errorString()).toStdString());
  if (!seenRoot) throw VorrinXmlError("XML error: no root element");
  return root;
}

int readInt(const XmlRoot& root, const QString& name, int fallback = 0) {
  if (const XmlChild* c = root.first(name)) return toInt(c->text).value_or(fallback);
  if (const auto a = root.attribute(name)) return toInt(*a).value_or(fallback);
  return fallback;
}

}  // namespace

VorrinPlaylist VorrinDecoderXml::parsePlaylist(const QString& text) {
  const XmlRoot root = readRoot(text);
  VorrinPlaylist p;
  const auto wnd = root.attribute(QStringLiteral("wnd"));
  p.wnd = wnd ? toInt(*wnd).value_or(4) : 4;
  for (int k = 0; k < 4; ++k) {
    const XmlChild* c = root.first(QStringLiteral("uri") + QString::number(k));
    if (!c) {
      p.uris.append(VorrinPlaylistUri::empty());
      continue;
    }
    VorrinPlaylistUri slot;
    slot.uri = c->text;
    auto attr = [&](const char* name) -> std::optional<QString> {
      const QString n = QLatin1String(name);
      if (!c->attributes.hasAttribute(n)) return std::nullopt;
      return c->attributes.value(n).toString();
    };
    slot.cache = attr("cache");
    slot.audio = attr("audio");
    slot.pindex = attr("pindex");
    p.uris.append(slot);
  }
  return p;
}

VorrinVopos VorrinDecoderXml::parseVopos(const QString& text) {
  const XmlRoot root = readRoot(text);
  VorrinVopos v;
  v.screenWidth = readInt(root, QStringLiteral("screewidth"), 1920);
  v.screenHeight = readInt(root, QStringLiteral("screeheight"), 1080);
  v.wndnum = readInt(root, QStringLiteral("wndnum"), readInt(root, QStringLiteral("wnd"), 4));
  v.enable = readInt(root, QStringLiteral("enable"), 0);
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k);
    VorrinWindowGeom w;
    w.x = readInt(root, QStringLiteral("voposx") + n);
    w.y = readInt(root, QStringLiteral("voposy") + n);
    w.w = readInt(root, QStringLiteral("voposw") + n);
    w.h = readInt(root, QStringLiteral("voposh") + n);
    w.priority = readInt(root, QStringLiteral("priority") + n, k);
    const QString showName = QStringLiteral("show") + n;
    QString showText;
    if (const XmlChild* c = root.first(showName); c && !c->text.isEmpty()) showText = c->text;
    else if (const auto a = root.attribute(showName); a && !a->isEmpty()) showText = *a;
    w.show = toInt(showText).value_or(k < v.wndnum ? 1 : 0);
    v.windows.append(w);
  }
  return v;
}

VorrinStatus VorrinDecoderXml::parseStatus(const QString& text) {
  const XmlRoot root = readRoot(text);
  std::map<QString, QString> values;
  for (const XmlChild& c : root.children) values[c.name] = c.text;  // the last one wins
  auto value = [&](const char* name) -> std::optional<QString> {
    const auto it = values.find(QLatin1String(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
  VorrinStatus s;
  s.version = value("version");
  s.module = value("module");
  s.vo = value("vo");
  s.deviceName = value("devicename");
  if (const auto w = value("wndnum")) s.wndnum = toInt(*w);
  return s;
}

}  // namespace brelo::remotes
