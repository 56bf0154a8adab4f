#include "feature/devices/kx7/components/ui/control_feedback.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr double kBorderWidth = 4.0;
constexpr double kOuterRadius = 6.0;

class ResponseBubble : public QWidget {
 public:
  ResponseBubble(QWidget* window, const QRect& box, bool success) : QWidget(window), m_success(success) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(success ? QStringLiteral("feedbackBubbleSuccess") : QStringLiteral("feedbackBubbleFailure"));
    setGeometry(box);
    raise();
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_success ? theme::kGreen : theme::kGrey, kBorderWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The stroke lies inside the box, so its centre line is half a border in
    // and its radius half a border less than the box's outer corner.
    const double half = kBorderWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kOuterRadius - half, kOuterRadius - half);
  }

 private:
  bool m_success;
};

}  // namespace

void showControlFeedback(QWidget* window, const QRectF& rectInWindow, bool enabled, bool success) {
  if (!window || !enabled || rectInWindow.width() <= 0 || rectInWindow.height() <= 0) return;
  QPointer<QWidget> bubble = new ResponseBubble(window, rectInWindow.toAlignedRect(), success);
  const int id = ButtonFeedback::add([bubble] { delete bubble.data(); });
  // Owned by the bubble, so a window that goes first takes the timer with it.
  preciseSingleShot(std::chrono::milliseconds(kFeedbackBubbleMs), bubble.data(), [bubble, id] {
    ButtonFeedback::forget(id);
    if (bubble) bubble->deleteLater();
  });
}

}  // namespace brelo::kx7
