#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_config_card.h"

#include <cmath>
#include <exception>
#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/field_frame.h"
#include "widgets/scanner_form_fields.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace {

constexpr char kTitle[] = "Target IP ranges";
constexpr char kIntro[] = "Assigned static IPs are taken from these ranges in order.";
constexpr char kLocked[] = "Ranges are locked while a run or bench scan is active.";
constexpr char kEncoders[] = "Encoders";
constexpr char kDecoders[] = "Decoders";
constexpr char kStart[] = "Start";
constexpr char kEnd[] = "End";
constexpr char kPoolExhausted[] = "Pool exhausted";
constexpr char kPoolsSeparate[] = "Encoder and decoder pools are separate.";
constexpr char kReset[] = "Reset to product defaults";
const QString kDash = QString::fromUtf8("–");

void colour(QLabel* label, const QColor& c) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, c);
  label->setPalette(p);
}

QFont semiBold(int points) {
  QFont f = theme::font(points);
  f.setWeight(QFont::DemiBold);
  return f;
}

// A page action must never throw out of a slot: log it and say so on the card.
template <typename F>
void guarded(QLabel* failure, const F& action) {
  try {
    failure->hide();
    action();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("IP pool card: ") + QString::fromUtf8(e.what()));
    failure->setText(QString::fromUtf8(e.what()));
    failure->show();
  }
}

}  // namespace

RangeRow::RangeRow(const QString& label, const QString& start, const QString& end, TextHandler onStartChanged,
                   TextHandler onEndChanged, bool enabled, QWidget* parent)
    : QWidget(parent) {
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(theme::kSpacingSmall);
  m_grid->setVerticalSpacing(4);
  m_label = new QLabel(label, this);
  m_label->setFont(theme::font(theme::kLabelLarge, true));
  m_start = new QLineEdit(start);
  m_end = new QLineEdit(end);
  // The scanner's outlined fields, labelled "Start" and "End" above the
  // addresses, so the two tools' address fields look alike.
  m_startBox = ScannerFormFields::decoration(QString::fromLatin1(kStart)).wrap(m_start, this);
  m_endBox = ScannerFormFields::decoration(QString::fromLatin1(kEnd)).wrap(m_end, this);
  for (auto [field, word] : {std::pair{m_start, kStart}, std::pair{m_end, kEnd}}) {
    field->setPlaceholderText(QString::fromLatin1(word));
    field->setAccessibleName(label + QLatin1Char(' ') + QString::fromLatin1(word));
    field->setToolTip(QString::fromLatin1(word));
  }
  m_dash = new QLabel(kDash, this);
  // The dash stands at the middle of the fields' outlines, not of their
  // boxes, whose tops also hold the floating labels.
  m_dash->setAlignment(Qt::AlignCenter);
  if (auto* frame = qobject_cast<FieldFrame*>(m_startBox))
    m_dash->setContentsMargins(0, int(std::lround(frame->outlineRect().top())), 0, 0);
  // Stacked, the two fields stand 8 px apart (the grid's 4 px is the gap
  // under the label).
  m_stacked = new QVBoxLayout;
  m_stacked->setContentsMargins(0, 0, 0, 0);
  m_stacked->setSpacing(theme::kSpacingSmall);
  m_grid->addLayout(m_stacked, 2, 0, 1, 3);
  connect(m_start, &QLineEdit::textEdited, this, [cb = std::move(onStartChanged)](const QString& t) { cb(t); });
  connect(m_end, &QLineEdit::textEdited, this, [cb = std::move(onEndChanged)](const QString& t) { cb(t); });
  setFieldsEnabled(enabled);
  arrange(true);
  // A field narrower than its address opens on the address's start.
  m_start->setCursorPosition(0);
  m_end->setCursorPosition(0);
}

void RangeRow::arrange(bool sideBySide) {
  m_sideBySide = sideBySide;
  for (QWidget* w : {static_cast<QWidget*>(m_label), m_startBox, static_cast<QWidget*>(m_dash), m_endBox}) {
    m_grid->removeWidget(w);
    m_stacked->removeWidget(w);
  }
  m_grid->addWidget(m_label, 0, 0, 1, 3);
  if (sideBySide) {
    m_grid->addWidget(m_startBox, 1, 0);
    m_grid->addWidget(m_dash, 1, 1);
    m_grid->addWidget(m_endBox, 1, 2);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(2, 1);
    m_dash->show();
  } else {
    m_stacked->addWidget(m_startBox);
    m_stacked->addWidget(m_endBox);
    m_dash->hide();
  }
}

void RangeRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kSideBySideWidth;
  if (wide != m_sideBySide) arrange(wide);
}

void RangeRow::setBounds(const QString& start, const QString& end) {
  // A new address puts the caret at its end in the field being typed in;
  // a field without focus shows the address from its start.
  for (auto [field, text] : {std::pair{m_start, &start}, std::pair{m_end, &end}}) {
    if (field->text().trimmed() == *text) continue;
    field->setText(*text);
    if (!field->hasFocus()) field->setCursorPosition(0);
  }
}

void RangeRow::setFieldsEnabled(bool enabled) {
  m_start->setEnabled(enabled);
  m_end->setEnabled(enabled);
}

IpPoolConfigCard::IpPoolConfigCard(ProvisionJob job, ChangeHandler onChanged, std::function<void()> onReset,
                                   bool showNextIps, bool enabled, QWidget* parent)
    : QWidget(parent),
      m_job(std::move(job)),
      m_onChanged(std::move(onChanged)),
      m_onReset(std::move(onReset)),
      m_showNextIps(showNextIps),
      m_enabled(enabled) {
  const theme::ColorScheme& scheme = theme::colorScheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  m_title = addLine(column, false);
  m_title->setText(QString::fromLatin1(kTitle));
  m_title->setFont(semiBold(theme::kTitleMedium));
  m_intro = addLine(column);
  m_intro->setText(QString::fromLatin1(kIntro));
  m_locked = addLine(column);
  m_locked->setText(QString::fromLatin1(kLocked));
  colour(m_locked, theme::kSecondaryText);
  const IpPoolConfig& pools = m_job.ipPools;
  using Replace = std::function<IpPoolConfig(const IpPoolConfig&, const QString&)>;
  const auto editor = [this](Replace replace) {
    return [this, replace](const QString& text) { edit(replace, text); };
  };
  m_encoders = new RangeRow(
      QString::fromLatin1(kEncoders), pools.encoderStart, pools.encoderEnd,
      editor([](const IpPoolConfig& c, const QString& t) { return c.copyWith(t); }),
      editor([](const IpPoolConfig& c, const QString& t) { return c.copyWith(std::nullopt, t); }), enabled, this);
  column->addWidget(m_encoders);
  m_decoders = new RangeRow(
      QString::fromLatin1(kDecoders), pools.decoderStart, pools.decoderEnd,
      editor([](const IpPoolConfig& c, const QString& t) { return c.copyWith(std::nullopt, std::nullopt, t); }),
      editor([](const IpPoolConfig& c, const QString& t) {
        return c.copyWith(std::nullopt, std::nullopt, std::nullopt, t);
      }),
      enabled, this);
  column->addWidget(m_decoders);
  m_error = addLine(column);
  colour(m_error, scheme.error);
  m_issues = new QWidget(this);
  m_issuesLayout = new QVBoxLayout(m_issues);
  m_issuesLayout->setContentsMargins(0, 0, 0, 0);
  m_issuesLayout->setSpacing(4);
  column->addWidget(m_issues);
  m_used = addLine(column);
  m_next = addLine(column);
  m_next->setFont(semiBold(theme::kBodyMedium));
  colour(m_next, scheme.primary);
  m_separate = addLine(column);
  m_separate->setText(QString::fromLatin1(kPoolsSeparate));
  m_failure = addLine(column);
  colour(m_failure, scheme.error);
  m_failure->hide();
  auto* resetRow = new QHBoxLayout;
  resetRow->addStretch(1);
  m_reset = new QPushButton(QString::fromLatin1(kReset), this);
  m_reset->setFlat(true);
  // A text button that plainly greys out while the ranges are locked.
  m_reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }"
                                        "QPushButton:disabled { color: %2; }")
                             .arg(scheme.primary.name(), theme::kDisabledContent.name(QColor::HexArgb)));
  connect(m_reset, &QPushButton::clicked, this, [this] {
    if (m_onReset) guarded(m_failure, m_onReset);
  });
  resetRow->addWidget(m_reset);
  column->addLayout(resetRow);
  refresh();
}

