#include "feature/devices/kx222/ui/operation_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/kx222/main_page_controller.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/theme.h"

namespace brelo::kx222 {

namespace operation_page_detail {

// Room below the last chip, so the floating Apply covers none.
constexpr int kFootStrip = 56;

QLabel* heading(const char* text, QWidget* parent) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setFont(theme::font(theme::kTitleMedium, true));
  return label;
}

}  // namespace operation_page_detail
using namespace operation_page_detail;

OperationPage::OperationPage(DriverPtr device, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kx222OperationPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* col = new QVBoxLayout(body);
  col->setSpacing(theme::kSpacingSmall);
  col->addWidget(heading(kOutputsHeading, body));
  m_outputs = new OutputChipMatrix(device, body);
  col->addWidget(m_outputs);
  col->addWidget(heading(kInputsHeading, body));
  m_inputs = new InputChipMatrix(device, body);
  col->addWidget(m_inputs);
  col->addSpacing(kFootStrip);
  col->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll);
}

}  // namespace brelo::kx222
