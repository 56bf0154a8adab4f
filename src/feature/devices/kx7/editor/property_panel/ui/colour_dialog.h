#pragma once
// The one colour dialog of the panel: preset swatches, a preview, the
// saturation/value plane, the hue bar, an opacity slider and a hex field,
// all over ColourPickerState. "OK" gives the chosen colour (transparent
// included); "Cancel" or closing gives nothing.
#include <functional>
#include <optional>

#include <QDialog>

#include "feature/devices/kx7/editor/property_panel/colour_picker_state.h"

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace brelo::kx7 {

class ColourPlane;
class HueBar;
class ColourPreview;

class ColourPickerDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kContentWidth = 268;
  // Room around the plane and at the ends of the hue bar, so that a thumb at
  // an edge is drawn whole: the plane's ring reaches 8 + 2 past its centre.
  static constexpr int kThumbRoom = 10;
  static constexpr int kSliderSteps = 1000;

  explicit ColourPickerDialog(Argb initial, QWidget* parent = nullptr);
  ~ColourPickerDialog() override;

  ColourPickerState& state() { return m_state; }
  // The chosen colour after "OK"; none otherwise.
  std::optional<Argb> chosenColour() const { return m_result; }
  // Shows the state again after a change made on it directly.
  void refresh();

  ColourPlane* plane() const { return m_plane; }
  HueBar* hueBar() const { return m_hue; }
  QSlider* opacitySlider() const { return m_opacity; }
  QLineEdit* hexField() const { return m_hex; }
  QToolButton* presetSwatch(int index) const { return m_presets[index]; }
  QLabel* hintLabel() const { return m_hint; }
  QLabel* opacityLabel() const { return m_percent; }
  ColourPreview* preview() const { return m_preview; }

  // Opens the dialog on `initial`; a colour chosen with "OK" goes to `onPick`.
  static ColourPickerDialog* pick(QWidget* parent, Argb initial, std::function<void(Argb)> onPick);

 private:
  ColourPickerState m_state;
  std::optional<Argb> m_result;
  ColourPlane* m_plane;
  HueBar* m_hue;
  ColourPreview* m_preview;
  QSlider* m_opacity;
  QLineEdit* m_hex;
  QLabel* m_hint;
  QLabel* m_percent;
  QToolButton* m_presets[ColourPickerState::kPresets.size()] = {};
};

}  // namespace brelo::kx7
