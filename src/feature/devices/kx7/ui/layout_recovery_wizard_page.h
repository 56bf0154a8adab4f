#pragma once
// The layout recovery wizard page: a thin widget over
// LayoutRecoveryWizardController. It draws the issue list, the toolbar and
// the bottom bar and hosts the wizard's dialogs, clipboard and messages.
// The opener learns how it closed through onClosed.
#include <functional>

#include <QPointer>
#include <QSize>

#include "feature/devices/kx7/ui/recovery/layout_recovery_wizard_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QAction;
class QBoxLayout;
class QWidget;

namespace brelo {
class Navigator;
}

namespace brelo::kx7 {

class LayoutRecoveryWizardPage : public Page, public LayoutRecoveryWizardHost {
  Q_OBJECT
 public:
  static constexpr int kMessageMs = 4000;
  static constexpr int kBottomBarRowMinWidth = 420;

  explicit LayoutRecoveryWizardPage(LayoutRecoveryWizardArgs args, QWidget* parent = nullptr);
  ~LayoutRecoveryWizardPage() override;

  LayoutRecoveryWizardController* controller() const { return m_controller; }
  // Called once when the page is left, with the result it closed with.
  std::function<void(const LayoutRecoveryWizardResult&)> onClosed;
  // The size dialogs are sized by (the window's by default).
  void setScreenSize(QSize size) { m_screenSize = size; }

  void handleLeft(const RouteResult& result) override;

  // The host side.
  bool isShown() const override;
  void showMessage(const QString& text) override;
  void copyToClipboard(const QString& text) override;
  QCoro::Task<bool> confirm(RecoveryConfirmation confirmation) override;
  QCoro::Task<std::optional<QString>> pickFromList(QList<RecoveryPickItem> items, QString prompt,
                                                    QString title) override;
  QCoro::Task<std::optional<QString>> askFolderName(QString folderId, QString suggestedName) override;
  QCoro::Task<std::optional<QString>> editRawJson(QString startText) override;
  void close(LayoutRecoveryWizardResult result) override;

  // For tests and the gallery.
  QWidget* content() const;
  QWidget* bottomBar() const { return m_bottomBar; }
  QAction* undoAction() const { return m_undoAction; }
  QPushButton* findButton(const QString& text) const;

 Q_SIGNALS:
  // Every redraw; tests wait on it.
  void redrawn();
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildAppBar();
  QWidget* buildHeader();
  QWidget* buildCard(const RecoveryCategoryGroup& group);
  QWidget* buildIssueRow(const LayoutIssue& issue);
  void redraw();
  void layoutBottomBar();
  QSize screenSize() const;
  void finish(const LayoutRecoveryWizardResult& result);

  LayoutRecoveryWizardController* m_controller;
  QLabel* m_banner = nullptr;
  QWidget* m_bannerBox = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_bottomBar = nullptr;
  QLabel* m_selectionLabel = nullptr;
  QPushButton* m_applySelected = nullptr;
  QBoxLayout* m_bottomLayout = nullptr;
  QAction* m_undoAction = nullptr;
  QSize m_screenSize;
  std::optional<LayoutRecoveryWizardResult> m_result;
  bool m_closing = false;
  bool m_reported = false;
};

// What an opener learns: how the wizard closed and whether the layout's JSON
// differs from before it opened (then the opener marks the layout dirty).
struct LayoutRecoveryWizardOutcome {
  LayoutRecoveryWizardResult result;
  bool layoutJsonChanged = false;
};

// Pushes the wizard on `navigator` and completes when it has closed.
QCoro::Task<LayoutRecoveryWizardOutcome> openLayoutRecoveryWizard(QPointer<Navigator> navigator,
                                                                  LayoutRecoveryWizardArgs args);

}  // namespace brelo::kx7
