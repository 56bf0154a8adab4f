// The KX-305 main page, its routing grid, dialogs and the unit names page,
// clicked offscreen against a loopback controller on 127.0.35.12x:23: what
// reaches the controller, what the page shows, the pauses it holds.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "common/address_markers.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/ui/filter_dialog.h"
#include "feature/devices/kx305/ui/input_card.h"
#include "feature/devices/kx305/ui/names_setup_page.h"
#include "feature/devices/kx305/ui/output_card.h"
#include "feature/devices/kx305/ui/previews.h"
#include "feature/devices/kx305/ui/rename_prompt.h"
#include "feature/devices/kx305/ui/tx_unit_selection_dialog.h"
#include "feature/devices/kx305/ui/vw_selection_controls.h"
#include "kx305_pages_fixture.h"

using namespace brelo;
using namespace brelo::kx305;
using namespace kx305_pages_test;

namespace kx305_pages_test {

int PageBench::cardIndex(const QString& title) {
  const QList<OutputCard*> cards = routing()->cards();
  for (int i = 0; i < cards.size(); ++i)
    if (cards[i]->view().title == title) return i;
  return -1;
}

// The first decoder card (no wall).
int firstDecoderCard(PageBench& b) {
  const QList<OutputCard*> cards = b.routing()->cards();
  for (int i = 0; i < cards.size(); ++i)
    if (!cards[i]->view().wall) return i;
  return -1;
}

int firstWallCard(PageBench& b) {
  const QList<OutputCard*> cards = b.routing()->cards();
  for (int i = 0; i < cards.size(); ++i)
    if (cards[i]->view().wall) return i;
  return -1;
}

TxUnitSelectionDialog* openCard(PageBench& b, int n) {
  EXPECT_GE(n, 0);
  QTest::mouseClick(b.routing()->cards()[n], Qt::LeftButton);
  return b.findShown<TxUnitSelectionDialog>();
}

InputCard* cardFor(TxUnitSelectionDialog* d, const char* trueName) {
  for (InputCard* c : d->inputCards())
    if (c->input().value("trueName", Json()) == trueName) return c;
  return nullptr;
}

// Closed and deleted (its dialog pause ends with it).
bool gone(QPointer<TxUnitSelectionDialog> d) {
  return waitUntil([&] { return d.isNull(); });
}

// The spy has `n` signals (some flows end before the test could wait).
bool got(QSignalSpy& spy, int n) {
  return waitUntil([&] { return spy.count() >= n; });
}

}  // namespace kx305_pages_test

TEST(Kx305Pages, DecoderCardRoutesAllSignalsOrTheChosenOnesAndPausesPollsMeanwhile) {
  PageBench b("127.0.35.121");
  const int n = firstDecoderCard(b);
  ASSERT_GE(n, 0);
  const Json tile = b.routing()->cards()[n]->tile();
  const QString dec = *resolveUnitId(tile, false);
  QPointer<TxUnitSelectionDialog> d = openCard(b, n);
  ASSERT_TRUE(d);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 1);
  EXPECT_TRUE(b.device->pauseTimer);
  EXPECT_TRUE(d->sideBySide());
  EXPECT_EQ(d->inputColumns(), 3);
  InputCard* laptop = cardFor(d, "ENC-001");
  ASSERT_TRUE(laptop);
  QTest::mouseClick(laptop, Qt::LeftButton);
  ASSERT_TRUE(gone(d));
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 0);
  EXPECT_EQ(b.sent(1), QStringList{buildSwitchAll(dec, "001")});

  // Audio routing on: a tap offers the signals.
  b.device->settings()["settings"]["audioRouting"] = true;
  for (const char* label : {"Only Audio", "Only Video"}) {
    d = openCard(b, firstDecoderCard(b));
    ASSERT_TRUE(d);
    InputCard* pc = cardFor(d, "ENC-002");
    ASSERT_TRUE(pc);
    pc->tap();
    ASSERT_TRUE(pc->modeMenu());
    QAction* chosen = nullptr;
    for (QAction* a : pc->modeMenu()->actions())
      if (a->text() == label) chosen = a;
    ASSERT_TRUE(chosen) << label;
    chosen->trigger();
    ASSERT_TRUE(gone(d));
  }
  EXPECT_EQ(b.sent(3), (QStringList{buildSwitchAll(dec, "001"), buildSwitchAudio(dec, "002"), buildSwitchVideo(dec, "002")}));
  // The page shows the route at once.
  ASSERT_TRUE(waitUntil([&] { return b.routing()->cards()[firstDecoderCard(b)]->view().videoLine.contains("ENC-002") ||
                                     b.routing()->cards()[firstDecoderCard(b)]->view().videoLine.contains(
                                         QString::fromStdString(b.device->findUnitByAlias("ENC-002", true)["aliasName"].get<std::string>())); }));
}

