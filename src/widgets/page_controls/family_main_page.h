#pragma once
// The frame of the device families' main pages: the body with the shown tab,
// the tab bar along the foot (when the family has tabs), a floating Apply
// button (when the family routes by choice chips), the top-bar menu whose
// entries open one dialog at a time, and the page's lifecycle over its
// controller. The children's names follow the family's prefix
// ("<prefix>Apply", "<prefix>MenuList") so tests and the gallery find them.
//
// How a family plugs in:
// - data: a Shell (prefix, tab specs, Apply, side margin, a fixed manual
//   model, the load dialog's title and button, the preset lines) and its menu,
//   `setMenu(familyMenu(kMenu, kebabMenuText))` (kMenu may be
//   kStandardFamilyMenu<KebabMenu>), where
//   each entry names a FamilyMenuAction. The frame runs the standard actions
//   itself (manual, port names, preset names, save and load preset) through
//   the bound controller's run steps; `own` entries go to runOwnEntry.
// - its controller: the page derives from FamilyPageOf<Controller>, which
//   holds the controller, binds it in the construction, starts it with the
//   page (the controller's `start`, then showController) and closes it in
//   the destructor. Apply asks the controller (canApply, apply).
// - overrides only where it differs: makeTab (the tab widgets), redrawTab
//   (a redraw other than a new tab), presetAction (the preset dialogs' own
//   send), allowMenuEntry (a lock on entries), runOwnEntry.
#include <functional>
#include <optional>
#include <span>
#include <type_traits>

#include <QList>
#include <QPointer>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/local_model/family_page_controller.h"
#include "widgets/page_controls/preset_dialogs.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo {

class PendingRefreshIndicator;

// What a menu entry runs: a step of the frame's own, or the family's.
enum class FamilyMenuAction { manual, portNames, presetNames, savePreset, loadPreset, own };

struct FamilyMenuEntry {
  int id;
  QString text;
  FamilyMenuAction action = FamilyMenuAction::own;
};

// One entry of a family's menu table, in menu order.
template <typename E>
struct FamilyMenuItem {
  E id;
  FamilyMenuAction action;
};

// The standard menu, for a family whose entries carry the standard names.
template <typename E>
inline constexpr FamilyMenuItem<E> kStandardFamilyMenu[] = {{E::manual, FamilyMenuAction::manual},
                                                            {E::portInfo, FamilyMenuAction::portNames},
                                                            {E::modeNameSetup, FamilyMenuAction::presetNames},
                                                            {E::saveMode, FamilyMenuAction::savePreset},
                                                            {E::loadMode, FamilyMenuAction::loadPreset}};

// A family's menu from its table and texts.
template <typename E, std::size_t N>
QList<FamilyMenuEntry> familyMenu(const FamilyMenuItem<E> (&items)[N], const char* (*text)(E)) {
  QList<FamilyMenuEntry> entries;
  for (const FamilyMenuItem<E>& item : items) entries.append({static_cast<int>(item.id), QLatin1String(text(item.id)), item.action});
  return entries;
}

// A menu the family builds when it opens (entries with a `value` and a `text`):
// `manual` opens the manual through the frame, every other entry is the family's own.
template <typename List, typename E>
QList<FamilyMenuEntry> familyMenuWithManual(const List& list, E manual) {
  QList<FamilyMenuEntry> entries;
  for (const auto& entry : list)
    entries.append({static_cast<int>(entry.value), entry.text,
                    entry.value == manual ? FamilyMenuAction::manual : FamilyMenuAction::own});
  return entries;
}

