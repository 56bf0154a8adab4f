#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_rmw.h"

#include <algorithm>

namespace brelo::remotes {
namespace {

QString formEncode(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  const QByteArray bytes = text.toUtf8();
  // Written in place: at most three characters per byte.
  QString out(bytes.size() * 3, Qt::Uninitialized);
  QChar* p = out.data();
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      *p++ = QLatin1Char(char(c));
    } else if (c == ' ') {
      *p++ = QLatin1Char('+');
    } else {
      *p++ = QLatin1Char('%');
      *p++ = QLatin1Char(hex[c >> 4]);
      *p++ = QLatin1Char(hex[c & 0xf]);
    }
  }
  out.truncate(p - out.constData());
  return out;
}

QString orDefault(const std::optional<QString>& value, const char* fallback) {
  return value && !value->isEmpty() ? *value : QString::fromLatin1(fallback);
}

}  // namespace

QString VorrinDecoderRmw::pathWithQuery(const QString& path, const std::optional<VorrinQuery>& query) {
  if (!query || query->isEmpty()) return path;
  return path + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + encodeQuery(*query);
}

QString VorrinDecoderRmw::encodeQuery(const VorrinQuery& query) {
  QString out;
  out.reserve(query.size() * 24);
  for (const auto& [key, value] : query) {
    // Every pair holds its "=", so a non-empty text means a pair before.
    if (!out.isEmpty()) out += QLatin1Char('&');
    out += formEncode(key);
    out += QLatin1Char('=');
    out += formEncode(value);
  }
  return out;
}

VorrinQuery VorrinDecoderRmw::toSetPlaylistQuery(const VorrinPlaylist& playlist) {
  const QList<VorrinPlaylistUri> slotList = vorrinPadSlots(playlist.uris);
  VorrinQuery q;
  q.reserve(17);
  q.append({QStringLiteral("wnd"), playlist.wnd > 0 ? QString::number(playlist.wnd) : QStringLiteral("4")});
  for (int k = 0; k < 4; ++k) {
    const QString base = QStringLiteral("uri") + QString::number(k);
    const VorrinPlaylistUri& s = slotList[k];
    q.append({base, s.uri});
    q.append({base + QStringLiteral("_cache"), orDefault(s.cache, "500")});
    q.append({base + QStringLiteral("_audio"), orDefault(s.audio, k == 0 ? "1" : "0")});
    q.append({base + QStringLiteral("_pindex"), orDefault(s.pindex, "0")});
  }
  return q;
}

VorrinQuery VorrinDecoderRmw::toSetVoposQuery(const VorrinVopos& vopos, const VorrinDecoderCapabilities& capabilities) {
  const QList<VorrinWindowGeom> windows = vorrinPadWindows(vopos.windows, vopos.screenWidth, vopos.screenHeight);
  VorrinQuery q;
  q.reserve(28);
  q.append({QStringLiteral("enable"), QString::number(vopos.enable)});
  q.append({QStringLiteral("screewidth"), QString::number(vopos.screenWidth)});
  q.append({QStringLiteral("screeheight"), QString::number(vopos.screenHeight)});
  q.append({QString::fromLatin1(capabilities.wndKey), QString::number(vopos.wndnum > 0 ? vopos.wndnum : 4)});
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k);
    const VorrinWindowGeom& w = windows[k];
    q.append({QStringLiteral("voposx") + n, QString::number(w.x)});
    q.append({QStringLiteral("voposy") + n, QString::number(w.y)});
    q.append({QStringLiteral("voposw") + n, QString::number(w.w)});
    q.append({QStringLiteral("voposh") + n, QString::number(w.h)});
    q.append({QStringLiteral("priority") + n, QString::number(w.priority)});
    if (capabilities.sendsShow) q.append({QStringLiteral("show") + n, QString::number(w.show)});
  }
  return q;
}

VorrinPlaylist VorrinDecoderRmw::replaceAllUris(const VorrinPlaylist& playlist, const QStringList& uris) {
  QList<VorrinPlaylistUri> slotList = playlist.uris;
  while (slotList.size() < 4) slotList.append(VorrinPlaylistUri::empty());
  for (int i = 0; i < 4 && i < uris.size(); ++i) slotList[i].uri = uris[i];
  return playlist.copyWith(slotList);
}

VorrinPlaylist VorrinDecoderRmw::replaceAllSlots(const VorrinPlaylist& playlist, const QList<VorrinPlaylistUri>& slotList) {
  return playlist.copyWith(vorrinPadSlots(slotList));
}

VorrinPlaylist VorrinDecoderRmw::withPlaylistWnd(const VorrinPlaylist& playlist, int n) {
  return playlist.copyWith(std::nullopt, std::clamp(n, 1, 4));
}

VorrinPlaylist VorrinDecoderRmw::applyPresetPlaylist(const VorrinPlaylist& playlist, const VorrinLayoutPreset& preset) {
  const VorrinPlaylist p = withPlaylistWnd(playlist, preset.wndnum());
  if (const auto slotList = preset.playlistSlots()) return replaceAllSlots(p, *slotList);
  return p;
}

VorrinVopos VorrinDecoderRmw::applyPreset(const VorrinVopos& base, const VorrinLayoutPreset& preset) {
  return base.copyWith(preset.windows(), preset.wndnum());
}

QStringList VorrinDecoderRmw::defaultRoster(const VorrinDecoderCapabilities& capabilities) {
  QString base = QString::fromLatin1(capabilities.defaultUriBase);
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return {base + QStringLiteral("/0"), base + QStringLiteral("/1"), base + QStringLiteral("/2"),
          base + QStringLiteral("/3")};
}

}  // namespace brelo::remotes
