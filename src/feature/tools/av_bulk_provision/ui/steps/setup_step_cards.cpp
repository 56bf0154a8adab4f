#include "feature/tools/av_bulk_provision/ui/steps/setup_step_cards.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp::setup_cards {

namespace setup_cards_detail {

// The pools of the job as two start-end rows with their validation.
class PoolCard : public QFrame {
 public:
  PoolCard(AvBulkProvisionController& controller, QWidget* parent) : QFrame(parent), m_controller(&controller) {
    setObjectName(QStringLiteral("setupPoolCard"));
    setStyleSheet(QStringLiteral("#setupPoolCard { border: 1px solid %1; border-radius: 12px; }").arg(step_ui::muted(0.15)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* title = new QLabel(step_ui::stepUiText("Target IP ranges"), this);
    title->setFont(theme::font(theme::kTitleSmall, true));
    column->addWidget(title);
    column->addWidget(step_ui::mutedText(step_ui::stepUiText("Assigned static IPs are taken from these ranges in order."), this));
    const IpPoolConfig& pools = controller.job.ipPools;
    addRow(column, step_ui::stepUiText("Encoders"), pools.encoderStart, pools.encoderEnd, &m_encStart, &m_encEnd);
    addRow(column, step_ui::stepUiText("Decoders"), pools.decoderStart, pools.decoderEnd, &m_decStart, &m_decEnd);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setFont(theme::font(theme::kBodySmall));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
    column->addWidget(m_error);
    auto* reset = step_ui::textButton(step_ui::stepUiText("Reset to product defaults"), this);
    column->addWidget(reset, 0, Qt::AlignRight);
    connect(reset, &QPushButton::clicked, this, [this] {
      if (m_controller) step_ui::guarded(step_ui::stepUiText("Reset IP pools"), [this] { m_controller->resetIpPoolsToDefaults(); });
    });
    connectEdit(m_encStart, [](const IpPoolConfig& p, const QString& t) { return p.copyWith(t); });
    connectEdit(m_encEnd, [](const IpPoolConfig& p, const QString& t) { return p.copyWith(std::nullopt, t); });
    connectEdit(m_decStart,
                [](const IpPoolConfig& p, const QString& t) { return p.copyWith(std::nullopt, std::nullopt, t); });
    connectEdit(m_decEnd, [](const IpPoolConfig& p, const QString& t) {
      return p.copyWith(std::nullopt, std::nullopt, std::nullopt, t);
    });
    refresh();
  }

  void refresh() {
    if (!m_controller) return;
    const IpPoolConfig& pools = m_controller->job.ipPools;
    follow(m_encStart, pools.encoderStart);
    follow(m_encEnd, pools.encoderEnd);
    follow(m_decStart, pools.decoderStart);
    follow(m_decEnd, pools.decoderEnd);
    const auto error = pools.validate();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
  }

 private:
  void addRow(QVBoxLayout* column, const QString& label, const QString& start, const QString& end, QLineEdit** s,
              QLineEdit** e) {
    auto* caption = new QLabel(label, this);
    caption->setFont(theme::font(theme::kLabelLarge, true));
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    *s = new QLineEdit(start, this);
    *e = new QLineEdit(end, this);
    for (QLineEdit* f : {*s, *e}) {
      f->setFont(theme::font(theme::kBodySmall));
      f->setMinimumWidth(1);
      f->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 6px 8px; }")
                           .arg(step_ui::muted(0.5)));
      f->setProperty("given", f->text());
    }
    (*s)->setAccessibleName(label + step_ui::stepUiText(" Start"));
    (*e)->setAccessibleName(label + step_ui::stepUiText(" End"));
    row->addWidget(*s, 1);
    row->addWidget(new QLabel(step_ui::stepUiText("\u2013"), this));
    row->addWidget(*e, 1);
    column->addLayout(row);
  }

  void connectEdit(QLineEdit* field, IpPoolConfig (*replace)(const IpPoolConfig&, const QString&)) {
    connect(field, &QLineEdit::textEdited, this, [this, replace](const QString& text) {
      if (!m_controller) return;
      const IpPoolConfig next = replace(m_controller->job.ipPools, text.trimmed());
      step_ui::guarded(step_ui::stepUiText("Edit IP pools"), [this, next] { m_controller->setIpPools(next); });
    });
  }

  static void follow(QLineEdit* field, const QString& value) {
    if (field->property("given").toString() == value) return;
    field->setProperty("given", value);
    if (field->text() == value) return;
    field->setText(value);
    field->setCursorPosition(int(value.size()));
  }

