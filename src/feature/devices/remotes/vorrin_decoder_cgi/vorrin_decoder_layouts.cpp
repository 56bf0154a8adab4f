#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"

namespace brelo::remotes {

namespace vorrin_json {

QString textForm(const Json& value) {
  if (value.is_string()) return value.get<QString>();
  if (value.is_null()) return QString();
  return QString::fromStdString(value.dump());
}

std::optional<int> intOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (it->is_number_integer()) return int(it->get<long long>());
  if (it->is_number()) return int(it->get<double>());  // toward zero
  throw VorrinFormatError(std::string("\"") + key + "\" is not a number");
}

std::optional<QString> textOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return std::nullopt;
  return textForm(*it);
}

QList<VorrinPlaylistUri> playlistOf(const Json& list) {
  QList<VorrinPlaylistUri> slotList;
  if (list.is_array()) {
    for (const Json& e : list) {
      if (e.is_null()) continue;
      VorrinPlaylistUri s;
      if (e.is_object()) {
        s.uri = textOf(e, "uri").value_or(QString());
        s.cache = textOf(e, "cache");
        s.audio = textOf(e, "audio");
        s.pindex = textOf(e, "pindex");
      } else {
        s.uri = textForm(e);
      }
      slotList.append(s);
    }
  }
  return vorrinPadSlots(slotList);
}

}  // namespace vorrin_json

namespace {

using vorrin_json::intOf;
using vorrin_json::textForm;
using vorrin_json::textOf;

Json slotJson(const VorrinPlaylistUri& s) {
  Json o = Json::object();
  o["uri"] = s.uri;
  if (s.cache) o["cache"] = *s.cache;
  if (s.audio) o["audio"] = *s.audio;
  if (s.pindex) o["pindex"] = *s.pindex;
  return o;
}

std::optional<QString> strictText(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (!it->is_string()) throw VorrinFormatError(std::string("\"") + key + "\" is not text");
  return it->get<QString>();
}

}  // namespace

VorrinLayoutPreset::VorrinLayoutPreset(QString id, QString label, int wndnum, QList<VorrinWindowGeom> windows,
                                       bool builtIn, std::optional<QList<VorrinPlaylistUri>> playlist)
    : m_id(std::move(id)),
      m_label(std::move(label)),
      m_wndnum(wndnum),
      m_windows(std::move(windows)),
      m_builtIn(builtIn),
      m_playlist(std::move(playlist)) {}

std::optional<QList<VorrinPlaylistUri>> VorrinLayoutPreset::playlistSlots() const {
  if (!m_playlist) return std::nullopt;
  return vorrinPadSlots(*m_playlist);
}

std::optional<QStringList> VorrinLayoutPreset::playlistUris() const {
  const auto slotList = playlistSlots();
  if (!slotList) return std::nullopt;
  QStringList uris;
  for (const auto& s : *slotList) uris.append(s.uri);
  return uris;
}

