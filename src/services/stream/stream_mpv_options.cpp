#include "services/stream/stream_mpv_options.h"

#include "common/debug_log.h"

namespace brelo {

namespace {

constexpr const char* kMpvBufferSizeNames[] = {"buffer-size", "buffersize"};
constexpr const char* kMpvNoPrefix = "no-";
constexpr const char* kMpvYes = "yes";
constexpr const char* kMpvNo = "no";

QString joinedMpvPresetLines(std::initializer_list<const char*> lines) {
  QString out;
  for (const char* l : lines) {
    out += QLatin1String(l);
    out += QLatin1Char('\n');
  }
  return out;
}

// Option names are matched in lower case, with "_" spelt "-".
QString canonicalMpvOptionName(const QString& name) { return name.toLower().replace(QLatin1Char('_'), QLatin1Char('-')); }

struct MpvOptionToken {
  QString name;
  QString value;
};

std::optional<MpvOptionToken> parseMpvOptionToken(const QString& token) {
  QString t = token.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype dashes = 0;
  while (dashes < t.size() && t[dashes] == QLatin1Char('-')) ++dashes;
  t = t.mid(dashes);
  if (t.isEmpty()) return std::nullopt;
  const QLatin1String no(kMpvNoPrefix);
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq <= 0) {
    if (t.startsWith(no) && t.size() > no.size()) return MpvOptionToken{t.mid(no.size()), QLatin1String(kMpvNo)};
    return MpvOptionToken{t, QLatin1String(kMpvYes)};
  }
  QString name = t.left(eq);
  QString value = t.mid(eq + 1);
  if (name.startsWith(no) && name.size() > no.size() && value == QLatin1String(kMpvYes)) {
    return MpvOptionToken{name.mid(no.size()), QLatin1String(kMpvNo)};
  }
  return MpvOptionToken{std::move(name), std::move(value)};
}

std::optional<qint64> parseMpvBufferSize(const QString& value) {
  bool ok = false;
  qint64 n = 0;
  if (value.startsWith(QLatin1String("0x")) || value.startsWith(QLatin1String("0X"))) {
    n = value.mid(2).toLongLong(&ok, 16);
  } else {
    n = value.toLongLong(&ok, 10);
  }
  if (!ok || n < 0) return std::nullopt;
  return n;
}

}  // namespace

QString streamMpvModeIdText(StreamMpvModeId mode) {
  switch (mode) {
    case StreamMpvModeId::autoMode: return QLatin1String(kModeAuto);
    case StreamMpvModeId::lowLatency: return QLatin1String(kModeLowLatency);
    case StreamMpvModeId::lightDecode: return QLatin1String(kModeLightDecode);
    case StreamMpvModeId::quality: return QLatin1String(kModeQuality);
    case StreamMpvModeId::custom: break;
  }
  return QLatin1String(kModeCustom);
}

std::optional<StreamMpvModeId> streamMpvModeIdFromString(const QString& text) {
  for (StreamMpvModeId m : {StreamMpvModeId::autoMode, StreamMpvModeId::lowLatency, StreamMpvModeId::lightDecode,
                            StreamMpvModeId::quality, StreamMpvModeId::custom}) {
    if (text == streamMpvModeIdText(m)) return m;
  }
  return std::nullopt;
}

const QList<StreamMpvPreset>& streamMpvPresets() {
  static const QList<StreamMpvPreset> presets = {
      {QLatin1String(kModeLowLatency), QStringLiteral("Low latency"),
       QStringLiteral("Quicker live preview — less buffering, may drop frames under load."),
       joinedMpvPresetLines({"hwdec=auto", "framedrop=decoder", "cache=no", "demuxer-readahead-secs=0.5",
                          "buffer-size=1048576"})},
      {QLatin1String(kModeLightDecode), QStringLiteral("Light decode"),
       QStringLiteral("Easier on the tablet when the stream is heavy; picture may soften a bit."),
       joinedMpvPresetLines({"hwdec=auto", "framedrop=decoder", "vd-lavc-skiploopfilter=all"})},
      {QLatin1String(kModeQuality), QStringLiteral("Quality"),
       QStringLiteral("Smoother picture; may feel a little more delayed than Low latency."),
       joinedMpvPresetLines({"hwdec=auto", "framedrop=vo"})},
  };
  return presets;
}

std::optional<StreamMpvPreset> streamMpvPresetForMode(StreamMpvModeId mode) {
  const QString id = streamMpvModeIdText(mode);
  for (const StreamMpvPreset& p : streamMpvPresets()) {
    if (p.id == id) return p;
  }
  return std::nullopt;
}

std::optional<QString> optionsForStreamMpvMode(StreamMpvModeId mode) {
  if (mode == StreamMpvModeId::autoMode) return QString();
  if (auto preset = streamMpvPresetForMode(mode)) return preset->options.trimmed();
  return std::nullopt;
}

