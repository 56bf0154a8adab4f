#pragma once
// The model list's sort button and its menu of three keys and two directions.
// The choice lives on the catalogue controller.
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace brelo {

class ProductListController;

// The menu's content: one 48-px entry per label; the current key
// highlighted, the direction entries with a tick box.
class SortMenuPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SortMenuPanel(ProductListController* controller, QWidget* parent = nullptr);
  static constexpr int kEntryHeight = 48;
  static constexpr int kWidth = 220;
  QSize sizeHint() const override;
  // The entry under a point of the panel, "" for none.
  QString entryAt(QPoint pos) const;
  QRect entryRect(int index) const;
  // The square of a direction entry's tick box.
  QRect tickBoxRect(int index) const;

 Q_SIGNALS:
  void chosen(const QString& label);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<ProductListController> m_controller;
};

class SortListview : public QToolButton {
  Q_OBJECT
 public:
  explicit SortListview(ProductListController* controller, QWidget* parent = nullptr);
  // Blue and upright for descending, white and turned otherwise.
  QColor iconColour() const;
  bool iconTurned() const;
  // Opens the menu under the button.
  void openMenu();

 private:
  void refreshIcon();
  QPointer<ProductListController> m_controller;
};

}  // namespace brelo
