// Samples of the IP decoder pages on the demo decoder (nothing is sent): the
// scene page wide, narrow and embedded with staged changes, the page before
// anything is loaded (banner), the "More" menu, the "Status polling" dialog,
// the "Sources" sheet, the source dialog, the visibility dialog, the presets
// page with its delete and name questions, and the preset editor (also saved
// with an empty name).
#include <QLineEdit>
#include <QMenu>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/vorrin4716/ui/main_page.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/main_page_state.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_dialogs.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_presets_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::vorrin_samples {
namespace gallery_vorrin {

namespace {

using namespace brelo::remotes;

const char kCamera[] = "rtsp://viewer:secret@10.0.0.40:554/live/main";

DeviceItem record(bool loaded) {
  DeviceItem r;
  r.id = -1;
  r.kxId = QStringLiteral("-19");
  r.ipaddr = QStringLiteral("999.999.999.999");
  r.displayName = QStringLiteral("Lobby decoder");
  if (!loaded) return r;
  VorrinDecoderMainPageState s(std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716()), r);
  test::run(s.refresh());
  s.addSampleUris();
  s.addSource(QStringLiteral("Stage camera"), QString::fromLatin1(kCamera));
  s.addSource(QStringLiteral("Lectern PC"), QStringLiteral("rtsp://10.0.0.21/pc"));
  s.stagePresetById(QStringLiteral("builtin_2x2"));
  const QStringList order{QStringLiteral("s4"), QStringLiteral("s5"), QStringLiteral("s1")};
  for (int w = 0; w < order.size(); ++w) {
    s.selectWindow(w);
    s.stageSourceById(order[w]);
  }
  s.selectWindow(1);
  const VorrinDecoderCurrentState state = *s.captureCurrentState();
  test::run(VorrinLayoutPresetStore::saveCurrentState(r, state));
  const QList<VorrinLayoutPreset> custom{VorrinLayoutPreset::fromVopos(
      QStringLiteral("custom_1"), QStringLiteral("Keynote"), s.slotsForSave(), s.captureVoposForPresets())};
  test::run(VorrinLayoutPresetStore::save(r, custom));
  test::run(VorrinLayoutPresetStore::saveFavoriteIds(r, {QStringLiteral("builtin_1x1"), QStringLiteral("builtin_2x2"),
                                                         QStringLiteral("custom_1")}));
  return r;
}

QWidget* scenePage(bool loaded, bool embedded = false) {
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new vorrin4716::MainPage();
  RouteArgs args;
  args.deviceItem = record(loaded);
  if (embedded) {
    page->setProperty(kOwnTopBarProperty, true);
    args.extra.insert(QStringLiteral("embedded"), true);
  }
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery vorrin page"));
  return nav;
}

bool sceneReady(QWidget* w) {
  auto* scene = w->findChild<VorrinDecoderMainPage*>();
  return scene && (scene->state()->status().has_value() || scene->state()->pollMode() == VorrinPollMode::off) &&
         scene->findChild<QWidget*>(QStringLiteral("vorrinCanvas"));
}

bool loadedReady(QWidget* w) {
  auto* scene = w->findChild<VorrinDecoderMainPage*>();
  return sceneReady(w) && scene->state()->status().has_value();
}

VorrinDecoderMainPage* loadedScene() {
  auto* page = new VorrinDecoderMainPage(std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716()),
                                         QStringLiteral("Lobby decoder"), QStringLiteral("10.0.0.30"), record(true), false);
  test::run(page->state()->startUp());
  return page;
}

QList<VorrinSourceDraft> sampleSources() { return loadedScene()->state()->sources(); }

Registrar vorrinMain({"vorrin_main", QSize(1100, 700), [] { return scenePage(true); }, loadedReady});
Registrar vorrinMainNarrow({"vorrin_main_narrow", QSize(480, 860), [] { return scenePage(true); }, loadedReady});
// As a control-panel side panel shows it: no app bar of its own.
Registrar vorrinMainEmbedded({"vorrin_main_embedded", QSize(400, 640), [] { return scenePage(true, true); }, loadedReady});
Registrar vorrinMainBanner({"vorrin_main_banner", QSize(900, 600), [] { return scenePage(false); }, sceneReady});
Registrar vorrinMainBannerNarrow({"vorrin_main_banner_narrow", QSize(400, 640), [] { return scenePage(false); }, sceneReady});
// A failed write's toast, floating above the apply bar in the error colour.
Registrar vorrinMainWriteFailed({"vorrin_main_write_failed", QSize(1100, 700), [] { return scenePage(true); },
                                  [](QWidget* w) {
                                    auto* page = w->findChild<vorrin4716::MainPage*>();
                                    if (!loadedReady(w) || !page) return false;
                                    // Once loaded, the toast a failed write ends with.
                                    if (!page->messageBar()->showing())
                                      Q_EMIT page->scenePage()->state()->toast(
                                          QString::fromUtf8(vorrin_page_text::kWriteFailed) + QStringLiteral("decoder did not answer"),
                                          VorrinToastKind::error);
                                    return page->messageBar()->showing();
                                  }});