TEST(Kx305Pages, WallCardSetsTheSourcePresetsAndChosenDecoders) {
  PageBench b("127.0.35.122");
  const int n = firstWallCard(b);
  ASSERT_GE(n, 0) << "the fixture's walls have cards";
  const Json wall = b.routing()->cards()[n]->tile();
  const QString handle = padSlotId(textOf(wall["wallHandle"]));
  QPointer<TxUnitSelectionDialog> d = openCard(b, n);
  ASSERT_TRUE(d);
  VwSelectionControls* vw = d->wallControls();
  ASSERT_TRUE(vw);
  QList<QPushButton*> presets = vw->presets()->buttons();
  ASSERT_EQ(presets.size(), 9);
  EXPECT_EQ(presets[4]->text(), "Preset 05");
  QTest::mouseClick(presets[4], Qt::LeftButton);
  EXPECT_EQ(b.sent(1), QStringList{buildApplyWall("05", handle)});
  // The whole wall: the source goes to the wall, then it is applied.
  EXPECT_EQ(d->selection().size(), 1u);
  QTest::mouseClick(cardFor(d, "ENC-001"), Qt::LeftButton);
  ASSERT_TRUE(gone(d));
  const QString preset = padSlotId(textOf(b.device->ports()["videoWalls"][0].value("preset", Json("01"))));
  QStringList got = b.sent(3);
  ASSERT_EQ(got.size(), 3);
  EXPECT_TRUE(got[1].startsWith("KXY SET WALL " + handle + " PRESET ")) << got[1].toStdString();
  EXPECT_TRUE(got[1].endsWith(" SOURCE 001")) << got[1].toStdString();
  EXPECT_EQ(got[2], buildApplyWall(preset, handle));

  // Two decoders of the wall chosen: one switch each, no wall command.
  d = openCard(b, firstWallCard(b));
  ASSERT_TRUE(d);
  QList<QPushButton*> cells;
  for (const auto& row : d->wallControls()->grid()->cells())
    for (QPushButton* c : row)
      if (c) cells << c;
  if (cells.size() >= 2) {
    QTest::mouseClick(cells[0], Qt::LeftButton);
    QTest::mouseClick(cells[1], Qt::LeftButton);
    EXPECT_EQ(d->selection().size(), 2u);
    QTest::mouseClick(cardFor(d, "ENC-002"), Qt::LeftButton);
    ASSERT_TRUE(gone(d));
    got = b.sent(5);
    ASSERT_EQ(got.size(), 5);
    EXPECT_TRUE(got[3].contains(" SWITCH 002 ALL")) << got[3].toStdString();
    EXPECT_TRUE(got[4].contains(" SWITCH 002 ALL")) << got[4].toStdString();
  } else {
    ADD_FAILURE() << "the fixture's wall has fewer than two known decoders";
  }
}

