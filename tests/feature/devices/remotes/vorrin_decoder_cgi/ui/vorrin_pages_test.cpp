// The decoder scene page offscreen: the "More" menu under the user lock, the
// "Status polling" dialog, the "Sources" sheet and add/edit dialog, the
// presets page and editor, and the "-20" route page against the loopback
// decoder fake on 127.0.194.x.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin4716/ui/main_page.h"
#include "feature/devices/remotes/vorrin857/ui/main_page.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_dialogs.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_main_page.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_presets_page.h"
#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes {
namespace vorrin_pages_test {

namespace {

using namespace std::chrono_literals;
using test::VorrinDecoderFake;

DeviceItem demoRecord(const QString& data = {}) {
  DeviceItem r;
  r.id = -1;
  r.kxId = QStringLiteral("-19");
  r.ipaddr = QStringLiteral("999.999.999.999");
  r.data = data;
  return r;
}

std::unique_ptr<VorrinDecoderMainPage> demoPage(const QString& data = {}, const QString& host = QStringLiteral("999.999.999.999")) {
  auto client = std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716());
  auto page = std::make_unique<VorrinDecoderMainPage>(client, QStringLiteral("Lobby"), host, demoRecord(data), false);
  page->resize(900, 640);
  page->show();
  return page;
}

QStringList menuTexts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("--") : a->text());
  return out;
}

bool settled() { return VorrinLayoutPresetStore::pendingRecordCount() == 0; }

TEST(VorrinPages, TheMenuFollowsTheUserLockTheSourcesAndTheStagedPreset) {
  auto page = demoPage();
  QMenu* menu = page->buildMenu();  // a child of the page
  EXPECT_EQ(menuTexts(menu), (QStringList{"Vorrin-4716 K7LITE · Demo", "--", "Add / edit sources",
                                                "Presets", "Add to favorites", "--", "Check status", "Status polling…",
                                                "Load sample URIs"}));
  EXPECT_FALSE(menu->actions()[4]->isEnabled());  // no preset staged
  // The header line is in the secondary text colour.
  auto* header = menu->findChild<QLabel*>(QStringLiteral("vorrinMenuHeader"));
  ASSERT_TRUE(header);
  header->ensurePolished();
  EXPECT_EQ(header->palette().color(QPalette::WindowText), theme::kSecondaryText);

  page->state()->addSampleUris();
  page->state()->stagePresetById(QStringLiteral("builtin_2x2"));
  menu = page->buildMenu();
  EXPECT_TRUE(menuTexts(menu).contains("Show / hide sources"));
  EXPECT_TRUE(menuTexts(menu).contains("Remove from favorites"));

  // Everything locked, no sources, blank host.
  const char* locked = R"({"installer":{"userLock":true,"lockedFunctions":{"setup":{
      "editSources":{"enabled":true},"managePresets":{"enabled":true},"layoutFavorites":{"enabled":true},
      "statusPolling":{"enabled":true},"loadSamples":{"enabled":true}}}}})";
  auto lockedPage = demoPage(QString::fromUtf8(locked), QStringLiteral("  "));
  menu = lockedPage->buildMenu();
  EXPECT_EQ(menuTexts(menu), (QStringList{"Vorrin-4716 K7LITE · —", "--", "Check status"}));
  EXPECT_FALSE(lockedPage->findChild<QPushButton*>(QStringLiteral("vorrinBannerSamples")));
  EXPECT_TRUE(lockedPage->findChild<QPushButton*>(QStringLiteral("vorrinBannerRefresh")));
  lockedPage->handleMenu(QStringLiteral("status"));
  EXPECT_EQ(lockedPage->lastToast(), "Not loaded — tap Refresh");
}

