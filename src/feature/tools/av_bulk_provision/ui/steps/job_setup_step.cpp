#include "feature/tools/av_bulk_provision/ui/steps/job_setup_step.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/ui/steps/setup_step_cards.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_field.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_suggestions_panel.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_isolation_mode_hint.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_capability_banner.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::avbp {

namespace job_setup_detail {

// A titled switch row: title and subtitle on the left, the switch on the right.
QCheckBox* setupSwitchRow(QVBoxLayout* column, QWidget* parent, const char* title, const char* subtitle) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = new QLabel(step_ui::stepUiText(title), row);
  t->setFont(theme::font(theme::kBodyLarge));
  t->setWordWrap(true);
  texts->addWidget(t);
  texts->addWidget(step_ui::mutedText(step_ui::stepUiText(subtitle), row));
  h->addLayout(texts, 1);
  auto* box = new ToggleSwitch(row);
  box->setAccessibleName(step_ui::stepUiText(title));
  h->addWidget(box, 0, Qt::AlignVCenter);
  column->addWidget(row);
  return box;
}

QPushButton* isolationSegment(const QString& text, ushort icon, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCheckable(true);
  b->setProperty("chip", true);
  b->setIcon(step_ui::glyph(icon, theme::kOnSurface, 18));
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The two halves share narrow windows: tighter than a chip, and they may
  // shrink below their text rather than widen the page.
  b->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 8px; }"));
  b->setMinimumWidth(1);
  return b;
}

QComboBox* setupFormCombo(const QString& label, QWidget* parent, QWidget** box) {
  auto* combo = new QComboBox(parent);
  // Long entries are cut, so the page keeps to narrow windows.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  *box = step_ui::formField(label, combo, parent);
  return combo;
}

QString isolationModeName(PortIsolationMode mode) { return enumName(mode); }

}  // namespace job_setup_detail

using namespace job_setup_detail;

