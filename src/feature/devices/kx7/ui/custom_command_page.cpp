#include "feature/devices/kx7/ui/custom_command_page.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/commands/command_form_texts.h"
#include "feature/devices/kx7/ui/command_test_section.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr int kTestMessageMs = 4000;

CommandFormArgs formArgsFrom(const CustomCommandPageArgs& a) {
  CommandFormArgs f;
  f.command = a.command;
  f.defaultTargetIp = a.defaultTargetIp;
  f.model = a.model;
  f.deviceItem = a.deviceItem;
  f.batchCommands = a.batchCommands;
  f.acceptsBatch = static_cast<bool>(a.onBatchSaved);
  return f;
}

// This page's bar leaves with it: the message goes to the page it returns to.
QCoro::Task<void> popAndTellOpener(QPointer<Navigator> nav, QString message, int ms) {
  const bool popped = co_await nav->pop();
  if (!popped || !nav) co_return;
  if (Page* opener = nav->currentPage()) opener->context()->showMessage(message, ms);
}

}  // namespace

CustomCommandPage::CustomCommandPage(CustomCommandPageArgs args, QWidget* parent)
    : Page(parent), m_args(std::move(args)), m_form(new CommandForm(formArgsFrom(m_args), this)) {
  setObjectName(QStringLiteral("customCommandPage"));
  setWindowTitle(m_form->title());

  auto* actions = new QWidget;
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  m_cancel = new QPushButton(QString::fromUtf8(cmdform_texts::kCancel));
  m_cancel->setFlat(true);
  m_save = new QPushButton(QString::fromUtf8(cmdform_texts::kSave));
  m_save->setObjectName(QStringLiteral("commandSaveButton"));
  actionRow->addWidget(m_cancel);
  actionRow->addWidget(m_save);
  setTopBarActions(actions);
  connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_scroll = new QScrollArea;
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->addWidget(m_scroll, 1);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::VLine);
  row->addWidget(divider);
  m_testHost = new QFrame;
  m_testHost->setObjectName(QStringLiteral("commandTestSectionHost"));
  auto* hostLayout = new QVBoxLayout(m_testHost);
  hostLayout->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  if (m_form->isBatchMode()) {
    auto* note = new QLabel(QString::fromUtf8(cmdform_texts::kBatchTestingDisabled));
    note->setObjectName(QStringLiteral("batchTestingDisabled"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    hostLayout->addWidget(note);
  } else {
    hostLayout->addWidget(buildTestSection());
  }
  row->addWidget(m_testHost, 1);
  // Two equal halves, whatever either column would like.
  m_scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  m_testHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  connect(m_form, &CommandForm::changed, this, [this] {
    if (structureKey() != m_builtKey) scheduleRebuild();
    else refresh();
  });
  connect(m_form, &CommandForm::textChanged, this, [this] { refresh(); });
  rebuildNow();
}

CustomCommandPage::~CustomCommandPage() {
  m_closed = true;
  // The fields go first, while the form they report to still exists.
  m_refreshers.clear();
  delete m_scroll;
}

CommandTestSection* CustomCommandPage::buildTestSection() {
  CommandTestEnvironment env;
  QPointer<CommandForm> form(m_form);
  env.currentCommand = [form]() -> LayoutCommandPtr { return form ? form->buildTestCommand() : nullptr; };
  env.defaultTargetIp = m_args.defaultTargetIp;
  env.savedCommand = m_args.command;
  env.layout = m_args.model;
  env.showMessage = [this](const QString& text) { context()->showMessage(text, kTestMessageMs); };
  // What the test session learnt goes into the form's own fields.
  env.applyToForm = [form](const TcpFormPatch& patch) {
    if (form) form->applyTestSessionPatch(patch);
  };
  m_testSection = new CommandTestSection(std::move(env));
  connect(m_form, &CommandForm::changed, m_testSection, &CommandTestSection::refresh);
  return m_testSection;
}

QString CustomCommandPage::title() const { return m_form->title(); }

QString CustomCommandPage::structureKey() const {
  const CommandForm& f = *m_form;
  QStringList k;
  auto opt = [](const auto& v) { return v ? QString::number(static_cast<int>(*v)) : QStringLiteral("-"); };
  k << opt(f.protocol()) << opt(f.payloadFormat()) << opt(f.httpMethod()) << opt(f.shownStrategy())
    << QString::number(f.useAdvancedHttp()) << QString::number(f.useAdvancedTcp())
    << QString::number(static_cast<int>(f.tcpPreset())) << QString::number(static_cast<int>(f.tcpEncoding()))
    << f.reauthCommandId().value_or(QStringLiteral("-")) << opt(f.appendCrlf()) << f.udpFrame().value_or("-")
    << QString::number(f.telnetRequireReady()) << opt(f.followRedirects()) << f.responseType()
    << opt(f.remoteHubId()) << QString::number(static_cast<int>(f.remoteKey()))
    << QString::number(static_cast<int>(f.remoteScope())) << opt(f.remoteMemberId())
    << QString::number(f.batchUpdateRemote()) << opt(f.batchStrategyChoice()) << opt(f.batchTcpPresetChoice())
    << f.batchUdpFrameChoice().value_or(QStringLiteral("-")) << f.batchReauthChoice()
    << QString::number(m_errorGeneration) << QString::number(m_moreOptionsOpen);
  for (bool open : m_accordionOpen) k << QString::number(open);
  return k.join(QLatin1Char('|'));
}

void CustomCommandPage::scheduleRebuild() {
  if (m_rebuildQueued) return;
  m_rebuildQueued = true;
  // Later: the control whose signal asked for it may still be on the stack.
  QTimer::singleShot(0, this, [this] {
    if (m_rebuildQueued) rebuildNow();
  });
}

void CustomCommandPage::rebuildNow() {
  m_rebuildQueued = false;
  const int scroll = m_scroll->verticalScrollBar()->value();
  m_refreshers.clear();
  if (m_column) m_column->deleteLater();
  m_column = new QWidget;
  m_column->setObjectName(QStringLiteral("commandFormColumn"));
  auto* column = new QVBoxLayout(m_column);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacingSmall);
  m_refreshing = true;
  buildColumn(column);
  m_refreshing = false;
  column->addStretch(1);
  m_scroll->setWidget(m_column);
  m_scroll->verticalScrollBar()->setValue(scroll);
  m_builtKey = structureKey();
  refresh();
  // The strategy dropdown shows an offered strategy; the form follows it. A
  // TCP command without the advanced transport shows its preset instead and
  // keeps its strategy as it is.
  const bool strategyShown = m_form->protocol() != Protocol::tcp || m_form->useAdvancedTcp();
  if (!m_form->isBatchMode() && strategyShown && m_form->shownStrategy() != m_form->connectionStrategy()) {
    QPointer<CustomCommandPage> guard(this);
    QTimer::singleShot(0, this, [guard] {
      if (guard && !guard->m_closed) guard->m_form->adoptShownStrategy();
    });
  }
}

