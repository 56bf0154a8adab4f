#include "feature/tools/av_bulk_provision/ui/widgets/port_ledger_review_card.h"

#include <algorithm>

#include <QComboBox>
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


namespace review_card_detail {
using namespace review_card_text;
constexpr int kCardRadius = 12;
constexpr int kSpinnerSize = 16;

std::optional<DeviceRole> shownRole(const PortLedgerEntry* ledger, const PortPlanEntry& plan) {
  if (ledger && ledger->plannedRole) return ledger->plannedRole;
  if (ledger && ledger->seenRole) return ledger->seenRole;
  if (plan.role == PortPlanRole::encoder) return DeviceRole::encoder;
  if (plan.role == PortPlanRole::decoder) return DeviceRole::decoder;
  return std::nullopt;
}
}  // namespace review_card_detail

PortLedgerReviewCard::PortLedgerReviewCard(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  using namespace review_card_detail;
  setObjectName(QStringLiteral("portReviewCard"));
  QPointer<AvBulkProvisionController> c(controller);
  m_actions.previous = [c] {
    if (c) c->previousReviewPort();
  };
  m_actions.next = [c] {
    if (c) c->nextReviewPort();
  };
  m_actions.jump = [c](int port) {
    if (c) c->jumpReviewPort(port);
  };
  m_actions.openWatch = [c] {
    if (c) startDetached(c->openReviewPortWatch(), QStringLiteral("open the review watch"));
  };
  m_actions.closeWatch = [c] {
    if (c) startDetached(c->closeReviewPortWatch(), QStringLiteral("close the review watch"));
  };
  m_actions.isolate = [c](int port) {
    if (!c) return;
    c->setIsolationFocusPort(port);
    startDetached(c->isolateFocusPort(), QStringLiteral("isolate the reviewed port"));
  };
  m_actions.fetch = [c](int port) {
    if (!c) return;
    c->setIsolationFocusPort(port);
    startDetached(c->fetchFocusPort(), QStringLiteral("open the reviewed port"));
  };
  m_actions.closeReview = [c] {
    if (c) c->exitPortReviewMode();
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("portReviewBody"));
  m_body->setAttribute(Qt::WA_StyledBackground, true);
  m_body->setStyleSheet(card_support::tintRule(m_body->objectName(), theme::kPrimaryContainer,
                                               theme::withOpacity(theme::kOnSurface, 0.18), kCardRadius));
  outer->addWidget(m_body);
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(6);

  auto* header = new QWidget(m_body);
  auto* headerFlow = new ChipFlowLayout(header);
  headerFlow->setSpacings(theme::kSpacingSmall, 4);
  m_title = new QLabel(header);
  m_title->setFont(theme::font(theme::kTitleMedium, true));
  headerFlow->addWidget(m_title);
  m_stateChip = new GateChip(header);
  headerFlow->addWidget(m_stateChip);
  m_isolationChip = new GateChip(header);
  headerFlow->addWidget(m_isolationChip);
  column->addWidget(header);

  m_progress = new QLabel(m_body);
  m_progress->setFont(theme::font(theme::kBodySmall));
  m_progress->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_progress);

  m_jumpRow = new QWidget(m_body);
  auto* jump = new QHBoxLayout(m_jumpRow);
  jump->setContentsMargins(0, 0, 0, 0);
  jump->addWidget(new QLabel(provisionText(kJump), m_jumpRow));
  m_jumpBox = new QComboBox(m_jumpRow);
  m_jumpBox->setObjectName(QStringLiteral("reviewJumpBox"));
  m_jumpBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  jump->addWidget(m_jumpBox);
  jump->addStretch();
  column->addWidget(m_jumpRow);

  m_record = new PortRecordStrip(m_body);
  column->addWidget(m_record);

  m_watchRow = new QWidget(m_body);
  auto* watch = new QHBoxLayout(m_watchRow);
  watch->setContentsMargins(0, 0, 0, 0);
  watch->setSpacing(theme::kSpacingSmall);
  m_spinner = new CircularSpinner(m_watchRow, kSpinnerSize, 2.0);
  watch->addWidget(m_spinner, 0, Qt::AlignTop);
  m_watchStatus = new QLabel(m_watchRow);
  m_watchStatus->setWordWrap(true);
  watch->addWidget(m_watchStatus, 1);
  column->addWidget(m_watchRow);

  m_watchHint = new QLabel(m_body);
  m_watchHint->setWordWrap(true);
  m_watchHint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSecondary.name()));
  column->addWidget(m_watchHint);

  m_note = new QLabel(m_body);
  m_note->setWordWrap(true);
  m_note->setFont(theme::font(theme::kBodySmall));
  m_note->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_note);

  auto* buttons = new QWidget(m_body);
  auto* flow = new ChipFlowLayout(buttons);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_previous = new QPushButton(buttons);
  m_next = new QPushButton(buttons);
  m_watch = new QPushButton(buttons);
  m_isolate = new QPushButton(provisionText(gate_card_text::kIsolate), buttons);
  m_fetch = new QPushButton(provisionText(gate_card_text::kOpenPort), buttons);
  m_closeReview = new QPushButton(provisionText(kCloseReview), buttons);
  m_closeReview->setFlat(true);
  for (QPushButton* b : {m_previous, m_next, m_watch, m_isolate, m_fetch, m_closeReview}) flow->addWidget(b);
  column->addWidget(buttons);

  connect(m_previous, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("previous review port"), m_actions.previous); });
  connect(m_next, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("next review port"), m_actions.next); });
  connect(m_watch, &QPushButton::clicked, this, [this] {
    card_support::runGuarded(QStringLiteral("review watch"), m_watchCloses ? m_actions.closeWatch : m_actions.openWatch);
  });
  connect(m_closeReview, &QPushButton::clicked, this,
          [this] { card_support::runGuarded(QStringLiteral("close review"), m_actions.closeReview); });
  auto onPort = [this](std::function<void(int)> Actions::*member, const QString& what) {
    return [this, member, what] {
      if (!m_controller) return;
      const auto reviewed = m_controller->portReviewEntry();
      if (!reviewed) return;
      card_support::runGuarded(what, [&] {
        if (m_actions.*member) (m_actions.*member)(reviewed->port);
      });
    };
  };
  connect(m_isolate, &QPushButton::clicked, this, onPort(&Actions::isolate, QStringLiteral("isolate reviewed port")));
  connect(m_fetch, &QPushButton::clicked, this, onPort(&Actions::fetch, QStringLiteral("open reviewed port")));
  connect(m_jumpBox, &QComboBox::activated, this, [this](int index) {
    const QVariant port = m_jumpBox->itemData(index);
    if (!port.isValid()) return;
    card_support::runGuarded(QStringLiteral("jump review port"), [&] {
      if (m_actions.jump) m_actions.jump(port.toInt());
    });
  });

  card_support::refreshOnChange(controller, this, [this] { refresh(); });
  refresh();
}