QLabel* IpPoolConfigCard::addLine(QVBoxLayout* column, bool wrap) {
  auto* label = new QLabel(this);
  label->setWordWrap(wrap);
  label->setFont(theme::font(theme::kBodyMedium));
  column->addWidget(label);
  return label;
}

void IpPoolConfigCard::edit(const std::function<IpPoolConfig(const IpPoolConfig&, const QString&)>& replace,
                            const QString& text) {
  if (!m_onChanged) return;
  // Only the edited bound changes; the others stay as the job has them.
  const IpPoolConfig next = replace(m_job.ipPools, text.trimmed());
  guarded(m_failure, [&] { m_onChanged(next); });
}

void IpPoolConfigCard::setJob(ProvisionJob job) {
  m_job = std::move(job);
  refresh();
}

void IpPoolConfigCard::setCardEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  refresh();
}

void IpPoolConfigCard::refresh() {
  const IpPoolConfig& pools = m_job.ipPools;
  m_encoders->setBounds(pools.encoderStart, pools.encoderEnd);
  m_decoders->setBounds(pools.decoderStart, pools.decoderEnd);
  m_encoders->setFieldsEnabled(m_enabled);
  m_decoders->setFieldsEnabled(m_enabled);
  m_reset->setEnabled(m_enabled);
  m_locked->setVisible(!m_enabled);

  const std::optional<QString> error = pools.validate();
  m_error->setText(error.value_or(QString()));
  m_error->setVisible(error.has_value());

  QStringList issues;
  QString next;
  if (!error) {
    try {
      issues = IpPoolAllocator::planCapacityIssues(m_job);
      if (m_showNextIps) {
        const IpPoolAllocator allocator(m_job);
        next = QStringLiteral("Next encoder: ") + allocator.peekNextIp(DeviceRole::encoder) +
               QString::fromUtf8(" · Next decoder: ") + allocator.peekNextIp(DeviceRole::decoder);
      }
    } catch (const std::exception&) {
      // Either pool having no address left makes the whole line say so.
      next = QString::fromLatin1(kPoolExhausted);
    }
  }
  while (QLayoutItem* item = m_issuesLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const QString& issue : issues) {
    auto* line = new QLabel(issue, m_issues);
    line->setWordWrap(true);
    line->setFont(theme::font(theme::kBodyMedium));
    colour(line, theme::colorScheme().error);
    m_issuesLayout->addWidget(line);
  }
  m_issues->setVisible(!issues.isEmpty());

  int encoders = 0;
  int decoders = 0;
  for (const DeviceRegistryEntry& e : m_job.registry) (e.role == DeviceRole::encoder ? encoders : decoders)++;
  m_used->setText(QStringLiteral("Used: %1 encoder, %2 decoder").arg(encoders).arg(decoders));
  m_used->setVisible(encoders > 0 || decoders > 0);

  const bool showNext = m_showNextIps && !error;
  m_next->setText(next);
  m_next->setVisible(showNext);
  m_separate->setVisible(showNext);
}

QString IpPoolConfigCard::nextLine() const { return m_next->isVisibleTo(this) ? m_next->text() : QString(); }

QStringList IpPoolConfigCard::shownTexts() const {
  QStringList out;
  for (QLabel* label : findChildren<QLabel*>())
    if (label->isVisibleTo(this) && !label->text().isEmpty()) out << label->text();
  return out;
}

IpPoolConfigFromController::IpPoolConfigFromController(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QPointer<AvBulkProvisionController> guard(controller);
  m_card = new IpPoolConfigCard(
      controller->job,
      [guard](const IpPoolConfig& pools) {
        if (guard) guard->setIpPools(pools);
      },
      [guard] {
        if (guard) guard->resetIpPoolsToDefaults();
      },
      true, poolsEditable(*controller), this);
  column->addWidget(m_card);
  connect(controller, &AvBulkProvisionController::changed, this, &IpPoolConfigFromController::scheduleRefresh);
}

bool IpPoolConfigFromController::poolsEditable(const AvBulkProvisionController& controller) {
  return !controller.running && !controller.isBenchProvisioning() && !controller.benchAutoRunning &&
         !controller.poolSweepRunning;
}

void IpPoolConfigFromController::scheduleRefresh() { m_turn.schedule(); }

void IpPoolConfigFromController::refresh() {
  if (!m_controller) return;
  m_card->setJob(m_controller->job);
  m_card->setCardEnabled(poolsEditable(*m_controller));
}

}  // namespace brelo::avbp
