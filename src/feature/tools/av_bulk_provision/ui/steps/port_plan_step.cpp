#include "feature/tools/av_bulk_provision/ui/steps/port_plan_step.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_cell.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_grid_layout.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/steps/setup_step_cards.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace port_plan_step_detail {

constexpr int kPlanLegendDot = 10;
constexpr int kPlanIconButton = 40;

PortGridCell::Look planLook(PortPlanRole role, bool locked) {
  if (locked) return {step_ui::kAmber100, step_ui::kAmber900, kIconLockOutline};
  switch (role) {
    case PortPlanRole::encoder: return {step_ui::kBlue100, step_ui::kBlue900, kIconUpload};
    case PortPlanRole::decoder: return {step_ui::kTeal100, step_ui::kTeal900, kIconDownload};
    case PortPlanRole::skip: break;
  }
  return {step_ui::kGrey200, step_ui::kGrey700, kIconRemove};
}

QWidget* planLegendEntry(const QColor& colour, const QString& label, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* dot = new QFrame(box);
  dot->setFixedSize(kPlanLegendDot, kPlanLegendDot);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name()));
  row->addWidget(dot, 0, Qt::AlignVCenter);
  auto* text = new QLabel(label, box);
  text->setFont(theme::font(theme::kLabelSmall));
  row->addWidget(text);
  return box;
}

QString planRoleName(PortPlanRole role) { return enumName(role); }

}  // namespace port_plan_step_detail

using namespace port_plan_step_detail;

int PortPlanStep::headerHeight(QSize window, bool compact) {
  if (window.width() < 360) return 148;
  if (!compact && window.width() >= 420) return 96;
  return 128;
}

PortPlanStep::PortPlanStep(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid can always be scrolled under the pinned toolbar.
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  outer->addWidget(m_scroll);
  m_content = new QWidget(m_scroll);
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(10);

  m_strip = setup_cards::makeJobSummaryStrip(controller->job, m_content);
  column->addWidget(m_strip);
  column->addWidget(step_ui::mutedText(step_ui::stepUiText(kNote), m_content));
  m_missing = new QLabel(m_content);
  m_missing->setWordWrap(true);
  m_missing->setFont(theme::font(theme::kBodySmall));
  m_missing->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  column->addWidget(m_missing);
  // The toolbar's place in the list; the toolbar itself floats over it and
  // stays at the top once the list scrolls past it.
  m_headerSlot = new QWidget(m_content);
  column->addWidget(m_headerSlot);

  m_grid = new QWidget(m_content);
  m_gridLayout = new PortGridLayout(m_grid);
  column->addWidget(m_grid);
  m_hint = new QLabel(m_content);
  m_hint->setWordWrap(true);
  m_hint->setFont(theme::font(theme::kLabelSmall));
  m_hint->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_hint);
  column->addStretch(1);
  m_scroll->setWidget(m_content);

  m_toolbar = new QFrame(m_scroll->viewport());
  m_toolbar->setObjectName(QStringLiteral("portPlanToolbar"));
  // Elevation 1: a lifted surface with a faint edge.
  m_toolbar->setStyleSheet(QStringLiteral("#portPlanToolbar { background: %1; border: 1px solid %2; border-radius: 12px; }")
                               .arg(theme::kPrimaryContainer.name(), theme::cssColour(theme::kFaintLine)));
  auto* bar = new QVBoxLayout(m_toolbar);
  bar->setContentsMargins(10, 8, 10, 8);
  bar->setSpacing(6);
  bar->addStretch(1);
  auto* legendBox = new QWidget(m_toolbar);
  auto* legend = new ChipFlowLayout(legendBox);
  legend->setContentsMargins(0, 0, 0, 0);
  legend->setSpacings(10, 4);
  legend->addWidget(planLegendEntry(step_ui::kGrey400, step_ui::stepUiText(kLegendSkip), legendBox));
  legend->addWidget(planLegendEntry(step_ui::kBlue600, step_ui::stepUiText(kLegendEnc), legendBox));
  legend->addWidget(planLegendEntry(step_ui::kTeal600, step_ui::stepUiText(kLegendDec), legendBox));
  legend->addWidget(planLegendEntry(step_ui::kAmber700, step_ui::stepUiText(kLegendUplink), legendBox));
  m_counts = new QLabel(legendBox);
  m_counts->setFont(theme::font(theme::kLabelSmall, true));
  legend->addWidget(m_counts);
  bar->addWidget(legendBox);
  auto* buttonBox = new QWidget(m_toolbar);
  auto* buttons = new ChipFlowLayout(buttonBox);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacings(6, 6);
  m_allEncoders = step_ui::tonalButton(QString(), buttonBox);
  m_allDecoders = step_ui::tonalButton(QString(), buttonBox);
  m_clear = step_ui::outlinedButton(QString(), buttonBox);
  m_range = step_ui::outlinedButton(QString(), buttonBox);
  for (QPushButton* b : {m_allEncoders, m_allDecoders, m_clear, m_range}) buttons->addWidget(b);
  bar->addWidget(buttonBox);
  bar->addStretch(1);
  connect(m_allEncoders, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("setAllPortRoles(encoder)"), [this] { m_controller->setAllPortRoles(PortPlanRole::encoder); });
  });
  connect(m_allDecoders, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("setAllPortRoles(decoder)"), [this] { m_controller->setAllPortRoles(PortPlanRole::decoder); });
  });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    call(step_ui::stepUiText("clearAllNonCriticalPorts()"), [this] { m_controller->clearAllNonCriticalPorts(); });
  });
  connect(m_range, &QPushButton::clicked, this, [this] { showRangeDialog(); });
  applyToolbarForm();
  m_toolbar->raise();

  m_content->installEventFilter(this);
  m_headerSlot->installEventFilter(this);
  m_scroll->viewport()->installEventFilter(this);
  new step_ui::WindowSizeFollower(this, [this](QSize window) { applyWindowSize(window); });
  connect(controller, &AvBulkProvisionController::changed, this, [this] { scheduleRefresh(); });
  refresh();
}

