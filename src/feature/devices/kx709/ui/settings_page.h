#pragma once
// "<tag> Settings": polling and its interval, UDP discovery and its network
// interface, the control protocol and reboots. A full page over the
// settings logic; every change is stored at once.
#include <memory>

#include <QPointer>

#include "feature/devices/kx709/settings_logic.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class DiscoveryBindNicSelector;
}

namespace brelo::kx709 {

// The thin grey rule between rows.
class DividerLightGrey : public QWidget {
  Q_OBJECT
 public:
  explicit DividerLightGrey(QWidget* parent = nullptr);
};

class SettingsPage : public Page {
  Q_OBJECT
 public:
  explicit SettingsPage(DevicePtr device, QWidget* parent = nullptr);
  QString title() const override { return m_logic.title(); }

  SettingsLogic& logic() { return m_logic; }
  QCheckBox* pollingSwitch() const { return m_polling; }
  QCheckBox* discoverySwitch() const { return m_discovery; }
  QSlider* intervalSlider() const { return m_interval; }
  QLabel* intervalLabel() const { return m_intervalText; }
  QWidget* pollingRows() const { return m_pollingRows; }
  QToolButton* modeButton(int index) const { return m_modes[index]; }
  QComboBox* rebootTargets() const { return m_targets; }
  QPushButton* rebootButton() const { return m_reboot; }
  DiscoveryBindNicSelector* nicSelector() const { return m_nic; }
  // The reboot after the confirmation answered `answer`.
  void rebootAnswered(std::optional<bool> answer);

 Q_SIGNALS:
  void rebootHandled();

 private:
  void sync();
  QCoro::Task<void> runReboot();

  SettingsLogic m_logic;
  QCheckBox* m_polling;
  QWidget* m_pollingRows;
  QSlider* m_interval;
  QLabel* m_intervalText;
  QCheckBox* m_discovery;
  DiscoveryBindNicSelector* m_nic;
  QToolButton* m_modes[2];
  QComboBox* m_targets;
  QPushButton* m_reboot;
};

}  // namespace brelo::kx709
