#pragma once
// The wall part of the source selection dialog: the nine wall presets on
// the left (each sends at once), and on the right the output selection that
// chooses whether the next source goes to the whole wall or to chosen
// decoders of it (held in the dialog's receiver selection list).
#include <QList>
#include <QWidget>

#include "feature/devices/kx305/ui/previews.h"

class QPushButton;
class QVBoxLayout;

namespace brelo {
class ScaleDownLabel;
}

namespace brelo::kx305 {

class WallPresetsColumn : public QWidget {
  Q_OBJECT
 public:
  WallPresetsColumn(DevicePtr305 device, Json* wall, QWidget* parent = nullptr);
  QList<QPushButton*> buttons() const { return m_buttons; }
  // "Wall Presets", scaled down to fit the column.
  ScaleDownLabel* heading() const { return m_heading; }
  // Draws the highlight again (the current preset has blue text).
  void redraw();

 private:
  DevicePtr305 m_device;
  Json* m_wall;
  ScaleDownLabel* m_heading;
  QList<QPushButton*> m_buttons;
};

class VideoWallOutputSelectionGrid : public QWidget {
  Q_OBJECT
 public:
  VideoWallOutputSelectionGrid(Json* wall, Json wallRows, Json* selection, QWidget* parent = nullptr);
  ~VideoWallOutputSelectionGrid() override;
  QPushButton* wholeWallCard() const { return m_whole; }
  // The wall's name on its card and each cell's decoder name, scaled down
  // to fit their boxes.
  ScaleDownLabel* wholeWallName() const { return m_wholeName; }
  static ScaleDownLabel* cellName(const QPushButton* cell);
  // The decoder cells by row (null for placeholder boxes).
  QList<QList<QPushButton*>> cells() const { return m_cells; }
  void redraw();

 Q_SIGNALS:
  void selectionChanged();

 private:
  Json* m_wall;
  std::unique_ptr<Json> m_rows;
  Json* m_selection;
  QPushButton* m_whole;
  ScaleDownLabel* m_wholeName;
  QList<QList<QPushButton*>> m_cells;
};

class VwSelectionControls : public QWidget {
  Q_OBJECT
 public:
  VwSelectionControls(DevicePtr305 device, Json* wall, const QString& displayName, Json wallRows, Json* selection,
                      QWidget* parent = nullptr);
  WallPresetsColumn* presets() const { return m_presets; }
  VideoWallOutputSelectionGrid* grid() const { return m_grid; }

 private:
  WallPresetsColumn* m_presets;
  VideoWallOutputSelectionGrid* m_grid;
};

}  // namespace brelo::kx305
