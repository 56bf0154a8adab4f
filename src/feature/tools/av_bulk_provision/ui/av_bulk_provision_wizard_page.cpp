#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"

#include <memory>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/shutdown_waits.h"
#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/provision_text.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_chrome.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "feature/tools/av_bulk_provision/ui/wizard_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"
#include "feature/tools/av_bulk_provision/ui/wizard_step_views.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/network_scanner/navigation/scanner_navigation.h"
#include "widgets/icon_names.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::avbp {

using namespace wizard_page_text;

namespace wizard_page_detail {

// The actions menu's entries: their height and icon size.
constexpr int kMenuEntryHeight = 48;
constexpr int kMenuIconSize = 20;

}  // namespace wizard_page_detail
using namespace wizard_page_detail;

AvBulkProvisionWizardPage::StepText AvBulkProvisionWizardPage::stepText(int rawStep, bool switchAutomated) {
  switch (rawStep) {
    case 0:
      return {QStringLiteral("Job setup"), QStringLiteral("Endpoints first; switch only if you use switch control")};
    case 1:
      return {QStringLiteral("Ports to provision"), QStringLiteral("Choose which switch ports to use")};
    case 2:
      return {QStringLiteral("Port plan"), QStringLiteral("Optionally assign encoder or decoder")};
    case 3:
      return {QStringLiteral("Run"), QStringLiteral("Provision units on the bench")};
    case 4:
      return {QStringLiteral("Verify"), switchAutomated ? QStringLiteral("Confirm results after Verify")
                                                        : QStringLiteral("Confirm the bench matches your devices")};
    case 5:
      return {QStringLiteral("Commit"), QStringLiteral("Save switch config when ready")};
    default:
      return {};
  }
}

QString AvBulkProvisionWizardPage::validationHint(const AvBulkProvisionController& c, int step) {
  switch (step) {
    case 0:
      return c.job.portIsolationMode == PortIsolationMode::manualPhysical
                 ? QStringLiteral("Finish Setup before continuing.")
                 : QStringLiteral("Enter the switch IP to continue.");
    case 1:
      return QStringLiteral("Select at least one port to provision.");
    case 2: {
      const QStringList issues = IpPoolAllocator::planCapacityIssues(c.job);
      return issues.isEmpty() ? QStringLiteral("Finish this step first.") : issues.first();
    }
    case 3:
      return QStringLiteral("Provision a device before Verify.");
    case 4:
      return provisionText(kFinishVerificationFirst);
    case 5:
      return QStringLiteral("Finish verification before saving.");
    default:
      return QStringLiteral("Finish this step first.");
  }
}

std::optional<QString> AvBulkProvisionWizardPage::switchIpArgument(const RouteArgs& args) {
  const QVariant value = args.extra.value(QString::fromLatin1(network_scanner::kSwitchIpArg));
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  const QString ip = value.toString().trimmed();
  if (ip.isEmpty()) return std::nullopt;
  return ip;
}

namespace wizard_page_detail {
// The application's wizard: "Full scanner" opens the network scanner route
// and the wizard reads its session when it is closed.
AvBulkProvisionControllerOptions applicationOptions() {
  AvBulkProvisionControllerOptions options;
  options.openScanner = []() -> QCoro::Task<void> {
    if (AppShell* shell = AppShell::instance()) {
      auto pushing = shell->pushNamed(QString::fromLatin1(network_scanner::kNetworkScannerRoute), RouteArgs{});
      co_await std::move(pushing);
    }
  };
  return options;
}
}  // namespace wizard_page_detail
using namespace wizard_page_detail;

AvBulkProvisionWizardPage::AvBulkProvisionWizardPage(QWidget* parent)
    : AvBulkProvisionWizardPage(applicationOptions(), parent) {}

AvBulkProvisionWizardPage::AvBulkProvisionWizardPage(const AvBulkProvisionControllerOptions& options, QWidget* parent)
    : Page(parent) {
  setWindowTitle(provisionText(kTitle));
  m_panelController = new AvWizardPanelController(this);
  m_drawerController = createDeviceStatusDrawerController(this);
  connect(m_panelController, &AvWizardPanelController::changed, this, &AvBulkProvisionWizardPage::scheduleRebuild);
  connect(m_panelController, &AvWizardPanelController::drawerOpenRequested, this,
          &AvBulkProvisionWizardPage::openDrawerNow);
  // Not a child: closing the page disposes it, and it goes once its port
  // restore has ended.
  m_controller = new AvBulkProvisionController(options);
  connect(m_controller.data(), &AvBulkProvisionController::changed, this, &AvBulkProvisionWizardPage::scheduleRebuild);
  build();
}