TEST(Kx305Pages, DecoderControlsSendVolumeLedAndAConfirmedReboot) {
  PageBench b("127.0.35.123");
  const int n = firstDecoderCard(b);
  const Json tile = b.routing()->cards()[n]->tile();
  const QString dec = *resolveUnitId(tile, false);
  QPointer<TxUnitSelectionDialog> d = openCard(b, n);
  ASSERT_TRUE(d);
  OutputVolumeControls* v = d->volumeControls();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->slider()->value(), 100);
  QTest::mouseClick(v->downButton(), Qt::LeftButton);
  EXPECT_EQ(v->slider()->value(), 90);
  QTest::mouseClick(v->upButton(), Qt::LeftButton);
  QTest::mouseClick(d->decoderTools()->identifyButton(), Qt::LeftButton);
  QTest::mouseClick(d->decoderTools()->solidButton(), Qt::LeftButton);
  EXPECT_EQ(b.sent(4), (QStringList{buildDecVolume(dec, 90), buildDecVolume(dec, 100), buildDecLed(dec, true),
                                    buildDecLed(dec, false)}));
  for (const char* button : {"kx305RebootCancel", "kx305RebootYes"}) {
    QSignalSpy handled(d->decoderTools(), &UnitIdentifyTools::rebootHandled);
    QTest::mouseClick(d->decoderTools()->rebootButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->findChild<QPushButton*>(button) && d->findChild<QPushButton*>(button)->isVisible(); }));
    QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
    ASSERT_TRUE(got(handled, 1));
  }
  EXPECT_EQ(b.sent(5).mid(4), QStringList{buildDecReboot(dec)});

  // One drag of the slider sends one level, at its release.
  QSlider* slider = v->slider();
  EXPECT_FALSE(v->touched());
  slider->setSliderDown(true);
  slider->setSliderPosition(30);
  slider->setSliderPosition(70);
  EXPECT_EQ(b.sent(5).size(), 5) << "nothing while dragging";
  slider->setSliderDown(false);
  EXPECT_TRUE(v->touched());
  // The source encoder's audio input and LED.
  ASSERT_TRUE(d->audioControls() && d->audioControls()->isVisibleTo(d));
  const QString enc = *resolveUnitId(d->model().sourceEncoder, true);
  QTest::mouseClick(d->audioControls()->analogButton(), Qt::LeftButton);
  EXPECT_TRUE(d->audioControls()->analogButton()->isChecked());
  QTest::mouseClick(d->encoderTools()->identifyButton(), Qt::LeftButton);
  EXPECT_EQ(b.sent(8).mid(5), (QStringList{buildDecVolume(dec, 70), buildEncAudio(enc, "ANALOG"), buildEncLed(enc, true)}));

  // A long press on an input's name renames the encoder over the open dialog.
  QSignalSpy renamed(d, &TxUnitSelectionDialog::renameDone);
  Q_EMIT d->inputCards().first()->nameLabel()->longPressed();
  auto* prompt = b.findShown<RenameUnitDialog>();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->windowTitle(), "Rename Encoder");
  QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(got(renamed, 1));
  EXPECT_TRUE(d->isVisible());
  QTest::mouseClick(d->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(gone(d));
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 0);
  EXPECT_EQ(b.device->findUnitByAlias(textOf(tile["trueName"]), false)["volumeAll"], 70);
}

TEST(Kx305Pages, FilterPausesPollsAndHidingEveryDecoderShowsTheFilterText) {
  PageBench b("127.0.35.124");
  b.page->handleMenu(KebabMenu::filter);
  auto* f = b.findShown<KX305FilterDialog>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->sideBySide());
  EXPECT_TRUE(b.device->pauseTimer);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 1);
  const int savesBefore = b.saves;
  QTest::mouseClick(f->noneButton("outputs"), Qt::LeftButton);
  QTest::mouseClick(f->noneButton("videoWalls"), Qt::LeftButton);
  for (const Json& o : b.device->ports()["outputs"]) EXPECT_EQ(o["show"], false);
  QSignalSpy handled(b.page, &MainPage::menuHandled);
  QTest::mouseClick(f->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(got(handled, 1));
  EXPECT_FALSE(b.device->pauseTimer);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 0);
  EXPECT_GT(b.saves, savesBefore) << "the visibility choices are stored";
  ASSERT_TRUE(waitUntil([&] { return b.routing()->cards().isEmpty(); }));
  EXPECT_TRUE(b.routing()->emptyText()->isVisibleTo(b.routing()));
  EXPECT_EQ(b.routing()->emptyText()->text(), "No visible decoders.\nCheck Filter to show outputs or video walls.");
  EXPECT_EQ(b.sent(0), QStringList{}) << "the filter sends nothing";
}

TEST(Kx305Pages, FilterStacksTheGroupsInANarrowWindow) {
  PageBench b("127.0.35.125", QSize(400, 800));
  b.page->handleMenu(KebabMenu::filter);
  auto* f = b.findShown<KX305FilterDialog>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->sideBySide()) << "400 wide: stacked";
  b.nav->resize(450, 800);
  ASSERT_TRUE(waitUntil([&] { return f->sideBySide(); }));
  b.nav->resize(449, 800);
  ASSERT_TRUE(waitUntil([&] { return !f->sideBySide(); }));
  f->close();
}

