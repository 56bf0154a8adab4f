#pragma once
// A run-mode button of a layout page drawn as a button surface: a tap starts
// its press without waiting, and the press's outcome frames the button and is
// signalled when it ends.
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutPressButtonItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  using RuntimeControlItem::RuntimeControlItem;

  // The surface as it is drawn now.
  virtual ButtonSurfaceLook look() const = 0;
  // The box and room around it for the selected look's glow, which is drawn
  // outside the button.
  QRectF boundingRect() const override;
  // Taps and collisions keep to the box.
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 Q_SIGNALS:
  // A press finished: true when it did what the button is for.
  void pressFinished(bool success);

 protected:
  // Runs `press` (the copy the run keeps) detached, as `what` in the log.
  template <class Press>
  void startPress(Press press, const QString& what) {
    auto run = [](QPointer<LayoutPressButtonItem> self, Press held) -> QCoro::Task<void> {
      const bool ok = co_await held.press();
      if (!self) co_return;
      self->showFeedback(ok);
      Q_EMIT self->pressFinished(ok);
    };
    startDetached(run(QPointer<LayoutPressButtonItem>(this), std::move(press)), what);
  }
};

}  // namespace brelo::kx7
