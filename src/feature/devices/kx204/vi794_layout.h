#pragma once
// Where the panes of a decoder scene lie: frames as fractions of the canvas,
// the catalogue of seven layouts, free-form layouts ("custom"), and the
// scene recipes the remote hub hands to every decoder at once.
#include <optional>
#include <string>
#include <utility>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx204/vi794_source.h"

namespace brelo {

struct FracRect {
  double x = 0, y = 0, w = 0, h = 0;

  static std::optional<FracRect> tryParse(const Json& value);
  Json toJson() const;
  FracRect copyWith(std::optional<double> nx, std::optional<double> ny = std::nullopt,
                    std::optional<double> nw = std::nullopt, std::optional<double> nh = std::nullopt) const;
  bool nearlyEquals(const FracRect& other) const;
  // "x|y|w|h" in whole canvas pixels (halves away from zero).
  QString toPos(const Vi794Canvas& canvas) const;
  // The same text as the packets carry it.
  std::string toPosUtf8(const Vi794Canvas& canvas) const;
  bool operator==(const FracRect&) const = default;
};

struct LayoutCell {
  int index = 1;
  FracRect frac;

  static std::optional<LayoutCell> tryParse(const Json& value);
  Json toJson() const;
  bool operator==(const LayoutCell&) const = default;
};

// Stored free-form cells: valid cells only, indices 1..1000 and each once
// (the first kept), fractions clamped to 0..1. Nothing for a non-list.
QList<LayoutCell> vi794ReadStoredCells(const Json& value);
Json vi794CellsJson(const QList<LayoutCell>& cells);
// Same count, and position by position the same index and nearly equal frames.
bool vi794SameCells(const QList<LayoutCell>& a, const QList<LayoutCell>& b);

struct LayoutTemplate {
  QString id;
  QString name;
  QList<LayoutCell> cells;

  static LayoutTemplate custom(const QList<LayoutCell>& cells);
};

class Vi794LayoutCatalog {
 public:
  static const QList<LayoutTemplate>& all();
  static const LayoutTemplate& full();
  static const LayoutTemplate& grid2x2();
  static const LayoutTemplate& grid3x3();
  static const LayoutTemplate& pipLtr();
  static const LayoutTemplate& pipRtl();
  static const LayoutTemplate& pipTtb();
  static const LayoutTemplate& pipBtt();
  static std::optional<LayoutTemplate> byId(const std::optional<QString>& id);
  static LayoutTemplate resolve(const std::optional<QList<LayoutCell>>& cells, const QString& templateId);
};

// Pane index -> source id (none: an empty pane), in the map's own order.
class SlotMap {
 public:
  using Entry = std::pair<int, std::optional<QString>>;
  SlotMap() = default;
  SlotMap(std::initializer_list<Entry> entries);

  bool contains(int index) const;
  std::optional<QString> value(int index) const;
  void set(int index, std::optional<QString> sourceId);
  const QList<Entry>& entries() const { return m_entries; }
  bool isEmpty() const { return m_entries.isEmpty(); }
  qsizetype size() const { return m_entries.size(); }
  bool operator==(const SlotMap&) const = default;

  Json toJson() const;
  // Keys that are no integer are skipped; null stays none; other values are
  // their text form trimmed, and an empty text is none.
  static SlotMap read(const Json& value);

 private:
  QList<Entry> m_entries;
};

struct SceneRecipe {
  QString templateId;
  SlotMap paneSlots;
  Vi794Canvas canvas;
  QList<Vi794Source> sources;

  Json toJson() const;
};

class Vi794IndexRecipes {
 public:
  static SceneRecipe layoutShapeOnly(const Vi794Canvas& canvas, const QString& templateId);
  static std::optional<SceneRecipe> fullscreenFirstSource(const Vi794Canvas& canvas, const QList<Vi794Source>& sources);
  static SceneRecipe indexedLayout(const Vi794Canvas& canvas, const QList<Vi794Source>& sources, const QString& templateId);
  static SlotMap slotsBySourceIndex(const QList<Vi794Source>& sources, const QString& templateId);
};

}  // namespace brelo