JobSetupStep::JobSetupStep(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  const step_ui::ScrollingPage page = step_ui::scrollingPage(this);
  QScrollArea* scroll = page.scroll;
  QWidget* content = page.content;
  QVBoxLayout* column = page.column;
  const ProvisionJob& job = controller->job;

  // 1-3. The endpoint family.
  column->addWidget(step_ui::heading(step_ui::stepUiText(kEndpoints), content));
  QWidget* lineField = nullptr;
  m_lineBox = setupFormCombo(step_ui::stepUiText(kFamilyLabel), content, &lineField);
  auto* lineModel = new QStandardItemModel(m_lineBox);
  for (EndpointProductLine line : endpointProductLinesSorted()) {
    auto* item = new QStandardItem(AvBulkProvisionFeatures::endpointWizardLabel(line));
    item->setData(int(line), Qt::UserRole);
    if (!EndpointProductLineExt::supportsProvisioning(line)) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    lineModel->appendRow(item);
  }
  m_lineBox->setModel(lineModel);
  column->addWidget(lineField);
  connect(m_lineBox, &QComboBox::activated, this, [this](int index) {
    if (!m_controller || index < 0) return;
    const auto line = EndpointProductLine(m_lineBox->itemData(index).toInt());
    // Choosing the family the job has would only throw its pools away.
    if (line == m_controller->job.endpointProductLine) return;
    call(step_ui::stepUiText("setEndpointProductLine(") + enumName(line) + step_ui::stepUiText(")"),
         [this, line] { m_controller->setEndpointProductLine(line); });
  });
  m_lineDescription = step_ui::mutedText(QString(), content);
  column->addWidget(m_lineDescription);

  // 4. The pools.
  m_poolSection = new step_ui::CollapsibleSection(step_ui::stepUiText(kIpPools), step_ui::stepUiText(kIpPoolsSubtitle), content);
  m_poolCard = setup_cards::makePoolCard(*controller, m_poolSection->bodyWidget());
  m_poolSection->body()->addWidget(m_poolCard);
  column->addWidget(m_poolSection);

  // 5-7. The isolation mode.
  column->addWidget(step_ui::heading(step_ui::stepUiText(kPortIsolation), content));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  m_manualSegment = isolationSegment(step_ui::stepUiText(kManualCabling), kIconCable, content);
  m_switchSegment = isolationSegment(step_ui::stepUiText(kSwitchControl), kIconSettingsEthernet, content);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(m_manualSegment);
  group->addButton(m_switchSegment);
  segments->addWidget(m_manualSegment);
  segments->addWidget(m_switchSegment);
  column->addLayout(segments);
  for (auto [button, mode] : {std::pair{m_manualSegment, PortIsolationMode::manualPhysical},
                              std::pair{m_switchSegment, PortIsolationMode::switchAutomated}}) {
    connect(button, &QPushButton::clicked, this, [this, mode] {
      if (!m_controller) return;
      // One segment is always chosen; choosing it again changes nothing.
      if (mode == m_controller->job.portIsolationMode) return;
      call(step_ui::stepUiText("setPortIsolationMode(") + isolationModeName(mode) + step_ui::stepUiText(")"),
           [this, mode] { m_controller->setPortIsolationMode(mode); });
    });
  }
  m_modeHint = new ManualIsolationModeHint(job, content);
  column->addWidget(m_modeHint);

  // 8. The switch (switch control only).
  m_switchSection = new QWidget(content);
  m_switchColumn = new QVBoxLayout(m_switchSection);
  m_switchColumn->setContentsMargins(0, 0, 0, 0);
  m_switchColumn->setSpacing(10);
  buildSwitchSection(m_switchColumn);
  column->addWidget(m_switchSection);

  // 9. The cabling guide (manual cabling only).
  m_guideSection = new step_ui::CollapsibleSection(step_ui::stepUiText(kCablingGuide), step_ui::stepUiText(kCablingGuideSubtitle), content);
  m_guideCard = setup_cards::makeGuideCard(job, m_guideSection->bodyWidget());
  m_guideSection->body()->addWidget(m_guideCard);
  column->addWidget(m_guideSection);

  // 10. The KX-IP755 routing note.
  m_ip755 = new QWidget(content);
  auto* ip755 = new QVBoxLayout(m_ip755);
  ip755->setContentsMargins(0, 0, 0, 0);
  ip755->addWidget(step_ui::heading(step_ui::stepUiText(kIp755Routing), m_ip755));
  ip755->addWidget(step_ui::mutedText(step_ui::stepUiText(kIp755Text), m_ip755));
  column->addWidget(m_ip755);

  // 11-12. Preview and strict mode.
  m_preview = setupSwitchRow(column, content, kPreviewMode, kPreviewSubtitle);
  connect(m_preview, &QCheckBox::clicked, this, [this](bool on) {
    if (m_controller) call(step_ui::stepUiText("setDryRun(") + step_ui::stepUiText(on ? "true" : "false") + step_ui::stepUiText(")"), [this, on] { m_controller->setDryRun(on); });
  });
  m_strict = setupSwitchRow(column, content, kStrictMode, kStrictSubtitle);
  connect(m_strict, &QCheckBox::clicked, this, [this](bool on) {
    // Strict mode is fast mode off.
    if (m_controller)
      call(step_ui::stepUiText("setFastMode(") + step_ui::stepUiText(on ? "false" : "true") + step_ui::stepUiText(")"), [this, on] { m_controller->setFastMode(!on); });
  });

  // 13. The job summary.
  m_summaryCard = setup_cards::makeJobSummaryCard(job, content);
  column->addWidget(m_summaryCard);
  column->addStretch(1);
  scroll->setWidget(content);

  connect(controller, &AvBulkProvisionController::changed, this, [this] { scheduleRefresh(); });
  refresh();
}

