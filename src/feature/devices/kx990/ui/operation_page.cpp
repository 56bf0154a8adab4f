#include "feature/devices/kx990/ui/operation_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx990/device.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/item_colour_list.h"

namespace brelo::kx990 {

namespace operation_page_detail {

constexpr int kCardWidth = 300;
constexpr int kCardHeight = 84;  // 300 × 84.375, rounded
constexpr int kBadge = 22;
constexpr int kMenuEntryHeight = 48;
constexpr int kDimmedAlpha = 180;

QString nameOf(const Device& device, const char* kind, const QString& key) {
  const Json& port = portMap(device, kind, key);
  return port.is_object() && port.contains("name") ? jsonValueText(port["name"]) : key;
}

constexpr int kActionIconSize = 16;

QPushButton* framedButton(const QString& text, ushort glyph, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  theme::setButtonIcon(b, glyphIcon(glyph, theme::kPrimary, kActionIconSize), kActionIconSize);
  b->setObjectName(name);
  b->setFont(theme::font(theme::kBodySmall));
  // An outlined button; the text size goes in its own sheet, as the
  // application's sheet sizes every button's text.
  b->setProperty("outlined", true);
  b->setStyleSheet(QStringLiteral("QPushButton{border-radius:4px;padding:4px 8px;font-size:%1pt;}")
                       .arg(theme::points(theme::kBodySmall)));
  return b;
}

QLabel* badge(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFixedSize(kBadge, kBadge);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(theme::font(theme::kLabelSmall, true));
  l->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:3px;")
                       .arg(theme::kOnSurface.name(), theme::kSurface.name()));
  return l;
}

QLabel* elided(const QString& text, QFont font, int width, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFont(font);
  l->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
  l->setToolTip(text);
  return l;
}

}  // namespace operation_page_detail
using namespace operation_page_detail;

OperationPage::OperationPage(DevicePtr device, HandlerPtr handler, QWidget* parent)
    : TabPage(device, std::move(handler), parent),
      m_outputs(shownPorts(device->ports(), keys::kOutputs)),
      m_inputs(shownPorts(device->ports(), keys::kInputs)) {
  setObjectName(QStringLiteral("kx990OperationPage"));
  refreshTimer(QLatin1String(kOperationTimerTag), device, &m_timerContext);
  m_cards = wideWindow();
  requestRebuild();
}

bool OperationPage::wideWindow() const {
  const QWidget* w = window();
  return (w ? w->width() : width()) >= kWrapMinWidth;
}

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  if (wideWindow() != m_cards) {
    m_cards = !m_cards;
    rebuildSoon();
  }
}

void OperationPage::build(QVBoxLayout* col) {
  m_dropdowns.clear();
  m_actions.clear();
  m_cards = wideWindow();
  auto* actions = new QHBoxLayout;
  actions->setSpacing(theme::kSpacingSmall);
  actions->addStretch(1);
  struct Spec {
    const char* text;
    ushort glyph;
    const char* name;
  };
  const Spec specs[] = {{kAllToAllText, kIconAllInclusive, "kx990AllToAll"},
                        {kAllToNoneText, kIconBlock, "kx990AllToNone"},
                        {kAllToOneText, kIconMerge, "kx990AllToOne"}};
  for (const Spec& s : specs) {
    QPushButton* b = framedButton(QLatin1String(s.text), s.glyph, QLatin1String(s.name), this);
    actions->addWidget(b);
    m_actions << b;
  }
  connect(m_actions[0], &QPushButton::clicked, this, [this] {
    startDetached(allToAll(device(), handler()), QStringLiteral("KX990 all to all"));
  });
  connect(m_actions[1], &QPushButton::clicked, this, [this] {
    startDetached(allToNone(device(), handler()), QStringLiteral("KX990 all to none"));
  });
  connect(m_actions[2], &QPushButton::clicked, this, [this] { openInputMenu(); });
  col->addLayout(actions);

  auto* title = new QLabel(QLatin1String(kOutputsTitle), this);
  title->setFont(theme::font(theme::kTitleLarge));
  col->addWidget(title);

  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("kx990RoutingBox"));
  box->setStyleSheet(QStringLiteral("#kx990RoutingBox{border:1px solid %1;border-radius:5px;}")
                         .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb)));
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(4, 4, 4, 4);
  auto* scroll = new QScrollArea(box);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildTable(scroll, m_cards));
  boxColumn->addWidget(scroll);
  col->addWidget(box, 1);
}