Registrar vorrinMenu({"vorrin_menu", QSize(), [] {
  QMenu* menu = loadedScene()->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar vorrinPollDialog({"vorrin_poll_dialog", QSize(420, 280), [] {
  return static_cast<QWidget*>(new VorrinPollModeDialog(VorrinPollMode::steady));
}, {}});

Registrar vorrinSourcesSheet({"vorrin_sources_sheet", QSize(520, 480), [] {
  return static_cast<QWidget*>(new VorrinSourcesSheet(loadedScene()->state()));
}, {}});

Registrar vorrinSourceDialog({"vorrin_source_dialog", QSize(440, 260), [] {
  return static_cast<QWidget*>(new VorrinSourceDialog(
      VorrinSourceDraft(QStringLiteral("s4"), QString::fromLatin1(kCamera), QStringLiteral("Stage camera"), true)));
}, {}});

Registrar vorrinVisibility({"vorrin_visibility_dialog", QSize(460, 0), [] {
  QList<RemoteSourceVisibilityRow> rows;
  for (const VorrinSourceDraft& s : sampleSources())
    rows << RemoteSourceVisibilityRow{s.id(), s.displayLabel(), s.id() != QLatin1String("s2"),
                                      VorrinSourceDraft::maskedUri(s.uri())};
  return static_cast<QWidget*>(new RemoteSourceVisibilityDialog(rows));
}, {}});

Registrar vorrinPresets({"vorrin_presets", QSize(520, 560), [] {
  auto item = std::make_shared<DeviceItem>(record(true));
  VorrinDecoderMainPage* scene = loadedScene();
  return static_cast<QWidget*>(new VorrinPresetsPage(scene->state()->slotsForSave(),
                                                     scene->state()->captureVoposForPresets(), item, sampleSources()));
}, {}});

// The presets page's two questions: one opened on the page, shown alone; the
// page goes when the sample's dialog does.
QWidget* presetsQuestion(bool deleting) {
  auto item = std::make_shared<DeviceItem>(record(true));
  VorrinDecoderMainPage* scene = loadedScene();
  auto* page = new VorrinPresetsPage(scene->state()->slotsForSave(), scene->state()->captureVoposForPresets(), item,
                                     sampleSources());
  if (deleting) startDetached(page->remove(page->customPresets().first()), QStringLiteral("gallery delete preset"));
  else startDetached(page->addFromCapture(), QStringLiteral("gallery add preset"));
  QWidget* dialog = page->openDialog();
  QObject::connect(dialog, &QObject::destroyed, page, &QObject::deleteLater);
  return dialog;
}

Registrar vorrinPresetDelete({"vorrin_preset_delete_dialog", QSize(), [] { return presetsQuestion(true); }, {}});
Registrar vorrinPresetName({"vorrin_preset_name_dialog", QSize(360, 0), [] { return presetsQuestion(false); }, {}});

Registrar vorrinPresetEditor({"vorrin_preset_editor", QSize(560, 900), [] {
  const DeviceItem r = record(true);
  const VorrinLayoutPreset preset = VorrinLayoutPresetStore::load(r).first();
  auto* editor = new VorrinPresetEditorPage(preset, sampleSources());
  return static_cast<QWidget*>(editor);
}, {}});
// Save with the name emptied: the bar over the editor's bottom edge.
Registrar vorrinPresetEditorNameRequired({"vorrin_preset_editor_name_required", QSize(560, 900), [] {
  const DeviceItem r = record(true);
  const VorrinLayoutPreset preset = VorrinLayoutPresetStore::load(r).first();
  auto* editor = new VorrinPresetEditorPage(preset, sampleSources());
  editor->findChild<QLineEdit*>(QStringLiteral("vorrinPresetName"))->clear();
  editor->save();
  return static_cast<QWidget*>(editor);
}, {}});

}  // namespace
}  // namespace gallery_vorrin
}  // namespace brelo::test::gallery::vorrin_samples