TEST(VorrinPages, StatusPollingSavesTheChosenModeAndCancelKeepsIt) {
  auto page = demoPage();
  page->handleMenu(QStringLiteral("poll"));
  auto* dialog = qobject_cast<VorrinPollModeDialog*>(page->openDialog());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->labelText()->text(), "Off");
  dialog->slider()->setValue(2);
  EXPECT_EQ(dialog->descriptionText()->text(), "Poll on open and after each write");
  dialog->findChild<QPushButton*>(QStringLiteral("vorrinPollCancel"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return !page->openDialog(); }));
  EXPECT_EQ(page->state()->pollMode(), VorrinPollMode::off);

  page->handleMenu(QStringLiteral("poll"));
  dialog = qobject_cast<VorrinPollModeDialog*>(page->openDialog());
  ASSERT_TRUE(dialog);
  dialog->slider()->setValue(3);
  dialog->findChild<QPushButton*>(QStringLiteral("vorrinPollSave"))->click();
  // Leaving "off" reads the (demo) decoder.
  ASSERT_TRUE(test::waitUntil([&] { return page->state()->status().has_value(); }));
  EXPECT_EQ(page->state()->pollMode(), VorrinPollMode::steady);
  EXPECT_EQ(VorrinLayoutPresetStore::loadPollMode(page->state()->item()), VorrinPollMode::steady);
  EXPECT_TRUE(page->state()->pollTimerActive());
  EXPECT_TRUE(test::waitUntil([&] { return !page->findChild<QWidget*>(QStringLiteral("vorrinBanner")); }));
}

TEST(VorrinPages, TheSourcesSheetAddsEditsRemovesAndShowsPasswordsMasked) {
  auto page = demoPage();
  page->handleMenu(QStringLiteral("sources"));
  auto* sheet = qobject_cast<VorrinSourcesSheet*>(page->openDialog());
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("vorrinSourcesEmpty")));
  // A frameless sheet along the window's bottom, with a drag handle, as tall
  // as its content.
  EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_TRUE(sheet->dragHandle());
  EXPECT_EQ(sheet->dragHandle()->accessibleName(), QStringLiteral("Drag handle"));
  const QWidget* window = page->window();
  const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
  EXPECT_EQ(sheet->geometry().bottom(), area.bottom());
  EXPECT_EQ(sheet->geometry().width(), std::max(sheet->minimumWidth(), area.width()));
  const int emptyHeight = sheet->height();

  sheet->findChild<QPushButton*>(QStringLiteral("vorrinSourcesAdd"))->click();
  auto* add = qobject_cast<VorrinSourceDialog*>(sheet->openDialog());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->windowTitle(), "Add source");
  add->aliasField()->setText(QStringLiteral(" Lobby cam "));
  add->uriField()->setText(QStringLiteral(" rtsp://admin:hunter2@10.1.1.5/live "));
  add->confirmButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page->state()->sources().size() == 1; }));
  EXPECT_EQ(page->state()->sources()[0].uri(), "rtsp://admin:hunter2@10.1.1.5/live");  // stored whole
  EXPECT_EQ(page->state()->sources()[0].alias(), "Lobby cam");

  // Shown masked in the sheet and on the chip.
  ASSERT_TRUE(test::waitUntil([&] { return sheet->findChild<QWidget*>(QStringLiteral("vorrinSourceRow_s0")); }));
  EXPECT_EQ(sheet->geometry().bottom(), area.bottom());  // laid again for the new row
  EXPECT_GE(sheet->height(), emptyHeight);
  QStringList shown;
  for (QLabel* l : sheet->findChildren<QLabel*>()) shown << l->text() << l->toolTip();
  EXPECT_FALSE(shown.join('|').contains("hunter2")) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.join('|').contains("rtsp://admin:****@10.1.1.5/live"));
  ASSERT_TRUE(test::waitUntil([&] { return page->findChild<RemoteSourceChipBar*>() != nullptr; }));
  auto* chips = page->findChild<RemoteSourceChipBar*>();
  ASSERT_EQ(chips->chips().size(), 1);
  EXPECT_EQ(chips->chips()[0]->toolTip(), "rtsp://admin:****@10.1.1.5/live");

  // Edit keeps the id; an empty URI changes nothing; Remove removes at once.
  sheet->findChild<QToolButton*>(QStringLiteral("vorrinSourceEdit"))->click();
  auto* edit = qobject_cast<VorrinSourceDialog*>(sheet->openDialog());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->windowTitle(), "Edit source");
  // The stored password is never shown, the edit dialog included; a path
  // edited around the mask keeps it.
  EXPECT_EQ(edit->uriField()->text(), "rtsp://admin:****@10.1.1.5/live");
  EXPECT_EQ(edit->uriField()->cursorPosition(), 0);  // shown from its scheme
  edit->uriField()->setText(QStringLiteral("rtsp://admin:****@10.1.1.5/sub"));
  edit->confirmButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page->state()->sources()[0].uri() == "rtsp://admin:hunter2@10.1.1.5/sub"; }));
  sheet->findChild<QToolButton*>(QStringLiteral("vorrinSourceEdit"))->click();
  edit = qobject_cast<VorrinSourceDialog*>(sheet->openDialog());
  ASSERT_TRUE(edit);
  edit->uriField()->setText(QStringLiteral("rtsp://10.1.1.6/live"));
  edit->confirmButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page->state()->sources()[0].uri() == "rtsp://10.1.1.6/live"; }));
  EXPECT_EQ(page->state()->sources()[0].id(), "s0");
  sheet->findChild<QToolButton*>(QStringLiteral("vorrinSourceRemove"))->click();
  EXPECT_TRUE(page->state()->sources().isEmpty());
  sheet->close();
}

