// Samples of the KX-209/KX-990/KX-939 pages: the Operation tab as cards and
// as a list, the Matrix tab, the menu and the load-preset and filter
// dialogs, on a demo KX-990 with names and routes.
#include <memory>

#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/kx990/ui/main_page.h"
#include "feature/devices/kx990/ui/operation_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx990_samples {
namespace gallery_kx990 {

namespace {

using namespace brelo::kx990;

const char* const kInputNames[] = {"Lectern PC", "Blu-ray", "Camera 1", "Camera 2", "Media player", "Laptop HDMI",
                                   "Signage", "Satellite", "Game console", "Guest wall", "Spare 11", "Spare 12",
                                   "Stream in", "Studio", "Clock", "Test pattern", "Foyer cam", "Reserve"};
const char* const kOutputNames[] = {"Main projector", "Left screen", "Right screen", "Stage monitor", "Lobby TV",
                                    "Bar screen", "Recorder", "Stream out", "Foyer", "Green room", "Dock 1", "Dock 2",
                                    "Confidence", "Overflow", "Booth", "Kiosk", "Spare 17", "Spare 18"};

std::shared_ptr<Device> kx990SampleDevice() {
  auto d = std::make_shared<Device>();
  DeviceItem item;
  item.id = 99;
  item.kxId = QStringLiteral("990");
  item.tag = QStringLiteral("Ballroom processor");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->init(item);
  d->item = item;
  Json& caption = d->settings()["caption.php"];
  for (int i = 0; i < 18; ++i) {
    caption["inputs"][static_cast<size_t>(i)]["value"] = kInputNames[i];
    caption["outputs"][static_cast<size_t>(i)]["value"] = kOutputNames[i];
  }
  for (int n = 1; n <= 40; ++n) caption["scenes"][static_cast<size_t>(n - 1)]["value"] = QStringLiteral("Scene %1").arg(n);
  caption["scenes"][0]["value"] = "Conference";
  caption["scenes"][1]["value"] = "Gala dinner";
  Json routing = Json::array();
  for (int o = 0; o < 18; ++o) routing.push_back(o % 5 == 4 ? 65535 : (o * 3) % 18);
  d->settings()["get_json_scene.php?id=0"] = routing;
  d->parsePorts(d->settings());
  d->parsePresets(d->settings());
  return d;
}

QWidget* kx990MainPageSample(int tab, QSize size) {
  auto d = kx990SampleDevice();
  DeviceItem item = d->item;
  Json stored = d->settings();
  stored["settings"]["lastViewed"] = tab;
  item.savemodelist = jsonEncode(stored);
  item.portnamelist = jsonEncode(d->ports());
  item.modenamelist = jsonEncode(d->modes());
  auto* nav = new Navigator;
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = item;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx990 page"));
  return nav;
}

Registrar kx990Operation({"kx990_operation", QSize(900, 640), [] { return kx990MainPageSample(0, QSize(900, 640)); }, {}});
Registrar kx990OperationList(
    {"kx990_operation_list", QSize(480, 800), [] { return kx990MainPageSample(0, QSize(480, 800)); }, {}});
Registrar kx990Matrix({"kx990_matrix", QSize(900, 640), [] { return kx990MainPageSample(1, QSize(900, 640)); }, {}});
// The first output's route list as it opens: its input in full colour, the others dimmed.
Registrar kx990Routes({"kx990_operation_route_list", QSize(), [] {
  return openedDropDown(kx990MainPageSample(0, QSize(900, 640)), QSize(900, 640), firstColouredDropDown);
}, {}});

// "All to One"'s list of inputs as it opens from its button.
Registrar kx990AllToOneMenu({"kx990_all_to_one_menu", QSize(), [] {
  auto* label = new QLabel;
  std::unique_ptr<QWidget> window(kx990MainPageSample(0, QSize(900, 640)));
  window->resize(900, 640);
  window->show();
  QPushButton* button = nullptr;
  waitUntil([&] { return (button = window->findChild<QPushButton*>(QStringLiteral("kx990AllToOne"))) && button->isVisible(); });
  if (button) {
    button->click();
    auto* page = window->findChild<OperationPage*>();
    QMenu* menu = nullptr;
    waitUntil([&] { return page && (menu = page->inputMenu()) && menu->isVisible(); });
    if (menu) {
      label->setPixmap(menu->grab());
      menu->hide();
    }
  }
  return static_cast<QWidget*>(label);
}, {}});

Registrar kx990Menu({"kx990_menu", QSize(280, 340), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx990LoadPreset({"kx990_load_preset", QSize(420, 560), [] {
  auto d = kx990SampleDevice();
  const PresetCommand command{QLatin1String(kPresetPath), QLatin1String(kPresetPrefix), QLatin1String(kPresetSuffixLoad)};
  return static_cast<QWidget*>(new LoadModeModal(d, command, {}, std::nullopt, QLatin1String(kLoadPresetTitle)));
}, {}});

Registrar kx990Filter({"kx990_filter", QSize(700, 520), [] {
  auto d = kx990SampleDevice();
  d->ports()["outputs"]["3"]["show"] = false;
  return static_cast<QWidget*>(new FilterDialog(d, QLatin1String(kFilterNameKey), QLatin1String(kFilterNameKey), nullptr, QSize(1000, 760)));
}, {}});

}  // namespace
}  // namespace gallery_kx990
}  // namespace brelo::test::gallery::kx990_samples
