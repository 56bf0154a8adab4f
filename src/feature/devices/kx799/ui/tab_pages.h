#pragma once
// The four KX-799 tabs: Video (route and HDMI of each output), Audio
// (sources and switches), Input (video and EDID copies) and CEC (power
// buttons), each a header row over nine rows (eight ports and "All"),
// rebuilt from the driver on every change of its refresh counter, thin over
// the tab states. Each tab polls the device under its own tag while shown.
#include <chrono>
#include <functional>

#include <QList>
#include <QWidget>

#include "common/device_driver.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx799/audio_page_state.h"
#include "feature/devices/kx799/page_states.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QComboBox;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx799 {

namespace tab_texts {
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kHdmi = "HDMI";
inline constexpr const char* kAll = "All";
inline constexpr const char* kHdmiSrc = "HDMI Src";
inline constexpr const char* kDecSrc = "Dec Src";
inline constexpr const char* kDec = "Dec";
inline constexpr const char* kArc = "ARC";
inline constexpr const char* kVideo = "Video";
inline constexpr const char* kCopyEdid = "Copy EDID";
inline constexpr const char* kCec = "CEC";
inline constexpr const char* kCecOn = "CEC On";
inline constexpr const char* kCecOff = "CEC Off";
inline constexpr const char* kOn = "On";
inline constexpr const char* kOff = "Off";
inline constexpr const char* kNoValue = "-";
}  // namespace tab_texts

// One row's controls (index 8 is the "All" row).
struct RowControls {
  QComboBox* first = nullptr;   // input / HDMI source / EDID
  QComboBox* second = nullptr;  // Dec source (audio)
  QList<QCheckBox*> switches;   // output rows
  QList<QComboBox*> allOnOff;   // the "All" row's on/off choices
  QList<QToolButton*> buttons;  // CEC on, off
};

// The Input and CEC tabs' header row height.
inline constexpr int kTallHeader = 50;

class TabPage : public QWidget {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, QWidget* parent);
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }
  int redraws() const { return m_redraws; }
  const QList<RowControls>& rows() const { return m_rows; }

 public Q_SLOTS:
  void rebuildSoon();

 public:
 Q_SIGNALS:
  void redrawn();

 protected:
  void begin(const char* pollTag, std::chrono::milliseconds period, QObject* state);
  virtual QStringList headers() const = 0;
  // The header row's own height; 0 leaves it to its labels.
  virtual int headerHeight() const { return 0; }
  // Adds row `i` (0..7, 8 for "All") to `row`.
  virtual RowControls buildRow(int i, QHBoxLayout* row) = 0;
  QLabel* rowName(const QString& text);
  QComboBox* combo(const QList<std::pair<QString, int>>& items, int current);
  // The on/off cell of a row: on the "All" row an on/off choice, else a
  // switch showing `on`, centred; `set` gets what the user picks.
  void addOnOff(RowControls& rc, QHBoxLayout* row, bool all, bool on, std::function<void(bool)> set);
  QList<RowControls> m_rows;

 private:
  void rebuild();
  DevicePtr m_device;
  PageContext m_context;
  QVBoxLayout* m_list = nullptr;
  bool m_pending = false;
  int m_redraws = 0;
};

class VideoPage : public TabPage {
  Q_OBJECT
 public:
  VideoPage(DevicePtr device, QWidget* parent = nullptr, std::chrono::milliseconds period = kDefaultRefreshPeriod);
  VideoPageState* state() { return &m_state; }

 protected:
  QStringList headers() const override;
  RowControls buildRow(int i, QHBoxLayout* row) override;

 private:
  VideoPageState m_state;
};

class AudioPage : public TabPage {
  Q_OBJECT
 public:
  AudioPage(DevicePtr device, QWidget* parent = nullptr, std::chrono::milliseconds period = kDefaultRefreshPeriod);
  AudioPageState* state() { return &m_state; }

 protected:
  QStringList headers() const override;
  RowControls buildRow(int i, QHBoxLayout* row) override;

 private:
  AudioPageState m_state;
};

class InputPage : public TabPage {
  Q_OBJECT
 public:
  InputPage(DevicePtr device, QWidget* parent = nullptr, std::chrono::milliseconds period = kDefaultRefreshPeriod);
  InputPageState* state() { return &m_state; }

 protected:
  QStringList headers() const override;
  int headerHeight() const override { return kTallHeader; }
  RowControls buildRow(int i, QHBoxLayout* row) override;

 private:
  InputPageState m_state;
};

class CECPage : public TabPage {
  Q_OBJECT
 public:
  CECPage(DevicePtr device, QWidget* parent = nullptr, std::chrono::milliseconds period = kDefaultRefreshPeriod);
  CECPageState* state() { return &m_state; }

 protected:
  QStringList headers() const override;
  int headerHeight() const override { return kTallHeader; }
  RowControls buildRow(int i, QHBoxLayout* row) override;

 private:
  CECPageState m_state;
};

}  // namespace brelo::kx799
