#include "feature/devices/kx7/design/design_targets.h"

#include <cmath>
#include <limits>

#include <QHashFunctions>

#include "common/json.h"

namespace brelo::kx7 {

QString designTargetClassName(DesignTargetClass v) {
  switch (v) {
    case DesignTargetClass::tablet: return QStringLiteral("tablet");
    case DesignTargetClass::phone: return QStringLiteral("phone");
    case DesignTargetClass::pc: return QStringLiteral("pc");
  }
  return {};
}

QString designOrientationName(DesignOrientation v) {
  return v == DesignOrientation::portrait ? QStringLiteral("portrait") : QStringLiteral("landscape");
}

QString designTargetClassText(DesignTargetClass v) {
  return QStringLiteral("DesignTargetClass.") + designTargetClassName(v);
}

QString designOrientationText(DesignOrientation v) {
  return QStringLiteral("DesignOrientation.") + designOrientationName(v);
}

size_t qHash(const DesignTarget& target, size_t seed) noexcept {
  return qHashMulti(seed, target.id, target.width, target.height);
}

Json designPaletteJson(const DesignPaletteEntry* entries, size_t count) {
  Json out = Json::object();
  for (size_t i = 0; i < count; ++i) {
    const DesignPaletteEntry& e = entries[i];
    if (e.text) {
      out[e.key] = e.text;
    } else {
      out[e.key] = static_cast<std::uint64_t>(e.argb);
    }
  }
  return out;
}

QString DesignTarget::dimensions() const {
  return QString::number(qint64(width)) + QChar(0x00D7) + QString::number(qint64(height));
}

const QList<DesignTarget>& designTargets() {
  using C = DesignTargetClass;
  using O = DesignOrientation;
  static const QList<DesignTarget> targets = {
      {"ipad_9_7", "iPad 9.7\"", C::tablet, O::landscape, 1024, 768, 24, 44},
      {"ipad_10_2", "iPad 10.2\"", C::tablet, O::landscape, 1080, 810, 24, 44},
      {"ipad_air", "iPad Air 10.9\"", C::tablet, O::landscape, 1180, 820, 24, 44},
      {"ipad_mini", "iPad mini 8.3\"", C::tablet, O::landscape, 1133, 744, 24, 44},
      {"ipad_pro_11", "iPad Pro 11\"", C::tablet, O::landscape, 1194, 834, 24, 44},
      {"ipad_pro_12_9", "iPad Pro 12.9\"", C::tablet, O::landscape, 1366, 1024, 24, 44},
      {"phone_portrait", "Phone Portrait", C::phone, O::portrait, 390, 844, 16, 48},
      {"phone_portrait_small", "Phone Portrait (Small)", C::phone, O::portrait, 375, 667, 16, 48},
      {"phone_landscape", "Phone Landscape", C::phone, O::landscape, 844, 390, 16, 48},
      {"tablet_portrait", "Tablet Portrait", C::tablet, O::portrait, 820, 1180, 24, 44},
      {"pc_720", "PC 720p", C::pc, O::landscape, 1280, 720, 32, 44},
      {"pc_1080", "PC 1080p", C::pc, O::landscape, 1920, 1080, 32, 44},
      {"pc_1440", "PC 1440p", C::pc, O::landscape, 2560, 1440, 32, 44},
  };
  return targets;
}

const DesignTarget* designTargetById(const QString& id) {
  for (const auto& t : designTargets())
    if (t.id == id) return &t;
  return nullptr;
}

const DesignTarget* nearestDesignTarget(double width, double height) {
  const DesignTarget* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const auto& t : designTargets()) {
    const double d = (t.width - width) * (t.width - width) + (t.height - height) * (t.height - height);
    if (d < bestDistance) {  // NaN never wins; ties keep the earlier target
      best = &t;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace brelo::kx7
