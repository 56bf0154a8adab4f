#pragma once
// The "Audio" and "IO Settings" tabs: per port an on/off switch and a
// drop-down, in two panels side by side (wide) or stacked (tall), over the
// Audio and IO Settings logic. Each change holds the poll for its write and
// redraws the tab after it.
#include <QList>

#include "feature/devices/kx778/ui/tab_page.h"

class QCheckBox;
class QComboBox;

namespace brelo::kx778 {

namespace panel_texts {
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kHdmi = "HDMI";
inline constexpr const char* kHdmiSrc = "HDMI Src";
inline constexpr const char* kDec = "DEC";
inline constexpr const char* kDecSrc = "DEC Src";
inline constexpr const char* kVideo = "Video";
inline constexpr const char* kAudioDelay = "Audio Delay";
inline constexpr const char* kFormat = "Format";
inline constexpr const char* kNoSourceHint = "-";
}  // namespace panel_texts

// One panel's controls, port by port.
struct PanelControls {
  QList<QCheckBox*> switches;
  QList<QComboBox*> dropdowns;
};

class AudioPage : public TabPage {
  Q_OBJECT
 public:
  explicit AudioPage(DevicePtr device, QWidget* parent = nullptr);
  const PanelControls& hdmi() const { return m_hdmi; }
  const PanelControls& dec() const { return m_dec; }

 protected:
  void build(QVBoxLayout* column, bool wide) override;

 private:
  PanelControls m_hdmi;
  PanelControls m_dec;
};

class IOSettingsPage : public TabPage {
  Q_OBJECT
 public:
  explicit IOSettingsPage(DevicePtr device, QWidget* parent = nullptr);
  const PanelControls& inputs() const { return m_inputs; }
  const PanelControls& outputs() const { return m_outputs; }

 protected:
  void build(QVBoxLayout* column, bool wide) override;

 private:
  PanelControls m_inputs;
  PanelControls m_outputs;
};

}  // namespace brelo::kx778
