#pragma once
// Redraws a view after its model changed, once per event-loop turn however
// many changes the turn brought.
#include <functional>

class QObject;

namespace brelo {

class IntNotifier;

// After `notifier` changes, `redraw` runs once from the event loop while
// `owner` lives; changes until then share that one run.
void redrawOnChange(IntNotifier& notifier, QObject* owner, std::function<void()> redraw);

}  // namespace brelo
