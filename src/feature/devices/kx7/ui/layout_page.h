#pragma once
// One page of the control-panel layout, in run mode (its runtime controls on
// the canvas) or in edit mode (the edit canvas between the palette and the
// property sidebar), following the device page's edit flag.
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/devices/kx7/pages/layout_page_args.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"
#include "feature/devices/kx7/pages/layout_page_controller.h"

class QLabel;

namespace brelo::kx7 {

class LayoutClipboardFeedback;
class LayoutPageShortcuts;
class LayoutPlacementMessageBar;
class LayoutSelectionActions;
class PropertyPanel;

class LayoutPage : public QWidget, private LayoutPageHost {
  Q_OBJECT
 public:
  explicit LayoutPage(LayoutPageArgs args, QWidget* parent = nullptr);
  // `options` replace the layout store, the record list and the user lock (tests).
  LayoutPage(LayoutPageArgs args, LayoutPageController::Options options, QWidget* parent = nullptr);
  ~LayoutPage() override;

  const LayoutPageArgs& args() const { return m_args; }
  // The device page rebuilt this page with new arguments.
  void updateArgs(LayoutPageArgs args);
  // The layout's default zoom, for the mode shown.
  void applyDefaultZoom();
  // Pushes the command editor for `command` (none: a new command); what it
  // saves replaces the layout's command of that id or is appended.
  void openCommandEditor(const LayoutCommandPtr& command);
  // After layout recovery: edit mode on, the component (on this page) selected.
  void focusComponentForRecovery(const std::optional<QString>& componentId);

  // What the page shows now.
  enum class View { loading, blank, error, noPage, run, edit };
  View view() const { return m_view; }
  LayoutPageController& controller() { return *m_controller; }
  LayoutCanvas* canvas() const { return m_canvas; }
  ComponentPaletteView* palette() const { return m_palette; }
  LayoutEditorCollapsibleSidebar* paletteSidebar() const { return m_paletteSidebar; }
  LayoutEditorCollapsibleSidebar* propertySidebar() const { return m_propertySidebar; }
  PropertyPanel* propertyPanel() const { return m_propertySidebar ? m_propertyPanel : nullptr; }
  LayoutSelectionToolbar* selectionToolbar() const { return m_toolbar; }
  LayoutPlacementMessageBar* messageBar() const { return m_messageBar; }
  // Draws the page from its state now (otherwise after the current event).
  void rebuildNow();
  // A generated row or grid resized from the group's property card: a grid
  // gets `gridColumns` and `gridRows`, a row `rowCellCount`.
  QCoro::Task<void> resizeGroupTopology(QString groupId, std::optional<qint64> gridColumns,
                                        std::optional<qint64> gridRows, std::optional<qint64> rowCellCount);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // LayoutPageHost
  bool isShown() const override { return m_alive; }
  QSizeF screenSize() const override;
  void afterFrame(std::function<void()> step) override;
  QCoro::Task<void> waitForFrame() override;
  QCoro::Task<bool> askOpenRecovery(QString title, QString text) override;
  QCoro::Task<std::optional<LayoutRecoveryFocusTarget>> openRecoveryWizard(LayoutRecoveryRequest request) override;
  QCoro::Task<bool> confirm(QString title, QString text, QString action) override;
  void showPlacementMessage(const QString& message, bool offerFit) override;
  void showNotice(const QString& message) override;
  void withdrawNotice(const QString& message) override;

  struct CanvasKey {
    View view = View::loading;
    const LayoutModel* pageLayout = nullptr;
    int environmentRevision = -1;
    bool feedback = false;
    bool paletteCollapsed = false;
    bool propertyPanelCollapsed = false;
    bool operator==(const CanvasKey&) const = default;
  };

  void scheduleRebuild();
  View wantedView();
  void clearContent();
  QWidget* buildNotice(const QString& title, const QString& hint = {});
  QWidget* buildRunView();
  QWidget* buildEditView();
  LayoutCanvas* buildCanvas(bool editMode);
  void rebuildPropertySidebar();
  void updateToolbar();
  void placeEditChrome();
  void refreshKeptContent();
  void showMessage(const QString& message);
  // The palette's "Row" / "Grid" entries: the cell-type dialog, then the
  // button grid or row dialog when needed, then the generated batch.
  // `at`: the canvas point "Row" or "Grid" was dropped on; none when tapped.
  QCoro::Task<void> runRowGridFlow(bool grid, std::optional<QPointF> at = std::nullopt);

  LayoutPageArgs m_args;
  LayoutPageController* m_controller = nullptr;
  bool m_alive = true;
  bool m_rebuildQueued = false;
  View m_view = View::loading;
  CanvasKey m_key;
  QWidget* m_content = nullptr;
  // Earlier contents waiting for their deferred deletion.
  QList<QPointer<QWidget>> m_retired;
  QPointer<LayoutCanvas> m_canvas;
  QPointer<ComponentPaletteView> m_palette;
  QPointer<LayoutEditorCollapsibleSidebar> m_paletteSidebar;
  QPointer<LayoutEditorCollapsibleSidebar> m_propertySidebar;
  PropertyPanel* m_propertyPanel = nullptr;  // inside m_propertySidebar
  QPointer<LayoutSelectionToolbar> m_toolbar;
  LayoutPlacementMessageBar* m_messageBar = nullptr;
  LayoutClipboardFeedback* m_clipboardFeedback = nullptr;
  LayoutSelectionActions* m_selectionActions = nullptr;
  LayoutPageShortcuts* m_shortcuts = nullptr;
};

}  // namespace brelo::kx7
