#pragma once
// One selectable encoder in the source selection dialog: its preview, name
// and whether it is the tile's video or audio source. Choosing it routes it
// (all signals, or the signals chosen from a menu when audio routing is on)
// and asks the dialog to close; a long press on the name renames it.
#include <QWidget>

#include "feature/devices/kx305/source_selection.h"
#include "feature/devices/kx305/ui/previews.h"

class QMenu;

namespace brelo::kx305 {

class LongPressLabel;

class InputCard : public QWidget {
  Q_OBJECT
 public:
  // `tile` and `selection` belong to the dialog and outlive the card.
  InputCard(DevicePtr305 device, Json* tile, Json input, Json* selection, QWidget* parent = nullptr);
  ~InputCard() override;
  const Json& input() const { return *m_input; }
  InputCardMarks marks() const;
  LongPressLabel* nameLabel() const { return m_name; }
  QWidget* videoBadge() const { return m_tv; }
  QWidget* audioBadge() const { return m_speaker; }
  // The signals menu of audio-routing mode, built on a tap.
  QMenu* modeMenu() const { return m_menu; }
  // A tap: routes at once, or opens the signals menu.
  void tap();
  void select(const QString& mode);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return w * 9 / 16; }

 Q_SIGNALS:
  void routed();
  void renameRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DevicePtr305 m_device;
  Json* m_tile;
  std::unique_ptr<Json> m_input;
  Json* m_selection;
  QWidget* m_preview = nullptr;
  LongPressLabel* m_name;
  QMenu* m_menu = nullptr;
  QWidget* m_tv;
  QWidget* m_speaker;
};

}  // namespace brelo::kx305
