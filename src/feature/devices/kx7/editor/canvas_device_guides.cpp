#include "feature/devices/kx7/editor/canvas_device_guides.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"

namespace brelo::kx7 {

namespace {
const char* const kGuidesKey = "canvasGuides";
const char* const kShowRulerKey = "showRuler";
const char* const kDeviceIdsKey = "deviceIds";
}  // namespace

CanvasDeviceGuide CanvasDeviceGuide::fromDesignTarget(const DesignTarget& t) {
  return {t.id, t.label, t.width, t.height};
}

QString CanvasDeviceGuide::badgeText() const {
  return label + QStringLiteral("  ") + QString::number(qint64(width)) + QChar(0x00D7) + QString::number(qint64(height));
}

CanvasGuidesSettings::CanvasGuidesSettings(bool showRuler, QSet<QString> ids)
    : m_showRuler(showRuler), m_enabledDeviceIds(std::move(ids)) {}

QList<CanvasDeviceGuide> CanvasGuidesSettings::enabledDevices() const {
  QList<CanvasDeviceGuide> out;
  for (const auto& t : designTargets())
    if (m_enabledDeviceIds.contains(t.id)) out.append(CanvasDeviceGuide::fromDesignTarget(t));
  return out;
}

CanvasGuidesSettings CanvasGuidesSettings::fromMetadata(const Json* metadata) {
  if (!metadata || !metadata->is_object()) return {};
  auto it = metadata->find(kGuidesKey);
  if (it == metadata->end() || !it->is_object()) return {};
  bool ruler = true;
  // A value that is neither absent, null nor a boolean reads as the default.
  if (auto r = it->find(kShowRulerKey); r != it->end() && r->is_boolean()) ruler = r->get<bool>();
  QSet<QString> ids;
  if (auto d = it->find(kDeviceIdsKey); d != it->end() && d->is_array())
    for (const auto& e : *d)
      if (e.is_string()) {
        const QString id = e.get<QString>();
        if (designTargetById(id)) ids.insert(id);
      }
  return CanvasGuidesSettings(ruler, std::move(ids));
}

Json CanvasGuidesSettings::toMetadataJson() const {
  QStringList ids(m_enabledDeviceIds.cbegin(), m_enabledDeviceIds.cend());
  std::sort(ids.begin(), ids.end());
  Json list = Json::array();
  for (const auto& id : ids) list.push_back(id);
  Json out = Json::object();
  out[kShowRulerKey] = m_showRuler;
  out[kDeviceIdsKey] = std::move(list);
  return out;
}

void CanvasGuidesSettings::writeToMetadata(Json& metadata) const {
  if (!metadata.is_object()) metadata = Json::object();
  metadata[kGuidesKey] = toMetadataJson();
}

CanvasGuidesSettings CanvasGuidesSettings::copyWith(std::optional<QSet<QString>> ids, std::optional<bool> ruler) const {
  return CanvasGuidesSettings(ruler.value_or(m_showRuler), ids.value_or(m_enabledDeviceIds));
}

double rulerMajorSpacing(double s) { return s < 0.4 ? 500.0 : (s < 0.75 ? 250.0 : 100.0); }

bool isMajorRulerTick(double t, double m) {
  double r = std::fmod(t, m);
  if (r < 0) r += m;
  return r < 0.01;
}

}  // namespace brelo::kx7
