#include "widgets/page_controls/routing_status_list.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/json.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo {

namespace routing_status_detail {

constexpr int kBadge = 28;
constexpr int kHeaderGap = 50;
constexpr int kNameWidth = 200;

const Json* portEntry(const Json& ports, const char* kind, const std::string& key) {
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].is_object() || !ports[kind].contains(key)) return nullptr;
  return &ports[kind][key];
}

QString nameOf(const Json* entry) {
  return entry && entry->is_object() && entry->contains("name") ? jsonValueText((*entry)["name"]) : QString();
}

QLabel* badge(const QString& text, bool output, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(kBadge + (output ? 8 : 0), kBadge);
  // Outputs: a white number on a blue screen; inputs: black on an orange disc.
  label->setStyleSheet(output ? QStringLiteral("background:%1;color:white;border-radius:4px;font-weight:bold;")
                                    .arg(controls::kOutputBlue.name())
                              : QStringLiteral("background:%1;color:black;border-radius:%2px;font-weight:bold;")
                                    .arg(controls::kInputOrange.name())
                                    .arg(kBadge / 2));
  return label;
}

QLabel* name(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, kNameWidth));
  label->setToolTip(text);
  return label;
}

}  // namespace routing_status_detail
using namespace routing_status_detail;

QString portLeadingText(const DeviceDriver& device, const Json& entry, int index) {
  if (entry.is_object() && entry.contains("in")) return QString::number(index + 1);
  const Json* out = portEntry(device.ports(), "outputs", std::to_string(index + 1));
  if (!out || !out->is_object() || !out->contains("in")) return {};
  const Json* in = portEntry(device.ports(), "inputs", jsonValueText((*out)["in"]).toStdString());
  return in && in->is_object() && in->contains("position") ? jsonValueText((*in)["position"]) : QString();
}

RoutingStatusList::RoutingStatusList(DriverPtr device, QString noSource, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_noSource(std::move(noSource)) {
  setObjectName(QStringLiteral("routingStatusList"));
  auto* col = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  header->addStretch(1);
  for (const char* text : {"Output", "Input"}) {
    auto* label = new QLabel(QLatin1String(text), this);
    label->setFont(theme::font(theme::kTitleMedium, true));
    header->addWidget(label);
    if (text[0] == 'O') header->addSpacing(kHeaderGap);
  }
  header->addStretch(1);
  col->addLayout(header);
  auto* line = new QFrame(this);
  line->setFixedHeight(2);
  line->setStyleSheet(QStringLiteral("background:#9E9E9E;"));
  col->addWidget(line);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* rows = new QVBoxLayout(body);
  const Json& ports = m_device->ports();
  for (int n = 1; n <= m_device->outputCount; ++n) {
    const std::string k = std::to_string(n);
    const Json* out = portEntry(ports, "outputs", k);
    auto* row = new QHBoxLayout;
    row->addWidget(badge(portLeadingText(*m_device, out ? *out : Json::object(), n - 1), true, body));
    QLabel* outName = name(nameOf(out), body);
    row->addWidget(outName, 1);
    auto* arrow = new QLabel(QStringLiteral("\u2190"), body);
    arrow->setFont(theme::font(theme::kTitleLarge));
    row->addWidget(arrow);
    const QString source = out && out->is_object() && out->contains("in") ? jsonValueText((*out)["in"]) : QString();
    const Json* in = portEntry(ports, "inputs", source.toStdString());
    // An output without a known source shows an empty badge.
    QLabel* srcBadge = badge(portLeadingText(*m_device, Json::object(), n - 1), false, body);
    row->addWidget(srcBadge);
    QLabel* srcName = name(in ? nameOf(in) : m_noSource, body);
    row->addWidget(srcName, 1);
    rows->addLayout(row);
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    m_outputNames << outName;
    m_sourceBadges << srcBadge;
    m_sourceNames << srcName;
  }
  rows->addStretch(1);
  scroll->setWidget(body);
  col->addWidget(scroll, 1);
  redrawOnChange(m_device->refresh, this, [this] { refreshNames(); });
}

void RoutingStatusList::refreshNames() {
  for (int n = 1; n <= m_outputNames.size(); ++n) {
    const QString text = nameOf(portEntry(m_device->ports(), "outputs", std::to_string(n)));
    m_outputNames[n - 1]->setText(m_outputNames[n - 1]->fontMetrics().elidedText(text, Qt::ElideRight, kNameWidth));
    m_outputNames[n - 1]->setToolTip(text);
  }
}

}  // namespace brelo
