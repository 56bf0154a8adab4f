// Samples of the decoder scene hub page on a demo decoder (nothing is sent):
// a 2x2 scene with pending changes, wide and narrow, and a record without a
// channel or sources.
#include <QDialog>
#include <QToolButton>
#include <QMenu>
#include <chrono>

#include <QCoroTimer>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/kx204/ui/presets_page.h"
#include "feature/devices/kx204/ui/source_editor_sheet.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx204_samples {
namespace gallery_kx204 {

namespace {

using namespace brelo::kx204;
using P = Vi794ScenePersistence;

Vi794Source sampleTx(const char* id, const char* label, const char* ip, const char* mac) {
  Vi794Source s;
  s.id = QString::fromLatin1(id);
  s.label = QString::fromLatin1(label);
  s.encoderIp = QString::fromLatin1(ip);
  s.encoderChannel = QString::fromLatin1(mac);
  return s;
}

std::shared_ptr<Device> demo(bool furnished) {
  auto d = std::make_shared<Device>();
  d->item.id = 204;
  d->item.kxId = QString::fromLatin1(kKxId);
  d->item.tag = QStringLiteral("Lobby wall");
  d->item.displayName = QStringLiteral("Lobby wall");
  d->item.ipaddr = QString::fromLatin1(kDemoIp);
  if (furnished) {
    P::setDecoderChannel(d->item, QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
    Vi794Source cam;
    cam.id = QStringLiteral("cam");
    cam.label = QStringLiteral("Stage camera");
    cam.kind = Vi794SourceKind::stream;
    cam.rtspUrl = QStringLiteral("rtsp://10.0.0.40:554/live/main");
    P::setSources(d->item, {sampleTx("pc", "Lectern PC", "10.0.0.21", "021122334401"),
                            sampleTx("sig", "Signage player", "10.0.0.22", "021122334402"),
                            sampleTx("tv", "Cable TV", "10.0.0.23", "021122334403"), cam});
    SlotMap panes{{1, QStringLiteral("pc")}, {2, QStringLiteral("cam")}, {3, QStringLiteral("sig")}, {4, std::nullopt}};
    P::setDesired(d->item, DesiredScene{QStringLiteral("grid_2x2"), panes, Vi794Canvas::p1080, std::nullopt});
  }
  d->resetController();
  return d;
}

QWidget* mainPage(bool furnished, bool embedded = false) {
  auto d = demo(furnished);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  if (embedded) {
    // The side panel's own header stands in for the navigator's bar.
    page->setProperty(kOwnTopBarProperty, true);
    args.extra.insert(QStringLiteral("embedded"), true);
  }
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx204 page"));
  if (furnished) page->tapPane(2);
  return nav;
}

// The decoder channel dialog as the page's menu opens it; the page goes with it.
QWidget* channelDialog() {
  auto* nav = static_cast<Navigator*>(mainPage(true));
  auto* page = nav->findChild<MainPage*>();
  page->handleMenu(QStringLiteral("channel"));
  QWidget* dialog = page->openDialog();
  QObject::connect(dialog, &QObject::destroyed, nav, &QObject::deleteLater);
  return dialog;
}

QWidget* hubPanel() {
  auto furnished = demo(true);
  auto bare = demo(false);
  bare->item.id = 205;
  HubVi794ScenePanel::Config c;
  c.hub.id = 13;
  c.targets = {furnished->item, bare->item};
  c.sourcesOf = [lib = P::sourcesOfConst(furnished->item)](const DeviceItem&) { return lib; };
  c.editSources = [](QWidget*, QList<Vi794Source> s) -> QCoro::Task<std::optional<QList<Vi794Source>>> { co_return s; };
  return new HubVi794ScenePanel(c);
}

QWidget* sourceEditor(bool furnished) {
  auto* sheet = new SourceEditorSheet(P::sourcesOfConst(demo(furnished)->item), [] {
    return []() -> QCoro::Task<QList<Vi794FoundEncoder>> { co_return QList<Vi794FoundEncoder>{}; }();
  });
  return sheet;
}

// The header's add menu as it opens; the sheet goes with it.
QWidget* sourceAddMenu() {
  QWidget* sheet = sourceEditor(true);
  QMenu* menu = nullptr;
  for (QToolButton* b : sheet->findChildren<QToolButton*>())
    if (b->toolTip() == QLatin1String("Add source")) menu = b->menu();
  menu->setParent(nullptr);
  QObject::connect(menu, &QObject::destroyed, sheet, &QObject::deleteLater);
  return menu;
}

// While Find TX runs: the empty library's "Scanning…" button, or the
// furnished header's spinner (the search stays open while the sample shows).
QWidget* sourceEditorScanning(bool furnished) {
  auto* sheet = new SourceEditorSheet(P::sourcesOfConst(demo(furnished)->item), [] {
    return []() -> QCoro::Task<QList<Vi794FoundEncoder>> {
      co_await QCoro::sleepFor(std::chrono::minutes(10));
      co_return QList<Vi794FoundEncoder>{};
    }();
  });
  startDetached(sheet->findTx(), QStringLiteral("gallery find tx"));
  return sheet;
}

QWidget* presetsPage(bool withPresets = true) {
  auto d = demo(true);
  // A stored empty list: the user removed every preset.
  if (!withPresets) d->item.data = QStringLiteral("{\"scenePresets\":[]}");
  auto* page = new Vi794PresetsPage(d);
  page->resize(560, 640);
  return page;
}

// The presets page's delete question; the page goes with it.
QWidget* presetDeleteQuestion() {
  auto* page = static_cast<Vi794PresetsPage*>(presetsPage());
  startDetached(page->remove(page->presets().at(1)), QStringLiteral("gallery delete preset"));
  QDialog* question = page->findChild<QDialog*>(QStringLiteral("kx204DeletePreset"));
  QObject::connect(question, &QObject::destroyed, page, &QObject::deleteLater);
  return question;
}

QWidget* presetEditor() {
  auto d = demo(true);
  Vi794ScenePreset p = Vi794ScenePreset::fromCatalog(QStringLiteral("p"), QStringLiteral("Keynote"), Vi794LayoutCatalog::pipLtr());
  p.paneSlots.set(1, QStringLiteral("cam"));
  p.paneSlots.set(2, QStringLiteral("pc"));
  auto* sheet = new PresetEditorSheet(Vi794Canvas::p1080, P::sourcesOfConst(d->item), p);
  sheet->model().setFrac(4, FracRect{0.75, 0.66, 0.25, 0.3});
  sheet->rebuild();
  return sheet;
}

Registrar kx204Main({"kx204_main", QSize(1100, 700), [] { return mainPage(true); }, {}});
// An applied scene's message, floating above the apply bar in the success colour.
Registrar kx204MainApplied({"kx204_main_applied_message", QSize(1100, 700), [] {
  QWidget* nav = mainPage(true);
  auto* page = nav->findChild<MainPage*>();
  page->context()->showMessage(QStringLiteral("Applied grid_2x2 · 2 windows"), 60000, MessageKind::success);
  return nav;
}, {}});
// As a control-panel side panel shows it: 400 wide, no app bar of its own.
Registrar kx204MainEmbedded({"kx204_main_embedded", QSize(400, 600), [] { return mainPage(true, true); }, {}});
Registrar kx204MainNarrow({"kx204_main_narrow", QSize(480, 860), [] { return mainPage(true); }, {}});
Registrar kx204HubPanel({"kx204_hub_panel", QSize(520, 1100), [] { return hubPanel(); }, {}});
Registrar kx204Sources({"kx204_source_editor", QSize(560, 640), [] { return sourceEditor(true); }, {}});
Registrar kx204SourcesEmpty({"kx204_source_editor_empty", QSize(560, 520), [] { return sourceEditor(false); }, {}});
Registrar kx204SourcesScanning({"kx204_source_editor_scanning", QSize(560, 640), [] { return sourceEditorScanning(true); },
                               [](QWidget* w) { return static_cast<SourceEditorSheet*>(w)->scanning(); }});
Registrar kx204SourcesEmptyScanning({"kx204_source_editor_empty_scanning", QSize(560, 520),
                                    [] { return sourceEditorScanning(false); },
                                    [](QWidget* w) { return static_cast<SourceEditorSheet*>(w)->scanning(); }});
Registrar kx204Presets({"kx204_presets", QSize(560, 640), [] { return presetsPage(); }, {}});
Registrar kx204PresetDelete({"kx204_preset_delete_dialog", QSize(), [] { return presetDeleteQuestion(); }, {}});
Registrar kx204SourceAddMenu({"kx204_source_add_menu", QSize(), [] { return sourceAddMenu(); }, {}});
Registrar kx204ChannelDialog({"kx204_channel_dialog", QSize(420, 0), [] { return channelDialog(); }, {}});
Registrar kx204PresetsEmpty({"kx204_presets_empty", QSize(560, 640), [] { return presetsPage(false); }, {}});
Registrar kx204PresetEditor({"kx204_preset_editor", QSize(620, 900), [] { return presetEditor(); }, {}});
Registrar kx204MainEmpty({"kx204_main_empty", QSize(900, 600), [] { return mainPage(false); }, {}});
Registrar kx204MainEmptyNarrow({"kx204_main_empty_narrow", QSize(400, 640), [] { return mainPage(false); }, {}});

}  // namespace
}  // namespace gallery_kx204
}  // namespace brelo::test::gallery::kx204_samples