TEST(VorrinPages, ThePresetsPageHasAWayBack) {
  auto item = std::make_shared<DeviceItem>(demoRecord());
  VorrinPresetsPage page({}, VorrinVopos{}, item, {});
  page.show();
  auto* back = page.findChild<QToolButton*>(QStringLiteral("vorrinPresetsBack"));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVisible());
  EXPECT_EQ(back->toolTip(), "Back");
  back->click();
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.result(), QDialog::Rejected);
}

TEST(VorrinPages, ThePresetsPageAddsEditsStarsAndDeletes) {
  auto item = std::make_shared<DeviceItem>(demoRecord());
  QList<VorrinPlaylistUri> slotList = VorrinLayoutPreset::stockDefaultSlots({QStringLiteral("rtsp://10.1.1.5/a")});
  const VorrinVopos vopos = VorrinDecoderRmw::applyPreset(VorrinVopos{}, VorrinLayoutPreset::builtin2x2());
  QList<VorrinSourceDraft> sources{
      VorrinSourceDraft(QStringLiteral("s0"), QStringLiteral("rtsp://10.1.1.5/a"), QStringLiteral("Cam A"), true),
      VorrinSourceDraft(QStringLiteral("s1"), QStringLiteral("rtsp://10.1.1.6/b"), QString(), false)};
  VorrinPresetsPage page(slotList, vopos, item, sources);
  page.show();
  EXPECT_EQ(page.all().size(), 2);
  EXPECT_EQ(vorrinPresetSubtitle(page.all()[0]), "Built-in · 1 pane");
  EXPECT_EQ(vorrinPresetSubtitle(page.all()[1]), "Built-in · 4 panes");

  // Add: named, starred, stored, and the editor opens on it.
  startDetached(page.addFromCapture(), QStringLiteral("test add"));
  auto* name = qobject_cast<QDialog*>(page.openDialog());
  ASSERT_TRUE(name);
  // One dense field "Name", then Cancel and the filled Add.
  auto* nameFrame = qobject_cast<FieldFrame*>(name->findChild<QLineEdit*>(QStringLiteral("vorrinPresetNameField"))->parentWidget());
  ASSERT_TRUE(nameFrame);
  EXPECT_EQ(nameFrame->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(nameFrame->label(), "Name");
  name->findChild<QLineEdit*>(QStringLiteral("vorrinPresetNameField"))->setText(QStringLiteral(" Foyer "));
  name->findChild<QPushButton*>(QStringLiteral("vorrinPresetNameAdd"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<VorrinPresetEditorPage*>(page.openDialog()) != nullptr; }));
  ASSERT_EQ(page.customPresets().size(), 1);
  const VorrinLayoutPreset added = page.customPresets()[0];
  EXPECT_TRUE(added.id().startsWith("custom_"));
  EXPECT_EQ(added.label(), "Foyer");
  EXPECT_EQ(added.wndnum(), 4);
  EXPECT_TRUE(page.favoriteIds().contains(added.id()));
  EXPECT_EQ(vorrinPresetSubtitle(added), "Custom · 4 panes · sources");

  // The editor: hidden sources are not offered; a cleared cache saves "500";
  // 1×1 shows one card and still stores four slots.
  auto* editor = qobject_cast<VorrinPresetEditorPage*>(page.openDialog());
  // Its bar holds Back and the one text button Save; the name is a dense
  // field; the layouts are the theme's chips, the selected one checked.
  QStringList barButtons;
  for (QPushButton* b : editor->findChildren<QPushButton*>())
    if (!b->property("chip").toBool()) barButtons << b->text();
  EXPECT_EQ(barButtons, QStringList{"Save"});
  EXPECT_TRUE(editor->findChild<QPushButton*>(QStringLiteral("vorrinPresetSave"))->isFlat());
  EXPECT_TRUE(editor->findChild<QToolButton*>(QStringLiteral("vorrinPresetEditorBack")));
  auto* editorName = qobject_cast<FieldFrame*>(editor->findChild<QLineEdit*>(QStringLiteral("vorrinPresetName"))->parentWidget());
  ASSERT_TRUE(editorName);
  EXPECT_EQ(editorName->fieldStyle(), theme::FieldStyle::outlinedDense);
  for (const char* id : {"builtin_1x1", "builtin_2x2"}) {
    auto* chip = editor->findChild<QPushButton*>(QStringLiteral("vorrinPresetLayout_") + QLatin1String(id));
    ASSERT_TRUE(chip) << id;
    EXPECT_TRUE(chip->property("chip").toBool()) << id;
    EXPECT_EQ(chip->isChecked(), QLatin1String(id) == QLatin1String("builtin_2x2")) << id;
  }
  auto* source = editor->findChildren<QComboBox*>(QStringLiteral("vorrinPresetSource")).first();
  QStringList items;
  for (int i = 0; i < source->count(); ++i) items << source->itemText(i);
  EXPECT_EQ(items, (QStringList{"(empty)", "Cam A"}));
  EXPECT_EQ(source->currentText(), "Cam A");
  // The window's drop-down and its three settings take the name's field
  // style: the dense field, each label on its outline.
  for (QWidget* w : {static_cast<QWidget*>(source),
                     static_cast<QWidget*>(editor->findChildren<QLineEdit*>(QStringLiteral("vorrinPresetCache")).first())}) {
    auto* frame = qobject_cast<FieldFrame*>(w->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense) << frame->label().toStdString();
  }
  editor->findChildren<QLineEdit*>(QStringLiteral("vorrinPresetCache")).first()->clear();
  editor->findChild<QPushButton*>(QStringLiteral("vorrinPresetLayout_builtin_1x1"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return editor->findChildren<QComboBox*>(QStringLiteral("vorrinPresetSource")).size() == 1; }));
  editor->findChild<QLineEdit*>(QStringLiteral("vorrinPresetName"))->setText(QStringLiteral("  "));
  EXPECT_FALSE(editor->messageBar()->showing());
  // The list runs down to the editor's bottom edge: no row is kept for messages.
  auto* editorScroll = editor->findChild<QScrollArea*>();
  ASSERT_TRUE(editorScroll);
  EXPECT_EQ(editorScroll->geometry().bottom() + 1 + editor->layout()->contentsMargins().bottom(), editor->height());
  // An empty name: a bar for four seconds over the bottom edge, and the editor stays.
  editor->save();
  EXPECT_EQ(editor->message(), "Name is required");
  EXPECT_TRUE(editor->messageBar()->showing());
  EXPECT_GT(editor->messageBar()->remainingMs(), 3000);
  EXPECT_LE(editor->messageBar()->remainingMs(), VorrinPresetEditorPage::kMessageMs);
  EXPECT_EQ(editor->messageBar()->geometry().bottom(), editor->height() - 1);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->outcome().has_value());
  editor->findChild<QLineEdit*>(QStringLiteral("vorrinPresetName"))->setText(QStringLiteral("Foyer 1"));
  editor->findChild<QPushButton*>(QStringLiteral("vorrinPresetSave"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return page.customPresets().value(0, added).label() == "Foyer 1"; }));
  const VorrinLayoutPreset saved = page.customPresets()[0];
  EXPECT_EQ(saved.id(), added.id());
  EXPECT_EQ(saved.wndnum(), 1);
  ASSERT_EQ(saved.playlist()->size(), 4);
  EXPECT_EQ((*saved.playlist())[0], (VorrinPlaylistUri{"rtsp://10.1.1.5/a", "500", "1", "0"}));

  // A tap on the custom row opens the editor; leaving it changes nothing.
  QWidget* row = page.findChild<QWidget*>(QStringLiteral("vorrinPresetRow_") + saved.id());
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<VorrinPresetEditorPage*>(page.openDialog()) != nullptr; }));
  page.openDialog()->close();
  ASSERT_TRUE(test::waitUntil([&] { return !page.openDialog(); }));
  EXPECT_EQ(page.customPresets()[0], saved);

  // Star, then delete: cancel keeps it, Delete drops it and its star.
  startDetached(page.toggleFavorite(VorrinLayoutPreset::builtin1x1()), QStringLiteral("test star"));
  ASSERT_TRUE(test::waitUntil([&] { return !page.favoriteIds().contains("builtin_1x1"); }));
  startDetached(page.remove(saved), QStringLiteral("test delete"));
  auto* ask = qobject_cast<QDialog*>(page.openDialog());
  ASSERT_TRUE(ask);
  ask->findChild<QPushButton*>(QStringLiteral("vorrinPresetDeleteCancel"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return !page.openDialog(); }));
  EXPECT_EQ(page.customPresets().size(), 1);
  startDetached(page.remove(saved), QStringLiteral("test delete"));
  ask = qobject_cast<QDialog*>(page.openDialog());
  ask->findChild<QPushButton*>(QStringLiteral("vorrinPresetDeleteConfirm"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return page.customPresets().isEmpty(); }));
  EXPECT_EQ(page.favoriteIds(), (QStringList{"builtin_2x2"}));
  ASSERT_TRUE(test::waitUntil(settled));
  EXPECT_EQ(VorrinLayoutPresetStore::loadFavoriteIds(*item), (QStringList{"builtin_2x2"}));
}

