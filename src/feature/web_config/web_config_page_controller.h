#pragma once
// The state and operations of the Web Config page: it holds the "ui" client
// of the web configuration server while the page is open and renders the
// home page the server shows at "/".
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "data/product_data.h"

namespace brelo::web_config {

class WebConfigServer;

class WebConfigPageController : public QObject {
  Q_OBJECT
 public:
  explicit WebConfigPageController(WebConfigServer& server, int port = 8080, QObject* parent = nullptr);
  // Clears the home page provider and lets go of the "ui" client.
  ~WebConfigPageController() override;

  // Installs the provider and starts the server.
  QCoro::Task<void> open();
  // The asset template, when it loads, replaces the built-in one.
  QCoro::Task<void> loadAssetTemplate();
  QCoro::Task<bool> startServer();
  QCoro::Task<bool> stopServer();
  // The page is closed for good: the provider goes first, then the client.
  QCoro::Task<void> close();

  QString updateHomePage();
  bool serverRunning() const;

  // The page's logical window size, read at every rendering.
  void setWindowSizeSource(std::function<QSizeF()> source) { m_windowSize = std::move(source); }

  std::optional<QString> statusText;
  // The addresses the running server answers on, one URL each; empty
  // while it is stopped or held by another client.
  QStringList urls;
  QString currentHtml;
  QString pageTemplate;
  QList<DeviceItem> devices;
  QList<ProductItem> products;

  static QString builtInTemplate();
  static QString render(const QString& pageTemplate, const QList<DeviceItem>& devices,
                        const QList<ProductItem>& products, QSizeF windowSize);
  static QString deviceRows(const QList<DeviceItem>& devices);
  static QString productOptions(const QList<ProductItem>& products);
  static QString screenSizeText(QSizeF windowSize);

 Q_SIGNALS:
  void changed();

 private:
  void takeLists();

  WebConfigServer& m_server;
  int m_port;
  bool m_providerSet = false;
  std::function<QSizeF()> m_windowSize;
};

}  // namespace brelo::web_config
