#include "feature/web_config/web_config_page_controller.h"

#include <cmath>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "feature/web_config/web_config_constants.h"
#include "feature/web_config/web_config_server.h"

namespace brelo::web_config {

namespace {

QString escaped(const QString& text) {
  QString out = text.toHtmlEscaped();
  out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
  return out;
}

QString cell(const QString& text) { return QStringLiteral("<td>") + escaped(text) + QStringLiteral("</td>"); }
QString lengthCell(const QString& text) { return cell(text.isEmpty() ? QString() : QString::number(text.size())); }

// Two decimals, halves away from zero, at least one digit after the point.
QString decimal(double v) {
  const double r = std::round(v * 100.0) / 100.0;
  QString s = QString::number(r, 'f', 2);
  while (s.endsWith(QLatin1Char('0')) && !s.endsWith(QLatin1String(".0"))) s.chop(1);
  return s;
}

}  // namespace

WebConfigPageController::WebConfigPageController(WebConfigServer& server, int port, QObject* parent)
    : QObject(parent), pageTemplate(builtInTemplate()), m_server(server), m_port(port) {}

WebConfigPageController::~WebConfigPageController() {
  // The provider reads this object: it must not outlive it.
  if (m_providerSet) m_server.setHomePageProvider(nullptr);
  if (m_server.clients().contains(QString::fromLatin1(kClientUi))) {
    startDetached(m_server.stop(QString::fromLatin1(kClientUi)), QStringLiteral("WebConfigPage release"));
  }
}

void WebConfigPageController::takeLists() {
  devices = DeviceData::allDevices();
  products = ProductData::allProducts();
}

QCoro::Task<void> WebConfigPageController::open() {
  m_server.setHomePageProvider([this] {
    takeLists();
    return updateHomePage();
  });
  m_providerSet = true;
  currentHtml = pageTemplate;
  co_await startServer();
}

QCoro::Task<void> WebConfigPageController::loadAssetTemplate() {
  QPointer<WebConfigPageController> self(this);
  QString text;
  try {
    text = co_await loadHtmlAsset();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("WebConfigPage: asset template not loaded: %1").arg(QString::fromUtf8(e.what())));
  }
  if (!self) co_return;
  if (!text.isEmpty()) pageTemplate = text;
  takeLists();
  updateHomePage();
  Q_EMIT changed();
}

QCoro::Task<bool> WebConfigPageController::startServer() {
  QPointer<WebConfigPageController> self(this);
  takeLists();
  const QString client = QString::fromLatin1(kClientUi);
  const int port = m_port;
  const bool ok = co_await m_server.start(client, port);
  if (!self) co_return ok;
  // Every address a phone may be on, a blank line between two (a long URL
  // wraps).
  statusText = m_server.isRunning() ? std::optional<QString>(m_server.urlTexts().join(QStringLiteral("\n\n")))
                                    : m_server.urlText();
  urls = m_server.isRunning() ? m_server.urlTexts() : QStringList();
  Q_EMIT changed();
  co_return ok;
}

QCoro::Task<bool> WebConfigPageController::stopServer() {
  QPointer<WebConfigPageController> self(this);
  const QString client = QString::fromLatin1(kClientUi);
  co_await m_server.stop(client);
  const bool running = m_server.isRunning();
  if (!self) co_return !running;
  const QString url = m_server.urlText().value_or(QString());
  urls.clear();
  statusText = running ? url + QStringLiteral(" (still held by ") + m_server.clients().join(QStringLiteral(", ")) +
                             QStringLiteral(")")
                       : url;
  Q_EMIT changed();
  co_return !running;
}

QCoro::Task<void> WebConfigPageController::close() {
  m_server.setHomePageProvider(nullptr);
  m_providerSet = false;
  co_await stopServer();
}

bool WebConfigPageController::serverRunning() const { return m_server.isRunning(); }

QString WebConfigPageController::updateHomePage() {
  currentHtml = render(pageTemplate, devices, products, m_windowSize ? m_windowSize() : QSizeF());
  return currentHtml;
}

QString WebConfigPageController::render(const QString& pageTemplate, const QList<DeviceItem>& devices,
                                        const QList<ProductItem>& products, QSizeF windowSize) {
  QString html = pageTemplate;
  html.replace(QStringLiteral("%%deviceList%%"), deviceRows(devices));
  html.replace(QStringLiteral("%%deviceScreenSize%%"), screenSizeText(windowSize));
  html.replace(QStringLiteral("%%productList%%"), productOptions(products));
  return html;
}