// One field shape on the preset editor: every field takes the dense style
// of its "Name".
TEST(VorrinPages, ThePresetEditorsFieldsAreAllDense) {
  const VorrinVopos vopos = VorrinDecoderRmw::applyPreset(VorrinVopos{}, VorrinLayoutPreset::builtin2x2());
  const VorrinLayoutPreset preset = VorrinLayoutPreset::fromVopos(
      QStringLiteral("custom_1"), QStringLiteral("Keynote"),
      VorrinLayoutPreset::stockDefaultSlots({QStringLiteral("rtsp://10.1.1.5/a")}), vopos);
  VorrinPresetEditorPage editor(preset, {});
  const QList<FieldFrame*> frames = editor.findChildren<FieldFrame*>();
  QStringList labels;
  for (const FieldFrame* frame : frames) {
    labels << frame->label();
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense) << frame->label().toStdString();
  }
  EXPECT_EQ(labels.count(QStringLiteral("Name")), 1);
  for (const char* label : {"Source", "Cache", "Audio", "Pindex"})
    EXPECT_EQ(labels.count(QLatin1String(label)), 4) << label;
}

TEST(VorrinPages, TheRoutePageOpensEmbeddedAgainstTheDecoderAndAppliesFromItsBars) {
  VorrinDecoderFake fake(QStringLiteral("127.0.194.1"));
  fake.auth = VorrinDecoderFake::Auth::basic;
  ASSERT_TRUE(fake.listen());
  fake.state().slotList[0].uri = QStringLiteral("rtsp://10.1.1.5/a");
  DeviceItem record;
  record.id = -1;
  record.kxId = QStringLiteral("-20");
  record.ipaddr = fake.host();
  record.data = QStringLiteral(R"({"vorrinPollMode":"load"})");
  RouteArgs args;
  args.deviceItem = record;
  args.extra.insert(QStringLiteral("embedded"), true);
  vorrin857::MainPage page;
  page.resize(480, 800);
  page.start(args);
  page.show();
  EXPECT_EQ(page.windowTitle(), "Vorrin-857 TR4NDI");
  VorrinDecoderMainPage* scene = page.scenePage();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(test::waitUntil([&] { return scene->state()->status().has_value() && !scene->state()->busy(); }));
  EXPECT_EQ(fake.queries().size(), 3);
  EXPECT_TRUE(scene->scaffold()->embedded());

  // Stage 2×2 in the strip, window 1 from a chip, Apply on the bar.
  // The strip is drawn again, enabled, once the read is over.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* strip = scene->findChild<RemoteLayoutFavoriteBar*>();
    return strip && !strip->chips().isEmpty() && strip->chips()[0]->isEnabled();
  }));
  scene->findChild<RemoteLayoutFavoriteBar*>()->select({QStringLiteral("builtin_2x2"), QStringLiteral("2×2"), true});
  ASSERT_EQ(scene->state()->selectedPreset()->id(), "builtin_2x2");
  scene->state()->selectWindow(1);
  ASSERT_TRUE(test::waitUntil([&] {
    auto* chips = scene->findChild<RemoteSourceChipBar*>();
    return chips && chips->chips().size() == 1 && scene->state()->selectedWindow() == 1;
  }));
  scene->findChild<RemoteSourceChipBar*>()->chips()[0]->click();
  EXPECT_EQ(scene->state()->stagedUris()[1], "rtsp://10.1.1.5/a");
  ASSERT_TRUE(test::waitUntil([&] {
    auto* bar = scene->findChild<RemoteStagedApplyBar*>();
    return bar && bar->applyButton()->isEnabled() && bar->staged();
  }));
  fake.clearQueries();
  scene->findChild<RemoteStagedApplyBar*>()->applyButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page.messageBar()->text() == "Applied “2×2”"; }));
  EXPECT_EQ(page.messageBar()->kind(), MessageKind::success);
  QStringList paths;
  for (const auto& q : fake.queries()) paths << q.path;
  EXPECT_EQ(paths, (QStringList{"/get_playlist", "/set_playlist", "/get_vopos", "/set_vopos"}));
  EXPECT_EQ(fake.state().wndnum, 4);
  EXPECT_EQ(fake.state().slotList[1].uri, "rtsp://10.1.1.5/a");
}

