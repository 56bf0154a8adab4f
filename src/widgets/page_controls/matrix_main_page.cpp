#include "widgets/page_controls/matrix_main_page.h"

#include <algorithm>

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/json.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/redraw_on_change.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo {

namespace matrix_main_detail {

constexpr int kMenuEntryHeight = 48;
constexpr const char* kMenuTip = "Menu";
constexpr const char* kApplyText = "Apply";

}  // namespace matrix_main_detail
using namespace matrix_main_detail;

MatrixMainPage::MatrixMainPage(const Shell& shell, QWidget* parent)
    : Page(parent), m_prefix(QLatin1String(shell.prefix)), m_sideMargin(shell.sideMargin) {
  setObjectName(m_prefix + QStringLiteral("MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  if (shell.apply) {
    m_apply = new QPushButton(QStringLiteral("\u229E ") + QLatin1String(kApplyText), this);
    m_apply->setObjectName(m_prefix + QStringLiteral("Apply"));
    m_apply->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:16px;padding:8px 20px;"
                                          "font-weight:bold;}")
                               .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
    m_apply->hide();
    connect(m_apply, &QPushButton::clicked, this, [this] { startDetached(runApply(), logTag("apply")); });
  }
  if (!shell.tabs.empty()) {
    m_tabBar = new FamilyTabBar(m_prefix, shell.tabs, this);
    connect(m_tabBar, &FamilyTabBar::tabClicked, this, &MatrixMainPage::tabClicked);
    col->addWidget(m_tabBar);
  }
  m_actions = new FamilyTopBarActions(m_prefix, QLatin1String(kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
}

QString MatrixMainPage::logTag(const char* what) const {
  return m_prefix.toUpper() + QLatin1Char(' ') + QLatin1String(what);
}

QMenu* MatrixMainPage::menu() const { return m_menu; }
QDialog* MatrixMainPage::openDialog() const { return m_dialog; }

QList<QToolButton*> MatrixMainPage::tabButtons() const { return m_tabBar ? m_tabBar->buttons() : QList<QToolButton*>{}; }

void MatrixMainPage::showDevice(DeviceDriver* device) {
  m_actions->showIndicator(device);
  setWindowTitle(device->item.tag);
}

void MatrixMainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->done(QDialog::Rejected);
  disposePage();
}

void MatrixMainPage::disposePage() {
  if (m_controller) m_controller->dispose();
}

void MatrixMainPage::bindController(MatrixPageController* controller) {
  m_controller = controller;
  connect(this, &MatrixMainPage::tabClicked, controller, [controller](int i) { controller->selectTab(i); });
  connect(controller, &MatrixPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(controller, &MatrixPageController::redrawRequested, this, [this] {
    if (m_controller) showTab(m_controller->selectedTab());
  });
}

void MatrixMainPage::showController() {
  if (!m_controller) return;
  const DriverPtr device = m_controller->driver();
  showDevice(device.get());
  redrawOnChange(device->refresh, this, [this] {
    if (!m_controller) return;
    setWindowTitle(m_controller->driver()->item.tag);
    syncApply();
  });
  showTab(m_controller->selectedTab());
}

void MatrixMainPage::releaseController() {
  if (m_controller && !m_controller->disposed() && isMounted()) m_controller->dispose();
}

void MatrixMainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (m_sideMargin > 0) {
    const int side = static_cast<int>(event->size().width() * m_sideMargin);
    m_body->setContentsMargins(side, 0, side, 0);
  }
  syncApply();
}

void MatrixMainPage::syncApply() {
  if (!m_apply) return;
  m_apply->setVisible(canApply());
  m_apply->adjustSize();
  // Floats centred above the tab bar.
  const int foot = m_tabBar ? m_tabBar->y() : height();
  const int x = (width() - m_apply->width()) / 2;
  const int y = foot - m_apply->height() - theme::kSpacingSmall;
  m_apply->move(std::max(0, x), std::max(0, y));
  m_apply->raise();
}

void MatrixMainPage::syncTabBar(int index) {
  if (m_tabBar) m_tabBar->sync(index);
}

void MatrixMainPage::setBody(QWidget* body) {
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    m_tab->deleteLater();
    m_tab = nullptr;
  }
  m_tab = body;
  if (body) m_body->addWidget(body);
  syncApply();
}

void MatrixMainPage::showTab(int index) {
  syncTabBar(index);
  setBody(nullptr);
  setBody(makeTab(index));
}

QCoro::Task<void> MatrixMainPage::runApply() {
  QPointer<MatrixMainPage> self(this);
  const bool ok = co_await applyChoice();
  if (self) Q_EMIT self->applied(ok);
}

QMenu* MatrixMainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(m_prefix + QStringLiteral("MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const MatrixMenuEntry& entry : menuEntries()) {
    QAction* a = m_menu->addAction(QLatin1String(entry.text));
    a->setData(entry.id);
    const int id = entry.id;
    connect(a, &QAction::triggered, this, [this, id] { handleMenuEntry(id); });
  }
  return m_menu;
}

void MatrixMainPage::handleMenuEntry(int entry) {
  if (m_menu) m_menu->close();
  if (m_dialog || !isMounted()) return;
  startDetached(runEntry(entry), logTag("menu"));
}

QCoro::Task<void> MatrixMainPage::runEntry(int entry) {
  QPointer<MatrixMainPage> self(this);
  co_await runMenuEntry(entry);
  if (self) Q_EMIT self->menuHandled(entry);
}

QCoro::Task<int> MatrixMainPage::showDialog(QPointer<MatrixMainPage> self, QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  if (self) self->m_dialog = dialog;
  const int code = co_await showDialogAndWait(dialog);
  if (guard) guard->deleteLater();
  co_return code;
}

std::function<QCoro::Task<void>()> MatrixMainPage::dialogStep(std::function<QDialog*()> make) {
  QPointer<MatrixMainPage> self(this);
  return [self, make]() -> QCoro::Task<void> {
    if (!self) co_return;
    co_await showDialog(self, make());
  };
}

std::function<QCoro::Task<std::optional<Json>>()> MatrixMainPage::portNamesStep(DriverPtr device) {
  QPointer<MatrixMainPage> self(this);
  return [self, device]() -> QCoro::Task<std::optional<Json>> {
    if (!self) co_return std::nullopt;
    auto* dialog = new PortNameChangeModal(device, self->context(), self.data());
    co_return co_await showForResult(self, dialog);
  };
}

std::function<QCoro::Task<std::optional<Json>>()> MatrixMainPage::presetNamesStep(DriverPtr device) {
  QPointer<MatrixMainPage> self(this);
  return [self, device]() -> QCoro::Task<std::optional<Json>> {
    if (!self) co_return std::nullopt;
    auto* dialog = new ModeNameChangeModal(device, self->context(), self.data());
    co_return co_await showForResult(self, dialog);
  };
}

QCoro::Task<void> MatrixMainPage::openManual(QString model) {
  const QString tag = logTag("manual");
  const std::function<void(const PdfManual&)> open = [tag](const PdfManual& manual) {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->openPdfViewer(manual.path, manual.title), tag);
  };
  co_await getPdf(model, open);
}

}  // namespace brelo
