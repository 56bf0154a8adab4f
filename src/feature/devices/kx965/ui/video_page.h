#pragma once
// The "Video" tab: the mirror mode, the edge adjustment and the rotation of
// the nine outputs with a preset for all of them, over the Video tab logic.
// The mirror radios follow the user's choices only; the rest is redrawn from
// the status map on every change of the driver's refresh counter.
#include <QList>

#include "feature/devices/kx965/ui/tab_page.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace brelo::kx965 {

inline constexpr const char* kMirrorTitle = "Mirror Image";
inline constexpr const char* kEdgeTitle = "Edge Adjustment";
inline constexpr const char* kRotateTitle = "Rotate";
inline constexpr const char* kHorizontalLabel = "Horizontal";
inline constexpr const char* kVerticalLabel = "Vertical";
inline constexpr const char* kOutLabel = "Out ";

class VideoPage : public TabPage {
  Q_OBJECT
 public:
  explicit VideoPage(DevicePtr device, QWidget* parent = nullptr);

  int selectedMirror() const { return m_selectedMirror; }
  QList<QRadioButton*> mirrorRadios() const { return m_radios; }
  QLineEdit* horizontalField() const { return m_horizontal; }
  QLineEdit* verticalField() const { return m_vertical; }
  QList<QToolButton*> rotateToggles() const { return m_toggles; }
  QComboBox* presetDropdown() const { return m_preset; }

 protected:
  void build(bool wide) override;
  void redraw() override;

 private:
  QWidget* mirrorSection(QWidget* parent);
  QWidget* edgeSection(QWidget* parent);
  QWidget* rotateSection(QWidget* parent);
  QLineEdit* edgeField(EdgeAxis axis, QWidget* parent);

  int m_selectedMirror = 0;
  QList<QRadioButton*> m_radios;
  QLineEdit* m_horizontal = nullptr;
  QLineEdit* m_vertical = nullptr;
  QList<QToolButton*> m_toggles;
  QComboBox* m_preset = nullptr;
};

}  // namespace brelo::kx965
