// Samples of the KX-709/KX-834 pages: the Devices and Groups tabs, the menu,
// the discovered-units sheet, the settings page and the dialogs (add, edit,
// group, members, new group), on a demo installation with a clash, factory
// defaults and a lost link.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx709/page_logic.h"
#include "feature/devices/kx709/ui/groups_page.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/devices/kx709/ui/settings_page.h"
#include "feature/devices/kx709/ui/widgets/add_tx_rx_modal.h"
#include "feature/devices/kx709/ui/widgets/edit_group_alert_dialog.h"
#include "feature/devices/kx709/ui/widgets/edit_tx_rx_modal.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx709_samples {
namespace gallery_kx709 {

namespace {

using namespace brelo::kx709;

Json kx709Unit(int id, const char* name, const char* ip, const char* type, int groupId, bool connected = true) {
  Json u = Json::object();
  u["id"] = id;
  u["name"] = name;
  u["ip"] = ip;
  u["port"] = 9001;
  u["groupId"] = groupId;
  u["connected"] = connected;
  u["type"] = type;
  return u;
}

// A demo installation: nothing is sent.
Json kx709SampleSettings() {
  Json s = Device::defaultSettings();
  s["scanParams"]["polling"] = 1;
  s["rx"] = Json::array({kx709Unit(1, "Lobby TV", "10.20.0.21", "rx", 1), kx709Unit(2, "Bar left", "10.20.0.22", "rx", 2),
                         kx709Unit(3, "IPRX", "192.168.1.12", "rx", -1), kx709Unit(4, "Patio", "10.20.0.24", "rx", 2, false)});
  s["tx"] = Json::array({kx709Unit(1, "Sky box", "10.20.0.11", "tx", 1), kx709Unit(2, "Sports feed", "10.20.0.12", "tx", 2),
                         kx709Unit(3, "Media player", "10.20.0.13", "tx", 2), kx709Unit(4, "IPTX", "192.168.1.11", "tx", -1)});
  s["rx"][0]["commandGroup"] = Json::array({0});
  s["rx"][1]["commandGroup"] = Json::array({0, 1});
  s["rx"][3]["commandGroup"] = Json::array({1});
  s["groups"] = Json::array({Json{{"id", 0}, {"name", "Main bar"}, {"color", "Blue"}, {"icon", "Bar"}, {"receivers", {1, 2}}},
                             Json{{"id", 1}, {"name", ""}, {"color", "Orange"}, {"icon", "Outdoor"}, {"receivers", {2, 4}}},
                             // "None": a blue border, an unfilled band with white text.
                             Json{{"id", 2}, {"name", "Spare"}, {"color", "None"}, {"icon", "TV"}, {"receivers", {1}}}});
  return s;
}

std::shared_ptr<Device> kx709SampleDevice() {
  auto d = std::make_shared<Device>();
  d->item.id = 70;
  d->item.kxId = QStringLiteral("709");
  d->item.tag = QStringLiteral("Sports bar AV");
  d->item.ipaddr = QString::fromLatin1(brelo::kx709::kDemoAddress);
  d->settings() = kx709SampleSettings();
  d->item.savemodelist = jsonEncode(d->settings());
  d->refresh.setValue(1);
  return d;
}

QWidget* kx709MainPageSample(int tab, bool editing, bool picked, bool empty = false) {
  auto d = kx709SampleDevice();
  if (empty) {
    // No units yet: both halves offer their large add buttons.
    d->settings()["rx"] = Json::array();
    d->settings()["tx"] = Json::array();
    d->item.savemodelist = jsonEncode(d->settings());
  }
  d->discoveredUnits = Json::array({kx709Unit(5, "IPRX", "10.20.0.31", "rx", 0)});
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx709 page"));
  d->deviceEditing = editing;
  if (picked) d->selectedUnits = {UnitRef{QStringLiteral("rx"), 1}, UnitRef{QStringLiteral("rx"), 2}};
  page->controller()->selectTab(tab);
  d->refresh.increment();
  return nav;
}

Registrar kx709Devices({"kx709_devices", QSize(900, 640), [] { return kx709MainPageSample(0, false, false); }, {}});
Registrar kx709DevicesPicked({"kx709_devices_picked", QSize(900, 640), [] { return kx709MainPageSample(0, false, true); }, {}});
Registrar kx709DevicesEmpty({"kx709_devices_empty", QSize(900, 640), [] { return kx709MainPageSample(0, false, false, true); }, {}});
Registrar kx709Groups({"kx709_groups", QSize(900, 640), [] { return kx709MainPageSample(1, true, false); }, {}});
// Device editing off: the white toggle, and only the route buttons on the groups.
Registrar kx709GroupsViewing({"kx709_groups_viewing", QSize(900, 640), [] { return kx709MainPageSample(1, false, false); }, {}});

Registrar kx709Menu({"kx709_menu", QSize(280, 260), [] {
  auto* page = new MainPage();
  RouteArgs args;
  auto d = kx709SampleDevice();
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

// A receiver's route menu: its current transmitter in blue, each with its
// group id in a pill.
Registrar kx709RouteMenu({"kx709_route_menu", QSize(), [] {
  auto* page = new GroupsPage(kx709SampleDevice(), nullptr);
  QMenu* menu = page->receiverMenu(UnitRef{QStringLiteral("rx"), 2});
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});
// A group's route menu: the plain group ids, nothing marked.
Registrar kx709GroupRouteMenu({"kx709_group_route_menu", QSize(), [] {
  auto* page = new GroupsPage(kx709SampleDevice(), nullptr);
  QMenu* menu = page->groupMenu(0);
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx709Discovered({"kx709_discovered", QSize(540, 260), [] {
  auto* controller = new MainPageController;
  controller->device()->settings() = kx709SampleSettings();
  controller->device()->discoveredUnits = Json::array({kx709Unit(5, "IPRX", "10.20.0.31", "rx", 0),
                                                       kx709Unit(6, "Camera feed", "10.20.0.32", "tx", 7),
                                                       kx709Unit(7, "IPTX", "10.20.0.33", "tx", 0)});
  auto* sheet = new DiscoveredUnitsSheet(*controller);
  controller->setParent(sheet);
  return static_cast<QWidget*>(sheet);
}, {}});

Registrar kx709Settings({"kx709_settings", QSize(640, 560), [] {
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(new SettingsPage(kx709SampleDevice())), QStringLiteral("gallery kx709 settings"));
  return static_cast<QWidget*>(nav);
}, {}});

Registrar kx709Add({"kx709_add", QSize(440, 420), [] {
  return static_cast<QWidget*>(new AddTxRxModal(kx709SampleDevice(), QStringLiteral("rx"), nullptr));
}, {}});

Registrar kx709AddRange({"kx709_add_range", QSize(440, 460), [] {
  auto* dialog = new AddTxRxModal(kx709SampleDevice(), QStringLiteral("tx"), nullptr);
  dialog->rangeButton()->click();
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar kx709Edit({"kx709_edit", QSize(400, 480), [] {
  auto* dialog = new EditTxRxModal(kx709SampleDevice(), UnitRef{QStringLiteral("rx"), 1}, nullptr);
  dialog->debugBox()->setChecked(true);
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar kx709EditGroup({"kx709_edit_group", QSize(380, 260), [] {
  return static_cast<QWidget*>(new EditGroupAlertDialog(kx709SampleDevice(), 0, nullptr));
}, {}});

// Save with the name emptied: the dialog stays with its message.
Registrar kx709EditGroupNoName({"kx709_edit_group_no_name", QSize(380, 0),
                                [] {
                                  auto* d = new EditGroupAlertDialog(kx709SampleDevice(), 0, nullptr);
                                  d->nameField()->clear();
                                  d->saveButton()->click();
                                  return static_cast<QWidget*>(d);
                                },
                                [](QWidget* w) { return !static_cast<EditGroupAlertDialog*>(w)->nameProblem().isEmpty(); }});

Registrar kx709SelectReceivers({"kx709_select_receivers", QSize(760, 420), [] {
  return static_cast<QWidget*>(new SelectReceiversAlertDialog(kx709SampleDevice(), 1));
}, {}});

Registrar kx709AddGroup({"kx709_add_group", QSize(360, 0), [] {
  static QString pending = QStringLiteral("Teal");
  return static_cast<QWidget*>(new AddGroupDialog(kx709SampleDevice(), &pending));
}, {}});

}  // namespace
}  // namespace gallery_kx709
}  // namespace brelo::test::gallery::kx709_samples
