#pragma once
// What the KX-551 tab pages read from the driver and the commands their
// controls send, without a window: the value shown is stored first, the
// poll is held while the line is under way, and the outcome is left to the
// next poll.
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo::kx551 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kVideoTimerTag = "main";
inline constexpr const char* kAudioTimerTag = "audio";
inline constexpr const char* kCecTimerTag = "cec";

namespace pageTexts {
inline constexpr const char* kVideoOutput = "Video Output";
inline constexpr const char* kVideoInput = "Video Input";
inline constexpr const char* kNoMatchHint = "test";
inline constexpr const char* kAudioTitle = "Audio Settings";
inline constexpr const char* kAudioInputButtons[] = {"Off", " HDMI ", "Analog"};
inline constexpr const char* kAudioOutputButtons[] = {"Analog", " SPDIF "};
inline constexpr const char* kCec = "CEC";
inline constexpr const char* kControl = "Control";
inline constexpr const char* kCecRows[] = {"Out1", "Out2"};
inline constexpr const char* kCecTargets[] = {"tv0", "tv1"};
inline constexpr const char* kTurnOn = "Turn On";
inline constexpr const char* kTurnOff = "Turn Off";
}  // namespace pageTexts

// The "IN" value of output n (from 1), when it is a number.
std::optional<int> routedInput(const Json& settings, int output);
// The "M" value of input n's audio entry (0 off, 1 HDMI, 2 analog); -1 otherwise.
int audioInputMode(const Json& settings, int input);
// "iis" (button 0) or "spdif" (button 1) of output n's audio entry is 1.
bool audioOutputOn(const Json& settings, int output, int button);
// The name of port n ("inputs" or "outputs").
QString portName(const Json& ports, const char* kind, int n);
// The names of the inputs in map order.
QStringList inputNames(const Json& ports);

class TabActions : public QObject {
  Q_OBJECT
 public:
  explicit TabActions(DevicePtr device, QObject* parent = nullptr);
  DevicePtr device() const { return m_device; }
  // The last command line the page sent.
  QString lastCommand() const { return m_lastCommand; }

  QCoro::Task<bool> chooseInput(int output, int input);
  // k: 0 "Off", 1 " HDMI ", 2 "Analog".
  QCoro::Task<bool> pressAudioInput(int input, int k);
  // k: 0 "Analog" (iis), 1 " SPDIF ".
  QCoro::Task<bool> pressAudioOutput(int output, int k);
  // row: 0 "tv0", 1 "tv1".
  QCoro::Task<bool> pressCec(int row, bool on);

 Q_SIGNALS:
  void commandAnswered(const QString& line, bool ok);

 private:
  QCoro::Task<bool> send(QString path, QString line, bool redrawAfter);

  DevicePtr m_device;
  QString m_lastCommand;
};

}  // namespace brelo::kx551