  QPointer<AvBulkProvisionController> m_controller;
  QLineEdit* m_encStart = nullptr;
  QLineEdit* m_encEnd = nullptr;
  QLineEdit* m_decStart = nullptr;
  QLineEdit* m_decEnd = nullptr;
  QLabel* m_error = nullptr;
};

// The cabling guide's before-run heading.
class GuideCard : public QFrame {
 public:
  explicit GuideCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("setupGuideCard"));
    setStyleSheet(QStringLiteral("#setupGuideCard { border: 1px solid %1; border-radius: 12px; }").arg(step_ui::muted(0.15)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* title = new QLabel(step_ui::stepUiText("Before you start"), this);
    title->setFont(theme::font(theme::kTitleSmall, true));
    column->addWidget(title);
  }
};

int summaryActiveCount(const ProvisionJob& job, PortPlanRole role) {
  int n = 0;
  for (const PortPlanEntry& e : port_plan::activePortPlanEntries(job.portPlan))
    if (e.role == role) ++n;
  return n;
}

int summaryDoneCount(const ProvisionJob& job, DeviceRole role) {
  int n = 0;
  for (const DeviceRegistryEntry& e : job.registry)
    if (e.role == role &&
        (e.status == ProvisioningStatus::provisioned || e.status == ProvisioningStatus::verified))
      ++n;
  return n;
}

QString summaryStripText(const ProvisionJob& job) {
  QStringList parts;
  if (!job.switchIp.trimmed().isEmpty()) parts << job.switchIp.trimmed();
  parts << job.switchLabel() << job.endpointFamilyLabel();
  const bool adHoc = PortIsolation::usesAdHocManualProvisioning(job);
  const int e = adHoc ? summaryDoneCount(job, DeviceRole::encoder) : summaryActiveCount(job, PortPlanRole::encoder);
  const int d = adHoc ? summaryDoneCount(job, DeviceRole::decoder) : summaryActiveCount(job, PortPlanRole::decoder);
  parts << QString::number(e) + step_ui::stepUiText(" enc \u00b7 ") + QString::number(d) + step_ui::stepUiText(" dec");
  parts << (job.dryRun ? step_ui::stepUiText("Preview") : step_ui::stepUiText("Live"));
  if (!job.fastMode) parts << step_ui::stepUiText("Strict");
  return parts.join(step_ui::stepUiText(" \u00b7 "));
}

class StripCard : public QLabel {
 public:
  StripCard(const ProvisionJob& job, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("setupJobStrip"));
    setWordWrap(true);
    setFont(theme::font(theme::kBodySmall));
    setStyleSheet(QStringLiteral("#setupJobStrip { background: %1; border-radius: 8px; padding: 6px 10px; }")
                      .arg(theme::withOpacity(theme::kPrimary, 0.18).name(QColor::HexArgb)));
    setJob(job);
  }
  void setJob(const ProvisionJob& job) { setText(summaryStripText(job)); }
};

class SummaryCard : public QFrame {
 public:
  SummaryCard(const ProvisionJob& job, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("setupJobSummary"));
    setStyleSheet(QStringLiteral("#setupJobSummary { background: %1; border-radius: 12px; }")
                      .arg(theme::withOpacity(theme::kPrimary, 0.14).name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(step_ui::stepUiText("Job summary"), this);
    title->setFont(theme::font(theme::kTitleSmall, true));
    title->setWordWrap(true);
    header->addWidget(title, 1);
    m_mode = new QLabel(this);
    m_mode->setFont(theme::font(theme::kLabelSmall, true));
    m_mode->setWordWrap(true);
    m_mode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(m_mode);
    column->addLayout(header);
    m_chips = new QWidget(this);
    m_flow = new ChipFlowLayout(m_chips);
    m_flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chips);
    setJob(job);
  }

  void setJob(const ProvisionJob& job) {
    QStringList modes;
    if (!job.fastMode) modes << step_ui::stepUiText("Strict");
    modes << (job.dryRun ? step_ui::stepUiText("Preview mode") : step_ui::stepUiText("Live run"));
    m_mode->setText(modes.join(step_ui::stepUiText(" \u00b7 ")));
    while (QLayoutItem* item = m_flow->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    QStringList chips;
    if (job.switchModel) chips << job.switchLabel();
    chips << job.endpointFamilyLabel();
    if (!job.switchIp.trimmed().isEmpty()) chips << job.switchIp.trimmed();
    for (const QString& text : chips) {
      auto* chip = new QLabel(text, m_chips);
      chip->setFont(theme::font(theme::kLabelSmall));
      chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; padding: 2px 8px; }")
                              .arg(step_ui::muted(0.3)));
      m_flow->addWidget(chip);
    }
  }

 private:
  QLabel* m_mode;
  QWidget* m_chips;
  ChipFlowLayout* m_flow;
};

}  // namespace setup_cards_detail

using namespace setup_cards_detail;

QWidget* makePoolCard(AvBulkProvisionController& controller, QWidget* parent) {
  return new PoolCard(controller, parent);
}

void updatePoolCard(QWidget* card, AvBulkProvisionController&) {
  if (auto* c = dynamic_cast<PoolCard*>(card)) c->refresh();
}

QWidget* makeGuideCard(const ProvisionJob&, QWidget* parent) { return new GuideCard(parent); }

void updateGuideCard(QWidget*, const ProvisionJob&) {}

// What the summary card shows of a job: it is built again when that changes.
QString summaryKey(const ProvisionJob& job) {
  return QStringList{job.switchModel ? enumName(*job.switchModel) : QString(), job.switchIp,
                     enumName(job.endpointProductLine), job.dryRun ? step_ui::stepUiText("1") : step_ui::stepUiText("0"), job.fastMode ? step_ui::stepUiText("1") : step_ui::stepUiText("0")}
      .join(QLatin1Char('|'));
}

QWidget* makeJobSummaryCard(const ProvisionJob& job, QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* column = new QVBoxLayout(slot);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new SummaryCard(job, slot));
  slot->setProperty("summaryKey", summaryKey(job));
  return slot;
}

void updateJobSummaryCard(QWidget* card, const ProvisionJob& job) {
  const QString key = summaryKey(job);
  if (card->property("summaryKey").toString() == key) return;
  card->setProperty("summaryKey", key);
  QLayout* column = card->layout();
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  column->addWidget(new SummaryCard(job, card));
}

QWidget* makeJobSummaryStrip(const ProvisionJob& job, QWidget* parent) { return new StripCard(job, parent); }

void updateJobSummaryStrip(QWidget* card, const ProvisionJob& job) {
  if (auto* c = dynamic_cast<StripCard*>(card)) c->setJob(job);
}

}  // namespace brelo::avbp::setup_cards
