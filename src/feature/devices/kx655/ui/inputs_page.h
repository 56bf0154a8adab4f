#pragma once
// The KX-655 "Inputs" tab: one row per shown input with its name, a live
// preview when a stream is set for it, and a button naming the outputs it
// feeds, which opens "Select Outputs". The header menu sends one input to
// every output. Thin over the inputs logic; redrawn on every refresh.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "common/json.h"
#include "feature/devices/kx655/ui/tab_page.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx655 {

class ModesRow;
class StreamCache;
class CachedStreamWidget;
class MjpegStreamView;

class SelectOutputsDialog : public QDialog {
  Q_OBJECT
 public:
  SelectOutputsDialog(DevicePtr device, Json input, QWidget* parent = nullptr);
  QList<QPushButton*> outputButtons() const { return m_buttons; }
  void redraw();

 private:
  DevicePtr m_device;
  Json m_input;
  QWidget* m_flowHost;
  QList<QPushButton*> m_buttons;
};

class InputsPage : public RouteAllPage {
  Q_OBJECT
 public:
  InputsPage(DevicePtr device, StreamCache& cache, QWidget* parent = nullptr);

  QList<QPushButton*> rowButtons() const { return m_rowButtons; }
  QList<CachedStreamWidget*> previews() const { return m_previews; }
  // The rows' MJPEG previews (http cameras).
  QList<MjpegStreamView*> mjpegPreviews() const { return m_mjpegPreviews; }
  SelectOutputsDialog* openDialog() const { return m_dialog; }
  // The row button's press: the dialog of that input, not waited for.
  void chipOnSelected(const Json& entry, const QString& portType);

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  StreamCache& m_cache;
  QList<QPushButton*> m_rowButtons;
  QList<CachedStreamWidget*> m_previews;
  QList<MjpegStreamView*> m_mjpegPreviews;
  QPointer<SelectOutputsDialog> m_dialog;
};

}  // namespace brelo::kx655
