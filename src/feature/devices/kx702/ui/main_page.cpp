#include "feature/devices/kx702/ui/main_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx702/device.h"
#include "widgets/theme.h"

namespace brelo::kx702 {

MainPage::MainPage(QWidget* parent) : SmallMainPage(std::make_shared<Device>(), "kx702", {}, parent) {}

QWidget* MainPage::makeBody() {
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("kx702Body"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacing);
  using sx_matrix::SmallMenu;
  for (SmallMenu entry : {SmallMenu::portInfo, SmallMenu::modeNameSetup, SmallMenu::saveMode, SmallMenu::loadMode}) {
    auto* b = new QPushButton(QLatin1String(sx_matrix::smallMenuText(entry)), body);
    b->setObjectName(QStringLiteral("kx702Action%1").arg(static_cast<int>(entry)));
    b->setMinimumHeight(48);
    connect(b, &QPushButton::clicked, this, [this, entry] { handleMenu(entry); });
    column->addWidget(b);
  }
  column->addStretch(1);
  return body;
}

PresetCommand MainPage::presetCommand(bool save) const {
  return {QLatin1String(paths::kRouting), QLatin1String(texts::kPresetPrefix),
          QLatin1String(save ? texts::kSaveSuffix : texts::kLoadSuffix)};
}

QString MainPage::loadTitle() const { return QLatin1String(texts::kLoadTitle); }

}  // namespace brelo::kx702