void JobSetupStep::buildSwitchSection(QVBoxLayout* column) {
  column->addWidget(step_ui::heading(step_ui::stepUiText(kSwitch), m_switchSection));
  QWidget* modelField = nullptr;
  m_modelBox = setupFormCombo(step_ui::stepUiText(kSwitchModel), m_switchSection, &modelField);
  m_modelBox->addItem(step_ui::stepUiText(kSelectSwitchModel), -1);
  for (SwitchModel model : switchModelsSortedByKxId())
    m_modelBox->addItem(SwitchModelExt::dropdownLabel(model), int(model));
  column->addWidget(modelField);
  connect(m_modelBox, &QComboBox::activated, this, [this](int index) {
    if (!m_controller || index < 0) return;
    const int value = m_modelBox->itemData(index).toInt();
    const std::optional<SwitchModel> model = value < 0 ? std::nullopt : std::optional(SwitchModel(value));
    if (model == m_controller->job.switchModel) return;
    call(step_ui::stepUiText("setSwitchModel(") + (model ? enumName(*model) : step_ui::stepUiText("none")) + step_ui::stepUiText(")"),
         [this, model] { m_controller->setSwitchModel(model); });
  });
  m_chooseModel = step_ui::mutedText(step_ui::stepUiText(kChooseModelHint), m_switchSection);
  column->addWidget(m_chooseModel);
  m_noPortControl = new QLabel(step_ui::stepUiText(kNoPortControl), m_switchSection);
  m_noPortControl->setWordWrap(true);
  m_noPortControl->setFont(theme::font(theme::kBodySmall));
  m_noPortControl->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  column->addWidget(m_noPortControl);
  m_stopScan = step_ui::textButton(step_ui::stepUiText(kStopScan), m_switchSection);
  connect(m_stopScan, &QPushButton::clicked, this, [this] {
    if (m_controller) call(step_ui::stepUiText("cancelNetworkDiscovery()"), [this] { m_controller->cancelNetworkDiscovery(); });
  });
  column->addWidget(m_stopScan, 0, Qt::AlignRight);
}

void JobSetupStep::scheduleRefresh() { m_turn.schedule(); }

void JobSetupStep::call(const QString& text, const std::function<void()>& operation) {
  emit operationCalled(text);
  step_ui::guarded(text, operation);
  // The view follows the controller even where an edit was refused.
  scheduleRefresh();
}

void JobSetupStep::start(const QString& text, QCoro::Task<void> (AvBulkProvisionController::*operation)()) {
  if (!m_controller) return;
  emit operationCalled(text);
  auto run = [](QPointer<JobSetupStep> self, QPointer<AvBulkProvisionController> controller, QString what,
                QCoro::Task<void> (AvBulkProvisionController::*op)()) -> QCoro::Task<void> {
    co_await step_ui::guardedTask(what, (controller.data()->*op)());
    if (self) self->scheduleRefresh();
  };
  startDetached(run(this, m_controller, text, operation), text);
}

bool JobSetupStep::locked() const {
  const AvBulkProvisionController& c = *m_controller;
  return c.running || c.isBenchProvisioning() || c.benchAutoRunning || c.poolSweepRunning;
}

void JobSetupStep::refresh() {
  if (!m_controller) return;
  const AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;

  m_lineBox->setCurrentIndex(m_lineBox->findData(int(job.endpointProductLine)));
  m_lineDescription->setText(EndpointProductLineExt::description(job.endpointProductLine));
  setup_cards::updatePoolCard(m_poolCard, *m_controller);

  const bool switchMode = job.portIsolationMode == PortIsolationMode::switchAutomated;
  m_manualSegment->setChecked(!switchMode);
  m_switchSegment->setChecked(switchMode);
  for (QPushButton* b : {m_manualSegment, m_switchSegment})
    b->setIcon(step_ui::glyph(b == m_switchSegment ? kIconSettingsEthernet : kIconCable,
                     b->isChecked() ? theme::kOnPrimary : theme::kOnSurface, 18));
  m_modeHint->setJob(job);

  m_switchSection->setVisible(switchMode);
  refreshSwitchSection();

  m_guideSection->setVisible(!switchMode);
  setup_cards::updateGuideCard(m_guideCard, job);
  m_ip755->setVisible(job.endpointProductLine == EndpointProductLine::kx755);

  const bool lock = locked();
  m_preview->setChecked(job.dryRun);
  m_preview->setEnabled(!lock);
  m_strict->setChecked(!job.fastMode);
  m_strict->setEnabled(!lock);

  m_summaryCard->setVisible(switchMode && job.switchSetupComplete());
  setup_cards::updateJobSummaryCard(m_summaryCard, job);
}

