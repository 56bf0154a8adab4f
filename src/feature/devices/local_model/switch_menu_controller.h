#pragma once
// The main page controller of the multi-unit switches with the Operation,
// Inputs and Outputs tabs and the shared menu, written once over the driver
// type: it takes the route's driver, logs out of every switch, drops the
// queued writes on close, writes the settings and modes into the record, and
// a page closed by a reboot does not log out (the logout would race the
// reboot request on the same switch).
#include <memory>

#include <QList>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/local_model/multi_switch_menu.h"
#include "feature/devices/local_model/multi_switch_page_controller.h"
#include "feature/devices/local_model/switch_routing.h"
#include "feature/devices/local_model/switch_writes.h"

namespace brelo::multi_switch {

enum class RoutingTab { operation = 0, inputs = 1, outputs = 2 };
inline constexpr int kRoutingTabCount = 3;
inline constexpr const char* kRoutingTabTexts[kRoutingTabCount] = {"Operation", "Inputs", "Outputs"};

class SwitchMenuController : public MultiSwitchPageController {
 public:
  // Stores the record (the device list's store; tests swap it).
  RecordSaver recordSaver;

  int tabCount() const override { return kRoutingTabCount; }
  QList<MultiSwitchMenuEntry> menu() const;
  // The reboot after "Continue".
  RebootReport reboot();
  virtual WritesPtr writes() const = 0;
  virtual std::shared_ptr<SwitchRouting> routing() const = 0;

 protected:
  SwitchMenuController(std::shared_ptr<DeviceDriver> fresh, QString logName, QObject* parent);
  bool logoutOnClose() const override { return !m_rebooting; }
  bool isDemoRecord() const override;
  RecordSaver saver() const override { return recordSaver; }

 private:
  bool m_rebooting = false;
};

// D: the driver, with init(), logout(), selectedOutputs, modes(), and the
// adapters writesOf(std::shared_ptr<D>) and routingOf(std::shared_ptr<D>) in
// its namespace.
template <class D>
class DriverPageController : public SwitchMenuController {
 public:
  explicit DriverPageController(QObject* parent = nullptr) : DriverPageController(std::make_shared<D>(), parent) {}

  std::shared_ptr<D> device() const { return m_device; }
  WritesPtr writes() const override { return writesOf(m_device); }
  std::shared_ptr<SwitchRouting> routing() const override { return routingOf(m_device); }

 protected:
  bool adopt(const std::shared_ptr<DeviceDriver>& routed) override { return adoptAs(routed, m_device); }
  void initDriver() override { m_device->init(); }
  void clearSelection() override { m_device->selectedOutputs.clear(); }
  QCoro::Task<void> logoutDriver() override { return logoutOf(m_device); }
  void beforeDispose() override { m_device->commandQueue()->dispose(); }
  bool backgroundOnPause() const override {
    if constexpr (requires { D::kPausedIsHidden; }) return !D::kPausedIsHidden;
    return true;
  }
  void writeState() override {
    m_device->item.portnamelist = jsonEncode(m_device->settings());
    m_device->item.modenamelist = jsonEncode(m_device->modes());
  }

 private:
  DriverPageController(std::shared_ptr<D> fresh, QObject* parent)
      : SwitchMenuController(fresh, writesOf(fresh)->logName(), parent), m_device(std::move(fresh)) {}
  static QCoro::Task<void> logoutOf(std::shared_ptr<D> d) { co_await d->logout(); }
  std::shared_ptr<D> m_device;
};

}  // namespace brelo::multi_switch
