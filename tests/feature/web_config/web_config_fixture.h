#pragma once
// A fresh device store, a small catalogue and the web configuration server
// on loopback, with helpers that speak to it as a browser would.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/raw_http_client.h"
#include "feature/web_config/web_config_server.h"
#include "support/test_support.h"

namespace brelo::test {

class WebConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ProductData::allProducts().clear();
    ProductData::allProducts() << product(503, "503", "M", "D") << product(2, "-2", "Panel", "Control panel");
    server().resetForTests();
    server().setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    server().setAddressProvider([] { return QStringList(); });
  }
  void TearDown() override {
    server().resetForTests();
    ProductData::allProducts().clear();
    DeviceData::resetForTests();
    SecretStore::resetCache();
  }

  static web_config::WebConfigServer& server() { return web_config::WebConfigServer::instance(); }

  static ProductItem product(int id, const QString& kxId, const QString& modelName, const QString& displayName) {
    ProductItem p;
    p.id = id;
    p.kxId = kxId;
    p.modelName = modelName;
    p.displayName = displayName;
    p.haspass = true;
    p.addActivity = "AddEditPage";
    return p;
  }

  static DeviceItem device(int id, const QString& tag, const QString& password, const QString& data = QString()) {
    DeviceItem d;
    d.id = id;
    d.modelid = 503;
    d.kxId = "503";
    d.displayName = "D";
    d.tag = tag;
    d.ipaddr = QStringLiteral("10.0.0.%1").arg(id + 10);
    d.username = QString("admin");
    d.password = password;
    d.data = data;
    d.listorder = id;
    return d;
  }
  static void store(const QList<DeviceItem>& list) { run(DeviceData::insertDevices(list)); }

  void startServer() {
    ASSERT_TRUE(run(server().start("ui", 0)));
    m_port = static_cast<quint16>(*server().port());
  }
  QByteArray host() const { return "127.0.0.1:" + QByteArray::number(m_port); }
  QByteArray token() const { return server().accessToken().toLatin1(); }

  // A request as the page sends it: the token cookie and the server's Host.
  std::optional<RawHttpReply> request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                                      const QByteArray& contentType = {}, const QByteArray& extraHeaders = {}) {
    QByteArray req = method + " " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nCookie: brelo_webcfg=" + token() +
                     "\r\n" + extraHeaders;
    if (!contentType.isEmpty()) req += "Content-Type: " + contentType + "\r\n";
    if (!body.isEmpty() || method == "POST") req += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    req += "\r\n" + body;
    return RawHttpClient::exchange(m_port, req);
  }
  static Json bodyJson(const RawHttpReply& r) { return Json::parse(r.body.toStdString()); }

  TempAppDirs m_dirs;
  quint16 m_port = 0;
};

}  // namespace brelo::test