void JobSetupStep::refreshSwitchSection() {
  AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  const bool switchMode = job.portIsolationMode == PortIsolationMode::switchAutomated;
  const std::optional<SwitchModel> model = job.switchModel;
  m_modelBox->setCurrentIndex(std::max(0, m_modelBox->findData(model ? int(*model) : -1)));
  m_chooseModel->setVisible(!model);

  // The banner follows the model and the family.
  const auto bannerKey = model ? std::optional(std::pair{*model, job.endpointProductLine}) : std::nullopt;
  if (bannerKey != m_bannerFor) {
    delete m_banner;
    m_banner = nullptr;
    m_bannerFor = bannerKey;
    if (model) {
      m_banner = new SwitchCapabilityBanner(*model, job.endpointProductLine, m_switchSection);
      m_switchColumn->insertWidget(m_switchColumn->indexOf(m_noPortControl), m_banner);
    }
  }
  m_noPortControl->setVisible(model && !AvBulkProvisionFeatures::isSwitchPortControlReady(model));

  // The address field exists while a model is chosen in switch control; it
  // takes the focus when it appears without an address.
  const bool wantField = switchMode && model.has_value();
  if (!wantField && m_ipField) {
    m_ipField->hide();
    m_ipField->deleteLater();
    m_ipField = nullptr;
  }
  SwitchIpSuggestionsPanel::Inputs panel;
  panel.suggestions = c.scannerSuggestions;
  panel.currentAddress = job.switchIp;
  panel.onSelect = [this](const QString& address) {
    if (m_controller) call(step_ui::stepUiText("setSwitchIp(") + address + step_ui::stepUiText(")"), [this, address] { m_controller->setSwitchIp(address); });
  };
  if (!c.discoveryRunning) {
    panel.onRescan = [this] { start(step_ui::stepUiText("runQuickNetworkDiscovery()"), &AvBulkProvisionController::runQuickNetworkDiscovery); };
    panel.onOpenScanner = [this] { start(step_ui::stepUiText("openNetworkScanner()"), &AvBulkProvisionController::openNetworkScanner); };
  }
  panel.discovering = c.discoveryRunning;
  if (c.discoveryTotal >= 1) panel.progress = std::pair{c.discoveryDone, c.discoveryTotal};
  panel.sessionLabel = c.scannerSessionLabel();
  panel.status = c.discoveryError ? c.discoveryError : c.discoveryStatus;
  auto onEdit = [this](const QString& text) {
    if (m_controller) call(step_ui::stepUiText("setSwitchIp(") + text + step_ui::stepUiText(")"), [this, text] { m_controller->setSwitchIp(text); });
  };
  const QString problem = step_ui::switchAddressProblem(job.switchIp).value_or(QString());
  if (wantField && !m_ipField) {
    const bool autofocus = job.switchIp.trimmed().isEmpty() && !c.discoveryRunning;
    auto* suggestions = new SwitchIpSuggestionsPanel(panel, nullptr);
    m_ipField = new SwitchIpField(job.switchIp, onEdit, autofocus, step_ui::stepUiText(kSwitchIpLabel), suggestions, m_switchSection);
    m_ipField->update(job.switchIp, onEdit, problem);
    m_switchColumn->insertWidget(m_switchColumn->indexOf(m_stopScan), m_ipField);
  } else if (m_ipField) {
    m_ipField->panel()->update(panel);
    m_ipField->update(job.switchIp, onEdit, problem);
  }
  m_stopScan->setVisible(wantField && c.discoveryRunning);
}

QString JobSetupStep::lineDescription() const { return m_lineDescription->text(); }

QPushButton* JobSetupStep::segment(PortIsolationMode mode) const {
  return mode == PortIsolationMode::manualPhysical ? m_manualSegment : m_switchSegment;
}

QString JobSetupStep::modeHintText() const { return m_modeHint->text(); }

bool JobSetupStep::switchSectionShown() const { return !m_switchSection->isHidden(); }

bool JobSetupStep::chooseModelHintShown() const { return switchSectionShown() && !m_chooseModel->isHidden(); }

bool JobSetupStep::noPortControlWarningShown() const { return switchSectionShown() && !m_noPortControl->isHidden(); }

QPushButton* JobSetupStep::stopScanButton() const {
  return switchSectionShown() && !m_stopScan->isHidden() ? m_stopScan : nullptr;
}

step_ui::CollapsibleSection* JobSetupStep::guideSection() const {
  return m_guideSection->isHidden() ? nullptr : m_guideSection;
}

bool JobSetupStep::ip755Shown() const { return !m_ip755->isHidden(); }

QWidget* JobSetupStep::summaryCard() const { return m_summaryCard->isHidden() ? nullptr : m_summaryCard; }

}  // namespace brelo::avbp