AvBulkProvisionWizardPage::~AvBulkProvisionWizardPage() {
  m_open = false;
  if (m_controller) {
    disconnect(m_controller.data(), nullptr, this, nullptr);
    m_controller->dispose();
    // Closing the application waits for the switch's ports to come back.
    if (m_controller) ShutdownWaits::hold(m_controller->waitForShutdownRestore(), QStringLiteral("wizard port restore"));
  }
}

QString AvBulkProvisionWizardPage::title() const { return provisionText(kTitle); }

AvBulkProvisionController* AvBulkProvisionWizardPage::controller() const { return m_controller.data(); }

bool AvBulkProvisionWizardPage::shown() const { return m_open && m_controller && !m_controller->_disposed; }

void AvBulkProvisionWizardPage::build() {
  m_faces = new QStackedLayout(this);

  m_progressFace = new QWidget(this);
  auto* progress = new QVBoxLayout(m_progressFace);
  progress->addStretch();
  auto* spinner = new CircularSpinner(m_progressFace);
  progress->addWidget(spinner, 0, Qt::AlignCenter);
  progress->addStretch();
  m_faces->addWidget(m_progressFace);

  m_host = new AvWizardPanelHost(m_panelController, this);
  auto* column = new QVBoxLayout(m_host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_chromeSlot = new QVBoxLayout;
  m_chromeSlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_chromeSlot);
  auto* stepArea = new QWidget(m_host);
  m_stepSlot = new QVBoxLayout(stepArea);
  m_stepSlot->setContentsMargins(0, 0, 0, 0);
  m_stepSlot->setSpacing(0);
  column->addWidget(stepArea, 1);
  m_bottomDrawerSlot = new QWidget(m_host);
  m_bottomDrawerSlot->setLayout(new QVBoxLayout);
  m_bottomDrawerSlot->layout()->setContentsMargins(0, 0, 0, 0);
  m_bottomDrawerSlot->hide();
  column->addWidget(m_bottomDrawerSlot);

  auto* bar = new QWidget(m_host);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_back = new QPushButton(provisionText(kBack), bar);
  m_back->setProperty("outlined", true);
  connect(m_back, &QPushButton::clicked, this, [this] { startDetached(onBack(), QStringLiteral("wizard: back")); });
  row->addWidget(m_back);
  row->addStretch();
  m_continue = new QPushButton(provisionText(kContinue), bar);
  m_continue->setDefault(true);
  connect(m_continue, &QPushButton::clicked, this, [this] { startDetached(onNext(), QStringLiteral("wizard: continue")); });
  row->addWidget(m_continue);
  m_confirmResults = new QPushButton(provisionText(kConfirmResults), bar);
  connect(m_confirmResults, &QPushButton::clicked, this,
          [this] { startDetached(onConfirmResultsWhenLast(), QStringLiteral("wizard: confirm results")); });
  row->addWidget(m_confirmResults);
  // Only the last step shows it, in Continue's place. Hidden from the start,
  // so the bar is never measured with all three buttons side by side.
  m_confirmResults->hide();
  column->addWidget(bar);
  m_faces->addWidget(m_host);

  // The end drawer lies over the page's right edge while it holds content.
  m_drawer = new QFrame(this);
  m_drawer->setObjectName(QStringLiteral("wizardEndDrawer"));
  m_drawer->setAutoFillBackground(true);
  QPalette pal = m_drawer->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  m_drawer->setPalette(pal);
  auto* drawerColumn = new QVBoxLayout(m_drawer);
  drawerColumn->setContentsMargins(0, 0, 0, 0);
  auto* drawerHeader = new QHBoxLayout;
  drawerHeader->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  m_drawerTitle = new QLabel(m_drawer);
  m_drawerTitle->setFont(theme::font(theme::kTitleSmall, true));
  drawerHeader->addWidget(m_drawerTitle, 1);
  auto* drawerClose = new QToolButton(m_drawer);
  drawerClose->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 20));
  drawerClose->setToolTip(AvWizardPanels::kCloseTooltip);
  drawerClose->setAutoRaise(true);
  connect(drawerClose, &QToolButton::clicked, this, &AvBulkProvisionWizardPage::closeDrawer);
  EscapeLayer::attach(m_drawer, [this] { closeDrawer(); });
  drawerHeader->addWidget(drawerClose);
  drawerColumn->addLayout(drawerHeader);
  auto* divider = new QFrame(m_drawer);
  divider->setFrameShape(QFrame::HLine);
  drawerColumn->addWidget(divider);
  m_drawerBody = new QVBoxLayout;
  drawerColumn->addLayout(m_drawerBody, 1);
  m_drawer->hide();

  m_menuButton = new QToolButton(this);
  m_menuButton->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
  m_menuButton->setIconSize(QSize(24, 24));
  m_menuButton->setAutoRaise(true);
  m_menuButton->setAccessibleName(QStringLiteral("More"));
  connect(m_menuButton, &QToolButton::clicked, this, [this] {
    std::unique_ptr<QMenu> menu(buildMenu(this));
    QAction* chosen = menu->exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    if (chosen) selectMenuEntry(chosen->data().toString());
  });
  setTopBarActions(m_menuButton);

  m_faces->setCurrentWidget(m_progressFace);
}