void CustomCommandPage::refresh() {
  m_refreshing = true;
  for (const auto& r : m_refreshers) r();
  m_refreshing = false;
}

void CustomCommandPage::close() {
  if (m_closed) return;
  m_closed = true;
  if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("command editor close"));
  else hide();
}

void CustomCommandPage::closeTellingOpener(const QString& message, int ms) {
  if (m_closed) return;
  Navigator* nav = Navigator::of(this);
  if (!nav || nav->currentPage() != this) {
    context()->showMessage(message, ms);
    close();
    return;
  }
  m_closed = true;
  startDetached(popAndTellOpener(QPointer<Navigator>(nav), message, ms), QStringLiteral("command editor close"));
}

void CustomCommandPage::save() {
  if (m_closed) return;
  if (m_form->isBatchMode()) {
    const CommandForm::BatchPrepared prepared = m_form->prepareBatch();
    m_errors = prepared.errors;
    ++m_errorGeneration;
    rebuildNow();
    if (prepared.message) context()->showMessage(*prepared.message, 4000);
    if (prepared.patch) confirmBatch(*prepared.patch);
    return;
  }
  const CommandForm::SaveResult result = m_form->save();
  m_errors = result.errors;
  ++m_errorGeneration;
  rebuildNow();
  if (result.message) context()->showMessage(*result.message, 4000);
  if (!result.command) return;
  if (m_args.onSaved) m_args.onSaved(result.command);
  close();
}

void CustomCommandPage::confirmBatch(const BatchCommandPatch& patch) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("applyBatchDialog"));
  dialog->setWindowTitle(QString::fromUtf8(cmdform_texts::kApplyBatchTitle));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromUtf8(cmdform_texts::kApplyBatchTitle));
  title->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(title);
  // The list scrolls on the dialog's own surface, without a frame of its own.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* body = new QWidget;
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(m_form->batchConfirmHeading());
  QFont semiBold = theme::font(theme::kBodyMedium);
  semiBold.setWeight(QFont::DemiBold);
  heading->setFont(semiBold);
  lines->addWidget(heading);
  for (const QString& label : patch.summarizeLabels()) lines->addWidget(new QLabel(QStringLiteral("• ") + label));
  lines->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll);
  auto* cancel = new QPushButton(QString::fromUtf8(cmdform_texts::kCancel));
  auto* apply = new QPushButton(QString::fromUtf8(cmdform_texts::kApply));
  apply->setObjectName(QStringLiteral("applyBatchButton"));
  // Both are the dialog's text actions.
  apply->setFlat(true);
  addDialogButtonRow(layout, cancel, apply);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
  QPointer<CustomCommandPage> guard(this);
  auto kept = std::make_shared<BatchCommandPatch>(patch);
  connect(dialog, &QDialog::finished, this, [guard, kept](int code) {
    if (!guard || guard->m_closed || code != QDialog::Accepted) return;
    const CommandForm::BatchApplied applied = guard->m_form->applyBatch(*kept);
    if (guard->m_args.onBatchSaved) guard->m_args.onBatchSaved(applied.commands);
    if (!guard || guard->m_closed) return;
    guard->closeTellingOpener(applied.message, 4000);
  });
  m_batchDialog = dialog;
  dialog->open();
}

}  // namespace brelo::kx7