class FamilyMainPage : public Page {
  Q_OBJECT
 public:
  // The command line of the save and load dialogs: "<prefix><n> <suffix>"
  // to `path`, the suffix of a save or of a load.
  struct PresetLines {
    const char* path = nullptr;
    const char* prefix = nullptr;
    const char* save = nullptr;
    const char* load = nullptr;
  };
  struct Shell {
    QString prefix;
    std::span<const FamilyTabSpec> tabs = {};
    bool apply = false;
    // Side margin of the body as a share of the window width.
    double sideMargin = 0;
    // The model whose manual the menu opens; none: the driver's model id.
    const char* manualModel = nullptr;
    // The menu button's tip, and whether the page has a menu.
    const char* menuTip = "Menu";
    FamilyTopBarActions::Menu menu = FamilyTopBarActions::Menu::shown;
    // The height of a menu row; 0: the style's own.
    int menuEntryHeight = 48;
    // A click on the shown tab shows it anew (else it only stays checked).
    bool reopenShownTab = true;
    // The title and the tab bar follow each refresh of the driver.
    bool followRefresh = false;
    // A new tab is made before the old one goes, and the old one goes at
    // once (tabs that hand shared parts, such as stream previews, over).
    bool handOverTabs = false;
    // The load dialog's title and button; none: the dialog's own.
    const char* loadTitle = nullptr;
    const char* loadButton = nullptr;
    // None: the dialogs' default post.
    PresetLines presets = {};
  };
  FamilyMainPage(const Shell& shell, QWidget* parent = nullptr);

  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const;
  // The tab bar along the foot (none on a page without tabs).
  QWidget* tabBar() const;
  QWidget* shownTab() const { return m_tab; }
  QPushButton* applyButton() const { return m_apply; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  // The driver's spinner, once the driver is shown.
  PendingRefreshIndicator* indicator() const { return m_indicator; }
  QMenu* menu() const;
  QMenu* buildMenu();
  // The dialog a menu entry opened, while it is shown.
  QDialog* openDialog() const;
  // Runs the menu entry `entry` of the family's menu as if it was chosen.
  template <typename E>
    requires std::is_enum_v<E>
  void handleMenu(E entry) {
    handleMenuEntry(static_cast<int>(entry));
  }

 Q_SIGNALS:
  void menuHandled(int entry);
  void applied(bool ok);
  void tabClicked(int index);

 protected:
  virtual QList<FamilyMenuEntry> menuEntries() const { return m_menuEntries; }
  void setMenu(QList<FamilyMenuEntry> entries) { m_menuEntries = std::move(entries); }
  // Runs the entry's standard step, or runOwnEntry for the family's own.
  virtual QCoro::Task<void> runMenuEntry(int entry);
  virtual QCoro::Task<void> runOwnEntry(int entry) {
    Q_UNUSED(entry);
    co_return;
  }
  // The save and load dialogs' command (by default from the Shell's preset
  // lines), the driver's action for it (none: the default post) and the load
  // dialog's title and button (by default the Shell's).
  virtual PresetCommand presetCommand(bool save) const;
  virtual PresetAction presetAction(bool save) {
    Q_UNUSED(save);
    return {};
  }
  virtual QString loadTitle() const;
  virtual QString loadButton() const;
  // Whether a menu entry may run now (a family's lock, say).
  virtual bool allowMenuEntry(int entry) {
    Q_UNUSED(entry);
    return true;
  }
  // The widget of tab `index`, parented to this page.
  virtual QWidget* makeTab(int index) {
    Q_UNUSED(index);
    return nullptr;
  }
  // Apply; by default the bound controller's.
  virtual bool canApply() const;
  virtual QCoro::Task<bool> applyChoice();
  // The family controller's close; by default the bound controller's.
  virtual void disposePage();

  // The bound controller's redraw; by default the selected tab anew.
  virtual void redrawTab();

  // For the family's controller (a member of the family's page): the tab bar
  // drives its tab, its tab changes and redraws show the tab again, the menu's
  // standard steps run through it, and the page's close disposes it.
  void bindController(FamilyPageController* controller);
  // After the bound controller's start: the driver's spinner and title, on a
  // page with Apply the title and Apply following each refresh (else the
  // title and the tab bar when the Shell asks), and the selected tab shown.
  void showController();
  // For the family page's destructor: closes the bound controller unless it
  // is closed already or the page was never shown.
  void releaseController();

  // The spinner and title for the page's driver.
  void showDevice(DeviceDriver* device);
  // Replaces the shown tab by makeTab(index) and checks its button.
  void showTab(int index);
  FamilyTopBarActions* familyActions() const { return m_actions; }
  // Puts a body of its own in place of the tabs.
  void setBody(QWidget* body);
  // Checks tab `index` in the tab bar and shows the first visibleTabs().
  virtual void syncTabBar(int index);
  // How many tabs the bar shows; all when negative.
  virtual int visibleTabs() const { return -1; }
  void syncApply();
  // Starts the step of a menu entry unless a dialog is open or the page has gone.
  void handleMenuEntry(int entry);
  QString logTag(const char* what) const;

  // Shows a dialog of this page and waits for it; the dialog is deleted after.
  static QCoro::Task<int> showDialog(QPointer<FamilyMainPage> self, QDialog* dialog);
  // The page's dialog with a result of its own: none when the page or the dialog went.
  template <typename D>
  static QCoro::Task<std::optional<Json>> showForResult(QPointer<FamilyMainPage> self, D* dialog) {
    QPointer<D> guard(dialog);
    co_await showDialog(self, dialog);
    if (!guard) co_return std::nullopt;
    co_return guard->result();
  }
  // The dialog step of a menu entry: opens the page's dialog if it is still there.
  std::function<QCoro::Task<void>()> dialogStep(std::function<QDialog*()> make);
  std::function<QCoro::Task<std::optional<Json>>()> portNamesStep(DriverPtr device);
  std::function<QCoro::Task<std::optional<Json>>()> presetNamesStep(DriverPtr device);
  // The save or load dialog step, from presetCommand, presetAction and loadTitle.
  std::function<QCoro::Task<void>()> presetStep(DriverPtr device, bool save);
  // Opens the model's manual in the PDF viewer.
  QCoro::Task<void> openManual(QString model);

  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<void> runApply();
  QCoro::Task<void> runEntry(int entry);

  QString m_prefix;
  double m_sideMargin;
  const char* m_manualModel;
  const char* m_loadTitle;
  const char* m_loadButton;
  PresetLines m_presets;
  QList<FamilyMenuEntry> m_menuEntries;
  FamilyTopBarActions* m_actions;
  PendingRefreshIndicator* m_indicator = nullptr;
  int m_menuEntryHeight;
  bool m_reopenShownTab;
  bool m_followRefresh;
  bool m_handOverTabs;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
  QPointer<FamilyPageController> m_controller;
  QPushButton* m_apply = nullptr;
  FamilyTabBar* m_tabBar = nullptr;
};

// A family's main page over its controller `C`, a member of the page: bound
// in the construction, started with the page, and closed with it when the
// page is deleted without being left. `T` is the class of the family's tabs.
// `C` offers `start(const DeviceRouteArgs&, QPointer<PageContext>)`.
template <typename C, typename T = QWidget>
class FamilyPageOf : public FamilyMainPage {
 public:
  C* controller() { return &m_controller; }
  void start(const RouteArgs& args) override {
    m_controller.start(args.deviceArgs(), context());
    showController();
  }
  T* shownTab() const { return qobject_cast<T*>(FamilyMainPage::shownTab()); }

 protected:
  explicit FamilyPageOf(const Shell& shell, QWidget* parent = nullptr) : FamilyMainPage(shell, parent) {
    bindController(&m_controller);
  }
  ~FamilyPageOf() override { releaseController(); }

  C m_controller;
};

}  // namespace brelo
