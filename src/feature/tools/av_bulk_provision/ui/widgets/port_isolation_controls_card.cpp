#include "feature/tools/av_bulk_provision/ui/widgets/port_isolation_controls_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {


namespace isolation_card_detail {
using namespace isolation_card_text;
constexpr int kCardRadius = 12;
}  // namespace isolation_card_detail

PortIsolationControlsCard::PortIsolationControlsCard(AvBulkProvisionController* controller, bool hideHeading,
                                                     QWidget* parent)
    : QWidget(parent), m_controller(controller), m_embedded(hideHeading) {
  using namespace isolation_card_detail;
  setObjectName(QStringLiteral("isolationControlsCard"));
  QPointer<AvBulkProvisionController> c(controller);
  m_actions.isolateAll = [c] {
    if (c) startDetached(c->isolateAll(), QStringLiteral("isolate all ports"));
  };
  m_actions.restoreAll = [c] {
    if (c) startDetached(c->restoreAllPorts(), QStringLiteral("restore all ports"));
  };
  m_actions.refreshStatus = [c] {
    if (c) startDetached(c->refreshPortIsolationStatus(), QStringLiteral("refresh port isolation status"));
  };
  m_actions.setFocus = [c](int port) {
    if (c) c->setIsolationFocusPort(port);
  };
  m_actions.isolateFocus = [c] {
    if (c) startDetached(c->isolateFocusPort(), QStringLiteral("isolate the focus port"));
  };
  m_actions.fetchFocus = [c] {
    if (c) startDetached(c->fetchFocusPort(), QStringLiteral("open the focus port"));
  };
  m_actions.resumeAuto = [c] {
    if (c) startDetached(c->resumeFactoryDetectAuto(), QStringLiteral("resume auto"));
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("isolationControlsBody"));
  outer->addWidget(m_body);
  auto* column = new QVBoxLayout(m_body);
  column->setSpacing(theme::kSpacingSmall);
  if (m_embedded) {
    column->setContentsMargins(0, 0, 0, 0);
  } else {
    m_body->setAttribute(Qt::WA_StyledBackground, true);
    m_body->setStyleSheet(card_support::tintRule(m_body->objectName(), theme::kPrimaryContainer,
                                                 theme::withOpacity(theme::kOnSurface, 0.18), kCardRadius));
    column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
    m_heading = new QLabel(provisionText(isolation_card_text::kTitle), m_body);
    m_heading->setFont(theme::font(theme::kTitleMedium, true));
    column->addWidget(m_heading);
  }
  m_note = new QLabel(m_body);
  m_note->setWordWrap(true);
  m_note->setFont(theme::font(theme::kBodySmall));
  m_note->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_note);

  auto* allRow = new QWidget(m_body);
  auto* allFlow = new ChipFlowLayout(allRow);
  allFlow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_isolateAll = new QPushButton(provisionText(kIsolateAll), allRow);
  m_restoreAll = new QPushButton(provisionText(kRestoreAll), allRow);
  m_refresh = new QPushButton(provisionText(kRefreshStatus), allRow);
  allFlow->addWidget(m_isolateAll);
  allFlow->addWidget(m_restoreAll);
  allFlow->addWidget(m_refresh);
  column->addWidget(allRow);

  m_focusRow = new QWidget(m_body);
  auto* focusColumn = new QVBoxLayout(m_focusRow);
  focusColumn->setContentsMargins(0, 0, 0, 0);
  focusColumn->setSpacing(theme::kSpacingSmall);
  // Wraps so the chip goes under the list in a narrow window.
  auto* pickRow = new QWidget(m_focusRow);
  auto* pick = new ChipFlowLayout(pickRow);
  pick->setSpacings(theme::kSpacingSmall, 4);
  pick->setContentsMargins(0, 0, 0, 0);
  // The label and the chip sit on the middle line of the taller list.
  pick->setRunAlignment(Qt::AlignVCenter);
  pick->addWidget(new QLabel(provisionText(kFocus), pickRow));
  m_focusBox = new QComboBox(pickRow);
  m_focusBox->setObjectName(QStringLiteral("isolationFocusBox"));
  m_focusBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  pick->addWidget(m_focusBox);
  m_focusChip = new GateChip(pickRow);
  pick->addWidget(m_focusChip);
  focusColumn->addWidget(pickRow);
  m_focusActions = new QWidget(m_focusRow);
  auto* focusFlow = new ChipFlowLayout(m_focusActions);
  focusFlow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_isolate = new QPushButton(provisionText(gate_card_text::kIsolate), m_focusActions);
  m_fetch = new QPushButton(provisionText(gate_card_text::kOpenPort), m_focusActions);
  m_resume = new QPushButton(provisionText(gate_card_text::kResumeAuto), m_focusActions);
  focusFlow->addWidget(m_isolate);
  focusFlow->addWidget(m_fetch);
  focusFlow->addWidget(m_resume);
  focusColumn->addWidget(m_focusActions);
  column->addWidget(m_focusRow);

  m_message = new QLabel(m_body);
  m_message->setObjectName(QStringLiteral("isolationMessage"));
  m_message->setWordWrap(true);
  m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(m_message);

  auto wire = [this](QPushButton* b, std::function<void()> Actions::*member, const QString& what) {
    connect(b, &QPushButton::clicked, this, [this, member, what] { card_support::runGuarded(what, m_actions.*member); });
  };
  wire(m_isolateAll, &Actions::isolateAll, QStringLiteral("isolate all"));
  wire(m_restoreAll, &Actions::restoreAll, QStringLiteral("restore all"));
  wire(m_refresh, &Actions::refreshStatus, QStringLiteral("refresh status"));
  wire(m_isolate, &Actions::isolateFocus, QStringLiteral("isolate focus port"));
  wire(m_fetch, &Actions::fetchFocus, QStringLiteral("open focus port"));
  wire(m_resume, &Actions::resumeAuto, QStringLiteral("resume auto"));
  connect(m_focusBox, &QComboBox::activated, this, [this](int index) {
    const QVariant port = m_focusBox->itemData(index);
    if (!port.isValid()) return;
    card_support::runGuarded(QStringLiteral("focus port"), [&] {
      if (m_actions.setFocus) m_actions.setFocus(port.toInt());
    });
  });

  card_support::refreshOnChange(controller, this, [this] { refresh(); });
  refresh();
}

