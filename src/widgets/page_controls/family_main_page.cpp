#include "widgets/page_controls/family_main_page.h"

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
#include "data/value_notifier.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/redraw_on_change.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace family_main_detail {

constexpr const char* kApplyText = "Apply";
constexpr int kApplyIcon = 24;

}  // namespace family_main_detail
using namespace family_main_detail;

FamilyMainPage::FamilyMainPage(const Shell& shell, QWidget* parent)
    : Page(parent),
      m_prefix(shell.prefix),
      m_sideMargin(shell.sideMargin),
      m_manualModel(shell.manualModel),
      m_loadTitle(shell.loadTitle),
      m_loadButton(shell.loadButton),
      m_presets(shell.presets),
      m_menuEntryHeight(shell.menuEntryHeight),
      m_reopenShownTab(shell.reopenShownTab),
      m_followRefresh(shell.followRefresh),
      m_handOverTabs(shell.handOverTabs) {
  setObjectName(m_prefix + QStringLiteral("MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  if (shell.apply) {
    // An extended button: the add-box icon and "Apply".
    m_apply = new QPushButton(QLatin1String(kApplyText), this);
    m_apply->setIcon(glyphIcon(kIconAddBox, theme::kOnPrimary, kApplyIcon));
    m_apply->setIconSize(QSize(kApplyIcon, kApplyIcon));
    m_apply->setObjectName(m_prefix + QStringLiteral("Apply"));
    m_apply->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:16px;padding:8px 20px;"
                                          "font-weight:bold;}")
                               .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
    m_apply->hide();
    connect(m_apply, &QPushButton::clicked, this, [this] { startDetached(runApply(), logTag("apply")); });
  }
  if (!shell.tabs.empty()) {
    m_tabBar = new FamilyTabBar(m_prefix, shell.tabs, this);
    connect(m_tabBar, &FamilyTabBar::tabClicked, this, &FamilyMainPage::tabClicked);
    col->addWidget(m_tabBar);
  }
  m_actions = new FamilyTopBarActions(m_prefix, QLatin1String(shell.menuTip), this, shell.menu);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
}

QString FamilyMainPage::logTag(const char* what) const {
  return m_prefix.toUpper() + QLatin1Char(' ') + QLatin1String(what);
}

QMenu* FamilyMainPage::menu() const { return m_menu; }
QDialog* FamilyMainPage::openDialog() const { return m_dialog; }

QWidget* FamilyMainPage::tabBar() const { return m_tabBar; }

QList<QToolButton*> FamilyMainPage::tabButtons() const { return m_tabBar ? m_tabBar->buttons() : QList<QToolButton*>{}; }

void FamilyMainPage::showDevice(DeviceDriver* device) {
  m_indicator = m_actions->showIndicator(device);
  setWindowTitle(device->item.tag);
}

void FamilyMainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->done(QDialog::Rejected);
  disposePage();
}

void FamilyMainPage::disposePage() {
  if (m_controller) m_controller->dispose();
}

void FamilyMainPage::bindController(FamilyPageController* controller) {
  m_controller = controller;
  connect(this, &FamilyMainPage::tabClicked, controller, [this, controller](int i) {
    if (m_reopenShownTab || i != controller->tab()) controller->selectTab(i);
    // A refused tab leaves the shown one checked.
    syncTabBar(controller->tab());
  });
  connect(controller, &FamilyPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(controller, &FamilyPageController::redrawRequested, this, [this] { redrawTab(); });
}

PresetCommand FamilyMainPage::presetCommand(bool save) const {
  if (!m_presets.path) return {};
  return {QLatin1String(m_presets.path), QLatin1String(m_presets.prefix),
          QLatin1String(save ? m_presets.save : m_presets.load)};
}

QString FamilyMainPage::loadTitle() const { return m_loadTitle ? QLatin1String(m_loadTitle) : QString(); }

QString FamilyMainPage::loadButton() const { return m_loadButton ? QLatin1String(m_loadButton) : QString(); }

bool FamilyMainPage::canApply() const { return m_controller && m_controller->canApply(); }

QCoro::Task<bool> FamilyMainPage::applyChoice() {
  if (!m_controller) co_return false;
  co_return co_await m_controller->apply();
}

void FamilyMainPage::redrawTab() {
  if (m_controller) showTab(m_controller->tab());
}

void FamilyMainPage::showController() {
  if (!m_controller) return;
  const DriverPtr device = m_controller->driver();
  showDevice(device.get());
  if (m_apply) {
    redrawOnChange(device->refresh, this, [this] {
      if (!m_controller) return;
      setWindowTitle(m_controller->driver()->item.tag);
      syncApply();
    });
  } else if (m_followRefresh) {
    connect(&device->refresh, &IntNotifier::changed, this, [this] {
      if (!m_controller) return;
      setWindowTitle(m_controller->driver()->item.tag);
      syncTabBar(m_controller->tab());
    });
  }
  showTab(m_controller->tab());
}

void FamilyMainPage::releaseController() {
  if (m_controller && !m_controller->disposed() && isMounted()) m_controller->dispose();
}

void FamilyMainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (m_sideMargin > 0) {
    const int side = static_cast<int>(event->size().width() * m_sideMargin);
    m_body->setContentsMargins(side, 0, side, 0);
  }
  syncApply();
}

