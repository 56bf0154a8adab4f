#pragma once
// KX-799 "Audio" tab without a window: the HDMI and Dec audio source and the
// HDMI, Dec and ARC switches of each output and of all at once, each change
// stored in the driver's status map and sent as one '#' line through the
// driver's command post. All of it is behind the installer's "audioRoute"
// lock. The poll is held for a second after each change.
#include <chrono>
#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo::kx799 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace audio {
inline constexpr const char* kLockKey = "audioRoute";
inline constexpr const char* kLockedText = "Locked by installer";
inline constexpr const char* kPath = "output.set";
inline constexpr const char* kPollTag = "audio";
inline constexpr const char* kRoutedHdmi = "Routed HDMI";
inline constexpr const char* kRoutedAnalog = "Routed Analog";
inline constexpr int kRoutedHdmiValue = 16;
inline constexpr int kRoutedAnalogValue = 17;
inline constexpr int kAllOutputs = 255;
inline constexpr std::chrono::milliseconds kPauseReset{1000};
// Source fields and their lists.
inline constexpr const char* kHdmiSourceField = "hdmi_source";
inline constexpr const char* kDecSourceField = "dec_source";
inline constexpr const char* kHdmiSourceList = "audio_hdmi_src";
inline constexpr const char* kDecSourceList = "audio_analog_src";
}  // namespace audio

enum class AudioSwitch { hdmi, dec, arc };

struct SourceChoice {
  QString label;
  int value = 0;
};

// A list element as an integer (or an integer's text), else `fallback`.
int listInt(const Json& list, int i, int fallback = 0);
// Sets element i when the list is long enough; else nothing.
void setListAt(Json& list, int i, int value);
// A stored source value shown as one of the choices (others clamped to 0..7).
int coerceSourceValue(int v);
QString inputLabel(const Device& device, int i);
QList<SourceChoice> sourceChoices(const Device& device);

class AudioPageState : public QObject {
  Q_OBJECT
 public:
  // `context`: where the lock message shows.
  AudioPageState(DevicePtr device, QPointer<PageContext> context, QObject* parent = nullptr);

  DevicePtr device() const { return m_device; }
  std::chrono::milliseconds pauseReset = audio::kPauseReset;

  // Output i's source (row index 0..7), shown and stored.
  int rowSource(const char* listKey, int i) const;
  bool rowSwitch(AudioSwitch which, int i) const;

  // A source chosen for output i, or for all outputs (i = kAllOutputs).
  void chooseSource(const char* field, const char* listKey, int i, int value);
  // A switch of output i, or the "All" on/off choice (i = kAllOutputs).
  QCoro::Task<void> setSwitch(AudioSwitch which, int i, bool on);
  // The lines queued and not yet handed to a flush.
  QStringList queued() const { return m_queue; }

 Q_SIGNALS:
  // The page redraws.
  void changed();

 private:
  bool guardRoute();
  static void schedulePauseReset(const DevicePtr& device, std::chrono::milliseconds delay);
  QCoro::Task<void> flushPosts();

  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QStringList m_queue;
};

}  // namespace brelo::kx799
