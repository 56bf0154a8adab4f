#pragma once
// The stream control of a layout page: in run mode the preview of the URL
// that its bound variable selects, through the source switcher, inside its
// border; its tap actions; in edit mode a placeholder that plays nothing.
#include <functional>
#include <memory>

#include <QImage>
#include <QVariantAnimation>

#include "feature/devices/kx7/components/layout_rtsp_state.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"
#include "services/stream/stream_preview_switcher.h"

namespace brelo::kx7 {

struct LayoutRtspInputs {
  std::shared_ptr<const RTSPComponent> component;
  // Given by the page only while the component's source size is unknown.
  std::function<void(int width, int height)> onVideoSize;
  // Players and switcher waits (tests shorten them).
  StreamPlayerDeps playerDeps{};
  StreamSwitcherTimings switcherTimings{};
};

class LayoutRTSP : public RuntimeControlItem {
  Q_OBJECT
 public:
  inline static constexpr double kCornerButtonSize = 24.0;
  inline static constexpr double kCornerInset = 2.0;
  inline static constexpr double kMoreIconInset = 4.0;
  inline static constexpr double kMoreIconSize = 18.0;
  inline static constexpr double kPlaceholderIconSize = 32.0;
  inline static constexpr double kPlaceholderGap = 8.0;
  inline static constexpr double kPlaceholderPadding = 12.0;

  // How many message lines the placeholder shows in a content box this high.
  static int placeholderMaxLines(double contentHeight, double lineSpacing);

  LayoutRTSP(ControlEnvironmentPtr environment, LayoutRtspInputs inputs, QGraphicsItem* parent = nullptr);
  ~LayoutRTSP() override;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // A preview draws its frames and pulse on its own.
  bool isLive() const override;

  const QString& effectiveUrl() const { return m_url; }
  const LayoutRtspInputs& inputs() const { return m_inputs; }
  StreamPreviewSwitcher* switcher() const { return m_switcher.get(); }
  RtspBoundary boundary() const { return m_boundary; }
  bool hasLiveFrame() const { return !m_liveFrame.isNull(); }
  bool hasHoldFrame() const { return !m_holdFrame.isNull(); }
  const RtspTapActions& tapActions() const { return m_tapActions; }
  // Where the corner trigger sits (item coordinates).
  QRectF cornerButtonRect() const;
  // The box inside the border, where the preview or placeholder draws.
  QRectF contentRect() const;

  // Picks among several actions; the default shows a menu under the control.
  void setActionChooser(RtspTapActions::ChooseFn choose) { m_choose = std::move(choose); }

 Q_SIGNALS:
  void tapFinished(bool success);
  void frameShown();

 protected:
  void onVariableChanged() override;
  void handleTap() override;
  bool acceptsTaps() const override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void rebuild();
  void onFrame(const StreamFrame& frame);
  bool captureHoldFrame();
  void updatePulse();
  void paintPlaceholder(QPainter& painter, const std::optional<QString>& message);
  void paintPreview(QPainter& painter);
  void paintTapOverlay(QPainter& painter);
  double pulseOpacity() const;
  QCoro::Task<std::optional<int>> chooseFromMenu(QStringList labels);

  LayoutRtspInputs m_inputs;
  LayoutVariablePtr m_variable;
  RtspBoundary m_boundary;
  QString m_url;
  std::unique_ptr<StreamPreviewSwitcher> m_switcher;
  QImage m_liveFrame;
  QImage m_holdFrame;
  QVariantAnimation m_pulse;
  RtspTapActions m_tapActions;
  RtspTapActions::ChooseFn m_choose;
};

}  // namespace brelo::kx7