void AvBulkProvisionWizardPage::start(const RouteArgs& args) {
  if (m_started) return;
  m_started = true;
  m_switchIpArg = switchIpArgument(args);
  startDetached(startUp(), QStringLiteral("wizard: start-up"));
}

QCoro::Task<void> AvBulkProvisionWizardPage::startUp() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  QPointer<AvBulkProvisionController> controller = m_controller;
  // A controller handed over already set up (a sample, a test) is not read again.
  if (!controller->initialized) {
    auto init = controller->initialize();
    co_await std::move(init);
    if (!self || !shown()) co_return;
  }
  rebuild();
  bool resumed = false;
  if (controller->resumePending) {
    auto asking = showResumeChoiceDialog();
    resumed = co_await std::move(asking);
  }
  if (!self || !shown()) co_return;
  if (!resumed && m_switchIpArg) m_controller->setSwitchIp(*m_switchIpArg);
}

QCoro::Task<bool> AvBulkProvisionWizardPage::showResumeChoiceDialog() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  const ProvisionJob& job = m_controller->job;
  const int suggested = AvBulkProvisionController::suggestedStepForJob(job);
  const QString stepTitle = stepText(suggested, job.portIsolationMode == PortIsolationMode::switchAutomated).title;
  const QString text = AvBulkProvisionController::resumeSummary(job) + QStringLiteral("\n") +
                       QStringLiteral("Continue at \u201c") + stepTitle + QStringLiteral("\u201d, or start fresh.");
  auto asking = askWizardQuestion(this, provisionText(kResumeTitle), text, provisionText(kResumeStartNew), provisionText(kResumeResume), false, kIconHistory);
  const bool resume = co_await std::move(asking);
  if (!self || !shown()) co_return false;
  if (resume) {
    m_controller->confirmResume();
    co_return true;
  }
  auto declining = m_controller->declineResumeAndStartNew();
  co_await std::move(declining);
  co_return false;
}

bool AvBulkProvisionWizardPage::showsProgressOnly() const { return m_faces->currentWidget() == m_progressFace; }

void AvBulkProvisionWizardPage::scheduleRebuild() {
  if (shown()) m_turn.schedule();
}

