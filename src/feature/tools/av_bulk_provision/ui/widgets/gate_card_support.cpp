#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <QDebug>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "widgets/turn_refresh.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {


namespace gate_support_detail {
using namespace gate_card_text;
}  // namespace gate_support_detail

QString isolationStatusLabel(PortIsolationUiStatus status) {
  using namespace gate_support_detail;
  switch (status) {
    case PortIsolationUiStatus::isolated:
      return provisionText(kIsolated);
    case PortIsolationUiStatus::open:
      return provisionText(kOpen);
    case PortIsolationUiStatus::busy:
      return provisionText(kBusy);
    case PortIsolationUiStatus::error:
      return provisionText(kError);
    case PortIsolationUiStatus::unknown:
      break;
  }
  return provisionText(kUnknown);
}

QString ledgerStatusLabel(PortLedgerStatus status) {
  using namespace gate_support_detail;
  switch (status) {
    case PortLedgerStatus::seen:
      return provisionText(kSeen);
    case PortLedgerStatus::skipped:
      return provisionText(kSkipped);
    case PortLedgerStatus::provisioned:
      return provisionText(kProvisioned);
    case PortLedgerStatus::verified:
      return provisionText(kVerified);
    case PortLedgerStatus::failed:
      return provisionText(kFailed);
  }
  return provisionText(kSeen);
}

QString roleLabel(DeviceRole role) {
  using namespace gate_support_detail;
  return role == DeviceRole::encoder ? provisionText(kEncoder) : provisionText(kDecoder);
}

QString deviceRoleOr(std::optional<DeviceRole> role, const QString& fallback) {
  using namespace gate_support_detail;
  return role ? roleLabel(*role) : fallback;
}

QString shortTimestamp(const QDateTime& time) {
  using namespace gate_support_detail;
  return time.toLocalTime().toString(QStringLiteral("MM/dd HH:mm"));
}

namespace gate_rules {

QList<PortPlanEntry> runPorts(const ProvisionJob& job) { return PortProvisionScript(job).portsForRun(); }

bool atEitherGate(const AvBulkProvisionController& c) { return c.awaitingFactoryDetect || c.awaitingPortContinue; }

}  // namespace gate_rules

namespace card_support {

void refreshOnChange(AvBulkProvisionController* controller, QWidget* owner, std::function<void()> refresh) {
  if (!controller) return;
  auto turn = std::make_shared<TurnRefresh>(owner, std::move(refresh));
  QObject::connect(controller, &AvBulkProvisionController::changed, owner, [turn] { turn->schedule(); });
}

void runGuarded(const QString& what, const std::function<void()>& action) {
  if (!action) return;
  try {
    action();
  } catch (const std::exception& e) {
    qWarning().noquote() << detachedFailureLine(what, QString::fromUtf8(e.what()));
  } catch (...) {
    qWarning().noquote() << detachedFailureLine(what, QStringLiteral("unknown error"));
  }
}

QFont monospace(int points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(theme::points(points));
  return f;
}

QString glyph(ushort code) { return QString(QChar(code)); }

QLabel* glyphLabel(ushort code, int pixelSize, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(glyph(code), parent);
  l->setFont(iconFont(pixelSize));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
  return l;
}

QString buttonText(const QString& text) {
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The theme's outlined and tonal looks (the property rules of the
// application's style sheet), applied to a button that may already be shown.
static void themeLook(QPushButton* button, const char* look) {
  button->setProperty("outlined", qstrcmp(look, "outlined") == 0);
  button->setProperty("tonal", qstrcmp(look, "tonal") == 0);
  button->setStyleSheet(QString());
  button->style()->unpolish(button);
  button->style()->polish(button);
}

void styleOutlined(QPushButton* button) { themeLook(button, "outlined"); }

void styleTonal(QPushButton* button) { themeLook(button, "tonal"); }

QString tintRule(const QString& objectName, const QColor& fill, const QColor& border, int radius) {
  return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
      .arg(objectName, fill.name(QColor::HexArgb), border.name(QColor::HexArgb))
      .arg(radius);
}

}  // namespace card_support

// ---- chip ----

GateChip::GateChip(QWidget* parent) : QLabel(parent) {
  using namespace gate_support_detail;
  setObjectName(QStringLiteral("gateChip"));
  setFont(theme::font(theme::kLabelMedium));
  setAlignment(Qt::AlignCenter);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  restyle();
}

void GateChip::setMarked(bool marked) {
  using namespace gate_support_detail;
  if (m_marked == marked) return;
  m_marked = marked;
  restyle();
}

void GateChip::restyle() {
  using namespace gate_support_detail;
  const QColor border = m_marked ? theme::kPrimary : theme::withOpacity(theme::kOnSurface, 0.3);
  setStyleSheet(QStringLiteral("#gateChip { border: 1px solid %1; border-radius: 10px; padding: 2px 8px; }")
                    .arg(border.name(QColor::HexArgb)));
}

// ---- address links ----

IpLinkSlot::IpLinkSlot(QWidget* parent) : QWidget(parent) {
  using namespace gate_support_detail;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
}

namespace gate_support_detail {
using namespace gate_card_text;
QString styleKey(const AvIpLinkStyle& style) {
  return (style.font ? style.font->toString() : QString()) + QLatin1Char('|') +
         (style.colour ? style.colour->name(QColor::HexArgb) : QString()) + QLatin1Char('|') +
         (style.linkColour ? style.linkColour->name(QColor::HexArgb) : QString());
}

QLabel* plainPiece(const QString& text, const AvIpLinkStyle& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font.value_or(theme::font(theme::kBodySmall)));
  if (style.colour) label->setStyleSheet(QStringLiteral("color: %1;").arg(style.colour->name(QColor::HexArgb)));
  return label;
}
}  // namespace gate_support_detail

