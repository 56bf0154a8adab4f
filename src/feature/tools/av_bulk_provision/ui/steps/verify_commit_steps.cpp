#include "feature/tools/av_bulk_provision/ui/steps/verify_commit_steps.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "feature/tools/av_bulk_provision/ui/wizard_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/theme_looks.h"
#include "widgets/divider_line.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

using namespace verify_commit_text;

namespace verify_commit_detail {

const QColor kGreen{0x43, 0xA0, 0x47};        // green 600

QLabel* muted(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  return l;
}

QFrame* tintedCard(const QColor& tint, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("tintedCard"));
  f->setStyleSheet(QStringLiteral("#tintedCard { background: %1; border-radius: 12px; }")
                       .arg(theme::withOpacity(tint, 0.18).name(QColor::HexArgb)));
  return f;
}

QFrame* outlinedCard(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("outlinedCard"));
  f->setStyleSheet(QStringLiteral("#outlinedCard { border: 1px solid %1; border-radius: 12px; }")
                       .arg(theme::withOpacity(theme::kOnSurface, 0.15).name(QColor::HexArgb)));
  return f;
}

QHBoxLayout* iconTitle(ushort glyph, const QString& title, const QColor& colour, QWidget* parent) {
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(QString(QChar(glyph)), parent);
  icon->setFont(iconFont(22));
  icon->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  row->addWidget(icon);
  auto* label = new QLabel(title, parent);
  label->setFont(theme::font(theme::kTitleSmall, true));
  // A long message wraps rather than widen the page.
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return row;
}

bool benchTools(const AvBulkProvisionController& c) { return c.usesAdHocPairProvisioning() || c.usesVi794MacBench(); }

}  // namespace verify_commit_detail
using namespace verify_commit_detail;

RegistryCounts RegistryCounts::of(const AvBulkProvisionController& c) {
  RegistryCounts n;
  for (const DeviceRegistryEntry& e : c.job.registry) {
    n.verified += e.status == ProvisioningStatus::verified;
    n.failed += e.status == ProvisioningStatus::failed;
    n.provisioned += e.status == ProvisioningStatus::provisioned || e.status == ProvisioningStatus::verified;
  }
  n.total = int(c.job.registry.size());
  return n;
}

RebuiltStep::RebuiltStep(const char* objectName, AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  setObjectName(QLatin1String(objectName));
  m_root = new QVBoxLayout(this);
  m_root->setContentsMargins(0, 0, 0, 0);
  if (m_controller) connect(m_controller.data(), &AvBulkProvisionController::changed, this, &RebuiltStep::scheduleRebuild);
}

// ---- Verify ----

VerifyStep::VerifyStep(AvBulkProvisionController* controller, QWidget* parent)
    : RebuiltStep("verifyStep", controller, parent) {
  rebuild();
}

QString VerifyStep::countLine() const { return m_counts ? m_counts->text() : QString(); }
QString VerifyStep::guideText() const { return m_guide ? m_guide->text() : QString(); }