void AvBulkProvisionWizardPage::rebuild() {
  ++m_rebuilds;
  AvBulkProvisionController& c = *m_controller;
  if (!c.initialized) {
    m_faces->setCurrentWidget(m_progressFace);
    m_menuButton->setVisible(false);
    return;
  }
  m_faces->setCurrentWidget(m_host);
  m_menuButton->setVisible(true);
  const int s = c.currentStep;
  const ProvisionJob& job = c.job;
  const bool last = AvBulkProvisionController::isWizardLastStep(job, s);
  const int position = AvBulkProvisionController::wizardDisplayIndex(job, s);
  const int count = AvBulkProvisionController::includedWizardStepCount(job);
  if (s != 3 && s != 4) {
    QTimer::singleShot(0, this, [this] {
      if (shown()) m_panelController->setSidebarAvailable(false);
    });
  }

  // Chrome.
  const StepText text = stepText(s, job.portIsolationMode == PortIsolationMode::switchAutomated);
  AvWizardChrome::Config chrome;
  chrome.stepIndex = position - 1;
  chrome.stepCount = count;
  chrome.title = text.title;
  chrome.subtitle = text.subtitle;
  if (s > 0 && (c.canContinueFromCurrentStep() || (job.dryRun && s == 3))) {
    chrome.onStepTap = [this](int p) { startDetached(onStepTap(p), QStringLiteral("wizard: step jump")); };
  }
  chrome.showSwitchSetupNotice = c.needsSwitchSetup() && !job.switchSetupComplete() && s >= 1;
  chrome.showSavedJobNotice = !job.registry.isEmpty() && s >= 2;
  if (m_chrome) m_chrome->deleteLater();
  m_chrome = new AvWizardChrome(&c, chrome, m_host);
  m_chromeSlot->addWidget(m_chrome);

  // The step view is made when the step changes; it follows the controller
  // itself from then on.
  if (s != m_shownStep || !m_stepView) {
    if (m_stepView) m_stepView->deleteLater();
    m_stepView = buildWizardStepView(s, &c, m_host);
    m_stepSlot->addWidget(m_stepView);
    m_shownStep = s;
    if (QWidget* bottom = s >= 2 ? buildDeviceStatusDrawer(&c, m_drawerController, m_host, m_bottomDrawerSlot) : nullptr) {
      QLayoutItem* old = m_bottomDrawerSlot->layout()->takeAt(0);
      if (old) {
        delete old->widget();
        delete old;
      }
      m_bottomDrawerSlot->layout()->addWidget(bottom);
      m_bottomDrawerSlot->show();
    } else {
      m_bottomDrawerSlot->hide();
    }
  }

  // Bottom bar.
  m_back->setEnabled(s >= 1);
  m_continue->setVisible(!last);
  m_continue->setEnabled(c.canContinueFromCurrentStep());
  const bool confirm = last && s == 4 && c.shouldConfirmProvisionResults();
  m_confirmResults->setVisible(confirm);
  m_confirmResults->setEnabled(c.initialized && !c.resumePending);

  // End drawer.
  if (!m_panelController->drawerBuilder && m_drawer->isVisible()) m_drawer->hide();
  if (m_drawer->isVisible()) placeDrawer();
}

QList<WizardMenuEntry> AvBulkProvisionWizardPage::menuEntries() const {
  QList<WizardMenuEntry> out;
  if (!m_controller || !m_controller->initialized) return out;
  const AvBulkProvisionController& c = *m_controller;
  const int s = c.currentStep;
  const ProvisionJob& job = c.job;
  const bool bench = c.usesAdHocPairProvisioning() || c.usesVi794MacBench();
  if (!c.blocksWizardExit())
    out << WizardMenuEntry{QStringLiteral("new_job"), kIconNoteAdd, QStringLiteral("Start new job"),
                           QStringLiteral("Clear wizard and saved job")};
  if (job.portIsolationMode == PortIsolationMode::switchAutomated && job.switchSetupComplete() && s > 1)
    out << WizardMenuEntry{QStringLiteral("isolation"), kIconLinkOff, QStringLiteral("Port isolation"), {}};
  if (s > 1)
    out << WizardMenuEntry{QStringLiteral("pipeline"), kIconRoute, QStringLiteral("Device status"),
                           pipelineSummaryText(const_cast<AvBulkProvisionController*>(&c))};
  if (s == 3 || s == 4) {
    out << WizardMenuEntry{QStringLiteral("pools"), kIconLan, QStringLiteral("IP pools"), {}};
    out << WizardMenuEntry{QStringLiteral("subnet"), kIconRadar,
                           bench ? QStringLiteral("Bench subnet") : QStringLiteral("Subnet sweep"), {}};
  }
  if (c.usesVi794MacBench() && s == 3) {
    const QStringList queue = c.vi794ManualChannelQueue();
    out << WizardMenuEntry{QStringLiteral("queue_channel"), kIconTag, QStringLiteral("Queue channel id"),
                           queue.isEmpty() ? QStringLiteral("Optional when mvTp scan misses a unit")
                                           : QString::number(queue.size()) + QStringLiteral(" queued")};
  }
  if (!job.logLines.isEmpty())
    out << WizardMenuEntry{QStringLiteral("log"), kIconTerminal, QStringLiteral("Technical log"),
                           QString::number(job.logLines.size()) + QStringLiteral(" lines")};
  return out;
}

QMenu* AvBulkProvisionWizardPage::buildMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const WizardMenuEntry& e : menuEntries()) {
    QAction* a = addMenuTile(menu, glyphIcon(e.glyph, theme::popupMenuTheme().text, kMenuIconSize), e.title, e.subtitle,
                             kMenuEntryHeight);
    a->setData(e.value);
  }
  return menu;
}

