#pragma once
// One routing target on the KX-305 routing page: a decoder card (its source
// preview, its name, the "A:"/"V:" lines; a long press on the name renames
// it) or a video-wall card (the wall source's preview under the wall's
// layout outline).
#include <QWidget>

#include "feature/devices/kx305/ui/previews.h"

class QLabel;

namespace brelo::kx305 {

class LongPressLabel;

class OutputCard : public QWidget {
  Q_OBJECT
 public:
  // `pool`: stream views of the previous drawing that this card may keep.
  OutputCard(DevicePtr305 device, Json tile, QWidget* parent = nullptr, StreamViewPool* pool = nullptr);
  ~OutputCard() override;
  const Json& tile() const { return *m_tile; }
  const OutputCardView& view() const { return m_view; }
  LongPressLabel* nameLabel() const { return m_name; }
  QLabel* audioLabel() const { return m_audio; }
  QLabel* videoLabel() const { return m_video; }
  QWidget* preview() const { return m_preview; }

 Q_SIGNALS:
  void tapped();
  void renameRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutChildren();

  DevicePtr305 m_device;
  std::unique_ptr<Json> m_tile;
  OutputCardView m_view;
  QWidget* m_preview = nullptr;
  QWidget* m_outline = nullptr;
  QWidget* m_frame = nullptr;  // the outline, over every layer
  LongPressLabel* m_name;
  QWidget* m_bottom;
  QLabel* m_audio;
  QLabel* m_video;
};

}  // namespace brelo::kx305