TEST(VorrinPages, TheRoutePageShowsEachToastInItsColourFloatingAboveTheApplyBar) {
  RouteArgs args;
  args.deviceItem = demoRecord();
  vorrin4716::MainPage page;
  page.resize(700, 600);
  page.start(args);
  page.show();
  VorrinDecoderMainPage* scene = page.scenePage();
  ASSERT_TRUE(scene);
  const theme::ColorScheme& look = theme::colorScheme();
  struct Case {
    VorrinToastKind toast;
    MessageKind kind;
    QColor fill;
  };
  const Case cases[] = {
      {VorrinToastKind::ok, MessageKind::success, look.primary},
      {VorrinToastKind::error, MessageKind::failure, look.error},
      {VorrinToastKind::neutral, MessageKind::neutral, look.onPrimaryContainer},
  };
  PageMessageBar* bar = page.messageBar();
  for (const Case& c : cases) {
    Q_EMIT scene->state()->toast(QStringLiteral("Write failed: timeout"), c.toast);
    ASSERT_TRUE(bar->showing());
    EXPECT_EQ(bar->kind(), c.kind);
    EXPECT_EQ(bar->background(), c.fill);
    EXPECT_EQ(bar->x(), 12);
    EXPECT_EQ(bar->width(), page.width() - 24);
    EXPECT_EQ(bar->geometry().bottom(), page.rect().bottom() - 72);
  }
}

