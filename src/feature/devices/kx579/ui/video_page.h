#pragma once
// KX-579 video page: the IO control list (one input choice per output) and
// the presets tabs (device presets, the built-in routing presets with their
// details and Apply), side by side on a wide screen, one above the other
// otherwise. Rebuilt from the driver on every change of its refresh counter
// or of the selection (held while a drop-down is open).
#include <QList>
#include <QWidget>

#include "feature/devices/kx579/page_logic.h"
#include "widgets/page_controls/held_redraw.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx579 {

class VideoPage : public QWidget {
  Q_OBJECT
 public:
  explicit VideoPage(DevicePtr device, QWidget* parent = nullptr);
  VideoPageLogic* logic() const { return m_logic; }
  int redraws() const { return m_redraws; }
  bool sideBySide() const { return m_sideBySide; }
  void requestRebuild();

  // What the last build made, for tests and the gallery.
  const QList<QComboBox*>& routeChoosers() const { return m_routes; }
  const QList<QToolButton*>& tabButtons() const { return m_tabs; }
  const QList<QPushButton*>& userButtons() const { return m_users; }
  // The catalogue rows of the shown tab, in order.
  const QList<QPushButton*>& presetRows() const { return m_rows; }
  QLabel* detailsText() const { return m_details; }
  QComboBox* wallInput() const { return m_wallInput; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* applyButton() const { return m_apply; }

 Q_SIGNALS:
  void redrawn();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool wideShape() const;
  void build();
  QWidget* buildIoList();
  QWidget* buildPresets();
  QWidget* buildDetails();

  VideoPageLogic* m_logic;
  QVBoxLayout* m_root;
  bool m_sideBySide = false;
  int m_redraws = 0;
  HeldRedraw m_held;
  QList<QComboBox*> m_routes;
  QList<QToolButton*> m_tabs;
  QList<QPushButton*> m_users;
  QList<QPushButton*> m_rows;
  QLabel* m_details = nullptr;
  QComboBox* m_wallInput = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_apply = nullptr;
};

}  // namespace brelo::kx579