void PortPlanStep::applyWindowSize(QSize window) {
  m_window = window;
  m_compact = step_ui::useCompactChrome(window);
  m_gridLayout->setGrid(step_ui::portGridColumns(window.width()), step_ui::portGridSpacing(m_compact), step_ui::portCellAspect(m_compact));
  for (PortGridCell* c : m_cells) c->setCompact(m_compact);
  applyToolbarForm();
  placeToolbar();
}

void PortPlanStep::applyToolbarForm() {
  // Compact: icon buttons that name themselves in tooltips.
  struct Form {
    QPushButton* button;
    const char* full;
    const char* tip;
    ushort icon;
  };
  const Form forms[] = {{m_allEncoders, kAllEncoders, kAllEncoders, kIconUpload},
                        {m_allDecoders, kAllDecoders, kAllDecoders, kIconDownload},
                        {m_clear, kClear, kClearAll, kIconClearAll},
                        {m_range, kRange, kPortRange, kIconLinearScale}};
  for (const Form& f : forms) {
    const bool labelledIcon = f.button == m_allEncoders || f.button == m_allDecoders;
    f.button->setText(m_compact ? QString() : step_ui::stepUiText(f.full));
    f.button->setToolTip(m_compact ? step_ui::stepUiText(f.tip) : QString());
    f.button->setAccessibleName(m_compact ? step_ui::stepUiText(f.tip) : step_ui::stepUiText(f.full));
    f.button->setIcon(m_compact || labelledIcon ? step_ui::glyph(f.icon, theme::kOnSurface, 18) : QIcon());
    if (!f.button->property("baseStyle").isValid()) f.button->setProperty("baseStyle", f.button->styleSheet());
    const QString base = f.button->property("baseStyle").toString();
    f.button->setStyleSheet(m_compact ? base + QStringLiteral(" QPushButton { padding: 0px; border-radius: %1px; }")
                                                   .arg(kPlanIconButton / 2)
                                      : base);
    if (m_compact) {
      f.button->setFixedSize(kPlanIconButton, kPlanIconButton);
    } else {
      f.button->setMinimumSize(0, 0);
      f.button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
}

bool PortPlanStep::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::Move || t == QEvent::Resize) placeToolbar();
  return QWidget::eventFilter(watched, event);
}

void PortPlanStep::placeToolbar() {
  QWidget* viewport = m_scroll->viewport();
  const int width = m_headerSlot->width();
  // The whole surface: its frame around the layout too, or the wrapped
  // button row's bottom edge is cut off.
  const int needed = m_toolbar->hasHeightForWidth() ? m_toolbar->heightForWidth(width) : m_toolbar->sizeHint().height();
  // The stated height unless the wrapped rows need more.
  const int height = std::max(headerHeight(m_window, m_compact), needed);
  if (m_headerSlot->height() != height) m_headerSlot->setFixedHeight(height);
  const QPoint at = m_headerSlot->mapTo(viewport, QPoint(0, 0));
  m_toolbar->setGeometry(at.x(), std::max(0, at.y()), width, height);
}

void PortPlanStep::scheduleRefresh() { m_turn.schedule(); }

void PortPlanStep::call(const QString& text, const std::function<void()>& operation) {
  if (!m_controller) return;
  emit operationCalled(text);
  step_ui::guarded(text, operation);
  scheduleRefresh();
}

