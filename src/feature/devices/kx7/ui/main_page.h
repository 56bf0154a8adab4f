#pragma once
// "/MainPageKX-7": the device page of a KX-7 control panel, a thin widget
// over MainPageController. The navigator's top bar carries the title, the
// edit toggle, the save button and the device-page menu; below come the
// recovery banner, the shown tab and the bottom tab bar.
#include <memory>

#include <QHash>
#include <QPointer>

#include "feature/devices/kx7/pages/main_page_controller.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/macro_library_page.h"
#include "widgets/shell/page.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx7 {

class CommandLibraryPage;
class DevicePanelHostScope;
class VariablesPage;

class MainPage : public Page, public MainPageView {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() const { return m_controller.get(); }

  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;
  bool hasUnsavedEdits() const override { return m_controller->hasUnsavedEdits(); }
  QCoro::Task<bool> mayCloseWindow() override;
  void keepUnsavedEditsAside() override { m_controller->keepUnsavedAside(); }
  void handleLeft(const RouteResult& result) override;

  // For tests and the gallery.
  QToolButton* editToggle() const { return m_editToggle; }
  QToolButton* saveButton() const { return m_saveButton; }
  QToolButton* menuButton() const { return m_menuButton; }
  QWidget* tabBar() const { return m_tabBar; }
  QList<QToolButton*> tabButtons() const { return m_tabButtons; }
  QWidget* banner() const { return m_banner; }
  QWidget* shownBody() const;
  LayoutPage* livePage(const QString& pageKey) const { return m_livePages.value(pageKey); }
  // The page menu of a page tab, as a long press opens it.
  QMenu* openPageMenu(int index, QPoint globalPos);
  QMenu* buildDeviceMenu();
  bool loadingShown() const;
  QWidget* syncOverlay() const { return m_syncOverlay.data(); }
  const QStringList& queuedMessages() const { return m_queuedMessages; }

  // MainPageView
  bool isShown() const override { return isMounted(); }
  void rebuild() override;
  void showMessage(const QString& text) override;
  void showReplacingMessage(const QString& text) override;
  QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(QString message, QString title) override;
  QCoro::Task<std::optional<bool>> askRestoreDraft(QString message) override;
  QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(QString message) override;
  QCoro::Task<std::optional<QString>> askPageName(QString currentName) override;
  QCoro::Task<std::optional<bool>> confirmPageDelete(qsizetype componentCount, QString pageName) override;
  QCoro::Task<std::optional<ConfigurePagesDialogResult>> showConfigurePages(QString currentPageId) override;
  QCoro::Task<bool> showCanvasSettings(OperationPagePtr page) override;
  QCoro::Task<bool> showFeedbackSettings() override;
  QCoro::Task<RecoveryWizardReturn> openRecoveryWizard() override;
  void openConnectionManager() override;
  void openHttpSessions() override;
  void showAbout() override;
  void showSyncOverlay(const QString& message) override;
  void removeSyncOverlay() override;
  void applyDefaultZoomOnLivePages() override;
  bool focusComponentOnLivePage(const QString& pageKey, const std::optional<QString>& componentId) override;

 Q_SIGNALS:
  void rebuilt();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildActions();
  void rebuildActions();
  void rebuildBanner();
  void rebuildBody();
  void rebuildTabBar();
  QWidget* layoutBody();
  QWidget* macroLibrary();
  LayoutPageArgs layoutPageArgs(const QString& pageId) const;
  void showBody(QWidget* body);

  std::unique_ptr<MainPageController> m_controller;
  QWidget* m_actions = nullptr;
  QToolButton* m_editToggle = nullptr;
  QToolButton* m_saveButton = nullptr;
  QToolButton* m_menuButton = nullptr;
  DevicePanelHostScope* m_scope = nullptr;
  QWidget* m_content = nullptr;
  QFrame* m_banner = nullptr;
  QLabel* m_bannerText = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QLabel* m_notFound = nullptr;
  QPointer<CommandLibraryPage> m_commandLibrary;
  QPointer<MacroLibraryPage> m_macrosPanel;
  // Opens the macro editor from the Macros tab (none: editing is off).
  OpenMacroEditor m_openMacroEditor;
  QPointer<VariablesPage> m_variablesPage;
  // The layout the Variables page reads (it holds a plain pointer to it): a
  // page built on another document is rebuilt.
  std::weak_ptr<LayoutModel> m_variablesLayout;
  QHash<QString, QPointer<LayoutPage>> m_livePages;
  QWidget* m_tabBar = nullptr;
  QHBoxLayout* m_tabRow = nullptr;
  QList<QToolButton*> m_tabButtons;
  QPointer<QWidget> m_syncOverlay;
  QLabel* m_syncMessage = nullptr;
  // Save and library messages wait for the bar in front of them.
  QStringList m_queuedMessages;
  QTimer* m_messageQueueTimer = nullptr;
  void showNextQueuedMessage();
};

}  // namespace brelo::kx7
