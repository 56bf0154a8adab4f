#pragma once
// What the tabs of every multi-unit switch page share: the driver kept alive,
// one coalesced redraw per burst of changes of its refresh counter (run from
// the event loop, never inside the click that caused it), and the scrolling
// column of rows.
#include <functional>
#include <memory>

#include <QWidget>

#include "widgets/clear_layout.h"

class QVBoxLayout;

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

// Calls `redraw` once after every burst of refresh changes of `driver`.
void redrawOnRefresh(const std::shared_ptr<DeviceDriver>& driver, QObject* owner, std::function<void()> redraw);

class SwitchTabPage : public QWidget {
  Q_OBJECT
 public:
  explicit SwitchTabPage(std::shared_ptr<DeviceDriver> driver, QWidget* parent = nullptr);
  int redraws() const { return m_redraws; }
  // Wider than high: the landscape layout of the tabs.
  bool wideWindow() const;

 Q_SIGNALS:
  void redrawn();

 protected:
  // Draws once now; later on every refresh change.
  void begin();
  virtual void redraw() = 0;

 private:
  void runRedraw();
  std::shared_ptr<DeviceDriver> m_driver;
  int m_redraws = 0;
};

// A switch tab that keeps its driver as the driver's own type.
template <class Device>
class DriverTabPage : public SwitchTabPage {
 public:
  std::shared_ptr<Device> device() const { return m_device; }

 protected:
  DriverTabPage(std::shared_ptr<Device> device, QWidget* parent)
      : SwitchTabPage(device, parent), m_device(std::move(device)) {}

 private:
  std::shared_ptr<Device> m_device;
};

// A vertically scrolling area whose column of rows is returned in `rows`;
// a negative `spacing` keeps the style's.
QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows, int spacing);

}  // namespace brelo::multi_switch