void IpLinkSlot::setLinkText(const QString& text, const AvIpLinkStyle& style) {
  using namespace gate_support_detail;
  const QString key = QStringLiteral("t|") + text + QLatin1Char('|') + styleKey(style);
  if (key == m_key) return;
  m_key = key;
  m_text = text;
  replace(new AvIpLinkText(text, style, this));
}

void IpLinkSlot::setLink(const QString& prefix, const QString& ip, const QString& suffix, const AvIpLinkStyle& style,
                         int iconSize) {
  using namespace gate_support_detail;
  const QString key =
      QStringLiteral("l|%1|%2|%3|%4|").arg(prefix, ip, suffix, QString::number(iconSize)) + styleKey(style);
  if (key == m_key) return;
  m_key = key;
  m_text = prefix + ip + suffix;
  auto* content = new QWidget(this);
  auto* flow = new ChipFlowLayout(content);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacings(0, 0);
  if (!prefix.isEmpty()) flow->addWidget(plainPiece(prefix, style, content));
  flow->addWidget(new AvIpLink(ip, style, true, iconSize, content));
  if (!suffix.isEmpty()) flow->addWidget(plainPiece(suffix, style, content));
  replace(content);
}

QList<AvIpLink*> IpLinkSlot::links() const {
  using namespace gate_support_detail;
  QList<AvIpLink*> out;
  if (!m_content) return out;
  for (AvIpLink* link : m_content->findChildren<AvIpLink*>())
    if (link->isLink()) out << link;
  return out;
}

void IpLinkSlot::replace(QWidget* content) {
  using namespace gate_support_detail;
  if (m_content) {
    m_content->hide();
    m_content->deleteLater();
  }
  m_content = content;
  layout()->addWidget(content);
}

// ---- port record ----

