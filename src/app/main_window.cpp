#include "app/main_window.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "widgets/shell/confirmation_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/async/cancel_token.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/home_list/ui/home_logo.h"
#include "routes/ui/app_pages.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo {

MainWindow::MainWindow(QWidget* parent) : MainWindow(AppPages::navigatorRoutes(), {}, parent) {}

MainWindow::MainWindow(QList<NavigatorRoute> routes, ObjectPages pages, QWidget* parent)
    : QMainWindow(parent), m_pages(ObjectPages::withDefaults(std::move(pages))) {
  // Where the app bar needs the full logo, it decodes on the thread pool
  // while the window is built.
  HomeLogo::preload();
  setWindowTitle(QStringLiteral("Brelo"));
  auto* central = new QWidget(this);
  // The surface is filled once, here: an opaque central widget spares the
  // window its own fill and its style sheet's second one under it.
  central->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Sealed passwords that this user's key cannot open stay sealed; say why, on every page.
  m_keyBanner = new QLabel(central);
  m_keyBanner->setObjectName(QStringLiteral("secretKeyBanner"));
  m_keyBanner->setWordWrap(true);
  m_keyBanner->setAutoFillBackground(true);
  m_keyBanner->setMargin(theme::kSpacingSmall);
  QPalette warn = m_keyBanner->palette();
  warn.setColor(QPalette::Window, theme::kErrorContainer);
  warn.setColor(QPalette::WindowText, theme::kOnErrorContainer);
  m_keyBanner->setPalette(warn);
  m_keyBanner->setVisible(false);
  m_navigator = new Navigator(central);
  m_navigator->setRoutes(std::move(routes));
  layout->addWidget(m_keyBanner);
  layout->addWidget(m_navigator, 1);
  setCentralWidget(central);
  setMinimumSize(kMinimumSize);
  resize(900, 640);
  connect(&DeviceData::deviceListVersion(), &IntNotifier::changed, this, &MainWindow::refreshBanners);
  connect(m_navigator, &Navigator::currentChanged, this, &MainWindow::refreshBanners);
  connect(m_navigator, &Navigator::currentChanged, this, [this] {
    if (m_globalBar) m_globalBar->pageChanged();
  });
  refreshBanners();
  AppShell::setInstance(this);
}

MainWindow::~MainWindow() {
  if (AppShell::instance() == this) AppShell::setInstance(nullptr);
}

void MainWindow::restoreSavedGeometry() {
  const std::optional<QString> stored = AppData::getNow(QString::fromLatin1(kGeometryKey));
  if (!stored || stored->isEmpty()) return;
  // Qt keeps a window that was on a screen now gone on one that is there.
  restoreGeometry(QByteArray::fromBase64(stored->toLatin1()));
}

void MainWindow::saveGeometryNow() {
  AppData::setNow(QString::fromLatin1(kGeometryKey), QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  QMainWindow::mousePressEvent(event);
  // Only presses that every widget under the pointer left alone get here.
  QWidget* focused = focusWidget();
  if (!focused) return;
  const bool editing = qobject_cast<QLineEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused) ||
                       (qobject_cast<QPlainTextEdit*>(focused) && !static_cast<QPlainTextEdit*>(focused)->isReadOnly()) ||
                       (qobject_cast<QTextEdit*>(focused) && !static_cast<QTextEdit*>(focused)->isReadOnly());
  if (editing) focused->clearFocus();
}

void MainWindow::closeUnasked() {
  m_closeUnasked = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  const QList<Page*> pages = m_navigator->pages();
  if (m_closeUnasked) {
    for (Page* page : pages) {
      // Each page's own write; one that fails leaves the others theirs.
      try {
        page->keepUnsavedEditsAside();
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("MainWindow: unsaved edits not kept at the close: %1").arg(QString::fromUtf8(e.what())));
      }
    }
  } else if (!m_closeAnswered) {
    const bool asks = std::any_of(pages.begin(), pages.end(), [](Page* page) { return page->hasUnsavedEdits(); });
    if (asks || m_askingBeforeClose) {
      event->ignore();
      if (!m_askingBeforeClose) startDetached(askBeforeClosing(), QStringLiteral("window close question"));
      return;
    }
  }
  // A store that cannot be written (a full disk, a read-only folder) costs
  // the window its place only: the close goes on.
  try {
    saveGeometryNow();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("MainWindow: window geometry not kept at the close: %1").arg(QString::fromUtf8(e.what())));
  }
  QMainWindow::closeEvent(event);
}

