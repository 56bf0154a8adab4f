#include "feature/tools/av_bulk_provision/ui/steps/provision_ports_step.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_cell.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_layout.h"
#include "feature/tools/av_bulk_provision/ui/steps/setup_step_cards.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp {

namespace provision_ports_detail {

PortGridCell::Look portCellLook(bool working) {
  // Working ports in the primary container, the ones left alone on the
  // neutral surface. The scheme's primary container is a dark grey, close to
  // any faint fill of the surface: a port left alone keeps the surface itself
  // and a faint outline, so the two stay apart.
  if (working) return {theme::kPrimaryContainer, theme::kOnPrimaryContainer, kIconCheckBox};
  return {theme::kSurface, theme::kHintText, kIconCheckBoxOutlineBlank, theme::kOutlineVariant};
}

QStringList portNumbers(const QList<int>& ports) {
  QStringList out;
  for (int p : ports) out << QString::number(p);
  return out;
}

}  // namespace provision_ports_detail

using namespace provision_ports_detail;

QString ProvisionPortsStep::defaultCriticalText(int portCount) {
  const QList<int> ports = defaultCriticalPortsForPortCount(portCount);
  if (ports.size() == 1) return step_ui::stepUiText("default: last port (") + QString::number(ports.first()) + step_ui::stepUiText(")");
  return step_ui::stepUiText("default: last ") + QString::number(ports.size()) + step_ui::stepUiText(" (") + portNumbers(ports).join(step_ui::stepUiText(", ")) + step_ui::stepUiText(")");
}

ProvisionPortsStep::ProvisionPortsStep(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  const step_ui::ScrollingPage page = step_ui::scrollingPage(this);
  QScrollArea* scroll = page.scroll;
  QWidget* content = page.content;
  QVBoxLayout* column = page.column;

  m_strip = setup_cards::makeJobSummaryStrip(controller->job, content);
  column->addWidget(m_strip);
  m_intro = step_ui::mutedText(QString(), content);
  column->addWidget(m_intro);

  auto* toolbar = new QWidget(content);
  auto* flow = new ChipFlowLayout(toolbar);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacings(8, 8);
  m_heading = step_ui::heading(QString(), toolbar);
  m_heading->setWordWrap(false);
  m_heading->setMinimumHeight(36);
  m_heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  flow->addWidget(m_heading);
  m_selectAll = step_ui::tonalButton(step_ui::stepUiText(kSelectAll), toolbar);
  m_deselectAll = step_ui::outlinedButton(step_ui::stepUiText(kDeselectAll), toolbar);
  m_default = step_ui::outlinedButton(step_ui::stepUiText(kDefault), toolbar);
  for (QPushButton* b : {m_selectAll, m_deselectAll, m_default}) flow->addWidget(b);
  column->addWidget(toolbar);
  connect(m_selectAll, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("selectAllProvisionPorts()"), [this] { m_controller->selectAllProvisionPorts(); });
  });
  connect(m_deselectAll, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("deselectAllProvisionPorts()"), [this] { m_controller->deselectAllProvisionPorts(); });
  });
  connect(m_default, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("resetProvisionPortsToDefault()"), [this] { m_controller->resetProvisionPortsToDefault(); });
  });

  m_warning = new QLabel(step_ui::stepUiText(kNoCriticalWarning), content);
  m_warning->setWordWrap(true);
  m_warning->setFont(theme::font(theme::kBodySmall));
  m_warning->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  column->addWidget(m_warning);

  m_grid = new QWidget(content);
  m_gridLayout = new PortGridLayout(m_grid);
  column->addWidget(m_grid);
  m_footer = step_ui::mutedText(QString(), content);
  column->addWidget(m_footer);
  column->addStretch(1);
  scroll->setWidget(content);

  new step_ui::WindowSizeFollower(this, [this](QSize window) { applyWindowSize(window); });
  connect(controller, &AvBulkProvisionController::changed, this, [this] { scheduleRefresh(); });
  refresh();
}

void ProvisionPortsStep::applyWindowSize(QSize window) {
  m_compact = step_ui::useCompactChrome(window);
  m_gridLayout->setGrid(step_ui::portGridColumns(window.width()), step_ui::portGridSpacing(m_compact), step_ui::portCellAspect(m_compact));
  m_selectAll->setText(step_ui::stepUiText(m_compact ? kSelectAllCompact : kSelectAll));
  m_deselectAll->setText(step_ui::stepUiText(m_compact ? kDeselectAllCompact : kDeselectAll));
  for (PortGridCell* c : m_cells) c->setCompact(m_compact);
}

void ProvisionPortsStep::scheduleRefresh() { m_turn.schedule(); }

void ProvisionPortsStep::call(const QString& text, const std::function<void()>& operation) {
  if (!m_controller) return;
  emit operationCalled(text);
  step_ui::guarded(text, operation);
  scheduleRefresh();
}

void ProvisionPortsStep::refresh() {
  if (!m_controller) return;
  const ProvisionJob& job = m_controller->job;
  const int n = job.portCount;
  const QList<int> working = port_plan::isolationPortsForJob(job.criticalPorts, n);
  const QSet<int> workingSet(working.begin(), working.end());
  const QString s = QString::number(working.size());

  setup_cards::updateJobSummaryStrip(m_strip, job);
  m_intro->setText(step_ui::stepUiText(kIntroPrefix) + defaultCriticalText(n) + step_ui::stepUiText(kIntroSuffix));
  m_heading->setText(s + step_ui::stepUiText(" of ") + QString::number(n) + step_ui::stepUiText(" ports"));
  // Critical ports the switch does not have keep nothing out of the run.
  m_warning->setVisible(working.size() == n);
  m_footer->setText(step_ui::stepUiText(kFooterPrefix) + s + step_ui::stepUiText(" of ") + QString::number(n) + step_ui::stepUiText(" selected"));

  // New cells take their look at once; later changes fade.
  bool fresh = false;
  if (m_cells.size() != n) {
    fresh = true;
    for (PortGridCell* c : m_cells) {
      m_gridLayout->removeWidget(c);
      c->hide();
      c->deleteLater();
    }
    m_cells.clear();
    m_selected.clear();
    for (int port = 1; port <= n; ++port) {
      auto* cell = new PortGridCell(port, m_grid);
      cell->setCompact(m_compact);
      cell->setTapAction([this, port] {
        call(step_ui::stepUiText("toggleProvisionPort(") + QString::number(port) + step_ui::stepUiText(")"),
             [this, port] { m_controller->toggleProvisionPort(port); });
      });
      m_gridLayout->addWidget(cell);
      m_cells.append(cell);
      m_selected.append(false);
    }
  }
  for (int i = 0; i < m_cells.size(); ++i) {
    const bool on = workingSet.contains(i + 1);
    m_selected[i] = on;
    m_cells[i]->setLook(portCellLook(on), !fresh);
    m_cells[i]->setAccessibleDescription(on ? step_ui::stepUiText("selected") : step_ui::stepUiText("left alone"));
  }
}

QString ProvisionPortsStep::introText() const { return m_intro->text(); }
QString ProvisionPortsStep::headingText() const { return m_heading->text(); }
bool ProvisionPortsStep::warningShown() const { return !m_warning->isHidden(); }
QString ProvisionPortsStep::footerText() const { return m_footer->text(); }

PortGridCell* ProvisionPortsStep::cell(int port) const { return m_cells.value(port - 1, nullptr); }

bool ProvisionPortsStep::cellSelected(int port) const { return m_selected.value(port - 1, false); }

int ProvisionPortsStep::columns() const { return m_gridLayout->columns(); }

}  // namespace brelo::avbp
