#pragma once
// The "Routing" tab: the input of each output (or of all at once), the eight
// user presets and the thirty factory presets in their three categories,
// over the Routing tab logic. The preset selection lives as long as the tab.
#include <QList>

#include "feature/devices/kx778/ui/tab_page.h"

class QComboBox;
class QPushButton;
class QTabBar;

namespace brelo::kx778 {

inline constexpr const char* kVideoOutputHeader = "Video Output";
inline constexpr const char* kVideoInputHeader = "Video Input";
inline constexpr const char* kAllOutputsText = "All Outputs";
inline constexpr const char* kNoInputHint = "-";
inline constexpr const char* kPresetsTitle = "Presets";
inline constexpr const char* kSelectPresetText = "Select a preset for details";
inline constexpr const char* kApplyText = "Apply";
inline constexpr int kUserButtonHeight = 50;
inline constexpr int kUserButtonGap = 16;

// A factory preset's picture, scaled to the space it is given.
QWidget* presetPictureView(const FactoryPreset& preset, QWidget* parent = nullptr);

class RoutingPage : public TabPage {
  Q_OBJECT
 public:
  explicit RoutingPage(DevicePtr device, QWidget* parent = nullptr);

  const PresetSelection& selection() const { return m_selection; }
  // Outputs 1..4, then the "All Outputs" row.
  QList<QComboBox*> routeDropdowns() const { return m_routes; }
  QTabBar* presetTabs() const { return m_tabs; }
  QList<QPushButton*> userButtons() const { return m_userButtons; }
  // The entries of the shown factory category.
  QList<QPushButton*> factoryButtons() const { return m_factoryButtons; }
  QPushButton* applyButton() const { return m_apply; }
  QLabel* detailsHint() const { return m_hint; }

 protected:
  void build(QVBoxLayout* column, bool wide) override;
  // The user preset buttons are a share of the window's width.
  bool followsWindowSize() const override { return true; }

 private:
  QWidget* routingList(QWidget* parent);
  QWidget* presetArea(QWidget* parent);
  QWidget* userGrid(QWidget* parent);
  QWidget* factoryList(QWidget* parent);
  QWidget* details(QWidget* parent);

  PresetSelection m_selection;
  int m_tabIndex = 0;
  QList<QComboBox*> m_routes;
  QTabBar* m_tabs = nullptr;
  QList<QPushButton*> m_userButtons;
  QList<QPushButton*> m_factoryButtons;
  QPushButton* m_apply = nullptr;
  QLabel* m_hint = nullptr;
};

}  // namespace brelo::kx778
