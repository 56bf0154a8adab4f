#pragma once
// Redraws a view after its model changed, once per event-loop turn however
// many changes the turn brought.
#include <functional>

#include <QObject>

#include "common/device_driver.h"

namespace brelo {

class IntNotifier;

// After `notifier` changes, `redraw` runs once from the event loop while
// `owner` lives; changes until then share that one run.
void redrawOnChange(IntNotifier& notifier, QObject* owner, std::function<void()> redraw);

// The same for the refresh counter of a driver, as a child of `owner`;
// nothing is redrawn without a driver.
class RedrawOnRefresh : public QObject {
 public:
  RedrawOnRefresh(const DriverPtr& device, QObject* owner, std::function<void()> redraw);
};

}  // namespace brelo
