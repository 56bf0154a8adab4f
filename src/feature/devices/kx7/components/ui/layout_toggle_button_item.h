#pragma once
// The run-mode control of a toggle-button component: a filled button that
// steps through its states on a tap, or a surface that sends a command
// while it is held; in edit mode an inert outlined button.
#include <memory>

#include <QColor>

#include "feature/devices/kx7/components/toggle_button_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

class QVariantAnimation;

namespace brelo::kx7 {

class LayoutToggleButtonItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutToggleButtonItem(ControlEnvironmentPtr environment, std::shared_ptr<const ToggleButtonComponent> component,
                         QGraphicsItem* parent = nullptr);
  ~LayoutToggleButtonItem() override;

  ToggleButtonLogic& logic() const { return *m_logic; }
  // The button as drawn, centred in the box: its natural size, scaled down
  // (never up) to fit.
  QRectF buttonRect() const;
  QColor background() const;
  QColor foreground() const;
  // The fill the hold surface shows now: it moves to a new state's
  // background over kHoldFillMs instead of jumping.
  QColor shownFill() const { return m_fill; }
  const QVariantAnimation* fillAnimation() const { return m_fillAnimation; }
  static constexpr int kHoldFillMs = 200;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  bool sceneEvent(QEvent* event) override;
  void onVariableChanged() override;

 private:
  QSizeF naturalSize() const;
  // Follows the shown state's background: animated on the hold surface, at once otherwise.
  void followFill();

  std::unique_ptr<ToggleButtonLogic> m_logic;
  bool m_down = false;
  QColor m_fill;
  QVariantAnimation* m_fillAnimation = nullptr;
};

// The toolkit's estimate: light when (L + 0.05)² > 0.15, L the WCAG luminance.
bool toggleBackgroundIsDark(QColor background);

}  // namespace brelo::kx7
