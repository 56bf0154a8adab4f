#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace rt = registry_text;

QString provisioningStatusLabel(ProvisioningStatus status) {
  switch (status) {
    case ProvisioningStatus::pending:
      return QString::fromUtf8(rt::kPending);
    case ProvisioningStatus::provisioning:
      return QString::fromUtf8(rt::kInProgress);
    case ProvisioningStatus::provisioned:
      return QString::fromUtf8(rt::kProvisioned);
    case ProvisioningStatus::verified:
      return QString::fromUtf8(rt::kVerified);
    case ProvisioningStatus::failed:
      return QString::fromUtf8(rt::kFailed);
    case ProvisioningStatus::reset:
      return QString::fromUtf8(rt::kReset);
    case ProvisioningStatus::skipped:
      return QString::fromUtf8(rt::kSkipped);
  }
  return QString::fromUtf8(rt::kPending);
}

QString deviceRoleLabel(DeviceRole role) {
  return QString::fromUtf8(role == DeviceRole::encoder ? rt::kEncoder : rt::kDecoder);
}

bool registryModelShowsVlan(EndpointModel model) {
  return model == EndpointModel::kx709 || model == EndpointModel::kx834;
}

QString registryEntryDetailTitle(const DeviceRegistryEntry& entry, bool adHoc) {
  return QString::fromUtf8(adHoc ? rt::kUnitTitle : rt::kPortTitle) + QString::number(entry.port);
}

QList<RegistryDetailRow> registryEntryDetailRows(const DeviceRegistryEntry& e) {
  const QString none = QString::fromUtf8(rt::kNone);
  auto address = [&none](const std::optional<QString>& ip) {
    const QString v = ip.value_or(none);
    return RegistryDetailRow{QString(), v, pipeline_address::isLaunchable(v)};
  };
  QList<RegistryDetailRow> rows;
  rows.append({QString::fromUtf8(rt::kModel), EndpointModelExt::dropdownLabel(e.endpointModel), false});
  rows.append({QString::fromUtf8(rt::kRole), deviceRoleLabel(e.role), false});
  rows.append({QString::fromUtf8(rt::kStatus), provisioningStatusLabel(e.status), false});
  RegistryDetailRow defaultIp = address(e.defaultIp);
  defaultIp.label = QString::fromUtf8(rt::kDefaultIp);
  rows.append(defaultIp);
  RegistryDetailRow assignedIp = address(e.assignedIp);
  assignedIp.label = QString::fromUtf8(rt::kAssignedIp);
  rows.append(assignedIp);
  rows.append({QString::fromUtf8(rt::kMac), e.assignedMac.value_or(e.defaultMac.value_or(none)), false});
  if (registryModelShowsVlan(e.endpointModel))
    rows.append({QString::fromUtf8(rt::kVlanAfter), QString::number(e.vlanAfter), false});
  if (e.encoderIndex) rows.append({QString::fromUtf8(rt::kEncoderNumber), QString::number(*e.encoderIndex), false});
  if (e.multicastGroup) rows.append({QString::fromUtf8(rt::kMulticast), QString::number(*e.multicastGroup), false});
  return rows;
}

RegistryEntryDetailSheet::RegistryEntryDetailSheet(QWidget* host, const DeviceRegistryEntry& entry, bool adHoc)
    : QWidget(host), m_rows(registryEntryDetailRows(entry)) {
  setObjectName(QStringLiteral("registryEntryDetailSheet"));
  setFocusPolicy(Qt::StrongFocus);
  EscapeLayer::attach(this, [this] { closeSheet(); });
  m_panel = new QWidget(this);
  m_panel->setObjectName(QStringLiteral("registryDetailPanel"));
  m_panel->setAttribute(Qt::WA_StyledBackground);
  m_panel->setStyleSheet(QStringLiteral("#registryDetailPanel { background: %1; border-top-left-radius: 16px; "
                                        "border-top-right-radius: 16px; }")
                             .arg(ps::kSurfaceContainerHighest.name()));
  auto* col = new QVBoxLayout(m_panel);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  auto* handle = new QWidget(m_panel);
  handle->setFixedSize(32, 4);
  handle->setAttribute(Qt::WA_StyledBackground);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme::cssColour(ps::kOutline)));
  col->addWidget(handle, 0, Qt::AlignHCenter);
  m_title = ps::textLabel(registryEntryDetailTitle(entry, adHoc), theme::kTitleLarge, theme::kOnSurface, m_panel);
  col->addWidget(m_title);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(theme::kSpacingSmall);
  grid->setVerticalSpacing(6);
  grid->setColumnMinimumWidth(0, kLabelColumn);
  grid->setColumnStretch(1, 1);
  QFont labelFont = theme::font(theme::kBodyMedium);
  labelFont.setWeight(QFont::Medium);
  const QFont valueFont = theme::font(theme::kBodyMedium);
  for (int i = 0; i < int(m_rows.size()); ++i) {
    const RegistryDetailRow& row = m_rows[i];
    auto* label = new QLabel(row.label, m_panel);
    label->setFont(labelFont);
    label->setFixedWidth(kLabelColumn);
    // Left-aligned: with a vertical flag alone the grid centres the fixed
    // label in its cell and squeezes the value to a narrow middle column.
    grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
    QWidget* value = nullptr;
    if (row.link) {
      // The primary colour, lightened where it would not read on the sheet.
      value = pipeline_address::ipLink(row.value, valueFont, true, kLinkIconSize, m_panel,
                                       theme::readableShade(theme::kPrimary, ps::kSurfaceContainerHighest));
    } else {
      auto* plain = new QLabel(row.value, m_panel);
      plain->setFont(valueFont);
      plain->setWordWrap(true);
      plain->setTextInteractionFlags(Qt::TextSelectableByMouse);
      plain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      value = plain;
    }
    value->setAccessibleName(row.label);
    // A plain value takes the whole column, so a MAC wraps only when the
    // sheet is really that narrow.
    if (row.link)
      grid->addWidget(value, i, 1, Qt::AlignLeft | Qt::AlignTop);
    else
      grid->addWidget(value, i, 1);
  }
  col->addLayout(grid);
  host->installEventFilter(this);
  place();
  raise();
  show();
  setFocus();
}

QString RegistryEntryDetailSheet::title() const { return m_title->text(); }

void RegistryEntryDetailSheet::place() {
  QWidget* host = parentWidget();
  setGeometry(host->rect());
  const int maxH = int(host->height() * kMaxHeightShare);
  const int h = std::min(maxH, m_panel->sizeHint().height());
  m_panel->setGeometry(0, host->height() - h, host->width(), h);
}

bool RegistryEntryDetailSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void RegistryEntryDetailSheet::mousePressEvent(QMouseEvent* event) {
  if (!m_panel->geometry().contains(event->position().toPoint())) closeSheet();
}

void RegistryEntryDetailSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeSheet();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RegistryEntryDetailSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme::withOpacity(Qt::black, 0.55));
}

void RegistryEntryDetailSheet::closeSheet() {
  if (m_closed) return;
  m_closed = true;
  hide();
  Q_EMIT closed();
  deleteLater();
}

RegistryEntryDetailSheet* showRegistryEntryDetail(QWidget* context, const DeviceRegistryEntry& entry, bool adHoc) {
  return new RegistryEntryDetailSheet(context->window(), entry, adHoc);
}

}  // namespace brelo::avbp