Json VorrinLayoutPreset::toJson() const {
  Json o = Json::object();
  o["id"] = m_id;
  o["label"] = m_label;
  o["wndnum"] = m_wndnum;
  Json windows = Json::array();
  for (const auto& w : m_windows)
    windows.push_back(Json{{"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h}, {"priority", w.priority}, {"show", w.show}});
  o["windows"] = std::move(windows);
  if (const auto slotList = playlistSlots()) {
    Json list = Json::array();
    for (const auto& s : *slotList) list.push_back(slotJson(s));
    o["playlist"] = std::move(list);
  }
  return o;
}

VorrinLayoutPreset VorrinLayoutPreset::fromJson(const Json& map) {
  QList<VorrinWindowGeom> windows;
  if (const auto it = map.find("windows"); it != map.end() && it->is_array()) {
    for (const Json& e : *it) {
      if (!e.is_object()) continue;
      VorrinWindowGeom w;
      w.x = intOf(e, "x").value_or(0);
      w.y = intOf(e, "y").value_or(0);
      w.w = intOf(e, "w").value_or(0);
      w.h = intOf(e, "h").value_or(0);
      w.priority = intOf(e, "priority").value_or(int(windows.size()));
      w.show = intOf(e, "show").value_or(1);
      windows.append(w);
    }
  }
  windows = vorrinPadWindows(std::move(windows), 1920, 1080).mid(0, 4);

  std::optional<QList<VorrinPlaylistUri>> playlist;
  if (const auto it = map.find("playlist"); it != map.end() && it->is_array()) {
    playlist = vorrin_json::playlistOf(*it);
  } else if (const auto u = map.find("uris"); u != map.end() && u->is_array()) {
    QList<VorrinPlaylistUri> slotList;
    for (const Json& e : *u) slotList.append(VorrinPlaylistUri{textForm(e), {}, {}, {}});
    playlist = vorrinPadSlots(slotList);
  }

  const QString id = strictText(map, "id").value_or(QStringLiteral("custom"));
  const QString label = strictText(map, "label").value_or(QStringLiteral("Custom"));
  const int wndnum = std::clamp(intOf(map, "wndnum").value_or(4), 1, 4);
  return VorrinLayoutPreset(id, label, wndnum, windows, false, playlist);
}

VorrinLayoutPreset VorrinLayoutPreset::fromVopos(const QString& id, const QString& label,
                                                 const QList<VorrinPlaylistUri>& slotList, const VorrinVopos& vopos) {
  const QList<VorrinWindowGeom> windows = vorrinPadWindows(vopos.windows, vopos.screenWidth, vopos.screenHeight);
  int count = int(std::count_if(windows.begin(), windows.end(), [](const VorrinWindowGeom& w) { return w.show != 0; }));
  if (count < 1) count = vopos.wndnum;
  if (count < 1) count = 4;
  if (count > 4) count = 4;
  return VorrinLayoutPreset(id, label, count, windows.mid(0, 4), false, vorrinPadSlots(slotList));
}

QList<VorrinPlaylistUri> VorrinLayoutPreset::stockDefaultSlots(const QStringList& uris) {
  QList<VorrinPlaylistUri> slotList;
  for (int i = 0; i < 4; ++i)
    slotList.append({i < uris.size() ? uris[i] : QString(), QStringLiteral("500"),
                  i == 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0")});
  return slotList;
}

const VorrinLayoutPreset& VorrinLayoutPreset::builtin1x1() {
  static const VorrinLayoutPreset preset(QLatin1String(vorrin::kBuiltin1x1Id), QStringLiteral("1\u00d71"), 1,
                                         {{0, 0, 1920, 1080, 0, 1},
                                          {0, 0, 1920, 1080, 1, 0},
                                          {0, 0, 1920, 1080, 2, 0},
                                          {0, 0, 1920, 1080, 3, 0}},
                                         true, std::nullopt);
  return preset;
}

const VorrinLayoutPreset& VorrinLayoutPreset::builtin2x2() {
  static const VorrinLayoutPreset preset(QLatin1String(vorrin::kBuiltin2x2Id), QStringLiteral("2\u00d72"), 4,
                                         {{0, 0, 960, 540, 0, 1},
                                          {960, 0, 960, 540, 1, 1},
                                          {0, 540, 960, 540, 2, 1},
                                          {960, 540, 960, 540, 3, 1}},
                                         true, std::nullopt);
  return preset;
}

QList<VorrinLayoutPreset> VorrinDecoderLayouts::allPresets(const QList<VorrinLayoutPreset>& custom) {
  QList<VorrinLayoutPreset> all{VorrinLayoutPreset::builtin1x1(), VorrinLayoutPreset::builtin2x2()};
  all.append(custom);
  return all;
}

std::optional<VorrinLayoutPreset> VorrinDecoderLayouts::matchRecipe(const std::optional<VorrinVopos>& vopos,
                                                                    const QList<VorrinLayoutPreset>& presets) {
  if (!vopos || vopos->windows.isEmpty()) return std::nullopt;
  std::optional<VorrinLayoutPreset> builtIn;
  for (const auto& p : presets) {
    if (!geometryMatches(vopos->windows, p.windows())) continue;
    if (!p.builtIn()) return p;
    if (!builtIn) builtIn = p;
  }
  return builtIn;
}

bool VorrinDecoderLayouts::geometryMatches(const QList<VorrinWindowGeom>& windows,
                                           const QList<VorrinWindowGeom>& presetWindows) {
  if (windows.size() < 4 || presetWindows.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    const auto& a = windows[i];
    const auto& b = presetWindows[i];
    if ((a.show != 0) != (b.show != 0)) return false;
    if (a.show != 0 && (a.x != b.x || a.y != b.y || a.w != b.w || a.h != b.h)) return false;
  }
  return true;
}

}  // namespace brelo::remotes
