#pragma once
// The slider's behaviour: the value it shows (the bound variable or its own),
// the writes while dragging, and the command or macro that sends the value,
// once at release or, in live mode, after the slider rested for the debounce
// interval (trailing debounce; the release sends the final value at once
// unless the debounce already sent it).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"

class QTimer;

namespace brelo::kx7 {

inline constexpr const char* kSliderMacroError = "LayoutSlider macro error: ";
inline constexpr const char* kSliderCommandError = "LayoutSlider command error: ";

struct SliderInputs {
  std::shared_ptr<const SliderComponent> component;
  LayoutVariablePtr variable;  // may be null: the value is then kept locally
  LayoutCommandPtr command;    // the command of the component's commandId; may be null
  MacroEnginePtr macroEngine;  // may be null
  QString deviceIp;
  std::shared_ptr<VariableManager> variableManager;  // may be null
  bool isEditMode = false;
};

class SliderControlLogic : public QObject {
  Q_OBJECT
 public:
  // `queue` empty: the application's command queue. `debounce` empty: the
  // component's live command debounce (100..5000 ms).
  explicit SliderControlLogic(SliderInputs inputs, QueueCommandFn queue = {},
                              std::optional<std::chrono::milliseconds> debounce = std::nullopt,
                              QObject* parent = nullptr);
  // A pending live value is dropped, not sent.
  ~SliderControlLogic() override;

  const SliderInputs& inputs() const { return m_inputs; }
  const SliderComponent& component() const { return *m_inputs.component; }
  std::chrono::milliseconds debounce() const { return m_debounce; }

  double currentDomain() const;
  double currentTrack() const;
  QString displayText() const;
  // The track value at a fraction 0..1 of the track's length, on a division
  // when the track has them.
  double trackAtFraction(double fraction) const;
  // The fraction 0..1 of the track's length at which `track` lies.
  double fractionOfTrack(double track) const;

  void setDomain(double x);
  void onSliderChanged(double t);
  void onSliderChangeEnd(double t);
  void scheduleLiveCommand(double x);
  void flushLiveCommand(double x);
  void executeCommand(double x);

  bool hasPendingLiveCommand() const { return m_timer != nullptr; }
  std::optional<double> lastSentValue() const { return m_lastSent; }

  // Whether the control is still shown (frames need it). True when unset.
  void setMountedCheck(std::function<bool()> check) { m_mounted = std::move(check); }
  bool isMounted() const { return !m_mounted || m_mounted(); }

 Q_SIGNALS:
  // The local value changed (a bound variable announces its own changes).
  void changed();
  // Frame the control green (true) or grey.
  void feedback(bool success);

 private:
  void cancelTimer();

  SliderInputs m_inputs;
  QueueCommandFn m_queue;
  std::chrono::milliseconds m_debounce;
  std::optional<double> m_localValue;
  QTimer* m_timer = nullptr;  // only between a live change and its send or flush
  std::optional<double> m_pending;
  std::optional<double> m_lastSent;
  std::function<bool()> m_mounted;
};

}  // namespace brelo::kx7