PortRecordStrip::PortRecordStrip(QWidget* parent) : QWidget(parent) {
  using namespace gate_support_detail;
  setObjectName(QStringLiteral("portRecordStrip"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  m_icon = new QLabel(this);
  m_icon->setFont(iconFont(18));
  row->addWidget(m_icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new QLabel(provisionText(kPortRecord), this);
  title->setFont(theme::font(theme::kLabelLarge, true));
  texts->addWidget(title);
  m_summary = new QLabel(this);
  m_summary->setFont(theme::font(theme::kBodySmall));
  m_summary->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  m_summary->setWordWrap(true);
  texts->addWidget(m_summary);
  row->addLayout(texts, 1);
  m_header = new QToolButton(this);
  m_header->setObjectName(QStringLiteral("portRecordToggle"));
  m_header->setAutoRaise(true);
  m_header->setFont(iconFont(20));
  m_header->setAccessibleName(provisionText(kPortRecord));
  connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
  row->addWidget(m_header, 0, Qt::AlignTop);
  column->addLayout(row);

  m_body = new QWidget(this);
  auto* lines = new QVBoxLayout(m_body);
  lines->setContentsMargins(26, 0, 0, 0);
  lines->setSpacing(2);
  m_empty = new QLabel(provisionText(kNoRecordExpanded), m_body);
  m_empty->setWordWrap(true);
  lines->addWidget(m_empty);
  for (int i = 0; i < 5; ++i) {
    auto* line = new IpLinkSlot(m_body);
    lines->addWidget(line);
    m_lines.append(line);
  }
  column->addWidget(m_body);
  m_body->setVisible(false);
  sync();
}

QString PortRecordStrip::collapsedSummary(const PortLedgerEntry* entry, std::optional<bool> reachable) {
  using namespace gate_support_detail;
  if (!entry) return provisionText(kNoRecord);
  QStringList parts;
  parts << (reachable == true ? provisionText(kReachable) : provisionText(kLastSeen));
  parts << ledgerStatusLabel(entry->status);
  // The address the unit should answer at: the one given, else the factory one.
  if (const std::optional<QString> ip = entry->expectedIp()) parts << *ip;
  return parts.join(provisionText(kJoin));
}

QStringList PortRecordStrip::ledgerSnapshot(const PortLedgerEntry& entry, std::optional<bool> reachable) {
  using namespace gate_support_detail;
  const bool live = reachable == true;
  QStringList lines;
  lines << (live ? provisionText(kConfirmedReachable) : provisionText(kLastSeen));
  lines << provisionText(kStatusPrefix) + ledgerStatusLabel(entry.status);
  if (const std::optional<QString> ip = entry.expectedIp())
    lines << (live ? provisionText(kAtPrefix) : provisionText(kExpectedPrefix)) + *ip;
  if (entry.assignedMac && !entry.assignedMac->isEmpty())
    lines << provisionText(kMacPrefix) + *entry.assignedMac;
  else if (entry.factoryMac && !entry.factoryMac->isEmpty())
    lines << provisionText(kFactoryMacPrefix) + *entry.factoryMac;
  if (entry.seenAt) lines << provisionText(kSeenPrefix) + shortTimestamp(*entry.seenAt);
  return lines;
}

void PortRecordStrip::setRecord(const PortLedgerEntry* entry, std::optional<bool> reachable) {
  using namespace gate_support_detail;
  std::optional<PortLedgerEntry> next = entry ? std::optional<PortLedgerEntry>(*entry) : std::nullopt;
  if (next == m_entry && reachable == m_reachable && !m_summary->text().isEmpty()) return;
  m_entry = std::move(next);
  m_reachable = reachable;
  sync();
}

void PortRecordStrip::setExpanded(bool on) {
  using namespace gate_support_detail;
  m_expanded = on;
  sync();
}

QString PortRecordStrip::summary() const { return m_summary->text(); }

QStringList PortRecordStrip::snapshotLines() const {
  using namespace gate_support_detail;
  return m_entry ? ledgerSnapshot(*m_entry, m_reachable) : QStringList();
}

void PortRecordStrip::sync() {
  using namespace gate_support_detail;
  const bool live = m_reachable == true;
  m_icon->setText(card_support::glyph(live ? kIconCheckCircle : kIconHistory));
  m_icon->setStyleSheet(
      QStringLiteral("color: %1;").arg((live ? theme::kPrimary : theme::kSecondaryText).name(QColor::HexArgb)));
  m_summary->setText(collapsedSummary(m_entry ? &*m_entry : nullptr, m_reachable));
  m_header->setText(card_support::glyph(m_expanded ? kIconExpandLess : kIconExpandMore));
  m_body->setVisible(m_expanded);
  m_empty->setVisible(!m_entry);
  const QStringList lines = snapshotLines();
  const QString ip = m_entry ? m_entry->expectedIp().value_or(QString()) : QString();
  for (int i = 0; i < m_lines.size(); ++i) {
    IpLinkSlot* line = m_lines[i];
    const bool shown = i < lines.size();
    line->setVisible(shown);
    if (!shown) continue;
    // The status line stands out while the unit answers and fades otherwise.
    AvIpLinkStyle style;
    if (i == 1) {
      style.font = theme::font(theme::kBodySmall, live);
      if (!live) style.colour = theme::kSecondaryText;
    }
    const QString prefix = live ? provisionText(kAtPrefix) : provisionText(kExpectedPrefix);
    if (i == 2 && !ip.isEmpty() && lines[i] == prefix + ip)
      line->setLink(prefix, ip, QString(), style);
    else
      line->setLinkText(lines[i], style);
  }
}

}  // namespace brelo::avbp
