#pragma once
// The "Wall" tab: the splicing (columns, rows, cascade), the wall area whose
// positions take dragged outputs, the wall input, and the (empty)
// picture-in-picture area. Each part is a small view over the same driver;
// all but the input drop-down follow the driver's refresh counter.
#include <QList>
#include <QWidget>

#include "feature/devices/kx965/ui/tab_page.h"

class QComboBox;

namespace brelo::kx965 {

class WallArea;

inline constexpr const char* kSplicingTitle = "Splicing Control";
inline constexpr const char* kIoTitle = "I/O";
inline constexpr const char* kInputTitle = "Input";
inline constexpr const char* kColsCaption = "Cols";
inline constexpr const char* kRowsCaption = "Rows";
inline constexpr const char* kCascadeCaption = "Cascade";
inline constexpr const char* kColsHint = "Horizontal";
inline constexpr const char* kRowsHint = "Vertical";
inline constexpr const char* kCascadeHint = "Cascade";
inline constexpr int kTallBottomSpace = 48;
inline constexpr int kInputCaptionWidth = 100;
inline constexpr int kInputIndent = 24;

class SplicingControl : public QWidget {
  Q_OBJECT
 public:
  explicit SplicingControl(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* dropdown(SpliceField field) const { return m_combos[static_cast<int>(field)]; }
  void redraw();

 private:
  DevicePtr m_device;
  QComboBox* m_combos[3] = {};
};

class IOControl : public QWidget {
  Q_OBJECT
 public:
  explicit IOControl(DevicePtr device, QWidget* parent = nullptr);
  WallArea* area() const { return m_area; }
  void redraw();

 private:
  DevicePtr m_device;
  WallArea* m_area;
};

class InputDropdown : public QWidget {
  Q_OBJECT
 public:
  explicit InputDropdown(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* dropdown() const { return m_combo; }
  void redraw();

 private:
  DevicePtr m_device;
  QComboBox* m_combo;
};

// Follows the driver's refresh counter and shows nothing.
class PIPControl : public QWidget {
  Q_OBJECT
 public:
  explicit PIPControl(DevicePtr device, QWidget* parent = nullptr);
};

class WallPage : public TabPage {
  Q_OBJECT
 public:
  explicit WallPage(DevicePtr device, QWidget* parent = nullptr);

  SplicingControl* splicing() const { return m_splicing; }
  IOControl* io() const { return m_io; }
  InputDropdown* input() const { return m_input; }
  PIPControl* pip() const { return m_pip; }

 protected:
  void build(bool wide) override;
  void redraw() override;

 private:
  SplicingControl* m_splicing = nullptr;
  IOControl* m_io = nullptr;
  InputDropdown* m_input = nullptr;
  PIPControl* m_pip = nullptr;
};

}  // namespace brelo::kx965