void AvBulkProvisionWizardPage::selectMenuEntry(const QString& value) {
  if (!shown()) return;
  // The entries are those of the moment of the choice: one that work made
  // unavailable meanwhile does nothing.
  bool offered = false;
  for (const WizardMenuEntry& e : menuEntries()) offered = offered || e.value == value;
  if (!offered) return;
  if (value == QLatin1String("new_job")) {
    startDetached(confirmStartNewJob(), QStringLiteral("wizard: start new job"));
  } else if (value == QLatin1String("isolation")) {
    openPanel(AvWizardPanelKind::isolation);
  } else if (value == QLatin1String("pipeline")) {
    openPanel(AvWizardPanelKind::pipeline);
  } else if (value == QLatin1String("log")) {
    openPanel(AvWizardPanelKind::technicalLog);
  } else if (value == QLatin1String("pools")) {
    openPanel(AvWizardPanelKind::ipPools);
  } else if (value == QLatin1String("subnet")) {
    openPanel(AvWizardPanelKind::subnet);
  } else if (value == QLatin1String("queue_channel")) {
    startDetached(showChannelQueueDialog(m_controller.data(), this), QStringLiteral("wizard: channel queue"));
  }
}

void AvBulkProvisionWizardPage::openPanel(AvWizardPanelKind kind) {
  if (kind == AvWizardPanelKind::pipeline) {
    expandDeviceStatusDrawer(m_drawerController);
    return;
  }
  const WizardPagePanel panel = wizardPagePanel(kind, m_controller.data());
  startDetached(AvWizardPanels::open(panel.builder, m_stepView ? m_stepView.data() : m_host, kind, panel.title),
                QStringLiteral("wizard: panel"));
}

void AvBulkProvisionWizardPage::openDrawerNow() {
  if (!shown() || !m_panelController->drawerBuilder) return;
  while (QLayoutItem* item = m_drawerBody->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_drawerTitle->setText(m_panelController->drawerTitle.value_or(provisionText(kDrawerDefaultTitle)));
  m_drawerBody->addWidget(m_panelController->drawerBuilder(m_drawer));
  m_drawer->show();
  m_drawer->raise();
  placeDrawer();
}

void AvBulkProvisionWizardPage::closeDrawer() {
  m_drawer->hide();
  m_panelController->clearDrawer();
}

bool AvBulkProvisionWizardPage::endDrawerOpen() const { return m_drawer->isVisible(); }

void AvBulkProvisionWizardPage::placeDrawer() {
  const int width = int(AvWizardLayout::sidePanelExtent(size()));
  m_drawer->setGeometry(this->width() - width, 0, width, height());
}

void AvBulkProvisionWizardPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (m_drawer && m_drawer->isVisible()) placeDrawer();
}

void AvBulkProvisionWizardPage::showBar(const QString& text) { showWizardMessage(this, text, kMessageMs); }

QCoro::Task<void> AvBulkProvisionWizardPage::onNext() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown()) co_return;
  AvBulkProvisionController* c = m_controller.data();
  if (!c->initialized || c->resumePending) co_return;
  const int s = c->currentStep;
  if (c->job.dryRun && s == 3) {
    auto settling = c->preparePreviewAdvanceTowardVerify();
    co_await std::move(settling);
    if (!self || !shown()) co_return;
  }
  if (c->blocksWizardExit()) {
    showBar(provisionText(kStopFirst));
    co_return;
  }
  if (!c->validateStep(s)) {
    showBar(validationHint(*c, s));
    co_return;
  }
  if (AvBulkProvisionController::isWizardLastStep(c->job, s)) co_return;
  const int target = AvBulkProvisionController::nextWizardStep(c->job, s);
  auto confirming = confirmAfterVerificationIfNeeded(target);
  const bool go = co_await std::move(confirming);
  if (!go || !self || !shown()) co_return;
  if (s == 3 && target != 3) {
    auto leaving = c->prepareLeaveRunStep();
    co_await std::move(leaving);
    if (!self || !shown()) co_return;
  }
  c->goToStep(target);
}

QCoro::Task<void> AvBulkProvisionWizardPage::onBack() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown()) co_return;
  AvBulkProvisionController* c = m_controller.data();
  if (c->currentStep == 0) co_return;
  if (c->blocksWizardExit()) {
    auto asking = askConfirmation(QPointer<QWidget>(this), provisionText(kBackActive));
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || !shown() || answer != true) co_return;
    auto stopping = c->abortProvisioningAndWait();
    co_await std::move(stopping);
  }
  if (!self || !shown()) co_return;
  const int target = AvBulkProvisionController::previousWizardStep(c->job, c->currentStep);
  if (c->currentStep == 3 && target != 3) {
    auto leaving = c->prepareLeaveRunStep();
    co_await std::move(leaving);
    if (!self || !shown()) co_return;
  }
  c->goToStep(target);
}

