#include "feature/devices/kx204/vi794_scene.h"

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

std::optional<QList<LayoutCell>> storedCellsOf(const Json& object) {
  auto it = object.find("cells");
  if (it == object.end()) return std::nullopt;
  QList<LayoutCell> cells = vi794ReadStoredCells(*it);
  if (cells.isEmpty()) return std::nullopt;
  return cells;
}

Vi794Canvas canvasOf(const Json& object) { return Vi794Canvas::readOr4k(vi794TextOf(object, "canvas")); }

// Every pane of the layout gets an entry (none when it had none).
void fillPanes(SlotMap& paneSlots, const LayoutTemplate& layout) {
  for (const LayoutCell& c : layout.cells)
    if (!paneSlots.contains(c.index)) paneSlots.set(c.index, std::nullopt);
}

}  // namespace

// ---- applied windows ----

std::optional<AppliedWindow> AppliedWindow::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto intOf = [&](const char* key) -> std::optional<qint64> {
    auto it = value.find(key);
    return it == value.end() ? std::nullopt : vi794AsInt(*it);
  };
  const auto slot = intOf("slotIndex"), handle = intOf("handle"), key = intOf("streamKey");
  if (!slot || !handle || !key) return std::nullopt;
  AppliedWindow w;
  w.slotIndex = *slot;
  w.handle = *handle;
  w.streamKey = *key;
  w.sourceId = vi794TextOf(value, "sourceId");
  if (w.sourceId.isEmpty()) return std::nullopt;
  const QString channel = vi794TextOf(value, "encoderChannel");
  w.encoderIp = vi794TextOf(value, "encoderIp");
  w.rtspUrl = vi794TextOf(value, "rtspUrl");
  std::optional<Vi794SourceKind> kind = Vi794SourceKindX::readStored(value);
  if (!kind) {
    if (w.rtspUrl.isEmpty()) kind = Vi794SourceKind::tx;
    else if (channel.endsWith(QLatin1String("-00-00")) || channel.endsWith(QLatin1String("-00-01"))) kind = Vi794SourceKind::tx;
    else kind = Vi794SourceKind::stream;
  }
  w.kind = *kind;
  if (w.kind == Vi794SourceKind::tx) w.encoderChannel = Vi794ChannelInput::commitEncoderChannel(channel);
  else w.encoderChannel = channel.isEmpty() ? channel : Vi794Allocate::normalizeChannelId(channel);
  return w;
}

Json AppliedWindow::toJson() const {
  Json j = vi794Object(8);
  vi794Put(j, "slotIndex", slotIndex);
  vi794Put(j, "handle", handle);
  vi794Put(j, "streamKey", streamKey);
  vi794Put(j, "sourceId", vi794Utf8(sourceId));
  vi794Put(j, "encoderChannel", vi794Utf8(encoderChannel));
  vi794Put(j, "encoderIp", vi794Utf8(encoderIp));
  vi794Put(j, "kind", Vi794SourceKindX::nameUtf8(kind));
  if (!rtspUrl.isEmpty()) vi794Put(j, "rtspUrl", vi794Utf8(rtspUrl));
  return j;
}

QString AppliedWindow::wireSourceChannel() const {
  return kind == Vi794SourceKind::stream ? Vi794Allocate::normalizeChannelId(encoderChannel)
                                         : Vi794ChannelInput::commitEncoderChannel(encoderChannel);
}

bool AppliedWindow::matchesSource(const Vi794Source& source) const {
  const QString channel = source.kind == Vi794SourceKind::stream ? Vi794Allocate::normalizeChannelId(source.encoderChannel)
                                                                 : Vi794ChannelInput::commitEncoderChannel(source.encoderChannel);
  return sourceId == source.id && kind == source.kind && wireSourceChannel() == channel &&
         encoderIp == source.streamDestIp() && rtspUrl == source.effectiveStreamAddr();
}

// ---- last applied ----

std::optional<LastAppliedScene> LastAppliedScene::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  LastAppliedScene s;
  s.templateId = vi794TextOf(value, "templateId");
  if (s.templateId.isEmpty()) return std::nullopt;
  if (auto it = value.find("slots"); it != value.end()) s.paneSlots = SlotMap::read(*it);
  s.canvas = canvasOf(value);
  if (auto it = value.find("windows"); it != value.end() && it->is_array())
    for (const Json& w : *it)
      if (std::optional<AppliedWindow> win = AppliedWindow::tryParse(w)) s.windows << *win;
  if (auto it = value.find("appliedAtMs"); it != value.end()) s.appliedAtMs = vi794AsInt(*it).value_or(0);
  s.decoderChannel = vi794TextOf(value, "decoderChannel");
  s.cells = storedCellsOf(value);
  return s;
}

Json LastAppliedScene::toJson() const {
  Json j = vi794Object(7);
  vi794Put(j, "templateId", vi794Utf8(templateId));
  vi794Put(j, "canvas", vi794Utf8(canvas.key()));
  vi794Put(j, "slots", paneSlots.toJson());
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<size_t>(windows.size()));
  for (const AppliedWindow& w : windows) list.push_back(w.toJson());
  vi794Put(j, "windows", std::move(list));
  vi794Put(j, "appliedAtMs", appliedAtMs);
  if (!decoderChannel.isEmpty()) vi794Put(j, "decoderChannel", vi794Utf8(decoderChannel));
  if (cells) vi794Put(j, "cells", vi794CellsJson(*cells));
  return j;
}