void PortPlanStep::refresh() {
  if (!m_controller) return;
  const ProvisionJob& job = m_controller->job;
  const bool switchMode = job.portIsolationMode == PortIsolationMode::switchAutomated;
  setup_cards::updateJobSummaryStrip(m_strip, job);

  int encoders = 0;
  int decoders = 0;
  for (const PortPlanEntry& e : port_plan::activePortPlanEntries(job.portPlan)) {
    if (e.role == PortPlanRole::encoder) ++encoders;
    if (e.role == PortPlanRole::decoder) ++decoders;
  }
  m_counts->setText(QString::number(encoders) + step_ui::stepUiText(" enc \u00b7 ") + QString::number(decoders) + step_ui::stepUiText(" dec"));
  m_hint->setText(step_ui::stepUiText(kHint) + (switchMode ? step_ui::stepUiText(kHintLocked) : QString()));

  QStringList missing;
  QList<int> ports;
  for (const PortPlanEntry& e : job.portPlan) {
    ports.append(e.port);
    if (e.port < 1 || e.port > job.portCount) missing << QString::number(e.port);
  }
  m_missing->setVisible(!missing.isEmpty());
  m_missing->setText(step_ui::stepUiText(kMissingPorts) + missing.join(step_ui::stepUiText(", ")));

  if (ports != m_cellPorts) {
    for (PortGridCell* c : m_cells) {
      m_gridLayout->removeWidget(c);
      c->hide();
      c->deleteLater();
    }
    m_cells.clear();
    m_cellPorts = ports;
    for (int port : ports) {
      auto* cell = new PortGridCell(port, m_grid);
      cell->setCompact(m_compact);
      m_gridLayout->addWidget(cell);
      m_cells.append(cell);
    }
  }
  m_locked.clear();
  for (qsizetype i = 0; i < m_cells.size(); ++i) {
    const PortPlanEntry& e = job.portPlan[i];
    const bool locked = switchMode && job.criticalPorts.contains(e.port);
    m_locked.append(locked);
    PortGridCell* cell = m_cells[i];
    cell->setLook(planLook(e.role, locked));
    cell->setLabel(e.installerLabel.value_or(QString()));
    cell->setAccessibleDescription(locked ? step_ui::stepUiText("locked") : planRoleName(e.role));
    const int port = e.port;
    if (locked) {
      cell->setTapAction({});
      cell->setLongPressAction({});
    } else {
      cell->setTapAction([this, port] {
        call(step_ui::stepUiText("cyclePortRole(") + QString::number(port) + step_ui::stepUiText(")"), [this, port] { m_controller->cyclePortRole(port); });
      });
      cell->setLongPressAction([this, port] { editInstallerLabel(port); });
    }
  }
  placeToolbar();
}

void PortPlanStep::editInstallerLabel(int port) {
  if (!m_controller) return;
  const ProvisionJob& job = m_controller->job;
  const auto it = std::find_if(job.portPlan.begin(), job.portPlan.end(),
                               [port](const PortPlanEntry& e) { return e.port == port; });
  if (it == job.portPlan.end()) return;
  if (m_labelDialog) m_labelDialog->close();
  auto* dialog = new PortPlanLabelDialog(port, it->installerLabel.value_or(QString()), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_labelDialog = dialog;
  connect(dialog, &QDialog::accepted, this, [this, dialog, port] {
    const QString text = dialog->field()->text();
    call(step_ui::stepUiText("setPortInstallerLabel(") + QString::number(port) + step_ui::stepUiText(", ") + text + step_ui::stepUiText(")"),
         [this, port, text] { m_controller->setPortInstallerLabel(port, text); });
  });
  dialog->open();
}

void PortPlanStep::showRangeDialog() {
  if (!m_controller) return;
  if (m_rangeDialog) m_rangeDialog->close();
  auto* dialog = new PortPlanRangeDialog(m_controller->job.portCount, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_rangeDialog = dialog;
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const PortPlanRangeRequest r = dialog->request();
    call(step_ui::stepUiText("setPortRangeRole(") + QString::number(r.from) + step_ui::stepUiText(", ") + QString::number(r.to) + step_ui::stepUiText(", ") +
             planRoleName(r.role) + step_ui::stepUiText(")"),
         [this, r] { m_controller->setPortRangeRole(r.from, r.to, r.role); });
  });
  dialog->open();
}

QString PortPlanStep::countsText() const { return m_counts->text(); }
QString PortPlanStep::hintText() const { return m_hint->text(); }
QString PortPlanStep::missingPortsText() const { return m_missing->isHidden() ? QString() : m_missing->text(); }

PortGridCell* PortPlanStep::cell(int port) const {
  const qsizetype i = m_cellPorts.indexOf(port);
  return i < 0 ? nullptr : m_cells[i];
}

bool PortPlanStep::cellLocked(int port) const {
  const qsizetype i = m_cellPorts.indexOf(port);
  return i >= 0 && m_locked.value(i, false);
}

int PortPlanStep::columns() const { return m_gridLayout->columns(); }

PortPlanLabelDialog* PortPlanStep::labelDialog() const { return m_labelDialog; }

PortPlanRangeDialog* PortPlanStep::rangeDialog() const { return m_rangeDialog; }

}  // namespace brelo::avbp
