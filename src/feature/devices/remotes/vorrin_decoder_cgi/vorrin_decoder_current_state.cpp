#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_current_state.h"

#include "common/json.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"

namespace brelo::remotes {
namespace {

using vorrin_json::intOf;
using vorrin_json::textOf;

Json layoutJson(const VorrinVopos& v) {
  Json o = Json::object();
  o["screenWidth"] = v.screenWidth;
  o["screenHeight"] = v.screenHeight;
  o["wndnum"] = v.wndnum;
  o["enable"] = v.enable;
  Json windows = Json::array();
  for (const auto& w : v.windows)
    windows.push_back(Json{{"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h}, {"priority", w.priority}, {"show", w.show}});
  o["windows"] = std::move(windows);
  return o;
}

Json slotsJson(const QList<VorrinPlaylistUri>& slotList) {
  Json list = Json::array();
  for (int i = 0; i < 4; ++i) {
    Json o = Json::object();
    if (i >= slotList.size()) {
      o["uri"] = "";
    } else {
      const auto& s = slotList[i];
      o["uri"] = s.uri;
      if (s.cache) o["cache"] = *s.cache;
      if (s.audio) o["audio"] = *s.audio;
      if (s.pindex) o["pindex"] = *s.pindex;
    }
    list.push_back(std::move(o));
  }
  return list;
}

std::optional<VorrinVopos> layoutOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_object()) return std::nullopt;
  const Json& o = *it;
  VorrinVopos v;
  v.screenWidth = intOf(o, "screenWidth").value_or(1920);
  v.screenHeight = intOf(o, "screenHeight").value_or(1080);
  v.wndnum = intOf(o, "wndnum").value_or(4);
  v.enable = intOf(o, "enable").value_or(0);
  if (const auto w = o.find("windows"); w != o.end() && w->is_array()) {
    for (const Json& e : *w) {
      if (!e.is_object()) continue;
      VorrinWindowGeom g;
      g.x = intOf(e, "x").value_or(0);
      g.y = intOf(e, "y").value_or(0);
      g.w = intOf(e, "w").value_or(0);
      g.h = intOf(e, "h").value_or(0);
      g.priority = intOf(e, "priority").value_or(int(v.windows.size()));
      g.show = intOf(e, "show").value_or(1);
      v.windows.append(g);
    }
  }
  return v;
}

QList<VorrinPlaylistUri> slotsOf(const Json* value) { return vorrin_json::playlistOf(value ? *value : Json()); }

}  // namespace

QStringList VorrinDecoderCurrentState::liveUris() const {
  QStringList uris;
  for (const auto& s : playlist) uris.append(s.uri);
  return uris;
}

Json VorrinDecoderCurrentState::toJson() const {
  Json o = Json::object();
  Json s = Json::object();
  if (status.version) s["version"] = *status.version;
  if (status.module) s["module"] = *status.module;
  if (status.vo) s["vo"] = *status.vo;
  if (status.wndnum) s["wndnum"] = *status.wndnum;
  if (status.deviceName) s["deviceName"] = *status.deviceName;
  o["status"] = std::move(s);
  if (vopos) o["vopos"] = layoutJson(*vopos);
  o["playlist"] = slotsJson(playlist);
  if (desiredVopos) o["desiredVopos"] = layoutJson(*desiredVopos);
  if (desiredPlaylist) o["desiredPlaylist"] = slotsJson(*desiredPlaylist);
  Json list = Json::array();
  for (const auto& src : sources) list.push_back(src.toJson());
  o["sources"] = std::move(list);
  if (selectedWindow) o["selectedWindow"] = *selectedWindow;
  if (selectedPresetId) o["selectedPresetId"] = *selectedPresetId;
  if (appliedPresetId) o["appliedPresetId"] = *appliedPresetId;
  return o;
}

VorrinDecoderCurrentState VorrinDecoderCurrentState::fromJson(const Json& map) {
  VorrinDecoderCurrentState st;
  const Json* statusValue = jsonFind(map, "status");
  const Json status = statusValue && statusValue->is_object() ? *statusValue : Json::object();
  st.status.version = textOf(status, "version");
  st.status.module = textOf(status, "module");
  st.status.vo = textOf(status, "vo");
  st.status.wndnum = intOf(status, "wndnum");
  st.status.deviceName = textOf(status, "deviceName");
  st.vopos = layoutOf(map, "vopos");
  st.playlist = slotsOf(jsonFind(map, "playlist"));
  st.desiredVopos = layoutOf(map, "desiredVopos");
  if (const Json* d = jsonFind(map, "desiredPlaylist")) st.desiredPlaylist = slotsOf(d);
  if (const Json* list = jsonFind(map, "sources"); list && list->is_array()) {
    for (const Json& e : *list)
      if (auto src = VorrinSourceDraft::tryParse(e)) st.sources.append(*src);
  }
  st.selectedWindow = intOf(map, "selectedWindow");
  st.selectedPresetId = textOf(map, "selectedPresetId");
  st.appliedPresetId = textOf(map, "appliedPresetId");
  return st;
}

}  // namespace brelo::remotes