void VerifyStep::rebuild() {
  if (!m_controller || m_controller->_disposed) return;
  AvBulkProvisionController& c = *m_controller;
  const step_ui::RowContent next = step_ui::replaceContent(this, m_content);
  m_content = next.widget;
  QHBoxLayout* row = next.row;

  auto* main = new QWidget(m_content);
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, 0);
  column->addWidget(buildJobSummaryStrip(&c, main));
  if (c.job.verificationPassed) {
    QFrame* ok = tintedCard(kGreen, main);
    auto* inner = new QVBoxLayout(ok);
    auto* line = iconTitle(kIconVerified, verificationGuideSuccess(c.job), kGreen, ok);
    inner->addLayout(line);
    m_guide = ok->findChildren<QLabel*>().last();
    column->addWidget(ok);
  } else {
    m_guide = muted(verificationGuideIntro(c.job), main);
    column->addWidget(m_guide);
  }
  m_verify = new QPushButton(c.running ? provisionText(kVerifying) : provisionText(kVerify), main);
  theme::setButtonGlyph(m_verify, kIconVerified);
  m_verify->setDefault(true);
  m_verify->setEnabled(!c.running && !c.job.registry.isEmpty());
  QPointer<AvBulkProvisionController> guarded(&c);
  QPointer<VerifyStep> self(this);
  connect(m_verify, &QPushButton::clicked, main, [guarded, self] {
    if (!guarded) return;
    startDetached(
        [](QPointer<AvBulkProvisionController> c, QPointer<VerifyStep> view) -> QCoro::Task<void> {
          try {
            auto verifying = c->runVerification();
            co_await std::move(verifying);
          } catch (const std::exception& e) {
            if (view) showWizardMessage(view, QString::fromUtf8(e.what()));
          }
        }(guarded, self),
        QStringLiteral("verify step: verify"));
  });
  column->addWidget(m_verify, 0, Qt::AlignLeft);
  const RegistryCounts n = RegistryCounts::of(c);
  m_counts = nullptr;
  if (n.total > 0) {
    m_counts = muted(QString::number(n.verified) + QStringLiteral(" verified \u00b7 ") + QString::number(n.failed) +
                         QStringLiteral(" failed \u00b7 ") + QString::number(n.total) + QStringLiteral(" total"),
                     main);
    column->addWidget(m_counts);
  }
  auto* scroll = new QScrollArea(main);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget(scroll);
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(0, 0, 0, 0);
  if (benchTools(c)) {
    items->addWidget(new AvWizardPanelEntryTile(QString(QChar(kIconTrackChanges)), provisionText(kBenchSubnet),
                                                c.poolSweepRunning ? provisionText(kScanInProgress) : provisionText(kOpenSweepMap),
                                                [this] { openSubnet(); }, list));
    items->addWidget(new AvWizardPanelEntryTile(QString(QChar(kIconErrorOutline)), provisionText(kFailedDevices), provisionText(kFailedSubtitle),
                                                [this] { openFailed(); }, list));
  }
  items->addStretch();
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  row->addWidget(main, 1);

  m_registry = nullptr;
  m_builtSidePanelForm = sidePanelForm();
  if (AvWizardLayout::useWideSidePanel(this) && !c.job.registry.isEmpty()) {
    row->addWidget(dividerLine(Qt::Vertical, theme::kOutlineVariant, m_content));
    auto* side = new QWidget(m_content);
    side->setObjectName(QStringLiteral("verifyRegistryPanel"));
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->addLayout(iconTitle(kIconList, provisionText(kRegistry), theme::kPrimary, side));
    sideColumn->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, side));
    QWidget* body = nullptr;
    if (!c.deviceJourneys().isEmpty()) {
      body = buildPipelinePanelBody(&c, false, side);
    } else {
      body = new QWidget(side);
      auto* cards = new QVBoxLayout(body);
      for (const DeviceRegistryEntry& e : c.job.registry) cards->addWidget(buildRegistryEntryCard(e, benchTools(c), body));
      cards->addStretch();
    }
    sideColumn->addWidget(new AvWizardPanelScrollBody(body, side), 1);
    m_registry = side;
    if (AvWizardLayout::useEqualRunSplit(this)) {
      row->addWidget(side, 1);
    } else {
      side->setFixedWidth(int(AvWizardLayout::sidePanelExtent(this)));
      row->addWidget(side);
    }
  }
  m_root->addWidget(m_content);
  // This step's docked panel takes no requests: panels open as drawers or sheets.
  QTimer::singleShot(0, this, [this] {
    if (AvWizardPanelHost* host = AvWizardPanelHost::maybeOf(this))
      if (host->controller()) host->controller()->setSidebarAvailable(false);
  });
}

void VerifyStep::openSubnet() {
  if (!m_controller) return;
  QPointer<AvBulkProvisionController> c = m_controller;
  const QString title = benchTools(*c) ? provisionText(kBenchSubnet) : provisionText(kSubnetSweep);
  startDetached(AvWizardPanels::open(
                    [c](QWidget* parent) -> QWidget* {
                      return new AvWizardPanelScrollBody(buildSubnetSweepCard(c.data(), parent), parent);
                    },
                    this, AvWizardPanelKind::subnet, title),
                QStringLiteral("verify step: subnet"));
}