StreamMpvModeId detectStreamMpvMode(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return StreamMpvModeId::autoMode;
  for (const StreamMpvPreset& p : streamMpvPresets()) {
    if (t == p.options.trimmed()) return *streamMpvModeIdFromString(p.id);
  }
  return StreamMpvModeId::custom;
}

bool MpvPropertyMap::contains(const QString& name) const { return value(name).has_value(); }

std::optional<QString> MpvPropertyMap::value(const QString& name) const {
  for (const Entry& e : m_entries) {
    if (e.first == name) return e.second;
  }
  return std::nullopt;
}

void MpvPropertyMap::set(const QString& name, const QString& value) {
  for (Entry& e : m_entries) {
    if (e.first == name) {
      e.second = value;
      return;
    }
  }
  m_entries.append({name, value});
}

QStringList tokenizeMpvOptionLine(const QString& line) {
  QStringList tokens;
  QString current;
  QChar quote;  // null while outside quotes
  for (const QChar c : line) {
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        current += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('#')) {
      break;
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (!current.isEmpty()) tokens.append(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) tokens.append(current);
  return tokens;
}

ParsedMpvOptions parseMpvOptionFlags(const QString& text) {
  ParsedMpvOptions out;
  if (text.trimmed().isEmpty()) return out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    for (const QString& token : tokenizeMpvOptionLine(line)) {
      auto option = parseMpvOptionToken(token);
      if (!option) continue;
      const QString canonical = canonicalMpvOptionName(option->name);
      bool isBufferSize = false;
      for (const char* n : kMpvBufferSizeNames) isBufferSize = isBufferSize || canonical == QLatin1String(n);
      if (isBufferSize) {
        if (auto size = parseMpvBufferSize(option->value)) out.bufferSize = *size;
        continue;
      }
      out.properties.set(option->name, option->value);
    }
  }
  return out;
}

MpvPropertyMap applyStreamPreviewDefaultMpvProps(const MpvPropertyMap& properties, StreamPreviewProtocol kind) {
  MpvPropertyMap out = properties;
  const auto addMissing = [&out](const char* name, const char* value) {
    const QString n = QLatin1String(name);
    if (!out.contains(n)) out.set(n, QLatin1String(value));
  };
  if (kind == StreamPreviewProtocol::udp) addMissing(kUdpUnsafePlaylistsProperty, kMpvYes);
  if (kind == StreamPreviewProtocol::rtsp) addMissing(kRtspTransportProperty, "tcp");
  return out;
}

bool isAllowedStreamMpvProperty(const QString& name) {
  const QString canonical = canonicalMpvOptionName(name);
  for (const char* allowed : kAllowedStreamMpvProperties) {
    if (canonical == QLatin1String(allowed)) return true;
  }
  return false;
}

MpvPropertyMap allowedStreamMpvProperties(const MpvPropertyMap& properties) {
  MpvPropertyMap out;
  for (const auto& [name, value] : properties.entries()) {
    if (isAllowedStreamMpvProperty(name)) {
      out.set(name, value);
    } else {
      debugLog(QLatin1String(kDroppedPropertyLog) + name);
    }
  }
  return out;
}

namespace {

bool isMpvBufferSizeName(const QString& name) {
  const QString canonical = canonicalMpvOptionName(name);
  for (const char* n : kMpvBufferSizeNames) {
    if (canonical == QLatin1String(n)) return true;
  }
  return false;
}

// A token written so the tokenizer reads it back unchanged: blanks, "#" and
// quote characters each sit inside the other kind of quotes.
QString quotedMpvToken(const QString& token) {
  QString out;
  for (const QChar c : token) {
    if (c == QLatin1Char('"')) {
      out += QStringLiteral("'\"'");
    } else if (c == QLatin1Char('\'') || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('#')) {
      out += QLatin1Char('"') + c + QLatin1Char('"');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

ScreenedMpvOptions screenStreamMpvOptions(const QString& text) {
  ScreenedMpvOptions out;
  QStringList keptLines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    for (const QString& token : tokenizeMpvOptionLine(line)) {
      auto option = parseMpvOptionToken(token);
      if (!option) continue;
      if (isMpvBufferSizeName(option->name) || isAllowedStreamMpvProperty(option->name)) {
        keptLines.append(quotedMpvToken(token));
      } else {
        out.refused.append(option->name);
      }
    }
  }
  out.kept = out.refused.isEmpty() ? text : keptLines.join(QLatin1Char('\n'));
  return out;
}

StreamPlayerSetup streamPlayerSetupFor(const QString& optionsText, StreamPreviewProtocol kind) {
  const ParsedMpvOptions parsed = parseMpvOptionFlags(optionsText);
  StreamPlayerSetup setup;
  setup.properties = applyStreamPreviewDefaultMpvProps(allowedStreamMpvProperties(parsed.properties), kind);
  if (parsed.bufferSize) setup.bufferSize = *parsed.bufferSize;
  return setup;
}

QString streamPlayerProtocolList() {
  QStringList names;
  for (const char* p : kStreamPlayerProtocols) names.append(QLatin1String(p));
  return names.join(QLatin1Char(','));
}

}  // namespace brelo
