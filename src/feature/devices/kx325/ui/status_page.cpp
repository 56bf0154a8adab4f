#include "feature/devices/kx325/ui/status_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/page_logic.h"
#include "feature/devices/kx325/ui/kx325_style.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace status_page_detail {

constexpr int kEmblemHeight = 80;

constexpr int kEmblemIconSize = 40;
constexpr int kArrowIconSize = 20;

// "Input" over an input icon in orange, or "Output" over a television in blue.
QWidget* emblem(bool input, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("kx325StatusEmblem"));
  const QColor c = input ? style::kInputColour : style::kOutputColour;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* word = new QLabel(QLatin1String(input ? texts::kInputEmblem : texts::kOutputEmblem), w);
  word->setAlignment(Qt::AlignCenter);
  word->setStyleSheet(QStringLiteral("color:%1;").arg(c.name()));
  col->addStretch(1);
  col->addWidget(word);
  col->addWidget(glyphIconLabel(input ? style::kInputGlyph : style::kTvGlyph, c, kEmblemIconSize, w), 0, Qt::AlignHCenter);
  col->addStretch(1);
  w->setFixedSize(kEmblemHeight, kEmblemHeight);
  return w;
}

}  // namespace status_page_detail
namespace spd = status_page_detail;

StatusPage::StatusPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx325StatusPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  col->addWidget(line);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  m_rows = new QVBoxLayout(content);
  m_rows->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);
  area->setWidget(content);
  col->addWidget(area, 1);
  m_shown = statusKeys(*this->device());
  startDetached(startStatusPage(this->device(), context(), period), QStringLiteral("KX325 status start"));
  redrawNow();
}

StatusPage::~StatusPage() { stopPageTimer(device()); }

void StatusPage::redraw() {
  clearKx325Layout(m_rows);
  const DevicePtr d = device();
  for (const QString& key : m_shown) {
    if (!d->ports().contains(key.toStdString())) continue;
    const Json& r = d->ports()[key.toStdString()];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("kx325StatusRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    const bool input = r.contains(keys::kType) && r[keys::kType] == kTypeTx;
    h->addWidget(spd::emblem(input, row));
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(r.contains(keys::kName) && r[keys::kName].is_string() ? r[keys::kName].get<QString>() : QString(), row);
    QFont f = theme::font(theme::kBodyLarge);
    f.setWeight(QFont::Medium);
    name->setFont(f);
    // The double arrow points right for an input, left for an output.
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    auto* arrow = glyphIconLabel(r.contains(keys::kInputs) ? style::kArrowRight : style::kArrowLeft, theme::kOnSurface,
                                 spd::kArrowIconSize, row);
    arrow->setObjectName(QStringLiteral("kx325StatusArrow"));
    auto* routes = new QLabel(d->parseConnectedPorts(r).join(QStringLiteral(", ")), row);
    routes->setObjectName(QStringLiteral("kx325StatusRoutes"));
    second->addWidget(arrow);
    second->addWidget(routes, 1);
    texts->addWidget(name);
    texts->addLayout(second);
    h->addLayout(texts, 1);
    m_rows->addWidget(row);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx325
