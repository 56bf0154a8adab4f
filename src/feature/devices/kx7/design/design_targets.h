#pragma once
// The screens a layout is designed for: thirteen fixed targets (tablets,
// phones, PC screens) with their sizes, in a fixed order, and the two colour
// palettes a layout is styled from. Together they are the design contract the
// design review checks a layout against.
#include <array>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "common/json_fwd.h"

namespace brelo::kx7 {

enum class DesignTargetClass { tablet, phone, pc };
enum class DesignOrientation { landscape, portrait };
QString designTargetClassName(DesignTargetClass value);
QString designOrientationName(DesignOrientation value);
// Diagnostics only: "DesignTargetClass.tablet", "DesignOrientation.portrait".
QString designTargetClassText(DesignTargetClass value);
QString designOrientationText(DesignOrientation value);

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

// Combines id, width and height, like equality.
size_t qHash(const DesignTarget& target, size_t seed = 0) noexcept;

const QList<DesignTarget>& designTargets();
// Exact id; none for anything else.
const DesignTarget* designTargetById(const QString& id);
// The target nearest to the size (squared distance); ties go to the earlier one.
const DesignTarget* nearestDesignTarget(double width, double height);

// One palette entry: a colour, or a text ("mode", "note") when `text` is set.
struct DesignPaletteEntry {
  const char* key;
  quint32 argb;
  const char* text;
};

// The live canvas palette, which is dark.
inline constexpr std::array<DesignPaletteEntry, 12> kDesignRuntimeTheme{{
    {"mode", 0, "dark"},
    {"note", 0,
     "Live canvas palette. Author fg/bg for this theme — do not copy light colorScale "
     "background/onBackground or labels will be dark-on-dark."},
    {"background", 0xFF000000u, nullptr},
    {"surface", 0xDE000000u, nullptr},
    {"primary", 0xFF2196F3u, nullptr},
    {"secondary", 0xFF9E9E9Eu, nullptr},
    {"error", 0xFFF44336u, nullptr},
    {"onBackground", 0xFFFFFFFFu, nullptr},
    {"onSurface", 0xFFFFFFFFu, nullptr},
    {"onPrimary", 0xFFFFFFFFu, nullptr},
    {"onSecondary", 0xFFFFFFFFu, nullptr},
    {"onError", 0xFFFFFFFFu, nullptr},
}};

// A light scale, for print and export only.
inline constexpr std::array<DesignPaletteEntry, 10> kDesignColorScale{{
    {"primary", 0xFF2196F3u, nullptr},
    {"secondary", 0xFF9E9E9Eu, nullptr},
    {"background", 0xFFFFFFFFu, nullptr},
    {"surface", 0xFFF5F5F5u, nullptr},
    {"error", 0xFFF44336u, nullptr},
    {"onPrimary", 0xFFFFFFFFu, nullptr},
    {"onSecondary", 0xFFFFFFFFu, nullptr},
    {"onBackground", 0xFF212121u, nullptr},
    {"onSurface", 0xFF212121u, nullptr},
    {"onError", 0xFFFFFFFFu, nullptr},
}};

// A palette as its JSON map, keys in palette order, colours as integers.
Json designPaletteJson(const DesignPaletteEntry* entries, size_t count);
template <size_t N>
Json designPaletteJson(const std::array<DesignPaletteEntry, N>& palette) {
  return designPaletteJson(palette.data(), N);
}

}  // namespace brelo::kx7
