// Samples of the Dante controller page: both tabs on a small network found
// in memory (nothing is sent), the action menu and every dialog.
#include <QToolButton>
#include <QDialog>
#include <QMenu>
#include <QTabBar>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/dante/device.h"
#include "feature/devices/remotes/dante/ui/dante_route_sheets_ui.h"
#include "feature/devices/remotes/dante/ui/main_page.h"
#include "gallery/gallery.h"
#include "services/mdns/memory_browser.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::dante_samples {
namespace gallery_dante {

namespace {

using namespace brelo::remotes::dante;

mdns::MdnsService service(const char* type, const QString& name, const char* ip, QMap<QString, QString> txt) {
  mdns::MdnsService s;
  s.name = name;
  s.type = QString::fromLatin1(type);
  s.domain = QStringLiteral("local");
  s.port = 4440;
  s.addresses = {QString::fromLatin1(ip)};
  s.txt = std::move(txt);
  return s;
}

// Two announced devices of different firmware, in memory.
mdns::MemoryMdnsNetwork& network() {
  static mdns::MemoryMdnsNetwork* net = [] {
    auto* n = new mdns::MemoryMdnsNetwork;
    n->announce(service(kDanteArcService, QStringLiteral("Stage-Box"), "192.168.10.21", {{"router_vers", "4.4.1.3"}}));
    n->announce(service(kDanteCmcService, QStringLiteral("Stage-Box"), "192.168.10.21", {{"mf", "Rackworks"}, {"model", "SB-16"}}));
    n->announce(service(kDanteArcService, QStringLiteral("Amp-Left"), "192.168.10.30", {{"router_vers", "4.2.1.3"}}));
    for (int i = 1; i <= 4; ++i) {
      n->announce(service(kDanteChanService, QStringLiteral("Mic %1@Stage-Box").arg(i), "192.168.10.21",
                          {{"id", QString::number(i)}, {"rate", "48000"}}));
      n->announce(service(kDanteChanService, QStringLiteral("In %1@Amp-Left").arg(i), "192.168.10.30",
                          {{"id", QString::number(i)}, {"rate", i == 4 ? "96000" : "48000"}}));
    }
    return n;
  }();
  return *net;
}

DeviceItem sampleRecord() {
  DeviceItem item;
  item.id = -1;
  item.kxId = QStringLiteral("-15");
  item.tag = QStringLiteral("Main hall Dante");
  item.data = QStringLiteral(
      R"({"favorites":["Amp-Left"],"manualDevices":[{"name":"Monitor-Desk","ip":"192.168.10.44"}],)"
      R"("routePresets":[{"name":"Service","routes":[{"rxDevice":"Amp-Left","rxChannelId":1,"txDevice":"Stage-Box","txChannel":"Mic 1"}],"savedAt":"2025-03-01T14:05:09.120Z"}],)"
      R"("optimisticSubs":[{"rxDevice":"Amp-Left","rxChannelId":1,"txDevice":"Stage-Box","txChannel":"Mic 1","confidence":"verified"},)"
      R"({"rxDevice":"Amp-Left","rxChannelId":2,"txDevice":"Stage-Box","txChannel":"Mic 2","confidence":"sent"},)"
      R"({"rxDevice":"Amp-Left","rxChannelId":3,"txDevice":"Stage-Box","txChannel":"Mic 4","confidence":"mismatch"}]})");
  return item;
}

MainPage* startedPage() {
  auto* page = new MainPage(network().factory());
  RouteArgs args;
  args.deviceItem = sampleRecord();
  page->start(args);
  return page;
}

QWidget* pageSample(int tab) {
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage(network().factory());
  RouteArgs args;
  args.deviceItem = sampleRecord();
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery dante page"));
  page->tabs()->setCurrentIndex(tab);
  return nav;
}

bool discovered(QWidget* w) {
  auto* page = w->findChild<MainPage*>();
  return page && page->controller() && page->controller()->devices().size() >= 3 &&
         page->controller()->phase() == DanteDiscoveryPhase::scanning;
}

QList<DanteRoutePreset> samplePresets() {
  DanteRoutePreset a;
  a.name = QStringLiteral("Service");
  a.routes = {{"Amp-Left", 1, "Stage-Box", "Mic 1", std::nullopt}};
  a.savedAt = QStringLiteral("2025-03-01T14:05:09.120Z");
  DanteRoutePreset b;
  b.name = QStringLiteral("Concert");
  for (int i = 1; i <= 4; ++i) b.routes.push_back({"Amp-Left", i, "Stage-Box", QStringLiteral("Mic %1").arg(i), std::nullopt});
  DanteRoutePreset c;
  c.name = QStringLiteral("Empty");
  return {b, c, a};
}

Registrar danteDevices({"dante_devices", QSize(720, 640), [] { return pageSample(0); }, discovered});
// The first device opened on its channels.
Registrar danteDevicesExpanded({"dante_devices_expanded", QSize(720, 760), [] { return pageSample(0); },
                                [](QWidget* w) {
                                  if (!discovered(w)) return false;
                                  auto* page = w->findChild<MainPage*>();
                                  if (page->property("galleryExpanded").toBool()) return true;
                                  // The topmost card's button: the list's first device.
                                  QToolButton* expand = nullptr;
                                  for (QToolButton* b : page->findChildren<QToolButton*>(QStringLiteral("danteExpand")))
                                    if (!expand || b->mapTo(page, QPoint()).y() < expand->mapTo(page, QPoint()).y()) expand = b;
                                  if (!expand) return false;
                                  expand->click();
                                  page->setProperty("galleryExpanded", true);
                                  return false;
                                }});
// A filter that matches no device: the list's centred text.
Registrar danteDevicesNoMatch({"dante_devices_no_match", QSize(720, 640), [] { return pageSample(0); },
                               [](QWidget* w) {
                                 if (!discovered(w)) return false;
                                 auto* page = w->findChild<MainPage*>();
                                 if (page->filterField()->text().isEmpty()) {
                                   page->filterField()->setText(QStringLiteral("zz"));
                                   Q_EMIT page->filterField()->textEdited(QStringLiteral("zz"));
                                   return false;
                                 }
                                 return page->controller()->filtered().isEmpty();
                               }});
Registrar danteRouting({"dante_routing", QSize(720, 760), [] { return pageSample(1); }, discovered});

Registrar danteMenu({"dante_menu", QSize(280, 640), [] {
  MainPage* page = startedPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar danteImport({"dante_import_dialog", QSize(480, 420), [] {
  return static_cast<QWidget*>(buildPasteRouteSheetDialog(nullptr, QStringLiteral("rxDevice,rxChannelId,rxChannelName,txDevice,txChannel\nAmp-Left,1,,Stage-Box,Mic 1\n")));
}, {}});
Registrar danteExport({"dante_export_sheet", QSize(320, 200), [] { return static_cast<QWidget*>(buildExportFormatSheet(nullptr)); }, {}});
Registrar dantePresets({"dante_preset_picker", QSize(420, 360), [] {
  return static_cast<QWidget*>(buildPresetPicker(nullptr, samplePresets()));
}, {}});
Registrar dantePresetName({"dante_preset_name", QSize(380, 220), [] { return static_cast<QWidget*>(buildPresetNameDialog(nullptr)); }, {}});
Registrar danteDiff({"dante_diff", QSize(540, 480), [] {
  DanteRouteMap base{{"Amp-Left|1", {"Amp-Left", 1, "Stage-Box", "Mic 1", std::nullopt}},
                     {"Amp-Left|2", {"Amp-Left", 2, "Stage-Box", "Mic 2", std::nullopt}},
                     {"Amp-Left|3", {"Amp-Left", 3, "Stage-Box", "Mic 3", std::nullopt}}};
  DanteRouteMap cur{{"Amp-Left|1", {"Amp-Left", 1, "Stage-Box", "Mic 1", std::nullopt}},
                    {"Amp-Left|2", {"Amp-Left", 2, "Stage-Box", "mic 2", std::nullopt}},
                    {"Amp-Left|4", {"Amp-Left", 4, "Stage-Box", "Mic 4", std::nullopt}}};
  return static_cast<QWidget*>(buildRouteDiffDialog(nullptr, DanteRouteDiff::compare(base, cur)));
}, {}});
Registrar danteDiffEmpty({"dante_diff_empty", QSize(540, 480), [] {
  return static_cast<QWidget*>(buildRouteDiffDialog(nullptr, DanteRouteDiff::compare({}, {})));
}, {}});
Registrar danteAdd({"dante_add_device", QSize(380, 0), [] { return static_cast<QWidget*>(buildAddDeviceDialog(nullptr)); }, {}});
Registrar danteConfirm({"dante_confirm_clear", QSize(420, 200), [] {
  return static_cast<QWidget*>(buildDanteConfirmDialog(
      nullptr, QStringLiteral("Clear all visible RX?"),
      QStringLiteral("Clears 8 receive channel(s) on the LAN. Experimental \u2014 verify in Dante Controller."),
      QStringLiteral("Clear")));
}, {}});
Registrar danteImportChoice({"dante_import_choice", QSize(420, 200), [] {
  return static_cast<QWidget*>(buildImportChoiceDialog(nullptr, QStringLiteral("Import 12 route(s)")));
}, {}});

}  // namespace
}  // namespace gallery_dante
}  // namespace brelo::test::gallery::dante_samples