void VerifyStep::openFailed() {
  if (!m_controller) return;
  QPointer<AvBulkProvisionController> c = m_controller;
  startDetached(AvWizardPanels::open(
                    [c](QWidget* parent) -> QWidget* {
                      return new AvWizardPanelScrollBody(buildFailedRegistryPanel(c.data(), parent), parent);
                    },
                    this, AvWizardPanelKind::registry, provisionText(kFailedDevices)),
                QStringLiteral("verify step: failed devices"));
}

// ---- Commit ----

int VerifyStep::sidePanelForm() const {
  if (!AvWizardLayout::useWideSidePanel(this)) return 0;
  return AvWizardLayout::useEqualRunSplit(this) ? -1 : int(AvWizardLayout::sidePanelExtent(this));
}

// The registry panel follows the window: it comes, goes or changes width
// when the window is resized across the layout rules.
void VerifyStep::resizeEvent(QResizeEvent* event) {
  RebuiltStep::resizeEvent(event);
  if (m_controller && !m_controller->job.registry.isEmpty() && sidePanelForm() != m_builtSidePanelForm) scheduleRebuild();
}

CommitStep::CommitStep(AvBulkProvisionController* controller, QWidget* parent)
    : RebuiltStep("commitStep", controller, parent) {
  rebuild();
}

QStringList CommitStep::statRows() const { return m_rows; }

void CommitStep::rebuild() {
  if (!m_controller || m_controller->_disposed) return;
  AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  if (m_content) {
    m_content->hide();
    m_content->deleteLater();
  }
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  m_content = scroll;
  auto* list = new QWidget(scroll);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacingSmall);
  m_save = m_defer = m_add = nullptr;
  m_rows.clear();
  if (job.savedToBoot) {
    QFrame* done = tintedCard(kGreen, list);
    auto* inner = new QVBoxLayout(done);
    inner->addLayout(iconTitle(kIconCelebration, provisionText(kJobComplete), kGreen, done));
    auto* text = new QLabel(job.dryRun ? provisionText(kPreviewFinished) : provisionText(kSavedToBoot), done);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    inner->addWidget(text);
    column->addWidget(done);
  } else {
    QFrame* save = outlinedCard(list);
    auto* inner = new QVBoxLayout(save);
    inner->addLayout(iconTitle(kIconSave, provisionText(kSaveTitle), theme::kPrimary, save));
    inner->addWidget(muted(provisionText(kSaveNote), save));
    const RegistryCounts n = RegistryCounts::of(c);
    auto addRow = [&](const QString& label, const QString& value) {
      auto* r = new QHBoxLayout;
      auto* l = new QLabel(label, save);
      QFont f = l->font();
      f.setWeight(QFont::Medium);
      l->setFont(f);
      r->addWidget(l, 1);
      r->addWidget(new QLabel(value, save));
      inner->addLayout(r);
      m_rows << label + QStringLiteral(": ") + value;
    };
    addRow(QStringLiteral("Provisioned"), QString::number(n.provisioned));
    addRow(QStringLiteral("Verified"), QString::number(n.verified));
    if (n.failed >= 1) addRow(QStringLiteral("Failed"), QString::number(n.failed));
    addRow(QStringLiteral("Mode"), job.dryRun ? QStringLiteral("Preview (simulated save)") : QStringLiteral("Live"));
    column->addWidget(save);
    const bool enabled = job.verificationPassed && !job.savedToBoot;
    m_save = new QPushButton(job.dryRun ? provisionText(kCompletePreview) : provisionText(kSaveToBoot), list);
    theme::setButtonGlyph(m_save, kIconSave);
    m_save->setDefault(true);
    m_save->setEnabled(enabled);
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(saveToBoot(), QStringLiteral("commit: save")); });
    column->addWidget(m_save);
    m_defer = new QPushButton(provisionText(kDefer), list);
    m_defer->setProperty("outlined", true);
    m_defer->setEnabled(enabled);
    connect(m_defer, &QPushButton::clicked, this, [this] { startDetached(defer(), QStringLiteral("commit: defer")); });
    column->addWidget(m_defer);
  }
  if (job.portIsolationMode == PortIsolationMode::switchAutomated && c.canExportToDeviceList()) {
    QFrame* add = outlinedCard(list);
    auto* inner = new QVBoxLayout(add);
    inner->addLayout(iconTitle(kIconPlaylistAdd, provisionText(kAddTitle), theme::kPrimary, add));
    inner->addWidget(muted(c.exportsIp755MatrixToDeviceList() ? provisionText(kAddMatrix) : provisionText(kAddSwitch), add));
    m_add = new QPushButton(provisionText(kAddTitle), add);
    m_add->setProperty("outlined", true);
    theme::setButtonGlyph(m_add, kIconHome);
    m_add->setEnabled(job.verificationPassed);
    connect(m_add, &QPushButton::clicked, this,
            [this] { startDetached(addToDeviceList(), QStringLiteral("commit: add to device list")); });
    inner->addWidget(m_add, 0, Qt::AlignLeft);
    column->addWidget(add);
  }
  if (!job.registry.isEmpty() && !job.savedToBoot) column->addWidget(muted(provisionText(kFootnote), list));
  column->addStretch();
  scroll->setWidget(list);
  m_root->addWidget(scroll);
}

