#pragma once
// One page of the control-panel layout, in run mode (its runtime controls on
// the canvas) or in edit mode (the edit canvas between the palette and the
// property sidebar), following the device page's edit flag.
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "feature/devices/kx-7/pages/layout_page_args.h"

namespace brelo::kx7 {

class LayoutPage : public QWidget {
  Q_OBJECT
 public:
  explicit LayoutPage(LayoutPageArgs args, QWidget* parent = nullptr);
  ~LayoutPage() override;

  const LayoutPageArgs& args() const { return m_args; }
  // The device page rebuilt this page with new arguments.
  void updateArgs(LayoutPageArgs args);
  // The layout's default zoom, for the mode shown.
  void applyDefaultZoom();
  // After layout recovery: edit mode on, the component (on this page) selected.
  void focusComponentForRecovery(const std::optional<QString>& componentId);

 private:
  LayoutPageArgs m_args;
};

}  // namespace brelo::kx7
