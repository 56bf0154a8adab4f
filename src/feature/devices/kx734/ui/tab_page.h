#pragma once
// What the KX-734 tabs share: the driver and one coalesced redraw per burst
// of changes of its refresh counter, run from the event loop (never inside
// the click that caused it).
#include <functional>
#include <memory>

#include <QWidget>

#include "widgets/clear_layout.h"

class QVBoxLayout;

namespace brelo::kx734 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

// Calls `redraw` once after every burst of refresh changes of `device`.
void redrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw);

class TabPage : public QWidget {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  int redraws() const { return m_redraws; }
  bool wideWindow() const;

 Q_SIGNALS:
  void redrawn();

 protected:
  // Draws once now; later on every refresh change.
  void begin();
  virtual void redraw() = 0;

 private:
  void runRedraw();
  DevicePtr m_device;
  int m_redraws = 0;
};

// A vertically scrolling area whose column of rows is returned in `rows`.
QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows);

}  // namespace brelo::kx734