bool PortIsolationControlsCard::showsControls() const {
  using namespace isolation_card_detail;
  return m_controller && !m_controller->_disposed &&
         m_controller->job.portIsolationMode == PortIsolationMode::switchAutomated &&
         m_controller->job.switchSetupComplete();
}

void PortIsolationControlsCard::refresh() {
  using namespace isolation_card_detail;
  if (!showsControls()) {
    m_body->setVisible(false);
    return;
  }
  const AvBulkProvisionController& c = *m_controller;
  const bool live = !c.job.dryRun;
  const bool canUse = c.canUseIsolationControls();
  m_body->setVisible(true);
  m_note->setText(live ? provisionText(kLiveNote) : provisionText(kPreviewNote));
  m_isolateAll->setEnabled(live && canUse);
  m_restoreAll->setEnabled(live && canUse);
  m_refresh->setEnabled(live && !c.isolationBusy && !c.reviewWatchBusy);

  const QList<PortPlanEntry> ports = gate_rules::runPorts(c.job);
  m_focusRow->setVisible(!ports.isEmpty());
  if (!ports.isEmpty()) {
    QStringList items;
    int selected = 0;
    for (int i = 0; i < ports.size(); ++i) {
      const int port = ports[i].port;
      items << provisionText(gate_card_text::kPortPrefix) + QString::number(port) + provisionText(gate_card_text::kJoin) +
                   isolationStatusLabel(c.isolationStatusFor(port));
      if (c.isolationFocusPort == port) selected = i;
    }
    // Items change only when a port or its state does, so an open list is
    // not rebuilt under the pointer.
    bool same = m_focusBox->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = m_focusBox->itemText(i) == items[i];
    const QSignalBlocker block(m_focusBox);
    if (!same) {
      m_focusBox->clear();
      for (int i = 0; i < items.size(); ++i) m_focusBox->addItem(items[i], ports[i].port);
    }
    m_focusBox->setCurrentIndex(selected);
    m_focusBox->setEnabled(!c.isolationBusy && !c.reviewWatchBusy);
    m_focusChip->setText(isolationStatusLabel(c.focusIsolationStatus()));
    m_isolate->setEnabled(live && canUse && c.isolationFocusPort.has_value());
    m_fetch->setEnabled(c.canFetchFocusPort());
    m_resume->setVisible(c.manualTargeting && gate_rules::atEitherGate(c));
    m_resume->setEnabled(c.running);
  }
  m_message->setText(c.isolationMessage.value_or(QString()));
  m_message->setVisible(c.isolationMessage.has_value());
}

}  // namespace brelo::avbp