QString WebConfigPageController::deviceRows(const QList<DeviceItem>& devices) {
  QString rows;
  for (const DeviceItem& d : devices) {
    rows += QStringLiteral("<tr>") + cell(QString::number(d.id)) + cell(d.kxId) + cell(d.displayName) + cell(d.tag) +
            cell(d.ipaddr) + lengthCell(d.portnamelist) + lengthCell(d.modenamelist) + lengthCell(d.savemodelist) +
            QStringLiteral("</tr>\n");
  }
  return rows;
}

QString WebConfigPageController::productOptions(const QList<ProductItem>& products) {
  QString options;
  for (const ProductItem& p : products) {
    const QString text = p.kxId == QLatin1String("-2")
                             ? p.displayName
                             : QStringLiteral("KX-") + p.kxId + QLatin1Char(' ') + p.modelName + QLatin1Char(' ') +
                                   p.displayName;
    options += QStringLiteral("<option value=\"") + escaped(p.kxId) + QStringLiteral("\">") + escaped(text) +
               QStringLiteral("</option>\n");
  }
  return options;
}

QString WebConfigPageController::screenSizeText(QSizeF size) {
  return QStringLiteral("Height: %1px, Width: %2px").arg(decimal(size.height()), decimal(size.width()));
}

QString WebConfigPageController::builtInTemplate() {
  return QStringLiteral(R"HTML(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Home Page</title>
<style>
  body { font-family: sans-serif; margin: 0; padding: 2vw; font-size: calc(12px + 0.4vw); }
  h1 { text-align: center; font-size: calc(18px + 1vw); }
  .centre { text-align: center; }
  .box { display: flex; gap: 2vw; border: 1px solid #888; border-radius: 8px; padding: 2vw; margin: 2vw 0; }
  .column { flex: 1; }
  textarea { width: 100%; box-sizing: border-box; }
  table { border-collapse: collapse; width: 100%; }
  th, td { border: 1px solid #888; padding: 4px 8px; text-align: left; }
  @media (max-width: 600px) { .box { flex-direction: column; } }
</style>
</head>
<body>
<h1>Brelo Control Configurator</h1>
<p class="centre">Screen size: %%deviceScreenSize%%</p>
<p class="centre">Access and modify the current device list.</p>
<div class="box">
  <div class="column">
    <h2>Current JSON Data</h2>
    <p><a href="/devices" target="_blank">View Devices JSON</a></p>
    <p><a href="/download" target="_blank">Download Devices JSON</a></p>
    <p>To save the JSON file:</p>
    <ul>
      <li>On PC or macOS: Right-click the link and select "Save Link As" or "Save Target As".</li>
      <li>On iOS (Safari): Long-press the link and choose "Download Linked File" or "Save Link As".</li>
      <li>On Android (Chrome): Long-press the link and choose "Download link".</li>
    </ul>
  </div>
  <div class="column">
    <h2>Submit Updated JSON Data</h2>
    <form id="submitForm" action="/submit" method="post">
      <textarea name="data" rows="10"></textarea>
      <p><button type="submit">Submit Data</button></p>
    </form>
  </div>
</div>
<div class="box">
  <div class="column">
    <h2>Current Data</h2>
    <table>
      <thead><tr><th>ID</th><th>Product ID</th><th>Display Name</th><th>Tag</th><th>IP Address</th><th>PNL</th><th>MNL</th><th>SML</th></tr></thead>
      <tbody>%%deviceList%%</tbody>
    </table>
  </div>
</div>
<script>
document.getElementById('submitForm').addEventListener('submit', async function (event) {
  event.preventDefault();
  const form = event.target;
  try {
    const body = new URLSearchParams();
    body.append('data', form.elements['data'].value);
    const response = await fetch(form.action, {
      method: form.method,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: body.toString(),
    });
    const json = await response.json();
    alert('Response: ' + JSON.stringify(json));
  } catch (error) {
    alert('Error: ' + error.message);
  }
  location.reload();
});
</script>
</body>
</html>
)HTML");
}

}  // namespace brelo::web_config
