#include "widgets/page_controls/chip_routing_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QHBoxLayout>
#include <QResizeEvent>
#include "widgets/page_controls/generic_chip.h"
#include "widgets/theme.h"

namespace brelo {

namespace chip_routing_detail {

// Room below the last chip, so the floating Apply covers none.
constexpr int kFootStrip = 56;
constexpr int kHeadingHeight = 35;
constexpr const char* kOutputsHeading = "Outputs";
constexpr const char* kInputsHeading = "Inputs";

QLabel* heading(const char* text, QWidget* parent) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setFont(theme::font(theme::kTitleLarge, true));
  label->setFixedHeight(kHeadingHeight);
  return label;
}

}  // namespace chip_routing_detail
using namespace chip_routing_detail;

ChipRoutingPage::ChipRoutingPage(DriverPtr device, Columns columns, QWidget* parent)
    : QWidget(parent), m_columns(columns) {
  setObjectName(QStringLiteral("chipRoutingPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  m_box = new QBoxLayout(QBoxLayout::TopToBottom, body);
  // The main page's side margin is the whole margin: no layout default on top.
  m_box->setContentsMargins(0, 0, 0, 0);
  m_box->setSpacing(theme::kSpacingSmall);
  auto* left = new QVBoxLayout;
  left->addWidget(heading(kOutputsHeading, body));
  m_outputs = new OutputChipMatrix(device, body);
  left->addWidget(m_outputs);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(heading(kInputsHeading, body));
  m_inputs = new InputChipMatrix(device, body);
  right->addWidget(m_inputs);
  right->addSpacing(kFootStrip);
  right->addStretch(1);
  m_box->addLayout(left, 1);
  m_box->addLayout(right, 1);
  scroll->setWidget(body);
  outer->addWidget(scroll);
}

void ChipRoutingPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize s = event->size();
  const bool wide = m_columns == Columns::sideBySideWhenWide && s.width() > s.height();
  m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool ChipRoutingPage::sideBySide() const { return m_box->direction() == QBoxLayout::LeftToRight; }

}  // namespace brelo
