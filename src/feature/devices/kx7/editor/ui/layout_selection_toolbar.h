#pragma once
// The four small icon buttons (copy, paste, clear, delete) at the start of
// the edit-mode bottom bar. Holds no state of its own: the page hands it the
// inputs on every change of the selection or the clipboard and listens to
// the four requests.
#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "feature/devices/kx7/editor/selection_toolbar_logic.h"

namespace brelo::kx7 {

class LayoutToolbarIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit LayoutToolbarIconButton(QWidget* parent = nullptr);
  void setLook(const SelectionToolbarButton& look);
  const SelectionToolbarButton& look() const { return m_look; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SelectionToolbarButton m_look;
};

class LayoutSelectionToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit LayoutSelectionToolbar(QWidget* parent = nullptr);
  void setInputs(const SelectionToolbarInputs& inputs);
  // Copy, paste, clear, delete.
  LayoutToolbarIconButton* button(SelectionToolbarAction action) const;

 Q_SIGNALS:
  void copyRequested();
  void pasteRequested();
  void clearRequested();
  void deleteRequested();

 private:
  QList<LayoutToolbarIconButton*> m_buttons;
};

}  // namespace brelo::kx7