QCoro::Task<void> CommitStep::saveToBoot() {
  QPointer<CommitStep> self(this);
  QPointer<AvBulkProvisionController> c = m_controller;
  if (!c) co_return;
  const bool preview = c->job.dryRun;
  auto asking = askConfirmation(QPointer<QWidget>(this), preview ? provisionText(kConfirmPreview) : provisionText(kConfirmLive));
  const std::optional<bool> yes = co_await std::move(asking);
  if (yes != true || !self || !c) co_return;
  bool saved = false;
  try {
    auto saving = c->saveToBoot();
    saved = co_await std::move(saving);
  } catch (const std::exception& e) {
    if (self) showWizardMessage(this, QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  if (saved) showWizardMessage(this, preview ? provisionText(kPreviewMarked) : provisionText(kSaved));
}

QCoro::Task<void> CommitStep::defer() {
  QPointer<CommitStep> self(this);
  QPointer<AvBulkProvisionController> c = m_controller;
  if (!c) co_return;
  try {
    auto deferring = c->saveToBoot(true);
    co_await std::move(deferring);
  } catch (const std::exception& e) {
    if (self) showWizardMessage(this, QString::fromUtf8(e.what()));
    co_return;
  }
  if (self) showWizardMessage(this, provisionText(kDeferred));
}

QCoro::Task<void> CommitStep::addToDeviceList() {
  QPointer<CommitStep> self(this);
  QPointer<AvBulkProvisionController> c = m_controller;
  if (!c) co_return;
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(provisionText(kAddTitle));
  auto* column = new QVBoxLayout(dialog);
  auto* heading = new QLabel(provisionText(kAddTitle), dialog);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(heading);
  auto* tag = new QLineEdit(c->suggestedDeviceListTag(), dialog);
  tag->setObjectName(QStringLiteral("deviceTagField"));
  tag->setPlaceholderText(provisionText(kTagHint));
  // The application's outlined field, its label on the outline.
  column->addWidget(styledField(theme::FieldStyle::outlined, provisionText(kTagLabel), tag, dialog));
  auto* cancel = new QPushButton(provisionText(kCancel), dialog);
  auto* add = new QPushButton(provisionText(kAdd), dialog);
  connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(tag, &QLineEdit::returnPressed, dialog, &QDialog::accept);
  addDialogButtonRow(column, cancel, add);
  tag->setFocus();
  QString text;
  connect(dialog, &QDialog::accepted, dialog, [&text, tag] { text = tag->text(); });
  auto waiting = showDialogAndWait(dialog);
  const int result = co_await std::move(waiting);
  if (result != QDialog::Accepted || !self || !c) co_return;
  ProvisionDeviceListImportResult outcome;
  try {
    auto adding = c->addToDeviceList(text);
    outcome = co_await std::move(adding);
  } catch (const std::exception& e) {
    if (self) showWizardMessage(this, QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  if (outcome.failedCount != 0 || outcome.addedCount < 1) {
    showWizardMessage(this, outcome.messages.join(QLatin1Char('\n')), kWizardMessageMs, MessageKind::failure);
  } else {
    showWizardMessage(this, QStringLiteral("Added ") + outcome.addedTags.join(QStringLiteral(", ")) +
                                QStringLiteral(" to the device list."));
  }
}

}  // namespace brelo::avbp
