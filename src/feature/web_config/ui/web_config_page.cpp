#include "feature/web_config/ui/web_config_page.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/web_config/web_config_server.h"
#include "widgets/theme.h"

namespace brelo::web_config {

WebConfigPage::WebConfigPage(WebConfigServer* server, int port, QWidget* parent)
    : Page(parent),
      m_controller(new WebConfigPageController(server ? *server : WebConfigServer::instance(), port, this)),
      m_button(new QPushButton(this)),
      m_status(new QLabel(this)),
      m_urls(new QWidget(this)),
      m_urlRows(new QVBoxLayout(m_urls)) {
  setObjectName(QStringLiteral("webConfigPage"));
  setWindowTitle(QString::fromLatin1(kWebConfigTitle));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacing);
  col->addStretch(1);
  m_button->setObjectName(QStringLiteral("webConfigServerButton"));
  m_button->setFont(theme::font(theme::kLabelLarge));
  col->addWidget(m_button, 0, Qt::AlignHCenter);
  m_status->setObjectName(QStringLiteral("webConfigStatus"));
  m_status->setFont(theme::font(theme::kBodyLarge, true));
  m_status->setAlignment(Qt::AlignCenter);
  m_status->setWordWrap(true);
  // The address is for typing into a browser elsewhere: let it be copied.
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  col->addWidget(m_status);
  // A URL is typed into a browser elsewhere: each stays on one line in a
  // field that can be selected and copied whole, never wrapped at its "?".
  m_urls->setObjectName(QStringLiteral("webConfigUrls"));
  m_urlRows->setContentsMargins(0, 0, 0, 0);
  m_urlRows->setSpacing(2 * theme::kSpacing);
  col->addWidget(m_urls);
  col->addStretch(1);
  m_controller->setWindowSizeSource([this] { return QSizeF(window()->size()); });
  connect(m_controller, &WebConfigPageController::changed, this, &WebConfigPage::redraw);
  connect(m_button, &QPushButton::clicked, this, &WebConfigPage::handleButton);
  redraw();
}

WebConfigPage::~WebConfigPage() = default;

void WebConfigPage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  startDetached(m_controller->open(), QStringLiteral("WebConfigPage open"));
  // After the first frame, as the page is drawn with the built-in template.
  QPointer<WebConfigPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) startDetached(self->m_controller->loadAssetTemplate(), QStringLiteral("WebConfigPage template"));
  });
}

QCoro::Task<bool> WebConfigPage::mayLeave() {
  QPointer<WebConfigPage> self(this);
  if (m_controller->serverRunning()) co_await m_controller->stopServer();
  co_return true;
}

void WebConfigPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  startDetached(m_controller->close(), QStringLiteral("WebConfigPage close"));
}

void WebConfigPage::redraw() {
  m_button->setText(QString::fromLatin1(m_controller->serverRunning() ? kTerminateButton : kStartButton));
  m_status->setText(m_controller->statusText.value_or(QString()));
  showUrls(m_controller->urls);
  m_status->setVisible(m_controller->statusText.has_value() && m_controller->urls.isEmpty());
}

void WebConfigPage::showUrls(const QStringList& urls) {
  m_urls->setVisible(!urls.isEmpty());
  if (urls == m_shownUrls) return;
  m_shownUrls = urls;
  while (QLayoutItem* item = m_urlRows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const QString& url : urls) {
    auto* row = new QWidget(m_urls);
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(theme::kSpacing / 2);
    // Drawn as the status text is (no frame), but selectable and scrollable
    // when the window is narrower than the URL.
    auto* field = new QLineEdit(url, row);
    field->setObjectName(QStringLiteral("webConfigUrl"));
    field->setReadOnly(true);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0; }"));
    field->setFont(theme::font(theme::kBodyLarge, true));
    field->setAlignment(Qt::AlignCenter);
    field->setToolTip(url);
    field->setCursorPosition(0);
    auto* copy = new QPushButton(QString::fromLatin1(kCopyUrlButton), row);
    copy->setObjectName(QStringLiteral("webConfigCopyUrl"));
    copy->setToolTip(url);
    connect(copy, &QPushButton::clicked, this, [url] { QApplication::clipboard()->setText(url); });
    stack->addWidget(field);
    stack->addWidget(copy, 0, Qt::AlignHCenter);
    m_urlRows->addWidget(row);
    row->show();
  }
}

QList<QLineEdit*> WebConfigPage::urlFields() const {
  return m_urls->findChildren<QLineEdit*>(QStringLiteral("webConfigUrl"));
}

QList<QPushButton*> WebConfigPage::copyButtons() const {
  return m_urls->findChildren<QPushButton*>(QStringLiteral("webConfigCopyUrl"));
}

void WebConfigPage::handleButton() {
  if (m_controller->serverRunning()) {
    startDetached(m_controller->stopServer(), QStringLiteral("WebConfigPage stop"));
  } else {
    startDetached(m_controller->startServer(), QStringLiteral("WebConfigPage start"));
  }
}

}  // namespace brelo::web_config
