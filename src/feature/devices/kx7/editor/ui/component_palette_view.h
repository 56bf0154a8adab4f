#pragma once
// The component palette of the edit page's left side panel: the draggable
// control entries, "Row" and "Grid", and the collapsible presets section.
// Each entry translates mouse input into its PaletteItemDrag; the canvas
// picks the drag up through the shared drop pointer.
#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "feature/devices/kx7/editor/component_palette.h"

namespace brelo::kx7 {

inline constexpr int kComponentPaletteWidth = 200;
inline constexpr int kPaletteDividerHeight = 24;

class PaletteEntryWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { draggable, tap, highlightedTap };

  // Draggable entries get `createComponent`; tap entries get `onTap`.
  PaletteEntryWidget(Kind kind, QString label, PaletteIcon icon, std::function<ComponentPtr()> createComponent,
                     std::function<void()> onTap, QWidget* parent = nullptr);

  // A tap entry that can also be dragged onto the canvas: `standIn` is what
  // the canvas shows, `placeAt` runs with its top-left once it is dropped.
  void setDropPlacement(std::function<ComponentPtr()> standIn, std::function<void(const QPointF&)> placeAt);

  const QString& label() const { return m_label; }
  PaletteIcon icon() const { return m_icon; }
  bool isDragging() const { return m_drag && m_drag->isDragging(); }
  // Vertical moves scroll the list instead of dragging.
  void setVerticalScroll(std::function<void(double dy)> scrollBy) { m_scrollBy = std::move(scrollBy); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void cancelDrag();
  QPointF windowPos(QPointF local) const;

  Kind m_kind;
  QString m_label;
  PaletteIcon m_icon;
  std::function<void()> m_onTap;
  std::unique_ptr<PaletteItemDrag> m_drag;
  std::function<void(double)> m_scrollBy;
  bool m_pressed = false;
  QPointF m_pressPos;
  QPointF m_lastPos;
  PaletteDragAxis m_axis = PaletteDragAxis::undecided;
};

class ComponentPaletteView : public QScrollArea {
  Q_OBJECT
 public:
  explicit ComponentPaletteView(ComponentPaletteInputs inputs, QList<PalettePresetDefinition> presets = {},
                                QWidget* parent = nullptr);

  const ComponentPalette& palette() const { return m_palette; }
  // The entry with the identifier "palette_" + label, or null.
  PaletteEntryWidget* entry(const QString& label) const;
  bool presetsExpanded() const;
  void setPresetsExpanded(bool expanded);

 private:
  ComponentPalette m_palette;
  QWidget* m_presetsBody = nullptr;
  QWidget* m_presetsHeader = nullptr;
};

// The icon font's glyph for a palette icon.
ushort paletteIconGlyph(PaletteIcon icon);
// Paints one palette icon (its glyph) centred in `rect`.
void paintPaletteIcon(class QPainter& painter, const QRectF& rect, PaletteIcon icon, const QColor& colour);

}  // namespace brelo::kx7