TEST(Kx305Pages, LongPressOnADecoderNameRenamesItOnTheController) {
  PageBench b("127.0.35.126");
  const int n = firstDecoderCard(b);
  const QString dec = *resolveUnitId(b.routing()->cards()[n]->tile(), false);
  QSignalSpy done(b.routing(), &RoutingPage::renameDone);
  Q_EMIT b.routing()->cards()[n]->nameLabel()->longPressed();
  auto* prompt = b.findShown<RenameUnitDialog>();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->windowTitle(), "Rename Decoder");
  prompt->field()->setText("Board Room");
  QTest::keyClick(prompt->field(), Qt::Key_Return);
  ASSERT_TRUE(got(done, 1));
  EXPECT_EQ(b.sent(1), QStringList{buildSetDecName(dec, "Board_Room")});
  ASSERT_TRUE(waitUntil([&] { return b.cardIndex("Board_Room") >= 0; }));

  // Cancel and an unchanged name send nothing.
  Q_EMIT b.routing()->cards()[b.cardIndex("Board_Room")]->nameLabel()->longPressed();
  prompt = b.findShown<RenameUnitDialog>();
  ASSERT_TRUE(prompt);
  QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(got(done, 2));
  EXPECT_EQ(b.sent(1).size(), 1);
}

TEST(Kx305Pages, MenuSwitchesSyncsAndClosingReleasesTheSession) {
  PageBench b("127.0.35.127");
  QMenu* menu = b.page->buildMenu();
  QStringList labels;
  for (QAction* a : menu->actions()) labels << a->text();
  EXPECT_EQ(labels, (QStringList{"Product Manual", "Show Previews", "Sync Controller", "Unit Names", "Sync Names",
                                 "Filter", "Audio Routing"}));
  EXPECT_TRUE(menu->actions()[1]->isCheckable());
  EXPECT_FALSE(menu->actions()[1]->isChecked());
  QSignalSpy handled(b.page, &MainPage::menuHandled);
  menu->actions()[1]->trigger();
  ASSERT_TRUE(got(handled, 1));
  EXPECT_EQ(b.device->settings()["settings"]["showPreviews"], true);
  EXPECT_TRUE(b.page->buildMenu()->actions()[1]->isChecked());

  // "Sync Controller": Cancel changes nothing, Continue reads again with a search.
  for (bool yes : {false, true}) {
    b.page->handleMenu(KebabMenu::syncController);
    auto* confirm = b.findShown<ConfirmationDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->message().contains("This will synchronize current settings from the controller."));
    const int before = handled.count();
    QTest::mouseClick(yes ? confirm->continueButton() : confirm->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(got(handled, before + 1));
  }
  EXPECT_TRUE(b.fake->commands().contains("KXY SEARCH"));
  EXPECT_EQ(b.fake->commands().count("KXY SEARCH"), 1);

  ASSERT_TRUE(b.device->session() && b.device->session()->isConnected());
  run(b.nav->pop());
  EXPECT_FALSE(b.device->session() && b.device->session()->isConnected()) << "the socket is released";
  EXPECT_TRUE(b.device->time.isNull() || !b.device->time->isActive()) << "and the poll stops";
  EXPECT_TRUE(b.page.isNull() || !b.page->isMounted());
}

TEST(Kx305Pages, UnitNamesPageSyncsAtOnceAppliesChangedRowsAndRedrawsTheMainPage) {
  PageBench b("127.0.35.128");
  b.fake->setReply("KXY GET ENC 001 STATUS", brelo::kx305_fixture::kEncStatus);
  b.page->handleMenu(KebabMenu::unitNames);
  auto* names = b.findShown<NamesSetupPage>();
  ASSERT_TRUE(names);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 1);
  ASSERT_TRUE(waitUntil([&] { return names->firstSyncDone(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(names->statusLabel()->text().startsWith("Synced ")) << names->statusLabel()->text().toStdString();
  EXPECT_TRUE(names->sectionTexts().contains("Encoders"));
  QLineEdit* field = names->field("dec:002");
  ASSERT_TRUE(field);
  const int before = b.fake->commands().size();
  field->setText("Side Screen");
  Q_EMIT field->textEdited(field->text());
  QTest::mouseClick(names->applyButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return names->statusLabel()->text() == "Applied 1 name(s)."; }));
  ASSERT_TRUE(waitUntil([&] { return b.fake->commands().size() > before && b.device->session()->isIdle(); }));
  EXPECT_EQ(b.fake->commands().mid(before), QStringList{buildSetDecName("002", "Side_Screen")});
  QSignalSpy handled(b.page, &MainPage::menuHandled);
  const int refresh = b.device->refresh.value();
  run(b.nav->pop());
  ASSERT_TRUE(got(handled, 1));
  EXPECT_GT(b.device->refresh.value(), refresh);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*b.device), 0);
}

