// Samples of the raw configuration export and import pages and of the Web
// Config page (its server on a loopback port).
#include <QPlainTextEdit>
#include <QWidget>

#include "data/device_data.h"
#include "feature/app_settings/raw_config/raw_config_constants.h"
#include "feature/app_settings/raw_config/ui/load_raw_config_page.h"
#include "feature/app_settings/raw_config/ui/raw_config_page.h"
#include "feature/web_config/ui/web_config_page.h"
#include "feature/web_config/web_config_server.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery {
namespace gallery_web_config {

namespace {

void seedDevices(int count) {
  DeviceData::resetForTests();
  DeviceData::storageFallbackMode().setValue(false);
  run(DeviceData::initDatabase());
  run(DeviceData::getAllDevice());
  const QList<DeviceItem> left = DeviceData::allDevices();
  for (const DeviceItem& d : left) run(DeviceData::deleteDevice(d.id));
  const char* names[] = {"Conference room switch", "Lounge TV", "Main hall panel", "Stage encoder", "Ceiling speakers"};
  QList<DeviceItem> list;
  for (int i = 0; i < count; ++i) {
    DeviceItem d;
    d.modelid = 519;
    d.kxId = "519";
    d.displayName = "HDMI AV switch";
    d.tag = QString::fromLatin1(names[i % 5]) + (i >= 5 ? QStringLiteral(" %1").arg(i) : QString());
    d.ipaddr = QStringLiteral("192.168.1.%1").arg(40 + i);
    d.username = QString("admin");
    d.password = QString("secret");
    list << d;
  }
  run(DeviceData::insertDevices(list));
}

Registrar rawExport({"raw_config_export", QSize(480, 720), [] {
  seedDevices(5);
  return inNavigator(new raw_config::RawConfigPage);
}, {}});

Registrar rawExportFiltered({"raw_config_export_filtered_empty", QSize(480, 720), [] {
  seedDevices(3);
  auto* page = new raw_config::RawConfigPage;
  page->controller()->setFilterText("nothing like this");
  page->controller()->submitFilter();
  return inNavigator(page);
}, {}});

Registrar rawExportRaw({"raw_config_export_raw", QSize(480, 720), [] {
  seedDevices(2);
  auto* page = new raw_config::RawConfigPage;
  run(page->controller()->enterRawJsonMode());
  return inNavigator(page);
}, {}});

Registrar rawImport({"raw_config_import", QSize(480, 720), [] {
  seedDevices(1);
  auto* page = new raw_config::LoadRawConfigPage;
  page->jsonField()->setPlainText(QStringLiteral(
      "[\n  {\"id\": 4, \"tag\": \"Hall\", \"ipaddr\": \"192.168.1.9\", \"modelid\": 519, \"kxId\": \"519\"}\n]"));
  return inNavigator(page);
}, {}});

// Before anything is pasted: the four-line hint and the plain preview line.
Registrar rawImportEmpty({"raw_config_import_empty", QSize(480, 720), [] {
  seedDevices(1);
  return inNavigator(new raw_config::LoadRawConfigPage);
}, {}});

// An empty array: nothing matched, the preview in the error colour.
Registrar rawImportNoMatch({"raw_config_import_no_match", QSize(480, 720), [] {
  seedDevices(1);
  auto* page = new raw_config::LoadRawConfigPage;
  page->jsonField()->setPlainText(QStringLiteral("[]"));
  return inNavigator(page);
}, {}});

Registrar rawImportReplace({"raw_config_import_replace_error", QSize(480, 720), [] {
  seedDevices(1);
  auto* page = new raw_config::LoadRawConfigPage;
  page->controller()->setMode(SyncReceiveOperation::replaceAll);
  page->jsonField()->setPlainText(QStringLiteral("[1]"));
  run(page->controller()->onLoad());
  return inNavigator(page);
}, {}});

// At the main window's first size: each address shows whole on its line.
Registrar webConfig({"web_config_page", QSize(900, 640), [] {
  seedDevices(2);
  auto& server = web_config::WebConfigServer::instance();
  server.resetForTests();
  server.setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
  server.setAddressProvider([] { return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.14")}; });
  auto* page = new web_config::WebConfigPage(&server, 0);
  page->start(RouteArgs{});
  return inNavigator(page);
}, [](QWidget*) { return web_config::WebConfigServer::instance().isRunning(); }});

// A computer on no LAN: the one address to open is on loopback.
Registrar webConfigNoLan({"web_config_page_no_lan", QSize(900, 640), [] {
  seedDevices(2);
  auto& server = web_config::WebConfigServer::instance();
  server.resetForTests();
  server.setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
  server.setAddressProvider([] { return QStringList{}; });
  auto* page = new web_config::WebConfigPage(&server, 0);
  page->start(RouteArgs{});
  return inNavigator(page);
}, [](QWidget*) { return web_config::WebConfigServer::instance().isRunning(); }});

// The question before copying a large scope.
Registrar rawLargeCopy({"raw_config_large_copy", QSize(), [] {
  const QString text = QString::fromUtf8(raw_config::kLargeCopyText).arg(512340).arg(48);
  return static_cast<QWidget*>(raw_config::largeCopyDialog(nullptr, QString::fromUtf8(raw_config::kLargeCopyTitle), text));
}, {}});

}  // namespace
}  // namespace gallery_web_config
}  // namespace brelo::test::gallery