QCoro::Task<void> AvBulkProvisionWizardPage::onStepTap(int position) {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown()) co_return;
  AvBulkProvisionController* c = m_controller.data();
  const int s = c->currentStep;
  const int target = AvBulkProvisionController::rawStepAtDisplayIndex(c->job, position);
  if (c->job.dryRun && s == 3 && target > 3) {
    auto settling = c->preparePreviewAdvanceTowardVerify();
    co_await std::move(settling);
    if (!self || !shown()) co_return;
  }
  if (c->blocksWizardExit()) co_return;
  auto confirming = confirmAfterVerificationIfNeeded(target);
  const bool go = co_await std::move(confirming);
  if (!go || !self || !shown()) co_return;
  if (c->currentStep == 3 && target != 3) {
    auto leaving = c->prepareLeaveRunStep();
    co_await std::move(leaving);
    if (!self || !shown()) co_return;
  }
  c->goToStep(target);
}

QCoro::Task<bool> AvBulkProvisionWizardPage::confirmAfterVerificationIfNeeded(int target) {
  QPointer<AvBulkProvisionWizardPage> self(this);
  AvBulkProvisionController* c = m_controller.data();
  if (c->shouldConfirmProvisionResults() && c->currentStep == 4 && target > 4) {
    auto asking = showProvisionResultsMatchDialog();
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !shown()) co_return false;
    auto acknowledging = c->acknowledgeProvisionResults();
    co_await std::move(acknowledging);
  }
  co_return true;
}

QCoro::Task<bool> AvBulkProvisionWizardPage::showProvisionResultsMatchDialog() {
  const bool automated = m_controller->job.portIsolationMode == PortIsolationMode::switchAutomated;
  auto asking = askWizardQuestion(this, provisionText(kResultsTitle), m_controller->provisionResultsSummary(), provisionText(kResultsBack),
                          automated ? provisionText(kResultsContinue) : provisionText(kResultsFinish), true);
  const bool yes = co_await std::move(asking);
  co_return yes;
}

QCoro::Task<void> AvBulkProvisionWizardPage::onConfirmResultsWhenLast() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown()) co_return;
  AvBulkProvisionController* c = m_controller.data();
  if (!c->validateStep(4)) {
    showBar(provisionText(kFinishVerificationFirst));
    co_return;
  }
  auto asking = showProvisionResultsMatchDialog();
  const bool yes = co_await std::move(asking);
  if (!yes || !self || !shown()) co_return;
  auto finishing = c->finishVerifiedJobWithoutCommit();
  co_await std::move(finishing);
  if (!self || !shown()) co_return;
  if (AppShell* shell = AppShell::instance()) {
    shell->pop(std::nullopt);
    AppShell::GlobalBar bar;
    bar.title = provisionText(kJobCompleteTitle);
    bar.text = provisionText(kJobCompleteText);
    bar.durationMs = kJobCompleteMs;
    shell->showGlobalBar(std::move(bar));
  }
}

QCoro::Task<void> AvBulkProvisionWizardPage::confirmStartNewJob() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown()) co_return;
  if (m_controller->blocksWizardExit()) {
    showBar(provisionText(kStopFirst));
    co_return;
  }
  auto asking = askWizardQuestion(this, provisionText(kNewJobTitle), provisionText(kNewJobText), provisionText(kNewJobCancel), provisionText(kNewJobConfirm), true);
  const bool yes = co_await std::move(asking);
  if (!yes || !self || !shown()) co_return;
  auto starting = m_controller->startNewJob();
  co_await std::move(starting);
  if (!self || !shown()) co_return;
  showBar(provisionText(kNewJobStarted));
}

QCoro::Task<bool> AvBulkProvisionWizardPage::mayLeave() {
  QPointer<AvBulkProvisionWizardPage> self(this);
  if (!shown() || !m_controller->blocksWizardExit()) co_return true;
  auto asking = askConfirmation(QPointer<QWidget>(this), provisionText(kLeaveActive));
  const std::optional<bool> answer = co_await std::move(asking);
  if (!self || !shown() || answer != true) co_return false;
  auto stopping = m_controller->abortProvisioningAndWait();
  co_await std::move(stopping);
  co_return bool(self) && shown();
}

}  // namespace brelo::avbp