TEST(Kx305Pages, DemoControllerShowsItsUnitsAndSendsNothing) {
  brelo::test::FakeAppShell shell;
  KX305RefreshSystem::instance().reset();
  auto device = std::make_shared<Device>();
  device->item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  Navigator nav;
  nav.resize(800, 1200);
  nav.show();
  startDetached(nav.pushPage(new Page), QStringLiteral("root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.device = device;
  args.deviceItem = device->item;
  startDetached(nav.pushPage(page, args), QStringLiteral("demo"));
  ASSERT_TRUE(waitUntil([&] { return page->routingPage() && !page->routingPage()->cards().isEmpty(); }));
  EXPECT_EQ(page->routingPage()->columns(), 2);
  for (OutputCard* c : page->routingPage()->cards()) {
    EXPECT_NE(c->view().preview, PreviewKind::video);
  }
  EXPECT_EQ(device->session(), nullptr);
}

TEST(Kx305Pages, PresetsRecallWithApplyOnlySaveIsConfirmedAndAllRoutesEveryPlainDecoder) {
  PageBench b("127.0.35.129");
  QMenu* presets = b.routing()->buildPresetsMenu();
  QList<QAction*> recall;
  QList<QAction*> save;
  for (QAction* a : presets->actions()) {
    if (a->isSeparator()) continue;
    if (a->menu()) save = a->menu()->actions();
    else recall << a;
  }
  ASSERT_EQ(recall.size(), 9);
  EXPECT_EQ(recall[4]->text(), "Matrix Preset 05");
  recall[4]->trigger();
  EXPECT_EQ(b.sent(1), QStringList{"KXY APPLY MATRIX PRESET 05"});
  ASSERT_EQ(save.size(), 9);
  for (bool yes : {false, true}) {
    b.routing()->buildPresetsMenu();
    QAction* entry = nullptr;
    for (QAction* a : b.routing()->presetsButton()->menu()->findChild<QMenu*>("kx305SavePresetMenu")->actions())
      if (a->text() == "Save Routing to Matrix Preset 03") entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    auto* confirm = b.findShown<ConfirmationDialog>();
    ASSERT_TRUE(confirm);
    QTest::mouseClick(yes ? confirm->continueButton() : confirm->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !confirm->isVisible(); }));
  }
  EXPECT_EQ(b.sent(2), (QStringList{"KXY APPLY MATRIX PRESET 05", "KXY CREATE MATRIX PRESET 03"}));

  QMenu* all = b.routing()->buildAllMenu();
  ASSERT_FALSE(all->actions().isEmpty());
  int plain = 0;
  for (OutputCard* c : b.routing()->cards()) plain += c->view().wall ? 0 : 1;
  all->actions().last()->trigger();
  const QStringList got = b.sent(2 + plain);
  ASSERT_EQ(got.size(), 2 + plain);
  for (int i = 2; i < got.size(); ++i) EXPECT_TRUE(got[i].endsWith(" ALL USER admin")) << got[i].toStdString();
}

TEST(Kx305Pages, ALineDroppedDuringARouteSendsItAgainAndThePageStaysUsable) {
  const SessionOptions saved = Device::sessionOptions();
  Device::sessionOptions().reconnectDelay = std::chrono::milliseconds(50);
  {
    PageBench b("127.0.35.130");
    const int n = firstDecoderCard(b);
    const QString dec = *resolveUnitId(b.routing()->cards()[n]->tile(), false);
    b.fake->faults().dropNext = 1;
    QPointer<TxUnitSelectionDialog> d = openCard(b, n);
    ASSERT_TRUE(d);
    QTest::mouseClick(cardFor(d, "ENC-002"), Qt::LeftButton);
    ASSERT_TRUE(gone(d));
    // The switch in flight when the line dropped goes out again on the new connection.
    EXPECT_EQ(b.sent(2), (QStringList{buildSwitchAll(dec, "002"), buildSwitchAll(dec, "002")}));
    EXPECT_EQ(b.fake->connectionCount(), 2);
    d = openCard(b, firstDecoderCard(b));
    ASSERT_TRUE(d);
    QTest::mouseClick(d->decoderTools()->identifyButton(), Qt::LeftButton);
    EXPECT_EQ(b.sent(3).mid(2), QStringList{buildDecLed(dec, true)});
    d->close();
  }
  Device::sessionOptions() = saved;
}