QWidget* OperationPage::buildTable(QWidget* parent, bool cards) {
  auto* table = new QWidget(parent);
  const Device& d = *device();
  if (cards) {
    table->setObjectName(QStringLiteral("kx990WrapRoutingTable"));
    auto* flow = new ChipFlowLayout(table);
    flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
    flow->setRunAlignment(Qt::AlignHCenter);
    for (const QString& key : m_outputs) {
      auto* card = new QFrame(table);
      card->setObjectName(QStringLiteral("kx990Card"));
      card->setFixedSize(kCardWidth, kCardHeight);
      card->setStyleSheet(QStringLiteral("#kx990Card{background:%1;border:1px solid %2;border-radius:8px;}")
                              .arg(theme::kPrimaryContainer.name(),
                                   theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
      auto* c = new QVBoxLayout(card);
      c->setContentsMargins(8, 8, 8, 8);
      c->setSpacing(4);
      QLabel* name = elided(nameOf(d, keys::kOutputs, key), theme::font(theme::kBodyMedium, true), kCardWidth - 16, card);
      name->setAlignment(Qt::AlignCenter);
      c->addWidget(name);
      c->addWidget(buildDropdown(key, card));
      flow->addWidget(card);
    }
    return table;
  }
  table->setObjectName(QStringLiteral("kx990ListViewRoutingTable"));
  auto* list = new QVBoxLayout(table);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(4);
  for (const QString& key : m_outputs) {
    auto* row = new QFrame(table);
    row->setObjectName(QStringLiteral("kx990Row"));
    row->setStyleSheet(QStringLiteral("#kx990Row{background:%1;border-radius:4px;}").arg(theme::kPrimaryContainer.name()));
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(8, 4, 8, 4);
    const Json& out = portMap(d, keys::kOutputs, key);
    r->addWidget(badge(out.is_object() && out.contains("position") ? jsonValueText(out["position"]) : key, row));
    QLabel* name = elided(nameOf(d, keys::kOutputs, key), theme::font(theme::kBodyMedium), 180, row);
    r->addWidget(name, 1);
    r->addWidget(buildDropdown(key, row));
    list->addWidget(row);
  }
  list->addStretch(1);
  return table;
}

QComboBox* OperationPage::buildDropdown(const QString& outputKey, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("kx990Route%1").arg(outputKey));
  combo->setFont(theme::font(theme::kBodyMedium));
  const QList<RoutingChoice> choices = routingChoices(*device(), m_inputs, outputKey);
  int current = -1;
  for (int i = 0; i < choices.size(); ++i) {
    const RoutingChoice& ch = choices[i];
    combo->addItem(ch.text, ch.value);
    QColor colour = theme::kOnSurface;
    if (ch.dimmed) colour.setAlpha(kDimmedAlpha);
    combo->setItemData(i, colour, Qt::ForegroundRole);
    if (ch.current && current < 0) current = i;
  }
  combo->setCurrentIndex(current);
  showItemColours(combo);
  connect(combo, &QComboBox::activated, this, [this, outputKey, choices](int index) {
    if (index < 0 || index >= choices.size()) return;
    const RoutingChoice ch = choices[index];
    if (!ch.runs) return;
    if (ch.value == QLatin1String(kNoSourceText)) {
      startDetached(takeOffOutput(device(), outputKey), QStringLiteral("KX990 take off"));
    } else {
      startDetached(routeOutput(device(), handler(), outputKey, ch.inputKey), QStringLiteral("KX990 route"));
    }
    rebuildSoon();
  });
  m_dropdowns << combo;
  return combo;
}

QMenu* OperationPage::inputMenu() const { return m_menu; }

void OperationPage::openInputMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx990AllToOneMenu"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const QString& key : m_inputs) {
    QAction* a = m_menu->addAction(nameOf(*device(), keys::kInputs, key));
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, key] {
      startDetached(allToOne(device(), handler(), key), QStringLiteral("KX990 all to one"));
    });
  }
  QPushButton* anchor = m_actions.value(2);
  m_menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : mapToGlobal(QPoint()));
}

}  // namespace brelo::kx990
