// Samples of the KX-519/KX-765 switch pages: the four tabs of the main page,
// the menu, and the dialogs (Select Outputs, Port Settings, accounts, mode
// aliases), on a demo switch with names, routes and some links down.
#include <QMenu>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/inputs_page.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "feature/devices/kx519/ui/operation_page.h"
#include "feature/devices/kx519/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/mode_name_setup_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/port_name_change.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx519_samples {
namespace gallery_kx519 {

namespace {

using namespace brelo::kx519;

// A demo switch: nothing is sent. Inputs named, two routes, links down on
// every fourth port, one spare account.
std::shared_ptr<Device> kx519BareSwitch(bool large) {
  auto d = std::make_shared<Device>();
  d->item.id = 77;
  d->item.kxId = large ? QStringLiteral("765") : QStringLiteral("519");
  d->item.tag = large ? QStringLiteral("Arena matrix") : QStringLiteral("Rack A switch");
  d->item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->item.username = QStringLiteral("admin");
  d->random = [](int) { return 1; };
  return d;
}

void kx519ApplySample(const std::shared_ptr<Device>& d) {
  Json& s = d->settings();
  s[keys::kOptions][keys::kPrivilege] = kPrivilegeAdmin;
  const char* names[] = {"Blu-ray", "Lectern PC", "Camera 1", "", "Media player"};
  for (int i = 0; i < 5; ++i) {
    const std::string k = std::to_string(i);
    d->ports()[k][keys::kDescp] = names[i];
    s[paths::kPortRoles][keys::kData][keys::kPorts][i][keys::kDescp] = names[i];
  }
  const int firstOut = d->outputList.isEmpty() ? 0 : d->outputList.first();
  const char* outs[] = {"Main projector", "Lobby TV", "", "Stage left"};
  for (int j = 0; j < 4; ++j) {
    const int port = firstOut + j;
    d->ports()[std::to_string(port)][keys::kDescp] = outs[j];
    s[paths::kPortRoles][keys::kData][keys::kPorts][port][keys::kDescp] = outs[j];
  }
  d->ports()[std::to_string(firstOut)][keys::kInput] = 0;
  d->ports()[std::to_string(firstOut + 1)][keys::kInput] = 0;
  d->ports()[std::to_string(firstOut + 3)][keys::kInput] = 2;
  d->parseSettings(d->ports());
  d->linkupList.clear();
  for (int p = 0; p < d->portCount; ++p)
    if (p % 4 != 3) d->linkupList.append(p);
  s[paths::kAccounts][keys::kData][keys::kUsers] =
      Json::array({Json{{keys::kUser, "admin"}, {keys::kPriv, 15}}, Json{{keys::kUser, "user"}, {keys::kPriv, 1}},
                   Json{{keys::kUser, "operator"}, {keys::kPriv, 1}}});
  d->refresh.setValue(1);
}

std::shared_ptr<Device> kx519SampleSwitch(bool large) {
  auto d = kx519BareSwitch(large);
  d->init();
  kx519ApplySample(d);
  return d;
}

// The main page on a navigator, started with the sample switch, on tab `tab`
// (the status list filtered to `filter` when given).
// With `allDown` no port has a link.
QWidget* kx519MainPageSample(bool large, int tab, const char* filter = nullptr, bool picked = false,
                             bool allDown = false) {
  auto d = kx519BareSwitch(large);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery switch page"));
  // After start() (which runs init()) the sample's names and routes go in.
  kx519ApplySample(d);
  if (filter) d->settings()[keys::kOptions][keys::kFilterMode] = filter;
  page->controller()->selectTab(tab);
  if (picked) {
    // Two outputs picked: their chips filled, the disconnect button shown.
    if (d->outputList.size() > 2) d->selectedOutputs = {d->outputList.at(0), d->outputList.at(2)};
    d->refresh.increment();
  }
  if (allDown) {
    d->linkupList.clear();
    d->refresh.increment();
  }
  return nav;
}

Registrar kx519Operation({"kx519_operation", QSize(900, 640), [] { return kx519MainPageSample(false, 0); }, {}});
Registrar kx519OperationPicked({"kx519_operation_picked", QSize(900, 640), [] { return kx519MainPageSample(false, 0, nullptr, true); }, {}});
Registrar kx519OperationNoLinks({"kx519_operation_no_links", QSize(900, 640),
                                 [] { return kx519MainPageSample(false, 0, nullptr, false, true); }, {}});
Registrar kx519Inputs({"kx519_inputs", QSize(900, 640), [] { return kx519MainPageSample(false, 1); }, {}});
Registrar kx519Outputs({"kx519_outputs", QSize(900, 640), [] { return kx519MainPageSample(false, 2); }, {}});
Registrar kx519Status({"kx519_status", QSize(900, 640), [] { return kx519MainPageSample(false, 3); }, {}});
// Outputs: the TV badges in blue and the left-pointing double arrows.
Registrar kx519StatusOutputs({"kx519_status_outputs", QSize(900, 640), [] { return kx519MainPageSample(false, 3, "Output"); }, {}});
Registrar kx519StatusMgmt({"kx519_status_mgmt", QSize(900, 640), [] { return kx519MainPageSample(false, 3, "Mgmt"); }, {}});
Registrar kx765Operation({"kx765_operation_narrow", QSize(600, 800), [] { return kx519MainPageSample(true, 0); }, {}});

Registrar kx519Menu({"kx519_menu", QSize(280, 360), [] {
  auto* page = new MainPage();
  RouteArgs args;
  auto d = kx519BareSwitch(false);
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  kx519ApplySample(d);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx519SelectOutputs({"kx519_select_outputs", QSize(520, 360), [] {
  return static_cast<QWidget*>(new SelectOutputsDialog(kx519SampleSwitch(false), 0));
}, {}});

Registrar kx519PortSettings({"kx519_port_settings", QSize(560, 520), [] {
  auto d = kx519SampleSwitch(false);
  d->settings()[paths::kPortRoles][keys::kData][keys::kPorts][22][keys::kModetype] = roles::kMgmtText;
  // A long name wraps onto the field's second line.
  d->settings()[paths::kPortRoles][keys::kData][keys::kPorts][1][keys::kDescp] =
      "Lectern camera, stage left, balcony overflow feed";
  return static_cast<QWidget*>(new PortNameChangeModalSwitch(d, nullptr));
}, {}});

// The three role badges side by side: an input, an output (the TV) and the
// management port (the Ethernet icon).
Registrar kx519PortSettingsRoles({"kx519_port_settings_roles", QSize(560, 520), [] {
  auto d = kx519SampleSwitch(false);
  Json& ports = d->settings()[paths::kPortRoles][keys::kData][keys::kPorts];
  ports[1][keys::kModetype] = roles::kOutputText;
  ports[2][keys::kModetype] = roles::kMgmtText;
  return static_cast<QWidget*>(new PortNameChangeModalSwitch(d, nullptr));
}, {}});

Registrar kx519ManageUsers({"kx519_manage_users", QSize(420, 380), [] {
  return static_cast<QWidget*>(new ManageUsersAlertDialog(kx519SampleSwitch(false), nullptr));
}, {}});

Registrar kx519UserDetails({"kx519_user_details", QSize(380, 0), [] {
  auto* form = new UserDetailsDialog(QString::fromLatin1(actions::kAdd), QString(), QString(), kx519SampleSwitch(false));
  return static_cast<QWidget*>(form);
}, {}});

Registrar kx519ModeAliases({"kx519_mode_aliases", QSize(420, 300), [] {
  return static_cast<QWidget*>(new ModeNameSetupAlertDialog(kx519SampleSwitch(false)));
}, {}});

}  // namespace
}  // namespace gallery_kx519
}  // namespace brelo::test::gallery::kx519_samples
