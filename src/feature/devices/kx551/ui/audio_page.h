#pragma once
// KX-551 "Audio" tab: per row n the audio source of input n (off, HDMI,
// analog; one at a time) and the two audio outputs of output n (analog and
// SPDIF, each on or off).
#include <QList>

#include "feature/devices/kx551/ui/tab_page.h"

class QPushButton;

namespace brelo::kx551 {

class AudioPage : public TabPage {
  Q_OBJECT
 public:
  explicit AudioPage(DevicePtr device, QWidget* parent = nullptr);
  // Row n (from 0): its three input buttons, then its two output buttons.
  QList<QPushButton*> inputButtons(int row) const { return m_inputs.value(row); }
  QList<QPushButton*> outputButtons(int row) const { return m_outputs.value(row); }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QList<QList<QPushButton*>> m_inputs;
  QList<QList<QPushButton*>> m_outputs;
};

}  // namespace brelo::kx551
