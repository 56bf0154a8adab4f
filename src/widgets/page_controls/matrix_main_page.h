#pragma once
// The shell the matrix families' main pages share: the body with the shown
// tab, the tab bar along the foot (when the family has tabs), a floating
// Apply button (when the family routes by choice chips), and the top-bar menu
// whose entries open one dialog at a time. A family supplies its menu, its
// tabs and its menu steps; the names of the children follow the family's
// prefix ("<prefix>Apply", "<prefix>MenuList") so tests and the gallery find them.
#include <functional>
#include <optional>
#include <span>

#include <QList>
#include <QPointer>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/local_model/matrix_page_controller.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/page.h"

class QDialog;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo {

struct MatrixMenuEntry {
  int id;
  const char* text;
};

// A family's menu from its entry order and texts.
template <typename E, std::size_t N>
QList<MatrixMenuEntry> matrixMenu(const E (&order)[N], const char* (*text)(E)) {
  QList<MatrixMenuEntry> entries;
  for (E e : order) entries.append({static_cast<int>(e), text(e)});
  return entries;
}

class MatrixMainPage : public Page {
  Q_OBJECT
 public:
  struct Shell {
    const char* prefix;
    std::span<const FamilyTabSpec> tabs = {};
    bool apply = false;
    // Side margin of the body as a share of the window width.
    double sideMargin = 0;
  };
  MatrixMainPage(const Shell& shell, QWidget* parent = nullptr);

  void handleLeft(const RouteResult& result) override;

  QList<QToolButton*> tabButtons() const;
  QWidget* shownTab() const { return m_tab; }
  QPushButton* applyButton() const { return m_apply; }
  QToolButton* menuButton() const { return m_actions->menuButton(); }
  QMenu* menu() const;
  QMenu* buildMenu();
  // The dialog a menu entry opened, while it is shown.
  QDialog* openDialog() const;

 Q_SIGNALS:
  void menuHandled(int entry);
  void applied(bool ok);
  void tabClicked(int index);

 protected:
  virtual QList<MatrixMenuEntry> menuEntries() const = 0;
  virtual QCoro::Task<void> runMenuEntry(int entry) = 0;
  // The widget of tab `index`, parented to this page.
  virtual QWidget* makeTab(int index) {
    Q_UNUSED(index);
    return nullptr;
  }
  virtual bool canApply() const { return false; }
  virtual QCoro::Task<bool> applyChoice() { co_return false; }
  // The family controller's close; by default the bound controller's.
  virtual void disposePage();

  // For a family whose controller is a MatrixPageController (a member of the
  // family's page): the tab bar drives its tab, its tab changes and redraws
  // show the tab again, and the page's close disposes it.
  void bindController(MatrixPageController* controller);
  // After the bound controller's start: the driver's spinner and title, the
  // title and Apply following each refresh, and the selected tab shown.
  void showController();
  // For the family page's destructor: closes the bound controller unless it
  // is closed already or the page was never shown.
  void releaseController();

  // The spinner and title for the page's driver.
  void showDevice(DeviceDriver* device);
  // Replaces the shown tab by makeTab(index) and checks its button.
  void showTab(int index);
  // Puts a body of its own in place of the tabs.
  void setBody(QWidget* body);
  void syncTabBar(int index);
  void syncApply();
  // Starts the step of a menu entry unless a dialog is open or the page has gone.
  void handleMenuEntry(int entry);
  QString logTag(const char* what) const;

  // Shows a dialog of this page and waits for it; the dialog is deleted after.
  static QCoro::Task<int> showDialog(QPointer<MatrixMainPage> self, QDialog* dialog);
  // The page's dialog with a result of its own: none when the page or the dialog went.
  template <typename D>
  static QCoro::Task<std::optional<Json>> showForResult(QPointer<MatrixMainPage> self, D* dialog) {
    QPointer<D> guard(dialog);
    co_await showDialog(self, dialog);
    if (!guard) co_return std::nullopt;
    co_return guard->result();
  }
  // The dialog step of a menu entry: opens the page's dialog if it is still there.
  std::function<QCoro::Task<void>()> dialogStep(std::function<QDialog*()> make);
  std::function<QCoro::Task<std::optional<Json>>()> portNamesStep(DriverPtr device);
  std::function<QCoro::Task<std::optional<Json>>()> presetNamesStep(DriverPtr device);
  // Opens the model's manual in the PDF viewer.
  QCoro::Task<void> openManual(QString model);

  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<void> runApply();
  QCoro::Task<void> runEntry(int entry);

  QString m_prefix;
  double m_sideMargin;
  FamilyTopBarActions* m_actions;
  QVBoxLayout* m_body;
  QPointer<QWidget> m_tab;
  QPointer<QMenu> m_menu;
  QPointer<QDialog> m_dialog;
  QPointer<MatrixPageController> m_controller;
  QPushButton* m_apply = nullptr;
  FamilyTabBar* m_tabBar = nullptr;
};

}  // namespace brelo
