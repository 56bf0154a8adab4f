#include "feature/devices/kx7/runtime/button_feedback.h"

#include <exception>
#include <map>

#include "common/debug_log.h"

namespace brelo {

namespace {

struct FeedbackBubbles {
  std::map<int, ButtonFeedback::Remove> shown;
  int nextId = 1;
};

FeedbackBubbles& feedbackBubbles() {
  static FeedbackBubbles bubbles;
  return bubbles;
}

}  // namespace

int ButtonFeedback::add(Remove remove) {
  FeedbackBubbles& b = feedbackBubbles();
  const int id = b.nextId++;
  b.shown.emplace(id, std::move(remove));
  return id;
}

void ButtonFeedback::forget(int id) { feedbackBubbles().shown.erase(id); }

void ButtonFeedback::dismissAll() {
  // Taken first: a removal may add or forget bubbles.
  std::map<int, Remove> shown;
  shown.swap(feedbackBubbles().shown);
  for (auto& [id, remove] : shown) {
    try {
      if (remove) remove();
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("ButtonFeedback: removing a bubble failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
    }
  }
}

int ButtonFeedback::shownCount() { return static_cast<int>(feedbackBubbles().shown.size()); }

}  // namespace brelo
