#include "feature/tools/av_bulk_provision/ui/widgets/switch_factory_detect_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {


namespace factory_detect_detail {
using namespace factory_detect_text;
constexpr int kCardRadius = 12;
constexpr int kSpinnerSize = 16;
}  // namespace factory_detect_detail

SwitchFactoryDetectCard::SwitchFactoryDetectCard(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  using namespace factory_detect_detail;
  setObjectName(QStringLiteral("factoryDetectCard"));
  QPointer<AvBulkProvisionController> c(controller);
  m_actions.previous = [c] {
    if (c) c->previousSwitchPort();
  };
  m_actions.next = [c] {
    if (c) c->nextSwitchPort();
  };
  m_actions.resumeAuto = [c] {
    if (c) startDetached(c->resumeFactoryDetectAuto(), QStringLiteral("resume auto at the gate"));
  };
  m_actions.isolate = [c](int port) {
    if (!c) return;
    c->setIsolationFocusPort(port);
    startDetached(c->isolateFocusPort(), QStringLiteral("isolate the gate port"));
  };
  m_actions.fetch = [c](int port) {
    if (!c) return;
    c->setIsolationFocusPort(port);
    startDetached(c->fetchFocusPort(), QStringLiteral("open the gate port"));
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("factoryDetectBody"));
  m_body->setAttribute(Qt::WA_StyledBackground, true);
  m_body->setStyleSheet(card_support::tintRule(m_body->objectName(), theme::withOpacity(theme::kPrimary, 0.08),
                                               theme::withOpacity(theme::kPrimary, 0.6), kCardRadius));
  outer->addWidget(m_body);
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(6);

  auto* header = new QHBoxLayout;
  m_title = new QLabel(m_body);
  m_title->setFont(theme::font(theme::kTitleMedium, true));
  m_title->setWordWrap(true);
  header->addWidget(m_title, 1);
  m_stateChip = new GateChip(m_body);
  header->addWidget(m_stateChip, 0, Qt::AlignTop);
  column->addLayout(header);

  m_step = new QLabel(m_body);
  m_step->setFont(theme::font(theme::kBodyMedium));
  column->addWidget(m_step);
  m_done = new QLabel(m_body);
  m_done->setFont(theme::font(theme::kBodySmall));
  m_done->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_done);

  m_record = new PortRecordStrip(m_body);
  column->addWidget(m_record);

  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(theme::kSpacingSmall);
  m_spinner = new CircularSpinner(m_body, kSpinnerSize, 2.0);
  statusRow->addWidget(m_spinner, 0, Qt::AlignTop);
  m_status = new QLabel(m_body);
  m_status->setWordWrap(true);
  statusRow->addWidget(m_status, 1);
  column->addLayout(statusRow);

  m_expect = new IpLinkSlot(m_body);
  column->addWidget(m_expect);
  m_hint = new QLabel(m_body);
  m_hint->setWordWrap(true);
  m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSecondary.name()));
  column->addWidget(m_hint);

  auto* actions = new QWidget(m_body);
  auto* flow = new ChipFlowLayout(actions);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  // The status chip is shorter than the buttons: it sits on their middle line.
  flow->setRunAlignment(Qt::AlignVCenter);
  m_isolationChip = new GateChip(actions);
  flow->addWidget(m_isolationChip);
  auto button = [actions, flow](const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), actions);
    flow->addWidget(b);
    return b;
  };
  m_previous = button(gate_card_text::kPrevPort);
  m_next = button(gate_card_text::kNextPort);
  m_isolate = button(gate_card_text::kIsolate);
  m_fetch = button(gate_card_text::kOpenPort);
  m_resume = button(gate_card_text::kResumeAuto);
  column->addWidget(actions);

  connect(m_previous, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("previous port"), m_actions.previous); });
  connect(m_next, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("next port"), m_actions.next); });
  connect(m_resume, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("resume auto"), m_actions.resumeAuto); });
  auto onPort = [this](std::function<void(int)> SwitchFactoryDetectCard::Actions::*member, const QString& what) {
    return [this, member, what] {
      if (!m_controller || !m_controller->gatePort) return;
      const int port = *m_controller->gatePort;
      card_support::runGuarded(what, [&] {
        if (m_actions.*member) (m_actions.*member)(port);
      });
    };
  };
  connect(m_isolate, &QPushButton::clicked, this, onPort(&Actions::isolate, QStringLiteral("isolate port")));
  connect(m_fetch, &QPushButton::clicked, this, onPort(&Actions::fetch, QStringLiteral("open port")));

  card_support::refreshOnChange(controller, this, [this] { refresh(); });
  refresh();
}

