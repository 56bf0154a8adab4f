#pragma once
// The KX-655 "Operation" tab: output chips are picked first, then an input
// chip routes them all; unlink and select all in the header.
#include <QList>
#include <QSet>
#include <QString>

#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/drawn_key.h"

class QPushButton;
class QVBoxLayout;

namespace brelo {
class SwitchChip;
}

namespace brelo::kx655 {

class CachedStreamWidget;
class MjpegStreamView;
class ModesRow;
class StreamCache;

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  OperationPage(DevicePtr device, StreamCache& cache, QWidget* parent = nullptr);
  // The previews above output chips (the input that feeds each) and beside
  // input chips (on a wide screen), keyed by the chip's table key.
  QList<CachedStreamWidget*> previews() const { return m_previews; }
  // The chips' MJPEG previews (http cameras).
  QList<MjpegStreamView*> mjpegPreviews() const { return m_mjpegPreviews; }
  QList<SwitchChip*> inputChips() const { return m_inputs; }
  QList<SwitchChip*> outputChips() const { return m_outputs; }
  QPushButton* unlinkButton() const { return m_unlink; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QWidget* inputPanel() const { return m_inputPanel; }
  // 240 wide on a landscape screen, a quarter of the width on a portrait one.
  static int inputPanelWidth(QSize screen);

 Q_SIGNALS:
  void routed();

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The preview of `url` for the chip `name`: the shared cached player, or
  // for an http camera an MJPEG view of its own; a chip whose MJPEG view
  // failed keeps the error view and does not open its stream again.
  QWidget* chipPreview(const QString& url, const QString& name, QSize size);

  QWidget* m_inputHost;
  QWidget* m_outputHost;
  QWidget* m_inputPanel;
  QPushButton* m_unlink;
  QPushButton* m_selectAll;
  ModesRow* m_modes;
  QList<SwitchChip*> m_inputs;
  QList<SwitchChip*> m_outputs;
  QList<CachedStreamWidget*> m_previews;
  QList<MjpegStreamView*> m_mjpegPreviews;
  QSet<QString> m_mjpegFailed;
  // What the chips were last built from.
  DrawnKey<QString> m_drawn;
  StreamCache& m_cache;
};

}  // namespace brelo::kx655