void FamilyMainPage::syncApply() {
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

void FamilyMainPage::syncTabBar(int index) {
  if (m_tabBar) m_tabBar->sync(index, visibleTabs());
}

void FamilyMainPage::setBody(QWidget* body) {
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

void FamilyMainPage::showTab(int index) {
  syncTabBar(index);
  if (!m_handOverTabs) {
    setBody(nullptr);
    setBody(makeTab(index));
    return;
  }
  QWidget* next = makeTab(index);
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    delete m_tab.data();
  }
  m_tab = next;
  if (next) m_body->addWidget(next);
  syncApply();
}

QCoro::Task<void> FamilyMainPage::runApply() {
  QPointer<FamilyMainPage> self(this);
  const bool ok = co_await applyChoice();
  if (self) Q_EMIT self->applied(ok);
}

QMenu* FamilyMainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(m_prefix + QStringLiteral("MenuList"));
  if (m_menuEntryHeight > 0)
    m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(m_menuEntryHeight));
  for (const FamilyMenuEntry& entry : menuEntries()) {
    QAction* a = m_menu->addAction(entry.text);
    a->setData(entry.id);
    const int id = entry.id;
    connect(a, &QAction::triggered, this, [this, id] { handleMenuEntry(id); });
  }
  return m_menu;
}

void FamilyMainPage::handleMenuEntry(int entry) {
  if (m_menu) m_menu->close();
  if (m_dialog || !isMounted()) return;
  startDetached(runEntry(entry), logTag("menu"));
}

QCoro::Task<void> FamilyMainPage::runEntry(int entry) {
  QPointer<FamilyMainPage> self(this);
  co_await runMenuEntry(entry);
  if (self) Q_EMIT self->menuHandled(entry);
}

QCoro::Task<void> FamilyMainPage::runMenuEntry(int id) {
  FamilyMenuAction action = FamilyMenuAction::own;
  for (const FamilyMenuEntry& entry : menuEntries())
    if (entry.id == id) action = entry.action;
  if (!allowMenuEntry(id)) co_return;
  if (action == FamilyMenuAction::own || !m_controller) {
    co_await runOwnEntry(id);
    co_return;
  }
  FamilyPageController* controller = m_controller;
  const DriverPtr device = controller->driver();
  switch (action) {
    case FamilyMenuAction::manual: {
      const QString model = m_manualModel ? QLatin1String(m_manualModel) : device->item.kxId;
      co_await openManual(model);
      break;
    }
    case FamilyMenuAction::portNames: {
      auto open = portNamesStep(device);
      co_await controller->runPortNames(open);
      break;
    }
    case FamilyMenuAction::presetNames: {
      auto open = presetNamesStep(device);
      co_await controller->runPresetNames(open);
      break;
    }
    case FamilyMenuAction::savePreset: {
      auto open = presetStep(device, true);
      co_await controller->runSavePreset(open);
      break;
    }
    case FamilyMenuAction::loadPreset: {
      auto open = presetStep(device, false);
      co_await controller->runLoadPreset(open);
      break;
    }
    case FamilyMenuAction::own: break;
  }
}

QCoro::Task<int> FamilyMainPage::showDialog(QPointer<FamilyMainPage> self, QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  if (self) self->m_dialog = dialog;
  const int code = co_await showDialogAndWait(dialog);
  if (guard) guard->deleteLater();
  co_return code;
}

std::function<QCoro::Task<void>()> FamilyMainPage::dialogStep(std::function<QDialog*()> make) {
  QPointer<FamilyMainPage> self(this);
  return [self, make]() -> QCoro::Task<void> {
    if (!self) co_return;
    co_await showDialog(self, make());
  };
}

std::function<QCoro::Task<std::optional<Json>>()> FamilyMainPage::portNamesStep(DriverPtr device) {
  QPointer<FamilyMainPage> self(this);
  return [self, device]() -> QCoro::Task<std::optional<Json>> {
    if (!self) co_return std::nullopt;
    auto* dialog = new PortNameChangeModal(device, self->context(), self.data());
    co_return co_await showForResult(self, dialog);
  };
}

std::function<QCoro::Task<std::optional<Json>>()> FamilyMainPage::presetNamesStep(DriverPtr device) {
  QPointer<FamilyMainPage> self(this);
  return [self, device]() -> QCoro::Task<std::optional<Json>> {
    if (!self) co_return std::nullopt;
    auto* dialog = new ModeNameChangeModal(device, self->context(), self.data());
    co_return co_await showForResult(self, dialog);
  };
}

std::function<QCoro::Task<void>()> FamilyMainPage::presetStep(DriverPtr device, bool save) {
  PageContext* ctx = context();
  return dialogStep([this, device, ctx, save]() -> QDialog* {
    const PresetActionData data{device, {}};
    if (save) return new SaveModeModal(device, presetCommand(true), presetAction(true), data, ctx, this);
    return new LoadModeModal(device, presetCommand(false), presetAction(false), data, loadTitle(), loadButton(), ctx,
                             this);
  });
}

QCoro::Task<void> FamilyMainPage::openManual(QString model) {
  const QString tag = logTag("manual");
  const std::function<void(const PdfManual&)> open = [tag](const PdfManual& manual) {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->openPdfViewer(manual.path, manual.title), tag);
  };
  co_await getPdf(model, open);
}

}  // namespace brelo
