#include "widgets/redraw_on_change.h"

#include <memory>

#include <QPointer>
#include <QTimer>

#include "data/value_notifier.h"

namespace brelo {

void redrawOnChange(IntNotifier& notifier, QObject* owner, std::function<void()> redraw) {
  auto pending = std::make_shared<bool>(false);
  QObject::connect(&notifier, &IntNotifier::changed, owner, [owner, pending, redraw] {
    if (*pending) return;
    *pending = true;
    QPointer<QObject> guard(owner);
    // A zero-delay deferral to the next turn, not a stated wait.
    QTimer::singleShot(0, owner, [guard, pending, redraw] {
      *pending = false;
      if (guard) redraw();
    });
  });
}

RedrawOnRefresh::RedrawOnRefresh(const DriverPtr& device, QObject* owner, std::function<void()> redraw)
    : QObject(owner) {
  if (device) redrawOnChange(device->refresh, this, std::move(redraw));
}

}  // namespace brelo
