#include "feature/devices/web_shortcut/ui/main_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::web_shortcut {

namespace {

QCoro::Task<void> openAfterFirstFrame(QPointer<MainPage> page) {
  co_await page->controller()->handleFirstFrame();
  if (page) Q_EMIT page->firstFrameHandled();
}

constexpr int kOpenIconSize = 18;

}  // namespace

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("webShortcutPage"));
  auto* col = new QVBoxLayout(this);
  col->setSpacing(theme::kSpacing);
  auto* icon = glyphIconLabel(kIconOpenInBrowser, theme::kPrimary, 72, this);
  auto* heading = new QLabel(QString::fromLatin1(kPageTitle), this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  heading->setAlignment(Qt::AlignCenter);
  m_address = new QLabel(this);
  m_address->setObjectName(QStringLiteral("webShortcutAddress"));
  m_address->setFont(theme::font(theme::kBodyLarge));
  m_address->setAlignment(Qt::AlignCenter);
  m_address->setWordWrap(true);
  m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_open = new QPushButton(QString::fromLatin1(kOpenButton), this);
  // Off without an address: the mark greys with the label.
  QIcon openIcon = glyphIcon(kIconOpenInNew, theme::kOnPrimary, kOpenIconSize);
  openIcon.addPixmap(glyphIcon(kIconOpenInNew, theme::kDisabledContent, kOpenIconSize)
                         .pixmap(kOpenIconSize, kOpenIconSize),
                     QIcon::Disabled);
  m_open->setIcon(openIcon);
  m_open->setObjectName(QStringLiteral("openInBrowser"));
  m_open->setFont(theme::font(theme::kLabelLarge));
  m_open->setDefault(true);
  m_open->setMinimumWidth(220);
  QPalette filled = m_open->palette();
  filled.setColor(QPalette::Button, theme::kPrimary);
  filled.setColor(QPalette::ButtonText, theme::kOnPrimary);
  m_open->setPalette(filled);
  m_back = new QPushButton(QString::fromLatin1(kBackButton), this);
  m_back->setObjectName(QStringLiteral("backToDevices"));
  m_back->setFont(theme::font(theme::kLabelLarge));
  m_back->setMinimumWidth(220);
  m_back->setProperty("outlined", true);
  col->addStretch(1);
  col->addWidget(icon, 0, Qt::AlignHCenter);
  col->addWidget(heading);
  col->addWidget(m_address);
  col->addSpacing(theme::kSpacingSmall);
  col->addWidget(m_open, 0, Qt::AlignHCenter);
  col->addWidget(m_back, 0, Qt::AlignHCenter);
  col->addStretch(1);
  m_address->setText(m_controller.addressText());
  m_open->setEnabled(false);
  connect(m_controller.context(), &PageContext::messageRequested, this,
          [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  connect(m_controller.context(), &PageContext::clearRequested, this, [this] { context()->clearMessages(); });
  connect(m_open, &QPushButton::clicked, this,
          [this] { startDetached(m_controller.handleOpenPressed(), QStringLiteral("open in browser")); });
  connect(m_back, &QPushButton::clicked, this, [this] {
    if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("back to devices"));
  });
}

QString MainPage::addressShown() const { return m_address->text(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs());
  setWindowTitle(m_controller.title());
  m_address->setText(m_controller.addressText());
  m_open->setEnabled(m_controller.canOpen());
  QPointer<MainPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) startDetached(openAfterFirstFrame(self), QStringLiteral("web shortcut first open"));
  });
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_controller.close();
}

}  // namespace brelo::web_shortcut
