// Samples of the KX-305 pages: the main page with its routing grid and menu,
// the source selection dialog for a decoder and for a wall, the port filter,
// the rename prompt and the unit names page, on a demo controller (nothing
// is sent).
#include <QMenu>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/demo_data.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "feature/devices/kx305/ui/filter_dialog.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx305/ui/names_setup_page.h"
#include "feature/devices/kx305/ui/rename_prompt.h"
#include "feature/devices/kx305/ui/routing_page.h"
#include "feature/devices/kx305/ui/tx_unit_selection_dialog.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx305_samples {
namespace gallery_kx305 {

namespace {

using namespace brelo::kx305;

// Every sample starts from the demo's own maps, whatever an earlier one changed.
std::shared_ptr<Device> kx305Demo() {
  resetDemoMaps();
  auto d = std::make_shared<Device>();
  d->item.id = 305;
  d->item.kxId = QStringLiteral("305");
  d->item.tag = QStringLiteral("Training centre matrix");
  d->item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  d->initSettings();
  d->refresh.setValue(1);
  return d;
}

// The demo with an audio route apart from its video, a name too long for a
// card, and previews on.
std::shared_ptr<Device> kx305Sample() {
  auto d = kx305Demo();
  d->settings()["settings"]["showPreviews"] = true;
  d->settings()["settings"]["audioRouting"] = true;
  Json& outs = d->ports()["outputs"];
  outs[1]["inputAudio"] = "PC";
  outs[1]["volumeAll"] = 60;
  outs[0]["aliasName"] = "Lobby Display by the main entrance";
  return d;
}

QWidget* kx305MainPageSample(bool previews) {
  auto d = kx305Demo();
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx305 page"));
  if (previews) {
    d->settings()["settings"]["showPreviews"] = true;
    d->settings()["settings"]["audioRouting"] = true;
    d->ports()["outputs"][1]["inputAudio"] = "PC";
  }
  d->refresh.setValue(d->refresh.value() + 1);
  return nav;
}

Json tileNamed(const Device& d, const char* key, const char* value) {
  for (const Json& t : routingTiles(d))
    if (t.value(key, Json()) == value) return t;
  return Json::object();
}

Registrar kx305Routing({"kx305_routing", QSize(1200, 800), [] { return kx305MainPageSample(false); }, {}});
Registrar kx305RoutingPreviews({"kx305_routing_previews", QSize(1200, 800), [] { return kx305MainPageSample(true); }, {}});
Registrar kx305RoutingNarrow({"kx305_routing_narrow", QSize(600, 900), [] { return kx305MainPageSample(false); }, {}});

Registrar kx305RoutingEmpty({"kx305_routing_empty", QSize(900, 600), [] {
  auto d = kx305Demo();
  for (Json& o : d->ports()["outputs"]) o["show"] = false;
  for (Json& w : d->ports()["videoWalls"]) w["show"] = false;
  return static_cast<QWidget*>(new RoutingPage(d));
}, {}});

Registrar kx305Menu({"kx305_menu", QSize(280, 420), [] {
  auto* page = new MainPage();
  auto d = kx305Sample();
  RouteArgs args;
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  // Previews on (the start restores the demo's own settings).
  d->settings()["settings"]["showPreviews"] = true;
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx305Presets({"kx305_presets_menu", QSize(220, 500), [] {
  auto* page = new RoutingPage(kx305Sample());
  QMenu* menu = page->buildPresetsMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx305SourceDecoder({"kx305_source_decoder", QSize(1200, 800), [] {
  auto d = kx305Sample();
  return static_cast<QWidget*>(new TxUnitSelectionDialog(d, tileNamed(*d, "trueName", "DEC-002")));
}, {}});

Registrar kx305SourceDecoderNarrow({"kx305_source_decoder_narrow", QSize(700, 900), [] {
  auto d = kx305Sample();
  auto* host = new QWidget;
  host->resize(700, 900);
  auto* dialog = new TxUnitSelectionDialog(d, tileNamed(*d, "trueName", "DEC-002"), host);
  dialog->setParent(nullptr);
  delete host;
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar kx305SourceWall({"kx305_source_wall", QSize(1200, 800), [] {
  auto d = kx305Sample();
  return static_cast<QWidget*>(new TxUnitSelectionDialog(d, tileNamed(*d, "videoWallName", "Wall-01")));
}, {}});

// A wall whose second row lacks a decoder: that cell is the crossed placeholder.
Registrar kx305SourceWallGap({"kx305_source_wall_gap", QSize(1200, 800), [] {
  auto d = kx305Sample();
  for (Json& wall : d->ports()["videoWalls"])
    if (wall.is_object()) wall[keys::kRx] = Json::array({Json::array({"Wall-L", "Wall-R"}), Json::array({"Wall-L"})});
  return static_cast<QWidget*>(new TxUnitSelectionDialog(d, tileNamed(*d, "videoWallName", "Wall-01")));
}, {}});

// A narrow dialog over a two-by-two wall whose names are longer than their
// boxes: the wall's name (on two lines), each decoder's name and the presets'
// heading are scaled down to fit, whole.
Registrar kx305SourceWallLongNames({"kx305_source_wall_long_names", QSize(700, 900), [] {
  auto d = kx305Sample();
  const char* longWall = "HQ_Boardroom North Video Wall";
  Json& outs = d->ports()["outputs"];
  const char* aliases[] = {"Lobby Display by the main entrance", "Conference room projector",
                           "Boardroom left panel", "Boardroom right panel"};
  for (std::size_t i = 0; i < outs.size() && i < 4; ++i) outs[i]["aliasName"] = aliases[i];
  for (Json& wall : d->ports()["videoWalls"])
    if (wall.is_object()) {
      wall[keys::kVideoWallName] = longWall;
      wall[keys::kRx] = Json::array({Json::array({"DEC-003", "DEC-004"}), Json::array({"DEC-001", "DEC-002"})});
    }
  auto* host = new QWidget;
  host->resize(700, 900);
  auto* dialog = new TxUnitSelectionDialog(d, tileNamed(*d, "videoWallName", longWall), host);
  dialog->setParent(nullptr);
  delete host;
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar kx305Filter({"kx305_filter", QSize(1000, 560), [] {
  auto d = kx305Sample();
  d->ports()["inputs"][2]["show"] = false;
  return static_cast<QWidget*>(new KX305FilterDialog(d, QStringLiteral("aliasName")));
}, {}});

Registrar kx305FilterNarrow({"kx305_filter_narrow", QSize(400, 800), [] {
  auto d = kx305Sample();
  // The dialog lays itself out for the window it lies over.
  auto* window = new QWidget;
  window->resize(400, 800);
  auto* dialog = new KX305FilterDialog(d, QStringLiteral("aliasName"), window);
  dialog->setParent(nullptr);
  delete window;
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar kx305Rename({"kx305_rename", QSize(420, 0), [] {
  return static_cast<QWidget*>(new RenameUnitDialog(false, QStringLiteral("Conference")));
}, {}});

Registrar kx305UnitNames({"kx305_unit_names", QSize(600, 800), [] {
  return inNavigator(new NamesSetupPage(kx305Sample()));
}, {}});

// The unit tools' reboot question.
Registrar kx305RebootQuestion({"kx305_reboot_confirm", QSize(), [] {
  return static_cast<QWidget*>(new kx305::RebootConfirmDialog(QStringLiteral("Decoder")));
}, {}});

}  // namespace
}  // namespace gallery_kx305
}  // namespace brelo::test::gallery::kx305_samples
