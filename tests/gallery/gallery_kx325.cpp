// Samples of the KX-325/KX-254 router pages: the three tabs of the main
// page (PoE wide and narrow, routing, status), the menu, the four wizard
// steps and the port-name dialog, on a demo router of two switches with
// names, routes, favourites and some ports off.
#include <algorithm>

#include <QFrame>
#include <QMenu>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/routing_wizard.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx325/ui/operation_page.h"
#include "feature/devices/kx325/ui/port_name_change_modal_325.h"
#include "feature/devices/kx325/ui/routing_wizard_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx325_samples {
namespace gallery_kx325 {

namespace {

using namespace brelo::kx325;

Json kx325Entry(int port, int pos, int vid, const char* sw, const char* type) {
  return Json::object({{"portNumber", port}, {"position", pos}, {"vid", vid}, {"switchId", sw}, {"type", type},
                       {"inputs", Json::array()}, {"outputs", Json::array()}});
}

// Two 24-port switches on the demo address: inputs on switch 1 ports 1-2
// and switch 2 port 1, outputs on switch 1 ports 5-8 and switch 2 ports 3-4.
DeviceItem kx325Record() {
  DeviceItem r;
  r.id = 88;
  r.kxId = QStringLiteral("254");
  r.tag = QStringLiteral("Conference router");
  r.ipaddr = QString::fromLatin1(kDemoAddress);
  r.username = QStringLiteral("admin");
  Json s = Device::defaultSettings();
  Json& router = s["settings"];
  router["routingEnabled"] = true;
  router["switchCount"] = 2;
  router["inputs"] = Json::array({kx325Entry(1, 0, 101, "1", "Tx"), kx325Entry(2, 1, 102, "1", "Tx"), kx325Entry(1, 2, 201, "2", "Tx")});
  router["outputs"] = Json::array({kx325Entry(5, 0, 105, "1", "Rx"), kx325Entry(6, 1, 106, "1", "Rx"), kx325Entry(7, 2, 107, "1", "Rx"),
                                   kx325Entry(8, 3, 108, "1", "Rx"), kx325Entry(3, 4, 203, "2", "Rx"), kx325Entry(4, 5, 204, "2", "Rx")});
  router["inputCount"] = 3;
  router["outputCount"] = 6;
  // Copies: adding the switch blocks below moves the router block.
  const Json inputs = router["inputs"];
  Json p = Json::object();
  for (int sw = 1; sw <= 2; ++sw) {
    const std::string id = std::to_string(sw);
    Json state = Json::array();
    Json power = Json::array();
    for (int n = 1; n <= 24; ++n) {
      state.push_back(n % 7 == 0 ? 0 : 1);
      power.push_back(n <= 8 && n % 7 != 0);
    }
    s[id]["settings"] = Json::object({{"switchId", id}, {"switchPortCount", 24}, {"switchIp", kDemoAddress}, {"username", "admin"},
                                      {"password", ""}, {"inputCount", sw == 1 ? 2 : 1}, {"outputCount", sw == 1 ? 4 : 2},
                                      {"linkPortCount", 1},
                                      {"inputs", sw == 1 ? Json::array({inputs[0], inputs[1]}) : Json::array({inputs[2]})},
                                      {"linkPorts", Json::array({kx325Entry(24, 0, sw * 100 + 24, id.c_str(), "Link")})}});
    s[id]["/en/poe_summary.htm"] = Json::object({{"port_poe_state", state}, {"port_poe_power_info", power}});
    for (int n = 1; n <= 24; ++n)
      p[std::to_string((sw - 1) * 24 + n)] =
          Json::object({{"switchId", id}, {"portNumber", n}, {"position", nullptr}, {"type", ""}, {"name", std::to_string(sw * 100 + n)},
                        {"vid", sw * 100 + n}, {"inputs", Json::array()}, {"outputs", Json::array()}, {"poeEnabled", true},
                        {"powerDraw", false}, {"isFavorite", false}});
  }
  // Masks: 101 plays on outputs 0 and 4, 102 on output 1, 201 on output 5.
  s["1"]["/en/vlan.cgi?act=modify&VID=101"] = Json::object({{"PortMask", Json::array({"8388625", "0"})}});
  s["2"]["/en/vlan.cgi?act=modify&VID=101"] = Json::object({{"PortMask", Json::array({"8388612", "0"})}});
  s["1"]["/en/vlan.cgi?act=modify&VID=102"] = Json::object({{"PortMask", Json::array({"8388642", "0"})}});
  s["2"]["/en/vlan.cgi?act=modify&VID=201"] = Json::object({{"PortMask", Json::array({"8388617", "0"})}});
  auto place = [&](const char* key, const char* type, int pos, const char* name) {
    p[key]["type"] = type;
    p[key]["position"] = pos;
    p[key]["name"] = name;
  };
  place("1", "Tx", 0, "Lectern PC");
  place("2", "Tx", 1, "Document camera");
  place("25", "Tx", 2, "Media player");
  place("5", "Rx", 0, "Main projector");
  place("6", "Rx", 1, "Confidence monitor");
  place("7", "Rx", 2, "Lobby TV");
  place("8", "Rx", 3, "");
  place("27", "Rx", 4, "Overflow room");
  place("28", "Rx", 5, "Stage left");
  p["3"]["isFavorite"] = true;
  p["9"]["isFavorite"] = true;
  p["9"]["name"] = "Ceiling AP";
  r.modenamelist = jsonEncode(s);
  r.portnamelist = jsonEncode(p);
  return r;
}

std::shared_ptr<Device> kx325Device(const DeviceItem& r) {
  auto d = std::make_shared<Device>();
  d->item = r;
  return d;
}

// With `picked`, two outputs are selected on the routing tab.
QWidget* kx325MainPageSample(int tab, bool routed = true, bool picked = false) {
  DeviceItem r = kx325Record();
  if (!routed) {
    r.modenamelist.clear();
    r.portnamelist.clear();
  }
  auto d = kx325Device(r);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->refreshPeriod = std::chrono::hours(1);
  RouteArgs args;
  args.deviceItem = r;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery router page"));
  if (tab != 0) page->controller()->selectTab(tab);
  if (picked) {
    d->selectedOutputs = {0, 2};
    d->refresh.increment();
  }
  return nav;
}

std::shared_ptr<Device> kx325Initialised() {
  auto d = kx325Device(kx325Record());
  d->init();
  return d;
}

// The wizard page moved on to `step` with sample entries.
QWidget* kx325WizardSample(int step) {
  auto d = kx325Initialised();
  auto* page = new RoutingWizardPage(d);
  RoutingWizard* w = page->wizard();
  if (step >= 1) startDetached(w->pickCount(2), QStringLiteral("gallery count"));
  if (step >= 2) {
    for (auto& row : w->rows) row.fields[prop::password] = QStringLiteral("secret");
    w->rows[0].fields[prop::txCount] = QStringLiteral("2");
    w->rows[0].fields[prop::rxCount] = QStringLiteral("4");
    w->rows[0].fields[prop::linkCount] = QStringLiteral("1");
    w->rows[1].fields[prop::txCount] = QStringLiteral("1");
    w->rows[1].fields[prop::rxCount] = QStringLiteral("2");
    w->rows[1].fields[prop::linkCount] = QStringLiteral("1");
    w->stepChanged[1] = true;
    startDetached(w->continuePressed(), QStringLiteral("gallery properties"));
  }
  if (step >= 3) {
    const QStringList ins{"1", "2", "1"}, outs{"5", "6", "7", "8", "3", "4"}, links{"24", "24"};
    for (int g = 0; g < ins.size(); ++g) w->editPort(PortKind::input, g, ins[g]);
    for (int g = 0; g < outs.size(); ++g) w->editPort(PortKind::output, g, outs[g]);
    for (int g = 0; g < links.size(); ++g) w->editPort(PortKind::link, g, links[g]);
    startDetached(w->continuePressed(), QStringLiteral("gallery ports"));
  }
  page->redraw();
  // Under its own app bar, as the menu opens it.
  return inNavigator(page);
}

// The PoE tab is drawn once its cards are laid out for the window's final
// size: the page first builds them before the window has its size, and
// rebuilds them (shown only on the next pass of the event loop) after it.
bool poeCardsShown(QWidget* w) {
  const auto* page = w->findChild<OperationPage*>();
  if (!page || page->redrawPending() || page->drawnWide() != (page->width() > page->height())) return false;
  const auto cards = page->findChildren<QFrame*>(QStringLiteral("kx325PortCard"));
  return std::any_of(cards.begin(), cards.end(), [](const QFrame* c) { return c->isVisible(); });
}

Registrar kx325Poe({"kx325_poe", QSize(1000, 640), [] { return kx325MainPageSample(0); }, poeCardsShown});
Registrar kx325PoeNarrow({"kx325_poe_narrow", QSize(600, 900), [] { return kx325MainPageSample(0); }, poeCardsShown});
Registrar kx325PoeSingle({"kx325_poe_one_switch", QSize(1000, 640), [] { return kx325MainPageSample(0, false); }, poeCardsShown});
Registrar kx325Routing({"kx325_routing", QSize(1000, 640), [] { return kx325MainPageSample(1); }, {}});
Registrar kx325RoutingPicked({"kx325_routing_picked", QSize(1000, 640), [] { return kx325MainPageSample(1, true, true); }, {}});
Registrar kx325Status({"kx325_status", QSize(700, 700), [] { return kx325MainPageSample(2); }, {}});

Registrar kx325Menu({"kx325_menu", QSize(280, 260), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  page->deleteLater();
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx325WizardCount({"kx325_wizard_count", QSize(800, 600), [] { return kx325WizardSample(0); }, {}});
Registrar kx325WizardProperties({"kx325_wizard_properties", QSize(900, 640), [] { return kx325WizardSample(1); }, {}});
Registrar kx325WizardPorts({"kx325_wizard_ports", QSize(1000, 640), [] { return kx325WizardSample(2); }, {}});
Registrar kx325WizardVlans({"kx325_wizard_vlans", QSize(900, 600), [] { return kx325WizardSample(3); }, {}});

Registrar kx325PortNames({"kx325_port_names", QSize(560, 440), [] {
  return static_cast<QWidget*>(new PortNameChangeModal325(kx325Initialised(), nullptr, 560));
}, {}});
// Narrow: the list takes the dialog's height; a long name wraps onto a second line.
Registrar kx325PortNamesNarrow({"kx325_port_names_narrow", QSize(420, 640), [] {
  auto device = kx325Initialised();
  device->ports()["3"]["name"] = "Conference room north wall display behind the lectern";
  return static_cast<QWidget*>(new PortNameChangeModal325(device, nullptr, 420));
}, {}});

}  // namespace
}  // namespace gallery_kx325
}  // namespace brelo::test::gallery::kx325_samples
