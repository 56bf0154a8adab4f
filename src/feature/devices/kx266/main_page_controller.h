#pragma once
// The fabric main page without a window: the shared multi-switch page
// controller over the fabric driver. Start-up loads the record, runs init
// and one status read at once; the switches need no logout.
#include <memory>

#include <QList>
#include <QString>

#include "feature/devices/local_model/multi_switch_page_controller.h"

namespace brelo::kx266 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

enum class Tab { operation = 0, inputs = 1, outputs = 2 };
inline constexpr int kTabCount = 3;
inline constexpr const char* kTabTexts[kTabCount] = {"Operation", "Inputs", "Outputs"};

enum class KebabMenu { about, manual, portInfo, switchInfo, filter, reboot };
struct MenuEntry {
  KebabMenu value;
  QString text;
};
// The menu in its order (no user locks).
QList<MenuEntry> menuEntries();

class MainPageController : public multi_switch::MultiSwitchPageController {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  multi_switch::RecordSaver recordSaver;
  DevicePtr device() const { return m_device; }
  int tabCount() const override { return kTabCount; }

 Q_SIGNALS:
  // The first status read after the start has ended.
  void firstReadDone();

 protected:
  bool adopt(const std::shared_ptr<DeviceDriver>& routed) override;
  void initDriver() override;
  void afterStart() override;
  void clearSelection() override;
  QCoro::Task<void> logoutDriver() override;
  void writeState() override;
  bool isDemoRecord() const override;
  multi_switch::RecordSaver saver() const override { return recordSaver; }

 private:
  MainPageController(DevicePtr fresh, QObject* parent);
  DevicePtr m_device;
};

}  // namespace brelo::kx266
