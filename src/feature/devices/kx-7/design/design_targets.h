#pragma once
// The screens a layout is designed for: thirteen fixed targets (tablets,
// phones, PC screens) with their sizes, in a fixed order.
#include <QList>
#include <QString>

namespace brelo::kx7 {

enum class DesignTargetClass { tablet, phone, pc };
enum class DesignOrientation { landscape, portrait };
QString designTargetClassName(DesignTargetClass value);
QString designOrientationName(DesignOrientation value);

struct DesignTarget {
  QString id;
  QString label;
  DesignTargetClass targetClass;
  DesignOrientation orientation;
  double width;
  double height;
  double safeMarginPx;
  double minTouchPx;

  // "1024×768": both sizes without their fraction.
  QString dimensions() const;
  // Equal by id and size only.
  bool operator==(const DesignTarget& other) const {
    return id == other.id && width == other.width && height == other.height;
  }
};

const QList<DesignTarget>& designTargets();
// Exact id; none for anything else.
const DesignTarget* designTargetById(const QString& id);
// The target nearest to the size (squared distance); ties go to the earlier one.
const DesignTarget* nearestDesignTarget(double width, double height);

}  // namespace brelo::kx7
