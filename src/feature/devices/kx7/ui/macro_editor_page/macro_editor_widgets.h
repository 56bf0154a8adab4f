#pragma once
// Small pieces the macro editor page and its dialogs share: labels in the
// theme's fonts, labelled fields, the step kind and button icons, and the
// column whose items are reordered by dragging their handles.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "feature/devices/kx7/pages/macro_step_titles.h"
#include "widgets/theme.h"

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class FieldFrame;
}  // namespace brelo

namespace brelo::kx7::macro_ui {

// The grey of notes and hints.
inline const QColor kMutedGrey = theme::kGrey;

QLabel* label(const QString& text, int points, const QColor& colour, bool bold = false, QWidget* parent = nullptr);
// `field` in the application's outlined field with `label` on its outline,
// and an optional help line below it; `frameOut` gets the field's frame.
QWidget* outlinedField(const QString& label, QWidget* field, const QString& help, QWidget* parent,
                       FieldFrame** frameOut = nullptr);
QPushButton* outlinedButton(const QString& text, QWidget* parent);

// The buttons' icons, glyphs of the icon font: content_copy, edit, delete,
// expand_more, expand_less, add, drag_handle.
enum class ButtonIcon { copy, pencil, bin, chevronDown, chevronUp, plus, handle };
QPixmap buttonIcon(ButtonIcon icon, int size, const QColor& colour);
QPushButton* iconButton(ButtonIcon icon, const QString& tooltip, const QColor& colour, QWidget* parent);
QPixmap stepIcon(StepIcon icon, int size, const QColor& colour);

// A vertical list whose items move by dragging their handle; a drop asks
// for the move as (old index, slot), the slot counting the gaps of the list
// before the item is taken out. The owner moves its data and rebuilds.
class ReorderColumn : public QWidget {
  Q_OBJECT
 public:
  explicit ReorderColumn(QWidget* parent = nullptr);
  // Adds an item; pressing and dragging `handle` moves it.
  void addItem(QWidget* item, QWidget* handle);
  void clear();
  int count() const { return int(m_items.size()); }
  QWidget* item(int index) const { return m_items.value(index); }
  // The slot a drop at `y` (this widget's coordinates) lands in.
  int slotAt(int y) const;

 Q_SIGNALS:
  void moveRequested(int oldIndex, int newSlot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVBoxLayout* m_column;
  QList<QWidget*> m_items;
  QList<QWidget*> m_handles;
  QFrame* m_indicator;
  int m_dragging = -1;
};

}  // namespace brelo::kx7::macro_ui