void PortLedgerReviewCard::refresh() {
  using namespace review_card_detail;
  const auto reviewed = m_controller && !m_controller->_disposed ? m_controller->portReviewEntry()
                                                                 : std::nullopt;
  if (!reviewed) {
    m_body->setVisible(false);
    return;
  }
  const AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  const bool preview = job.dryRun;
  const int port = reviewed->port;
  const PortLedgerEntry* ledger = job.portLedger.find(port);
  const QList<PortPlanEntry> ports = gate_rules::runPorts(job);
  const int count = int(ports.size());
  const bool watching = c.isReviewWatchingCurrent();
  m_body->setVisible(true);

  const auto role = shownRole(ledger, *reviewed);
  m_title->setText(provisionText(gate_card_text::kPortPrefix) + QString::number(port) +
                   (role ? provisionText(gate_card_text::kJoin) + roleLabel(*role) : QString()));
  if (watching)
    m_stateChip->setText(preview ? provisionText(kPreviewWatch) : provisionText(kWatching));
  else
    m_stateChip->setText(c._reviewProbeReachable == true    ? provisionText(kLive)
                         : c._reviewProbeReachable == false ? provisionText(kStale)
                                                            : provisionText(kReview));
  m_stateChip->setMarked(watching);
  m_isolationChip->setText(isolationStatusLabel(c.isolationStatusFor(port)));

  const qint64 index = std::clamp<qint64>(c._reviewPortIndex, 0, count - 1);
  m_progress->setText(provisionText(kReviewPrefix) + QString::number(index + 1) + provisionText(kOf) + QString::number(count) +
                      provisionText(gate_card_text::kJoin) + QString::number(job.portLedgerDoneInPlanCount()) + QStringLiteral("/") +
                      QString::number(count) + provisionText(kDone));

  m_jumpRow->setVisible(count >= 2);
  if (count >= 2) {
    bool same = m_jumpBox->count() == count;
    for (int i = 0; same && i < count; ++i) same = m_jumpBox->itemData(i).toInt() == ports[i].port;
    const QSignalBlocker block(m_jumpBox);
    if (!same) {
      m_jumpBox->clear();
      for (const PortPlanEntry& p : ports) m_jumpBox->addItem(provisionText(gate_card_text::kPortPrefix) + QString::number(p.port), p.port);
    }
    m_jumpBox->setCurrentIndex(int(index));
    m_jumpBox->setEnabled(!c.reviewWatchBusy);
  }

  m_record->setRecord(ledger, c._reviewProbeReachable);

  m_watchRow->setVisible(c._reviewWatchStatus.has_value());
  m_watchStatus->setText(c._reviewWatchStatus.value_or(QString()));
  m_spinner->setVisible(watching);
  m_watchHint->setText(c._reviewWatchHint.value_or(QString()));
  m_watchHint->setVisible(c._reviewWatchHint.has_value());
  m_note->setText(watching ? (preview ? provisionText(kPreviewWatchingNote) : provisionText(kLiveWatchingNote)) : provisionText(kBrowseNote));

  m_previous->setText(watching ? provisionText(gate_card_text::kPrevPort) : provisionText(kPrevious));
  m_previous->setEnabled(c.canPreviousReviewPort());
  m_next->setText(watching ? provisionText(gate_card_text::kNextPort) : provisionText(kNext));
  m_next->setEnabled(c.canNextReviewPort());
  const bool canClose = c.canCloseReviewPortWatch();
  m_watchCloses = watching || canClose;
  if (m_watchCloses) {
    m_watch->setText(provisionText(kCloseWatch));
    m_watch->setEnabled(canClose);
  } else {
    m_watch->setText(card_support::buttonText(preview ? provisionText(kPreviewWatch) : provisionText(kOpenAndWatch)));
    m_watch->setEnabled(c.canOpenReviewPortWatch());
  }
  m_isolate->setVisible(!preview);
  m_isolate->setEnabled(c.canUseIsolationControls());
  m_fetch->setVisible(!preview);
  m_fetch->setEnabled(c.canAttemptFetchPort());
  m_closeReview->setEnabled(!c.reviewWatchBusy);
}

}  // namespace brelo::avbp
