#pragma once
// One output group of the mixer: a grid of output volume controls (tap one
// to select it) above the input selector, whose buttons route an input into
// the selected output or take it out again.
#include <memory>
#include <optional>

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "common/device_driver.h"
#include "common/json.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class ChipFlowLayout;
class ElidedLabel;
}  // namespace brelo

namespace brelo::kx371 {

class Device;
class LevelControl;
class LevelEdit;
class LevelSlider;

// One output's volume control of a group page.
class VolumeSliderHorizontal : public QFrame {
  Q_OBJECT
 public:
  VolumeSliderHorizontal(std::shared_ptr<Device> device, QString key, QPointer<PageContext> context,
                         QWidget* parent = nullptr);
  int portNumber() const { return m_number; }
  void setSelected(bool on);
  // Fresh records: the box follows unless it is being edited.
  void redraw();
  LevelControl* control() const { return m_control; }
  LevelEdit* box() const { return m_box; }
  LevelSlider* slider() const { return m_slider; }

 Q_SIGNALS:
  void tapped(int portNumber);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<Device> m_device;
  QString m_key;
  int m_number;
  LevelControl* m_control;
  ElidedLabel* m_name = nullptr;
  QLabel* m_inLine = nullptr;
  LevelEdit* m_box = nullptr;
  LevelSlider* m_slider = nullptr;
  bool m_selected = false;
};

class GroupPage : public QWidget {
  Q_OBJECT
 public:
  GroupPage(std::shared_ptr<Device> device, int groupListIndex, QPointer<PageContext> context, QWidget* parent = nullptr);

  std::optional<int> selectedOutputId() const { return m_selected; }
  const QList<VolumeSliderHorizontal*>& outputs() const { return m_outputs; }
  const QList<QPushButton*>& inputButtons() const { return m_inputButtons; }
  // The input button's routing step; completes after its send.
  QCoro::Task<void> pressInput(int inputId);

 Q_SIGNALS:
  void routed(int inputId);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void redraw();
  void rebuildSelector();
  void layoutOutputs();
  void handleTap(int portNumber);

  std::shared_ptr<Device> m_device;
  int m_index;
  QPointer<PageContext> m_context;
  Json m_group;
  QList<int> m_inputIds;
  std::optional<int> m_selected;
  QList<VolumeSliderHorizontal*> m_outputs;
  QList<QPushButton*> m_inputButtons;
  QWidget* m_grid = nullptr;
  ChipFlowLayout* m_gridLayout = nullptr;
  QWidget* m_selector = nullptr;
  QVBoxLayout* m_selectorRows = nullptr;
};

}  // namespace brelo::kx371
