#pragma once
// What the edit-mode canvas draws under the controls: rulers along the top
// and left edges and the outlines of chosen target screens, kept per layout
// in its metadata under "canvasGuides".
#include <QList>
#include <QSet>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

struct DesignTarget;

struct CanvasDeviceGuide {
  QString id;
  QString label;
  double width = 0;
  double height = 0;
  static CanvasDeviceGuide fromDesignTarget(const DesignTarget& target);
  // "<label>  <w>×<h>", both sizes without their fraction.
  QString badgeText() const;
};

class CanvasGuidesSettings {
 public:
  CanvasGuidesSettings() = default;
  CanvasGuidesSettings(bool showRuler, QSet<QString> enabledDeviceIds);

  bool showRuler() const { return m_showRuler; }
  const QSet<QString>& enabledDeviceIds() const { return m_enabledDeviceIds; }
  bool hasVisibleGuides() const { return m_showRuler || !m_enabledDeviceIds.isEmpty(); }
  // Known targets only, in catalogue order.
  QList<CanvasDeviceGuide> enabledDevices() const;

  static CanvasGuidesSettings fromMetadata(const Json* metadata);
  Json toMetadataJson() const;
  void writeToMetadata(Json& metadata) const;
  CanvasGuidesSettings copyWith(std::optional<QSet<QString>> enabledDeviceIds, std::optional<bool> showRuler) const;
  bool operator==(const CanvasGuidesSettings&) const = default;

 private:
  bool m_showRuler = true;
  QSet<QString> m_enabledDeviceIds;
};

// Ruler geometry, shared by the painter and its tests.
inline constexpr double kRulerBand = 22.0;
inline constexpr double kRulerTickStep = 50.0;
inline constexpr double kRulerMaxExtent = 3200.0;
double rulerMajorSpacing(double scale);
bool isMajorRulerTick(double t, double majorSpacing);

}  // namespace brelo::kx7
