#pragma once
// KX-551 "Video" tab: one row per output with its name and a drop-down of
// the eight inputs; a choice routes that output at once.
#include <QList>

#include "feature/devices/kx551/ui/tab_page.h"

class QComboBox;

namespace brelo::kx551 {

class VideoPage : public TabPage {
  Q_OBJECT
 public:
  explicit VideoPage(DevicePtr device, QWidget* parent = nullptr);
  // Output 1 first.
  const QList<QComboBox*>& choosers() const { return m_choosers; }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QList<QComboBox*> m_choosers;
};

}  // namespace brelo::kx551
