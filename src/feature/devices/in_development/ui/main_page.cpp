#include "feature/devices/in_development/ui/main_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::inDevelopment {

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("inDevelopmentPage"));
  auto* col = new QVBoxLayout(this);
  col->setSpacing(theme::kSpacing);
  m_notice = new QLabel(QString::fromLatin1(kNotice), this);
  m_notice->setFont(theme::font(theme::kBodyLarge));
  m_notice->setAlignment(Qt::AlignCenter);
  m_back = new QPushButton(QString::fromLatin1(kBackButton), this);
  m_back->setObjectName(QStringLiteral("backToHome"));
  m_back->setFont(theme::font(theme::kLabelLarge));
  m_back->setMinimumWidth(200);
  col->addStretch(1);
  col->addWidget(m_notice, 0, Qt::AlignHCenter);
  col->addWidget(m_back, 0, Qt::AlignHCenter);
  col->addStretch(1);
  // What the lifecycle reports on the page (a failed save, ...) goes to its bar.
  connect(m_controller.context(), &PageContext::messageRequested, this,
          [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  connect(m_controller.context(), &PageContext::clearRequested, this, [this] { context()->clearMessages(); });
  connect(m_back, &QPushButton::clicked, this, [this] {
    // Back to the home list, each page on the way asked as for Back.
    if (Navigator* nav = Navigator::of(this)) startDetached(nav->popUntil(QString::fromLatin1(kHomeRoute)), QStringLiteral("back to home"));
  });
}

void MainPage::start(const RouteArgs& args) {
  // Without a record there is nothing to show or to write back; saving the
  // blank driver's record would add an empty device to the store.
  if (!args.deviceItem && !args.device) {
    debugLog(QStringLiteral("MainPageinDevelopment: opened without a device record"));
    return;
  }
  m_controller.start(args.deviceArgs());
  if (DriverPtr device = m_controller.device())
    connect(&device->refresh, &IntNotifier::changed, this, &MainPage::redraw);
  redraw();
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_controller.dispose();
}

void MainPage::redraw() { setWindowTitle(m_controller.title()); }

}  // namespace brelo::inDevelopment
