#include "feature/devices/kx551/ui/cec_page.h"

#include <iterator>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx551 {

namespace cec_page_detail {

constexpr int kIconSize = 32;

// The power symbol of the icon font.
QIcon powerIcon(const QColor& colour) { return glyphIcon(kIconPowerSettingsNew, colour, kIconSize); }

}  // namespace cec_page_detail
using namespace cec_page_detail;

CECPage::CECPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), kCecTimerTag, parent) {
  setObjectName(QStringLiteral("kx551CecPage"));
  buildFirst();
}

void CECPage::build(QVBoxLayout* column) {
  m_buttons.clear();
  auto* header = new QHBoxLayout;
  for (const char* text : {pageTexts::kCec, pageTexts::kControl}) {
    auto* label = new QLabel(QLatin1String(text), this);
    label->setFont(theme::font(theme::kTitleMedium, true));
    header->addWidget(label, 1);
  }
  column->addLayout(header);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  for (int row = 0; row < static_cast<int>(std::size(pageTexts::kCecRows)); ++row) {
    auto* r = new QHBoxLayout;
    auto* name = new QLabel(QLatin1String(pageTexts::kCecRows[row]), this);
    name->setFont(theme::font(theme::kBodyLarge));
    r->addWidget(name, 1);
    auto* buttons = new QHBoxLayout;
    QList<QToolButton*> pair;
    for (const bool on : {true, false}) {
      auto* b = new QToolButton(this);
      b->setIcon(powerIcon(on ? theme::kOnline : theme::kRed));
      b->setIconSize(QSize(kIconSize, kIconSize));
      b->setToolTip(QLatin1String(on ? pageTexts::kTurnOn : pageTexts::kTurnOff));
      b->setAutoRaise(true);
      connect(b, &QToolButton::clicked, this, [this, row, on] {
        startDetached(actions()->pressCec(row, on), QStringLiteral("KX551 CEC"));
      });
      buttons->addWidget(b);
      pair << b;
    }
    buttons->addStretch(1);
    r->addLayout(buttons, 1);
    column->addLayout(r);
    m_buttons << pair;
  }
  column->addStretch(1);
}

}  // namespace brelo::kx551
