#pragma once
// The mixer's matrix view: the routing table (a row per shown output, a
// column per shown input, a crosspoint button in each cell) over the strip
// of output volume controls. An output's name opens its crosspoint level
// dialog when the user lock allows it.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoroTask>

#include "common/device_driver.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo::kx371 {

class Device;
class LevelControl;
class LevelEdit;
class LevelSlider;

// One output's upright volume control of the strip.
class VolumeSliderVertical : public QFrame {
  Q_OBJECT
 public:
  VolumeSliderVertical(std::shared_ptr<Device> device, QString key, bool hideSlider, QPointer<PageContext> context,
                       QWidget* parent = nullptr);
  LevelControl* control() const { return m_control; }
  LevelEdit* box() const { return m_box; }
  LevelSlider* slider() const { return m_slider; }
  void redraw();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Widens the strip to its output name and cuts the name only past the bound.
  void fitName();

  std::shared_ptr<Device> m_device;
  QString m_key;
  QString m_fullName;
  LevelControl* m_control;
  QLabel* m_name = nullptr;
  LevelEdit* m_box;
  LevelSlider* m_slider = nullptr;
};

// The crosspoint levels of one output, one row per input of the mixer.
class OutputVolumeModal : public QDialog {
  Q_OBJECT
 public:
  OutputVolumeModal(std::shared_ptr<Device> device, QString outputKey, QPointer<PageContext> context,
                    QWidget* parent = nullptr, QSize screen = {});
  const QList<LevelControl*>& rows() const { return m_rows; }
  const QList<LevelEdit*>& boxes() const { return m_boxes; }
  QPushButton* closeButton() const { return m_close; }
  bool landscape() const { return m_landscape; }

 private:
  std::shared_ptr<Device> m_device;
  QList<LevelControl*> m_rows;
  QList<LevelEdit*> m_boxes;
  QPushButton* m_close;
  bool m_landscape;
};

// An input's name at the head of its column: written across while the window
// is wider than high, else a quarter turn anticlockwise (reading upwards), so
// a narrow column still shows a fair part of the name; cut with an ellipsis.
class InputHeader : public QWidget {
  Q_OBJECT
 public:
  InputHeader(QString text, bool turned, QWidget* parent = nullptr);
  void setTurned(bool turned);
  bool turned() const { return m_turned; }
  QString fullText() const { return m_text; }
  // The text as drawn at the present size.
  QString shownText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
  bool m_turned;
};

class RoutingPage : public QWidget {
  Q_OBJECT
 public:
  RoutingPage(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent = nullptr);

  // The crosspoint button of output key `o` and input key `i` (1-based), if drawn.
  QPushButton* cell(int outputKey, int inputKey) const;
  QList<QPushButton*> outputNameButtons() const;
  const QList<VolumeSliderVertical*>& strip() const { return m_strip; }
  int columnCount() const { return m_columns; }
  int rowCount() const { return m_rows; }
  // A crosspoint tap; completes after its send.
  QCoro::Task<void> tap(int outputIndex, int inputIndex, bool routed);
  // The name of an output: opens its crosspoint level dialog until it closes.
  QCoro::Task<void> openOutputVolume(QString outputKey);
  QPointer<OutputVolumeModal> openDialog() const { return m_dialog; }
  QList<InputHeader*> headers() const;
  // True while the window is not wider than high: the input names stand turned.
  bool headersTurned() const { return m_turned; }

 Q_SIGNALS:
  void tapped();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // What decides the grid's widgets: its columns and rows (keys and names) and
  // whether output names open the level dialog. While it stays, a redraw only
  // repaints the cells, so the view and the focus stay where they are.
  struct GridShape {
    std::vector<std::pair<std::string, QString>> columns, rows;
    bool levelDialog = false;
    bool operator==(const GridShape&) const = default;
  };

  void rebuild();
  void rebuildGrid(const GridShape& shape);
  void updateCells();
  void rebuildStrip();
  void followWindowShape();

  std::shared_ptr<Device> m_device;
  QPointer<PageContext> m_context;
  QScrollArea* m_tableScroll;
  QWidget* m_table;
  std::optional<GridShape> m_shape;
  // The crosspoint buttons by row, then column, as drawn.
  QList<QList<QPushButton*>> m_cells;
  QGridLayout* m_grid;
  QHBoxLayout* m_stripRow;
  QList<VolumeSliderVertical*> m_strip;
  QPointer<OutputVolumeModal> m_dialog;
  int m_columns = 0;
  int m_rows = 0;
  bool m_turned = false;
};

}  // namespace brelo::kx371
