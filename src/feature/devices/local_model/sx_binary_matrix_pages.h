#pragma once
// What the KX-586 and KX-503 pages do without a window: each change is made
// in the driver's state at once (so the page redraws without waiting), holds
// the poll back for a second and sends one command line; the presets dialog
// actions; and the loading run that replays an app preset's routing one
// output at a time.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "feature/devices/local_model/sx_binary_matrix.h"

class QTimer;

namespace brelo::sx_binary {

using MatrixPtr = std::shared_ptr<SxBinaryMatrix>;
// Every output or input at once.
inline constexpr int kAllRows = -1;

namespace texts {
inline constexpr const char* kAll = "All";
inline constexpr const char* kNoChoice = "-";
inline constexpr const char* kOn = "On";
inline constexpr const char* kOff = "Off";
inline constexpr const char* kAuto = "Auto";
inline constexpr const char* kDevicePresets = "Device Presets";
inline constexpr const char* kAppPresets = "App Presets";
inline constexpr const char* kManualPreset = "Manual preset triggered";
inline constexpr const char* kCancel = "Cancel";
}  // namespace texts

// Holds the poll back for the driver's changeHold; changes inside it share
// the pause, which the first one's reset ends.
void holdPoll(const MatrixPtr& device);
// Posts one command line without waiting for it.
void sendLine(const MatrixPtr& device, const QString& line, const char* path);

// Video page. `row` 0.. or kAllRows; `input` 1..16.
void chooseOutputSource(const MatrixPtr& device, int row, int input);
void switchOutput(const MatrixPtr& device, int row, bool on);
// Output "in" as text, none when missing.
std::optional<QString> outputSource(const SxBinaryMatrix& device, int row);
bool outputOn(const SxBinaryMatrix& device, int row);
QStringList inputNames(const SxBinaryMatrix& device);
QStringList outputNames(const SxBinaryMatrix& device);

// Input page.
void switchInput(const MatrixPtr& device, int row, bool on);
bool inputOn(const SxBinaryMatrix& device, int row);
// Gives the input (or every one) EDID `edid`; waits for the post and shows
// "Command sent" or "Command failed".
QCoro::Task<bool> chooseEdid(MatrixPtr device, int row, int edid, QPointer<PageContext> context);
// "Default 1:\n<name>", "User 1:\n...", "Output 1:\n...".
QString edidLabel(const SxBinaryMatrix& device, int edid);
QString currentEdid(const SxBinaryMatrix& device, int row);

// Audio page.
enum class AudioColumn { source, hdmi, dec, arc };
std::vector<AudioColumn> audioColumns(const Model& model);
const char* audioColumnTitle(AudioColumn column);
// The settings key of a column.
const char* audioKey(const Model& model, AudioColumn column);
// `value`: a source 0..16 or a switch 0/1.
void setAudio(const MatrixPtr& device, AudioColumn column, int row, int value);
std::optional<int> audioValue(const SxBinaryMatrix& device, AudioColumn column, int row);
// Source value 0..15 and 16 ("Auto").
QString audioSourceLabel(const SxBinaryMatrix& device, int value);

// Presets dialog: rows 0..7 of a kind; device presets are 0..7, app ones 8..15.
enum class PresetKind { device, app };
int presetIndex(PresetKind kind, int row);
QString presetName(const SxBinaryMatrix& device, int index);
// A preset with a "data" member (an empty map counts).
bool presetHasData(const SxBinaryMatrix& device, int index);
enum class PresetOutcome { stays, closed, loaded };
// "load", "save" or "clear" of preset `index`; the dialog closes on `closed`
// and closes with the load result on `loaded`.
QCoro::Task<PresetOutcome> onPressedAction(QString action, QPointer<PageContext> context, MatrixPtr device, int index);
// A name edit: stored in the record; a device preset's name is also sent and
// shows "Command failed" when the device refuses it. False when nothing changed.
QCoro::Task<bool> updatePresetName(MatrixPtr device, int index, QString name, QPointer<PageContext> context);

// Replays the routing of the loaded settings, output 1 to 16, one every
// `period`; a cancel ends it at the next tick. Failed posts count as sent;
// when any failed the run ends with "Command failed".
class LoadingRun : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPeriod{2000};
  LoadingRun(MatrixPtr device, QPointer<PageContext> context, std::chrono::milliseconds period = kPeriod,
             QObject* parent = nullptr);
  ~LoadingRun() override;

  void start();
  void cancel();
  // The overlay went away: stops the timer and lets the polls run.
  void stop();
  int count() const { return m_count; }
  int failed() const { return m_failed; }
  bool running() const;

 Q_SIGNALS:
  void progressed(int count);
  // The overlay closes: after the last output or a cancel.
  void closeRequested();

 private:
  QCoro::Task<void> tick();

  MatrixPtr m_device;
  QPointer<PageContext> m_context;
  QTimer* m_timer;
  int m_count = 0;
  int m_failed = 0;
  bool m_sending = false;
};

}  // namespace brelo::sx_binary