TEST(VorrinPages, TheRoutePagesTakeOnlyTheirOwnModelsDeviceAndTitleByDisplayName) {
  // A "-20" device handed to the "-19" page is ignored: the page builds its
  // own over the record; the demo address with blanks gets the demo decoder.
  auto other = std::make_shared<vorrin857::Device>();
  DeviceItem r = demoRecord();
  r.ipaddr = QStringLiteral(" 999.999.999.999 ");
  r.displayName = QString();
  RouteArgs args;
  args.deviceItem = r;
  args.device = other;
  vorrin4716::MainPage page;
  page.start(args);
  ASSERT_TRUE(page.device());
  EXPECT_NE(static_cast<void*>(page.device().get()), static_cast<void*>(other.get()));
  EXPECT_TRUE(std::dynamic_pointer_cast<FakeVorrinDecoderCgi>(page.device()->client()));
  EXPECT_EQ(page.windowTitle(), "Vorrin-4716 K7LITE");
  // The demo marker is no address: the header names the demo instead.
  EXPECT_EQ(page.scenePage()->menuHeader(), "Vorrin-4716 K7LITE · Demo");

  // Its own model's device is reused; the display name titles the page.
  auto own = std::make_shared<vorrin4716::Device>();
  r.displayName = QStringLiteral("Foyer");
  own->item = r;
  args.device = own;
  vorrin4716::MainPage second;
  second.start(args);
  EXPECT_EQ(second.device().get(), own.get());
  EXPECT_EQ(second.windowTitle(), "Foyer");

  // No arguments at all: a placeholder at 127.0.0.1 titled after the model.
  vorrin857::MainPage bare;
  bare.start(RouteArgs{});
  EXPECT_EQ(bare.device()->item.ipaddr, "127.0.0.1");
  EXPECT_EQ(bare.device()->item.id, -1);
  EXPECT_EQ(bare.windowTitle(), "Vorrin-857 TR4NDI");
}