QCoro::Task<void> MainWindow::askBeforeClosing() {
  QPointer<MainWindow> self(this);
  m_askingBeforeClose = true;
  QList<Page*> pages = m_navigator->pages();
  std::reverse(pages.begin(), pages.end());
  QList<QPointer<Page>> asked(pages.begin(), pages.end());
  for (const QPointer<Page>& page : asked) {
    if (!page || !page->hasUnsavedEdits()) continue;
    bool mayClose = false;
    try {
      mayClose = co_await page->mayCloseWindow();
    } catch (const std::exception& e) {
      // The window stays open, and a later close asks again.
      debugLog(QStringLiteral("MainWindow: the close question failed: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!self) co_return;
    if (!mayClose) {
      m_askingBeforeClose = false;
      co_return;
    }
  }
  m_askingBeforeClose = false;
  // Closed meanwhile without asking (a termination signal while a question
  // was open): nothing more to do.
  if (m_closeUnasked) co_return;
  m_closeAnswered = true;
  close();
}

bool MainWindow::isLandscape() const { return landscapeCheck(width()); }

void MainWindow::openHome() {
  startDetached(m_navigator->pushNamed(QStringLiteral("/"), RouteArgs{}), QStringLiteral("home page"));
}

void MainWindow::refreshBanners() {
  const QString keyProblem = SecretStore::problem();
  m_keyBanner->setText(keyProblem);
  m_keyBanner->setVisible(!keyProblem.isEmpty());
}

QCoro::Task<RouteResult> MainWindow::pushNamed(QString name, RouteArgs args) {
  RouteResult result = co_await m_navigator->pushNamed(std::move(name), std::move(args));
  co_return result;
}

void MainWindow::pop(RouteResult result) { startDetached(m_navigator->pop(std::move(result)), QStringLiteral("pop")); }

QString MainWindow::currentRouteName() const { return m_navigator->currentRouteName(); }

QCoro::Task<void> MainWindow::openPdfViewer(QString path, QString title) {
  Page* page = m_pages.pdf(path, title);
  co_await m_navigator->pushPage(page);
}

QCoro::Task<void> MainWindow::openDemoHome() {
  Page* page = m_pages.demoHome();
  co_await m_navigator->pushPage(page);
}

QCoro::Task<void> MainWindow::showAbout() {
  QDialog* dialog = m_pages.about();
  if (!dialog) co_return;
  dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  co_await showDialogAndWait(dialog);
}

QCoro::Task<bool> MainWindow::confirm(QString message) {
  const bool yes = co_await confirmWithin(std::move(message), std::chrono::milliseconds::zero());
  co_return yes;
}

QCoro::Task<bool> MainWindow::confirmWithin(QString message, std::chrono::milliseconds closeAfter) {
  const bool yes = co_await confirmUntilGone(std::move(message), closeAfter, nullptr);
  co_return yes;
}

QCoro::Task<bool> MainWindow::confirmUntilGone(QString message, std::chrono::milliseconds closeAfter,
                                               std::shared_ptr<CancelToken> closeWhen) {
  if (closeWhen && closeWhen->isCancelled()) co_return false;
  QDialog* dialog = m_pages.confirm(message);
  if (!dialog) co_return false;
  if (closeWhen) connect(closeWhen.get(), &CancelToken::cancelled, dialog, &QDialog::reject);
  dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (closeAfter.count() > 0) {
    // Goes with the dialog; firing, it closes it as a "Cancel".
    PreciseTimer* expiry = PreciseTimer::singleShot(dialog);
    connect(expiry, &QTimer::timeout, dialog, &QDialog::reject);
    expiry->start(closeAfter);
  }
  // The standard dialog answers through its own signal: only "Continue" is yes.
  auto answer = std::make_shared<std::optional<bool>>();
  const bool standard = qobject_cast<ConfirmationDialog*>(dialog) != nullptr;
  if (standard)
    connect(static_cast<ConfirmationDialog*>(dialog), &ConfirmationDialog::answered, this,
            [answer](int code) { *answer = code < 0 ? std::nullopt : std::optional<bool>(code == 1); });
  const int result = co_await showDialogAndWait(dialog);
  if (standard) co_return answer->value_or(false);
  co_return result == QDialog::Accepted;
}

GlobalMessageBar* MainWindow::globalBar() {
  if (!m_globalBar) m_globalBar = new GlobalMessageBar(this);
  return m_globalBar;
}

bool MainWindow::globalBarShowing() const { return m_globalBar && m_globalBar->showing(); }
void MainWindow::cancelGlobalBars() {
  if (m_globalBar) m_globalBar->cancelAll();
}
void MainWindow::showGlobalBar(GlobalBar bar) { globalBar()->showBar(bar); }
void MainWindow::setOverlayDetail(const QString& detail) {
  if (m_globalBar) m_globalBar->setDetail(detail);
}

}  // namespace brelo
