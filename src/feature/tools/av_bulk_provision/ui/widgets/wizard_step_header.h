#pragma once
// The step header under the wizard's app bar: where the installer is
// ("Step 2 of 5" or "2/5"), how far along, the step's title and, when the
// wizard lets the installer move between steps, a navigator of the steps in
// which only the steps up to the current one react.
#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace brelo::avbp {

namespace step_header_text {
inline constexpr const char* kStepOf = "Step %1 of %2";
inline constexpr const char* kPosition = "%1/%2";
inline constexpr const char* kPercent = "%1%";
}  // namespace step_header_text

// (currentIndex + 1) / stepCount as a whole percentage, halves rounded up.
int stepHeaderPercent(int currentIndex, int stepCount);

// One step of the navigator: a round marker (compact) or a filter chip.
class WizardStepMarker : public QAbstractButton {
  Q_OBJECT
 public:
  enum class State { done, current, later };
  static constexpr int kCircle = 22;

  WizardStepMarker(int index, State state, bool chip, QWidget* parent = nullptr);
  int index() const { return m_index; }
  State state() const { return m_state; }
  bool isChip() const { return m_chip; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_index;
  State m_state;
  bool m_chip;
};

class WizardStepHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 2;
  static constexpr int kMarkerGap = 3;

  // `onStepTap` none: no navigator. A step count below 1 counts as 1.
  WizardStepHeader(int currentIndex, int stepCount, const QString& title, std::optional<QString> subtitle,
                   std::function<void(int)> onStepTap, bool compact, QWidget* parent = nullptr);
  bool compact() const { return m_compact; }
  // "Step N of M" (expanded) or "N/M" (compact).
  QString positionText() const;
  QString percentText() const;
  QString titleText() const;
  // The subtitle line, none when not shown.
  std::optional<QString> subtitleText() const;
  // The bar's fill, 0 to 1.
  double progress() const;
  QList<WizardStepMarker*> markers() const { return m_markers; }

 private:
  bool m_compact;
  int m_currentIndex;
  int m_stepCount;
  QWidget* m_position = nullptr;
  QWidget* m_percent = nullptr;
  QWidget* m_title = nullptr;
  QWidget* m_subtitle = nullptr;
  QList<WizardStepMarker*> m_markers;
};

}  // namespace brelo::avbp