// The shown one: every page of a navigator's stack has its own bar.
template <typename W>
W* shownChild(const QWidget& root, const char* name) {
  for (W* w : root.findChildren<W*>(QLatin1String(name)))
    if (w->isVisible()) return w;
  return nullptr;
}

// A window 400 wide, as a phone shows the page: the navigator's bar holds
// Back, the whole device name and the page's two buttons side by side.
TEST(VorrinPages, TheTitleStaysWholeBesideBackAndTheToolbarAt400Wide) {
  test::ThemeApplied themed;
  Navigator nav;
  startDetached(nav.pushPage(new Page), QStringLiteral("root"));
  DeviceItem r = demoRecord();
  r.displayName = QStringLiteral("Lobby decoder");
  RouteArgs args;
  args.deviceItem = r;
  auto* page = new vorrin4716::MainPage();
  startDetached(nav.pushPage(page, args), QStringLiteral("decoder"));
  nav.resize(400, 640);
  nav.show();
  // Loaded, and the toolbar of the last redraw the only one left.
  ASSERT_TRUE(test::waitUntil([&] {
    return page->scenePage() && !page->scenePage()->state()->busy() &&
           nav.findChildren<QToolButton*>(QStringLiteral("vorrinRefresh")).size() == 1 &&
           nav.findChildren<QToolButton*>(QStringLiteral("vorrinMenu")).size() == 1;
  }));
  auto* title = shownChild<ElidedLabel>(nav, "navigatorTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fullText(), "Lobby decoder");
  ASSERT_TRUE(test::waitUntil([&] { return title->text() == title->fullText(); }, 1s))
      << title->text().toStdString() << " in " << title->width() << " px";
  // Neither button is squeezed under the title or past the bar's end.
  auto* menu = nav.findChild<QToolButton*>(QStringLiteral("vorrinMenu"));
  auto* refresh = nav.findChild<QToolButton*>(QStringLiteral("vorrinRefresh"));
  const auto left = [&](QWidget* w) { return w->mapTo(&nav, QPoint(0, 0)).x(); };
  EXPECT_GE(left(menu), left(title) + title->width());
  EXPECT_GE(left(refresh), left(menu) + menu->width());
  EXPECT_LE(left(refresh) + refresh->width(), nav.width());
  EXPECT_GE(menu->width(), 32);
  EXPECT_GE(refresh->width(), 32);
}

TEST(VorrinPages, AStoredSceneWithStagedChangesAsksBeforeItsFirstRefresh) {
  // A scene captured with one staged window, stored with mode "load".
  DeviceItem stored = demoRecord();
  {
    VorrinDecoderMainPageState s(std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716()), stored);
    test::run(s.refresh());
    s.addSource(QStringLiteral("Cam"), QStringLiteral("rtsp://10.1.1.5/a"));
    s.stageSourceById(QStringLiteral("s0"));
    test::run(VorrinLayoutPresetStore::saveCurrentState(stored, *s.captureCurrentState()));
    test::run(VorrinLayoutPresetStore::savePollMode(stored, VorrinPollMode::load));
  }
  for (const bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    auto page = demoPage(stored.data);
    page->startUp();
    // The stored scene is drawn first; the question comes before any read.
    ASSERT_TRUE(test::waitUntil([&] { return page->openDialog() != nullptr; }));
    EXPECT_EQ(page->state()->stagedUris()[0], "rtsp://10.1.1.5/a");
    auto* ask = qobject_cast<QDialog*>(page->openDialog());
    QStringList texts;
    for (QLabel* l : ask->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Discard 1 staged change and reload from the device?")) << texts.join('|').toStdString();
    ask->findChild<QPushButton*>(discard ? QStringLiteral("vorrinDiscardConfirm") : QStringLiteral("vorrinDiscardCancel"))
        ->click();
    ASSERT_TRUE(test::waitUntil([&] { return !page->openDialog() && !page->state()->busy(); }));
    EXPECT_EQ(page->state()->pendingChangeCount(), discard ? 0 : 1);
    EXPECT_EQ(page->state()->stagedUris()[0], discard ? QString() : QStringLiteral("rtsp://10.1.1.5/a"));
  }
}

}  // namespace
}  // namespace vorrin_pages_test
}  // namespace brelo::remotes