// ---- desired ----

DesiredScene DesiredScene::empty(const Vi794Canvas& canvas) {
  return DesiredScene{QStringLiteral("full"), SlotMap{{1, std::nullopt}}, canvas, std::nullopt};
}

std::optional<DesiredScene> DesiredScene::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  DesiredScene s;
  s.templateId = vi794TextOf(value, "templateId");
  if (s.templateId.isEmpty()) return std::nullopt;
  s.canvas = canvasOf(value);
  if (auto it = value.find("slots"); it != value.end()) s.paneSlots = SlotMap::read(*it);
  s.cells = storedCellsOf(value);
  if (s.cells) s.templateId = QStringLiteral("custom");
  fillPanes(s.paneSlots, s.layout());
  return s;
}

Json DesiredScene::toJson() const {
  Json j = vi794Object(4);
  vi794Put(j, "templateId", vi794Utf8(templateId));
  vi794Put(j, "canvas", vi794Utf8(canvas.key()));
  vi794Put(j, "slots", paneSlots.toJson());
  if (cells) vi794Put(j, "cells", vi794CellsJson(*cells));
  return j;
}

DesiredScene DesiredScene::fromApplied(const LastAppliedScene& last) {
  const LayoutTemplate layout = last.layout();
  SlotMap paneSlots;
  for (const LayoutCell& c : layout.cells) paneSlots.set(c.index, last.paneSlots.value(c.index));
  const bool custom = last.cells.has_value();
  return DesiredScene{custom ? QStringLiteral("custom") : layout.id, paneSlots, last.canvas, last.cells};
}

DesiredScene DesiredScene::copyWith(std::optional<Vi794Canvas> newCanvas, std::optional<SlotMap> newSlots) const {
  return DesiredScene{templateId, newSlots.value_or(paneSlots), newCanvas.value_or(canvas), cells};
}

DesiredScene DesiredScene::withSlot(int index, std::optional<QString> sourceId) const {
  DesiredScene copy = *this;
  copy.paneSlots.set(index, std::move(sourceId));
  return copy;
}

int DesiredScene::pendingChangeCount(const std::optional<LastAppliedScene>& last) const {
  int count = 0;
  if (!last) {
    if (templateId != QLatin1String("full") || isFreeform()) ++count;
    if (!(canvas == Vi794Canvas(Vi794Canvas::p4k))) ++count;
    for (const auto& e : paneSlots.entries())
      if (e.second && !e.second->isEmpty()) ++count;
    return count;
  }
  if (!vi794SameCells(layout().cells, last->layout().cells)) ++count;
  if (!(canvas == last->canvas)) ++count;
  QList<int> keys;
  QSet<int> seen;
  for (const auto& e : paneSlots.entries())
    if (!seen.contains(e.first)) seen.insert(e.first), keys << e.first;
  for (const auto& e : last->paneSlots.entries())
    if (!seen.contains(e.first)) seen.insert(e.first), keys << e.first;
  for (int k : keys)
    if (paneSlots.value(k) != last->paneSlots.value(k)) ++count;
  return count;
}

// ---- presets ----

std::optional<Vi794ScenePreset> Vi794ScenePreset::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  Vi794ScenePreset p;
  p.id = vi794TextOf(value, "id");
  p.label = vi794TextOf(value, "label");
  if (p.id.isEmpty() || p.label.isEmpty()) return std::nullopt;
  p.canvas = canvasOf(value);
  const QString starter = vi794TextOf(value, "starterTemplateId");
  if (!starter.isEmpty()) p.starterTemplateId = starter;
  if (auto it = value.find("cells"); it != value.end()) p.cells = vi794ReadStoredCells(*it);
  if (p.cells.isEmpty()) return std::nullopt;
  if (auto it = value.find("slots"); it != value.end()) p.paneSlots = SlotMap::read(*it);
  for (const LayoutCell& c : p.cells)
    if (!p.paneSlots.contains(c.index)) p.paneSlots.set(c.index, std::nullopt);
  return p;
}

Vi794ScenePreset Vi794ScenePreset::fromCatalog(const QString& id, const QString& label, const LayoutTemplate& layout) {
  Vi794ScenePreset p;
  p.id = id;
  p.label = label;
  p.canvas = Vi794Canvas(Vi794Canvas::p4k);
  p.starterTemplateId = layout.id;
  p.cells = layout.cells;
  for (const LayoutCell& c : layout.cells) p.paneSlots.set(c.index, std::nullopt);
  return p;
}

Json Vi794ScenePreset::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["label"] = label;
  j["canvas"] = canvas.key();
  if (starterTemplateId && !starterTemplateId->isEmpty()) j["starterTemplateId"] = *starterTemplateId;
  j["cells"] = vi794CellsJson(cells);
  j["slots"] = paneSlots.toJson();
  return j;
}

bool Vi794ScenePreset::matchesStarter() const {
  const std::optional<LayoutTemplate> starter = Vi794LayoutCatalog::byId(starterTemplateId);
  return starter && vi794SameCells(cells, starter->cells);
}

DesiredScene Vi794ScenePreset::toDesired() const {
  const bool freeform = isFreeform();
  const QString tpl = freeform ? QStringLiteral("custom") : starterTemplateId.value_or(QStringLiteral("custom"));
  return DesiredScene{tpl, paneSlots, canvas, freeform ? std::optional<QList<LayoutCell>>(cells) : std::nullopt};
}

}  // namespace brelo