void SwitchFactoryDetectCard::refresh() {
  using namespace factory_detect_detail;
  if (!m_controller || m_controller->_disposed || !m_controller->gatePort) {
    m_body->setVisible(false);
    return;
  }
  const AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  const int port = *c.gatePort;
  const QString p = QString::number(port);
  const bool atContinue = c.awaitingPortContinue;
  const bool live = !job.dryRun;
  m_body->setVisible(true);

  m_title->setText(atContinue ? provisionText(gate_card_text::kPortPrefix) + p + provisionText(gate_card_text::kJoin) +
                                    deviceRoleOr(c.gateRole, provisionText(kUnit))
                              : provisionText(gate_card_text::kPortPrefix) + p + provisionText(kOpenSuffix) +
                                    deviceRoleOr(c.gateRole, provisionText(kAwaitingRole)));

  QString chip;
  if (c.manualTargeting) {
    chip = atContinue ? provisionText(kWaiting) : provisionText(kManualTargeting);
  } else if (job.dryRun && c.previewAutoDeadline) {
    const auto seconds = c.previewAutoSecondsRemaining();
    chip = provisionText(kAutoPrefix) + (seconds ? QString::number(*seconds) : provisionText(kAutoUnknown)) + provisionText(kSecondsSuffix);
  } else if (job.dryRun && !atContinue) {
    chip = provisionText(kPreview);
  }
  m_stateChip->setText(chip);
  m_stateChip->setVisible(!chip.isEmpty());

  m_step->setText(provisionText(kStepPrefix) + QString::number(c.gateIndex) + provisionText(kOf) + QString::number(c.gateTotal));
  const int runCount = int(gate_rules::runPorts(job).size());
  if (runCount > 0) {
    const int done = job.portLedgerDoneInPlanCount();
    m_done->setText(QString::number(done) + QStringLiteral("/") + QString::number(runCount) + provisionText(kPortsDone) +
                    QString::number(runCount - done) + provisionText(kRemaining));
  }
  m_done->setVisible(runCount > 0);

  m_record->setRecord(job.portLedger.find(port), std::nullopt);

  m_spinner->setVisible(c.running && !atContinue && !c.manualTargeting);
  m_status->setText(c.gateStatusLine ? *c.gateStatusLine : provisionText(kWatchingPrefix) + p + provisionText(kEllipsis));

  const QString expected = c.gateExpectedFactoryIp.value_or(QString());
  const bool showExpect = !atContinue && !expected.isEmpty();
  if (showExpect)
    m_expect->setLink(provisionText(kExpectPrefix), expected, c.manualTargeting ? provisionText(kExpectPaused) : provisionText(kExpectRunning));
  m_expect->setVisible(showExpect);
  m_hint->setText(c.gateWrongRoleHint.value_or(QString()));
  m_hint->setVisible(c.gateWrongRoleHint.has_value());

  m_isolationChip->setText(isolationStatusLabel(c.isolationStatusFor(port)));
  m_previous->setEnabled(gate_rules::atEitherGate(c) && c.gateIndex >= 2);
  m_next->setEnabled(c.running);
  m_isolate->setVisible(live);
  m_isolate->setEnabled(c.canUseIsolationControls());
  m_fetch->setVisible(live);
  m_fetch->setEnabled(c.canAttemptFetchPort());
  m_resume->setVisible(c.manualTargeting && gate_rules::atEitherGate(c));
  m_resume->setEnabled(c.running);
}

}  // namespace brelo::avbp
