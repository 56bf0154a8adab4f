#include "widgets/page_controls/routing_status_list.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/json.h"
#include "widgets/elided_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo {

namespace routing_status_detail {

constexpr int kBadge = 24;
constexpr int kTvTop = 2;
// The television glyph's stand below its screen, in pixels at size 24.
constexpr int kTvStand = 2;
constexpr int kArrow = 30;
constexpr int kArrowSpace = 10;
constexpr int kNameGap = 10;
constexpr int kHeaderGap = 50;
constexpr int kRuleHeight = 2;

const Json* portEntry(const Json& ports, const char* kind, const std::string& key) {
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].is_object() || !ports[kind].contains(key)) return nullptr;
  return &ports[kind][key];
}

QString nameOf(const Json* entry) {
  return entry && entry->is_object() && entry->contains("name") ? jsonValueText((*entry)["name"]) : QString();
}

// The badge at the head of a row: an output is a blue television with its
// number in white over it, an input an orange disc with its position in
// black. The label keeps the number as its text.
class PortBadge : public QLabel {
 public:
  PortBadge(const QString& text, bool output, QWidget* parent) : QLabel(text, parent), m_output(output) {
    setFixedSize(kBadge, output ? kBadge + kTvTop : kBadge);
    setFont(theme::font(theme::kLabelSmall, true));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF face(0, 0, kBadge, kBadge);
    if (m_output) {
      face.translate(0, kTvTop);
      p.setFont(iconFont(kBadge));
      p.setPen(controls::kOutputBlue);
      p.drawText(face, Qt::AlignCenter, QString(QChar(kIconTv)));
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(controls::kInputOrange);
      p.drawEllipse(face);
    }
    p.setFont(font());
    p.setPen(m_output ? QColor(Qt::white) : QColor(Qt::black));
    // On the television the number stands in the screen, above the stand.
    p.drawText(m_output ? face.adjusted(0, 0, 0, -kTvStand) : face, Qt::AlignCenter | Qt::TextSingleLine, text());
  }

 private:
  bool m_output;
};

QLabel* badge(const QString& text, bool output, QWidget* parent) { return new PortBadge(text, output, parent); }

ElidedLabel* name(const QString& text, QWidget* parent) {
  auto* label = new ElidedLabel(parent);
  QFont f = label->font();
  f.setWeight(QFont::Medium);
  label->setFont(f);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setFullText(text);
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
  // The page's own side margin is the whole margin around the list.
  col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  // The gap between the two headings is the whole gap.
  header->setSpacing(0);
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
  line->setStyleSheet(QStringLiteral("background:%1;").arg(theme::kGrey.name()));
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
    row->setSpacing(0);
    row->addWidget(badge(portLeadingText(*m_device, out ? *out : Json::object(), n - 1), true, body));
    row->addSpacing(kNameGap);
    QLabel* outName = name(nameOf(out), body);
    row->addWidget(outName, 1);
    row->addSpacing(kArrowSpace);
    row->addWidget(glyphIconLabel(kIconArrowBack, theme::kOnSurface, kArrow, body));
    row->addSpacing(kArrowSpace);
    const QString source = out && out->is_object() && out->contains("in") ? jsonValueText((*out)["in"]) : QString();
    const Json* in = portEntry(ports, "inputs", source.toStdString());
    // An output without a known source shows an empty badge.
    QLabel* srcBadge = badge(portLeadingText(*m_device, Json::object(), n - 1), false, body);
    row->addWidget(srcBadge);
    row->addSpacing(kNameGap);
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
    static_cast<ElidedLabel*>(m_outputNames[n - 1])->setFullText(nameOf(portEntry(m_device->ports(), "outputs", std::to_string(n))));
  }
}

}  // namespace brelo
