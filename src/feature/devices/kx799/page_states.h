#pragma once
// KX-799 "Video", "Input" and "CEC" tabs without a window: each change is
// asked of the installer's lock, stored in the driver's maps and sent as one
// '#' line through the driver's command post (HTTP with the cookie, or TCP
// port 5000). The poll is held while a change goes out.
#include <chrono>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx799 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace tabs {
inline constexpr const char* kLockedText = "Locked by installer";
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommunicationError = "Communication error";
inline constexpr int kAll = 255;
inline constexpr std::chrono::milliseconds kPauseReset{1000};
inline constexpr const char* kVideoLock = "videoRoute";
inline constexpr const char* kInputLock = "inputControl";
inline constexpr const char* kCecLock = "cecControl";
inline constexpr const char* kVideoPollTag = "video";
inline constexpr const char* kInputPollTag = "input";
inline constexpr const char* kCecPollTag = "cec";
inline constexpr const char* kVideoPath = "video.set";
inline constexpr const char* kOutputPath = "output.set";
inline constexpr const char* kInputPath = "input.set";
inline constexpr const char* kCecPath = "cec.set";
inline constexpr int kEdidSlots = 24;
}  // namespace tabs

QString outputLabel(const Device& device, int i);

// The preset dialogs' clear, load and save of preset `chooseId` (from 0):
// "#preset scene<chooseId> exe=0|2|1" through the command post to
// "preset.set", then the outcome's message.
namespace presets {
inline constexpr const char* kPath = "preset.set";
inline constexpr const char* kLine = "#preset scene%1 exe=%2";
inline constexpr const char* kCleared = "Preset cleared";
inline constexpr const char* kLoaded = "Preset loaded";
inline constexpr const char* kSaved = "Preset saved";
}  // namespace presets
QCoro::Task<bool> onPressedPresetClear(DevicePtr device, QPointer<PageContext> context, int chooseId);
QCoro::Task<bool> onPressedPresetLoad(DevicePtr device, QPointer<PageContext> context, int chooseId);
QCoro::Task<bool> onPressedPresetSave(DevicePtr device, QPointer<PageContext> context, int chooseId);
QString inputName(const Device& device, int i);

// What the three tabs share: the driver, where messages show, the lock.
class TabState : public QObject {
  Q_OBJECT
 public:
  TabState(DevicePtr device, QPointer<PageContext> context, const char* lockKey, QObject* parent = nullptr);
  DevicePtr device() const { return m_device; }
  std::chrono::milliseconds pauseReset = tabs::kPauseReset;

 Q_SIGNALS:
  // The tab redraws.
  void changed();

 protected:
  bool guard();
  void schedulePauseReset();
  DevicePtr m_device;
  QPointer<PageContext> m_context;

 private:
  const char* m_lockKey;
};

class VideoPageState : public TabState {
  Q_OBJECT
 public:
  VideoPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent = nullptr);
  // The routed input of output i, 1..8 (a missing or broken "in" is 1).
  int shownInput(int i) const;
  bool hdmiOn(int i) const;
  QString lastCommand() const { return m_lastCommand; }
  // Output i (or tabs::kAll) to input k (1-based).
  void chooseInput(int i, int k);
  void setHdmi(int i, bool on);

 private:
  void send(const QString& line, const char* path);
  QString m_lastCommand;
};

class InputPageState : public TabState {
  Q_OBJECT
 public:
  InputPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent = nullptr);
  bool videoOn(int i) const;
  // What the Copy EDID column shows in place of a value.
  QString currentEdid(int i) const;
  QString edidMenuLabel(int v) const;
  QCoro::Task<void> setVideo(int i, bool on);
  QCoro::Task<void> copyEdid(int i, int v);
};

class CECPageState : public TabState {
  Q_OBJECT
 public:
  CECPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent = nullptr);
  QCoro::Task<void> sendCec(int target, bool on);
};

}  // namespace brelo::kx799
