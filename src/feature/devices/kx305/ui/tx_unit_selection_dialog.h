#pragma once
// The source selection dialog of one decoder or wall tile: the input cards
// (choosing one routes it and closes the dialog) beside the unit controls
// (audio input, volume, LED and reboot for a decoder and its source; wall
// presets and output selection for a wall). Polls pause while it is open.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx305/source_selection.h"
#include "feature/devices/kx305/ui/previews.h"

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace brelo::kx305 {

class InputCard;
class VwSelectionControls;

class EncAudioSourceControls : public QWidget {
  Q_OBJECT
 public:
  EncAudioSourceControls(DevicePtr305 device, Json encoder, QWidget* parent = nullptr);
  ~EncAudioSourceControls() override;
  QPushButton* hdmiButton() const { return m_hdmi; }
  QPushButton* analogButton() const { return m_analog; }

 private:
  void redraw();
  DevicePtr305 m_device;
  std::unique_ptr<Json> m_encoder;
  QPushButton* m_hdmi;
  QPushButton* m_analog;
};

// The reboot question for a unit of `kind` ("Encoder" or "Decoder"), with
// "Cancel" and "Reboot".
class RebootConfirmDialog : public QDialog {
 public:
  explicit RebootConfirmDialog(const QString& kind, QWidget* parent = nullptr);
};

class UnitIdentifyTools : public QWidget {
  Q_OBJECT
 public:
  UnitIdentifyTools(DevicePtr305 device, Json unit, bool encoder, QWidget* parent = nullptr);
  ~UnitIdentifyTools() override;
  QToolButton* identifyButton() const { return m_identify; }
  QToolButton* solidButton() const { return m_solid; }
  QToolButton* rebootButton() const { return m_reboot; }

 Q_SIGNALS:
  void rebootHandled(bool sent);

 private:
  QCoro::Task<void> confirmReboot();
  DevicePtr305 m_device;
  std::unique_ptr<Json> m_unit;
  bool m_encoder;
  QToolButton* m_identify;
  QToolButton* m_solid;
  QToolButton* m_reboot;
};

class OutputVolumeControls : public QWidget {
  Q_OBJECT
 public:
  OutputVolumeControls(DevicePtr305 device, Json decoder, QWidget* parent = nullptr);
  ~OutputVolumeControls() override;
  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }
  QSlider* slider() const { return m_slider; }
  QLabel* valueLabel() const { return m_value; }
  bool touched() const { return m_touched; }
  int changes() const { return m_changes; }

 private:
  void press(bool up);
  void showLevel(int level);
  DevicePtr305 m_device;
  std::unique_ptr<Json> m_decoder;
  QToolButton* m_up;
  QToolButton* m_down;
  QSlider* m_slider;
  QLabel* m_value;
  bool m_touched = false;
  int m_changes = 0;
};

class TxUnitSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  // Begins a dialog pause of the driver's polls; the pause ends with the dialog.
  TxUnitSelectionDialog(DevicePtr305 device, Json tile, QWidget* parent = nullptr);
  ~TxUnitSelectionDialog() override;

  const SourceDialogModel& model() const { return m_model; }
  const Json& selection() const { return *m_selection; }
  const Json& tile() const { return *m_tile; }
  QList<InputCard*> inputCards() const { return m_cards; }
  VwSelectionControls* wallControls() const { return m_wall; }
  EncAudioSourceControls* audioControls() const { return m_audio; }
  UnitIdentifyTools* encoderTools() const { return m_encTools; }
  UnitIdentifyTools* decoderTools() const { return m_decTools; }
  OutputVolumeControls* volumeControls() const { return m_volume; }
  QPushButton* closeButton() const { return m_close; }
  bool sideBySide() const { return m_sideBySide; }
  int inputColumns() const { return m_columns; }

 Q_SIGNALS:
  // The rename prompt of an input card has closed.
  void renameDone();

 private:
  QWidget* buildControls();
  QWidget* buildInputs();

  DevicePtr305 m_device;
  std::unique_ptr<Json> m_tile;
  std::unique_ptr<Json> m_selection;
  std::unique_ptr<Json> m_wallRecord;
  SourceDialogModel m_model;
  QList<InputCard*> m_cards;
  VwSelectionControls* m_wall = nullptr;
  EncAudioSourceControls* m_audio = nullptr;
  UnitIdentifyTools* m_encTools = nullptr;
  UnitIdentifyTools* m_decTools = nullptr;
  OutputVolumeControls* m_volume = nullptr;
  QPushButton* m_close;
  bool m_sideBySide = true;
  int m_columns = 3;
};

}  // namespace brelo::kx305
