#pragma once
// KX-222 "Audio DEC" dialog: one drop-down of the audio decodings (DEC 1 to
// 8, Mute); a choice is sent at once. No buttons: it closes by dismissal.
#include <memory>

#include <QDialog>

class QComboBox;

namespace brelo::kx222 {

class Device;

class AudioDecModal : public QDialog {
  Q_OBJECT
 public:
  explicit AudioDecModal(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  QComboBox* chooser() const { return m_chooser; }

 Q_SIGNALS:
  // The choice's post was answered.
  void sent(bool ok);

 private:
  void sync();

  std::shared_ptr<Device> m_device;
  QComboBox* m_chooser;
};

}  // namespace brelo::kx222
