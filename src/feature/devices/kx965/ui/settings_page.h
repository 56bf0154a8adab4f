#pragma once
// The "Settings" tab: the video format of each output and the EDID of the
// inputs that have one, over the Settings tab logic. Opening it starts the
// device's poll under "settings_page"; the tab shows the status map as it
// stands at its own changes (it does not follow the poll).
#include <chrono>

#include <QList>

#include "common/refresh_timer.h"
#include "feature/devices/kx965/ui/tab_page.h"

class QComboBox;
class QTimer;

namespace brelo::kx965 {

inline constexpr const char* kFormatTitle = "Format";
inline constexpr const char* kEdidTitle = "EDID";
inline constexpr int kOutSlotWidth = 72;
// Outputs 1 to 5 in the first column, the rest in the second.
inline constexpr int kFirstColumnOutputs = 5;

class SettingsPage : public TabPage {
  Q_OBJECT
 public:
  explicit SettingsPage(DevicePtr device, std::chrono::milliseconds period = kDefaultRefreshPeriod,
                        QWidget* parent = nullptr);

  // Output 1..9 at index 0..8.
  QList<QComboBox*> formatDropdowns() const { return m_formats; }
  // In the order of the EDID inputs ("1", "3", "4").
  QList<QComboBox*> edidDropdowns() const { return m_edids; }
  QTimer* pollTimer() const { return m_poll; }

 protected:
  void build(bool wide) override;
  void redraw() override;

 private:
  QWidget* formatBox(QWidget* parent);
  QWidget* edidBox(QWidget* parent);

  QList<QComboBox*> m_formats;
  QList<QComboBox*> m_edids;
  QTimer* m_poll = nullptr;
};

}  // namespace brelo::kx965
