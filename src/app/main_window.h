#pragma once
// The application's window: the navigator's page stack and the global
// message bar. It is the application shell every page and controller reaches
// through AppShell::instance(): navigation goes to the navigator, the global
// bar to the GlobalMessageBar, and the pages opened as objects (PDF viewer,
// demo home, About, the confirmation) come from the factories it is given.
#include <QMainWindow>
#include <QCoroTask>

#include "app/object_pages.h"
#include "common/app_shell.h"
#include "common/far_end_confirmation.h"
#include "widgets/shell/navigator.h"

class QLabel;

namespace brelo {

class GlobalMessageBar;

class MainWindow : public QMainWindow, public AppShell, public FarEndConfirmation {
  Q_OBJECT
 public:
  // Installs itself as the shell (and uninstalls when destroyed).
  explicit MainWindow(QList<NavigatorRoute> routes, ObjectPages pages = {}, QWidget* parent = nullptr);
  // The application's route table.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  Navigator* navigator() const { return m_navigator; }
  // Made when first asked for: no bar shows before the first frame.
  GlobalMessageBar* globalBar();
  bool isLandscape() const;

  // Pushes the home list "/" as the root page (its wait ends when the
  // window closes).
  void openHome();
  // Re-reads the window-wide warnings.
  void refreshBanners();
  // Puts the window where and as large as the user last left it (the
  // preference store must be open); a size and place never stored, or one
  // that no longer fits a screen, leaves the window as it is.
  void restoreSavedGeometry();
  // Keeps the window's size and place for the next start.
  void saveGeometryNow();
  // Closes without asking anything (nobody is there to answer a termination
  // signal): the pages keep their unsaved edits aside instead.
  void closeUnasked();
  static constexpr const char* kGeometryKey = "main_window_geometry";
  // The smallest window the pages still show their controls in: the width of
  // their portrait arrangement, and the height of a control panel's top bar,
  // tab bar and a row of its controls (the rest scrolls).
  static constexpr QSize kMinimumSize{420, 420};

  QCoro::Task<RouteResult> pushNamed(QString name, RouteArgs args) override;
  void pop(RouteResult result) override;
  QString currentRouteName() const override;
  QCoro::Task<void> openPdfViewer(QString path, QString title) override;
  QCoro::Task<void> openDemoHome() override;
  QCoro::Task<void> showAbout() override;
  QCoro::Task<bool> confirm(QString message) override;
  QCoro::Task<bool> confirmWithin(QString message, std::chrono::milliseconds closeAfter) override;
  QCoro::Task<bool> confirmUntilGone(QString message, std::chrono::milliseconds closeAfter,
                                     std::shared_ptr<CancelToken> gone) override;
  bool globalBarShowing() const override;
  void cancelGlobalBars() override;
  void showGlobalBar(GlobalBar bar) override;
  void setOverlayDetail(const QString& detail) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A press that no control took ends the editing of a text field.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Navigator* m_navigator;
  GlobalMessageBar* m_globalBar = nullptr;
  QLabel* m_keyBanner;
  ObjectPages m_pages;
  // The pages asked about their unsaved edits and let the window close.
  bool m_closeAnswered = false;
  // Closing with nobody to ask (closeUnasked).
  bool m_closeUnasked = false;
  // A question about unsaved edits is open: further closes wait for it.
  bool m_askingBeforeClose = false;

  // Each page with unsaved edits asks its question, the top one first; the
  // window closes when every one let it.
  QCoro::Task<void> askBeforeClosing();
};

}  // namespace brelo
