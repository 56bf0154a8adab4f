// The hub page's panels and dialogs offscreen: board counts, rail and strip
// texts, the batch add, tuning, multi-claim and find-and-add dialogs, and the
// group editor's writes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/hub/remote_hub_settings.h"
#include "feature/devices/remotes/hub/ui/hub_dialogs.h"
#include "feature/devices/remotes/hub/ui/hub_groups.h"
#include "feature/devices/remotes/hub/ui/hub_panels.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "widgets/card_frame.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/text_lines.h"
#include "widgets/theme.h"
#include "../hub_fixture.h"
#include "support/theme_applied.h"

namespace brelo::hub_test {
namespace hub_views_test {

namespace {

using namespace remotes::hub;
using HubViewsTest = HubFixture;

DeviceItem bare(int id, const char* kxId) {
  DeviceItem d;
  d.id = id;
  d.kxId = QString::fromLatin1(kxId);
  return d;
}

TEST_F(HubViewsTest, TilesCountTheTargetsThatMapTheirKey) {
  HubCommandBoard none({}, false, {});
  EXPECT_TRUE(none.tile(RemoteKey::up)->text().endsWith(QStringLiteral("0/0")));
  EXPECT_FALSE(none.tile(RemoteKey::up)->isEnabled());
  HubCommandBoard mixed({bare(1, "-10"), bare(2, "-17")}, true, {});
  EXPECT_TRUE(mixed.tile(RemoteKey::rev)->text().endsWith(QStringLiteral("1/2")));
  EXPECT_TRUE(mixed.tile(RemoteKey::rev)->isEnabled());
  EXPECT_TRUE(mixed.tile(RemoteKey::up)->text().endsWith(QStringLiteral("2/2")));
  EXPECT_TRUE(mixed.tile(RemoteKey::volDown)->text().contains(QStringLiteral("Vol \u2212")));
  HubCommandBoard decoders({bare(3, "-18"), bare(4, "-19")}, true, {});
  for (const HubCommandSection& section : hubCommandSections())
    for (const HubCommandSpec& spec : section.specs) {
      EXPECT_TRUE(decoders.tile(spec.key)->text().endsWith(QStringLiteral("0/2")));
      EXPECT_FALSE(decoders.tile(spec.key)->isEnabled());
    }
  int keys = 0;
  for (const HubCommandSection& section : hubCommandSections()) keys += int(section.specs.size());
  EXPECT_EQ(keys, 17);
}

TEST_F(HubViewsTest, ADisabledTileFadesItsPartsByTheirOwnAmounts) {
  HubCommandBoard board({bare(1, "-10")}, true, {});
  HubCommandBoard idle({}, false, {});
  auto* live = dynamic_cast<HubCommandTile*>(board.tile(RemoteKey::up));
  auto* faded = dynamic_cast<HubCommandTile*>(idle.tile(RemoteKey::up));
  ASSERT_TRUE(live && faded);
  const QColor primary = theme::colorScheme().primary;
  EXPECT_EQ(live->backgroundColor(), theme::withOpacity(primary, 0.25));
  EXPECT_EQ(faded->backgroundColor(), theme::withOpacity(primary, 0.25 * 0.45));
  const QColor on = theme::colorScheme().onSurface;
  for (int line : {0, 1, 2}) EXPECT_EQ(live->lineColor(line), on) << line;
  EXPECT_EQ(faded->lineColor(0), theme::withOpacity(on, 0.35));
  EXPECT_EQ(faded->lineColor(1), theme::withOpacity(on, 0.35));
  EXPECT_EQ(faded->lineColor(2), theme::withOpacity(on, 0.40));
}

TEST_F(HubViewsTest, ACompactRowsCheckBoxIs28Square) {
  HubMemberRailInput input;
  input.members = {bare(5, "-10")};
  input.compact = true;
  HubMemberRail rail(input);
  ASSERT_EQ(rail.rows().size(), 1);
  auto* box = rail.rows()[0]->findChild<QCheckBox*>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->minimumSize(), QSize(28, 28));
  EXPECT_EQ(box->maximumSize(), QSize(28, 28));
}

TEST_F(HubViewsTest, GroupEditorRowsShowTheNameOverTheBrandAndTickOnATap) {
  DeviceItem roku = bare(7, "-10");
  roku.tag = QStringLiteral("Lobby TV");
  EditGroupDialog d({roku}, std::nullopt);
  auto* title = d.findChild<QLabel*>(QStringLiteral("hubGroupMemberTitle"));
  auto* subtitle = d.findChild<QLabel*>(QStringLiteral("hubGroupMemberSubtitle"));
  auto* box = d.findChild<QCheckBox*>(QStringLiteral("hubGroupMember7"));
  ASSERT_TRUE(title && subtitle && box);
  EXPECT_EQ(title->text(), QStringLiteral("Lobby TV"));
  EXPECT_EQ(subtitle->text(), RemoteHubStore::brandLabel(roku));
  EXPECT_TRUE(box->text().isEmpty());
  QTest::mouseClick(title, Qt::LeftButton);
  EXPECT_EQ(d.ticked(), (QList<int>{7}));
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(d.ticked().isEmpty());
}

TEST_F(HubViewsTest, TheGroupsSheetSitsAlongTheWindowsBottomWithADragHandle) {
  DeviceItem hub = bare(1, "-13");
  QWidget window;
  window.resize(900, 700);
  ManageGroupsSheet sheet(hub, {}, {}, {}, &window);
  sheet.placeInWindow(&window);
  const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
  EXPECT_EQ(sheet.geometry().height(), int(700 * 0.55));
  EXPECT_EQ(sheet.geometry().width(), 900);
  EXPECT_EQ(sheet.geometry().left(), area.left());
  EXPECT_EQ(sheet.geometry().bottom(), area.bottom() - 12);
  EXPECT_TRUE(sheet.windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_TRUE(sheet.dragHandle());
  EXPECT_EQ(sheet.dragHandle()->accessibleName(), QStringLiteral("Drag handle"));

  // A short pull springs back; a long one closes the sheet.
  sheet.show();
  sheet.placeInWindow(&window);
  const QPoint top = sheet.pos();
  QWidget* handle = sheet.dragHandle();
  const QPoint at = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, at);
  QTest::mouseMove(handle, at + QPoint(0, 20));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, 20));
  EXPECT_EQ(sheet.pos(), top);
  EXPECT_TRUE(sheet.isVisible());
  QTest::mousePress(handle, Qt::LeftButton, {}, at);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, sheet.height() / 2));
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), int(QDialog::Rejected));
}

TEST_F(HubViewsTest, RailAndStripTexts) {
  EXPECT_EQ(hubRailSummary(0, 0, false), QStringLiteral("No remotes"));
  EXPECT_EQ(hubRailSummary(3, 0, true), QStringLiteral("0 selected"));
  EXPECT_EQ(hubRailSummary(3, 0, false), QStringLiteral("Nothing selected"));
  EXPECT_EQ(hubRailSummary(3, 1, true), QStringLiteral("1/3"));
  EXPECT_EQ(hubRailSummary(3, 1, false), QStringLiteral("1 of 3 selected"));
  EXPECT_EQ(hubRailSummary(3, 3, true), QStringLiteral("All"));
  EXPECT_EQ(hubRailSummary(3, 3, false), QStringLiteral("All \u00b7 3"));
  EXPECT_EQ(hubStripHeading(0, 0, false, {}), QStringLiteral("Add remotes to the hub"));
  EXPECT_EQ(hubStripHeading(1, 1, true, {}), QStringLiteral("Sending to all \u00b7 1 remote"));
  EXPECT_EQ(hubStripHeading(4, 2, false, QStringLiteral("Bar")), QStringLiteral("Sending to Bar \u00b7 2 remotes"));
  EXPECT_EQ(hubStripHeading(4, 0, false, {}), QStringLiteral("Nothing selected \u2014 pick remotes or All"));

  // A member without a tag shows its display name; the menu follows the member.
  DeviceItem plain = bare(5, "-10");
  plain.displayName = QStringLiteral("Roku remote");
  HubMemberRailInput input;
  input.members = {plain};
  input.selected = {5};
  input.defaultMemberId = 5;
  HubMemberRail rail(input);
  // The row's texts are cut to the width the rail is laid out at.
  rail.resize(280, 400);
  rail.show();
  rail.layout()->activate();
  ASSERT_EQ(rail.rows().size(), 1);
  EXPECT_EQ(rail.rows()[0]->findChild<QLabel*>(QStringLiteral("hubMemberTitle"))->text(), QStringLiteral("Roku remote"));
  std::unique_ptr<QMenu> menu(rail.rows()[0]->buildMenu());
  for (QAction* a : menu->actions()) {
    const QString v = a->data().toString();
    if (v == QLatin1String("default") || v == QLatin1String("forget")) EXPECT_FALSE(a->isEnabled()) << v.toStdString();
    else EXPECT_TRUE(a->isEnabled()) << v.toStdString();
  }
}

// In the rail the page gives a wide window (280), the subtitle runs under the
// avatar too: a member's brand, pairing, default mark and state fit whole.
TEST_F(HubViewsTest, TheRowSubtitleTakesTheWholeWidthUnderTheAvatar) {
  const ::brelo::test::ThemeApplied themed;
  DeviceItem member = bare(6, "-10");
  member.displayName = QStringLiteral("Lobby Roku");
  HubMemberRailInput input;
  input.members = {member};
  input.selected = {6};
  input.defaultMemberId = 6;
  input.onlineLabel = [](const DeviceItem&) { return QStringLiteral("Online"); };
  HubMemberRail rail(input);
  rail.resize(280, 400);
  rail.show();
  rail.layout()->activate();
  ASSERT_EQ(rail.rows().size(), 1);
  auto* subtitle = rail.rows()[0]->findChild<ElidedLabel*>(QStringLiteral("hubMemberSubtitle"));
  ASSERT_TRUE(subtitle);
  EXPECT_EQ(subtitle->text(), subtitle->fullText());
  EXPECT_TRUE(subtitle->fullText().endsWith(QStringLiteral("Default \u00b7 Online"))) << subtitle->fullText().toStdString();
  // It starts where the avatar starts, not after it.
  QWidget* avatar = rail.rows()[0]->findChild<QWidget*>(QStringLiteral("hubMemberAvatar"));
  ASSERT_TRUE(avatar);
  EXPECT_LE(subtitle->mapTo(rail.rows()[0], QPoint()).x(), avatar->mapTo(rail.rows()[0], QPoint()).x());
}

// A member that is not chosen is faded, but its name and state still read on
// the rail: with nothing chosen every row is drawn that way.
TEST_F(HubViewsTest, AnUnchosenRowFadesOnlyAsFarAsItsWordsStillRead) {
  const ::brelo::test::ThemeApplied themed;
  DeviceItem first = bare(7, "-10");
  first.displayName = QStringLiteral("Lobby Roku");
  DeviceItem second = bare(8, "-11");
  second.displayName = QStringLiteral("Bar Samsung");
  HubMemberRailInput input;
  input.members = {first, second};
  input.onlineLabel = [](const DeviceItem&) { return QStringLiteral("Online"); };
  input.enabled = true;
  HubMemberRail rail(input);
  rail.resize(280, 400);
  rail.show();
  rail.layout()->activate();
  const QImage image = rail.grab().toImage();
  const QColor fill = image.pixelColor(rail.width() - 3, rail.height() - 3);
  EXPECT_EQ(fill, theme::colorScheme().primaryContainer);
  ASSERT_EQ(rail.rows().size(), 2);
  for (HubMemberRow* row : rail.rows()) {
    for (const char* name : {"hubMemberTitle", "hubMemberSubtitle"}) {
      SCOPED_TRACE(name);
      auto* label = row->findChild<QWidget*>(QLatin1String(name));
      ASSERT_TRUE(label);
      const QRect box(label->mapTo(&rail, QPoint()), label->size());
      QColor brightest = fill;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
          if (qGray(image.pixel(x, y)) > qGray(brightest.rgb())) brightest = image.pixelColor(x, y);
      EXPECT_GE(theme::contrastRatio(brightest, fill), theme::kMinTextContrast) << brightest.name().toStdString();
      // Still faded: plainly less than a chosen row's full white.
      EXPECT_LT(qGray(brightest.rgb()), 160);
    }
  }
}

TEST_F(HubViewsTest, BatchAddCountsChecksAndAnswers) {
  BatchAddDialog d;
  d.submit();
  EXPECT_EQ(d.errorText(), QStringLiteral("Enter at least one IP address"));
  d.chooseBrand(QStringLiteral("-10"));
  EXPECT_TRUE(d.errorText().isEmpty()) << "a new brand clears the error";
  d.setText(QStringLiteral("10.0.0.5, 10.0.0.5;10.0.0.6"));
  EXPECT_EQ(d.helpText(), QStringLiteral("2 unique address(es) \u2014 duplicates ignored"));
  EXPECT_EQ(d.buttonText(), QStringLiteral("Add 2 remote(s)"));
  d.submit();
  ASSERT_TRUE(d.result());
  EXPECT_EQ(d.result()->kxId, QStringLiteral("-10"));
  EXPECT_EQ(d.result()->addresses, (QStringList{"10.0.0.5", "10.0.0.6"}));
}

// The addresses field is three lines high at first and grows with the typed
// lines, and with lines that wrap, up to eight; past eight it scrolls.
TEST_F(HubViewsTest, TheAddressesFieldGrowsFromThreeLinesToEight) {
  const ::brelo::test::ThemeApplied themed;
  BatchAddDialog d;
  d.resize(440, d.sizeHint().height());
  d.show();
  QPlainTextEdit* field = d.addressField();
  const auto linesOf = [](int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QStringLiteral("10.0.0.%1").arg(i + 1);
    return lines.join(QLatin1Char('\n'));
  };
  const struct {
    int typed;
    int shown;
  } cases[] = {{0, 3}, {2, 3}, {3, 3}, {5, 5}, {8, 8}, {12, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d.setText(linesOf(c.typed));
    EXPECT_TRUE(waitUntil([&] { return field->height() == plainTextLinesHeight(field, c.shown); }, std::chrono::seconds(2)))
        << field->height() << " px for " << plainTextLinesHeight(field, c.shown);
  }
  // One typed line too long for the field wraps, and the field grows with it.
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("10.0.0.%1").arg(i + 1);
  d.setText(many.join(QStringLiteral(", ")));
  EXPECT_TRUE(waitUntil([&] { return field->height() > plainTextLinesHeight(field, 3); }, std::chrono::seconds(2)));
  EXPECT_LE(field->height(), plainTextLinesHeight(field, 8));
  EXPECT_FALSE(field->verticalScrollBar()->isVisible());
}

// Every field of the batch-add and tuning dialogs, the drop-downs too, is
// the application's outlined field: one outline shape per dialog.
TEST_F(HubViewsTest, TheBatchAndTuningDialogsShareOneFieldShape) {
  BatchAddDialog batch;
  HubTuningDialog tuning;
  for (QDialog* d : {static_cast<QDialog*>(&batch), static_cast<QDialog*>(&tuning)}) {
    SCOPED_TRACE(d->objectName().toStdString());
    int editors = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
      if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) continue;
      // A drop-down's own line edit, if any, belongs to the drop-down.
      if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
      ++editors;
      auto* frame = qobject_cast<FieldFrame*>(w->parentWidget());
      ASSERT_NE(frame, nullptr) << w->metaObject()->className();
      EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined) << frame->label().toStdString();
    }
    EXPECT_EQ(editors, d == &batch ? 2 : 4);
  }
}

TEST_F(HubViewsTest, TuningSavesClampedWholeNumbersOnly) {
  HubTuningDialog d;
  d.setFields(QStringLiteral("12.5"), QStringLiteral("20"), QStringLiteral("2500"), 2);
  run(d.save());
  EXPECT_EQ(d.errorText(), QStringLiteral("Timeouts must be whole numbers"));
  EXPECT_EQ(RemoteHubSettings::connectTimeoutSec, 30);
  d.setFields(QStringLiteral("200"), QStringLiteral("-3"), QStringLiteral("99999"), 4);
  run(d.save());
  EXPECT_EQ(RemoteHubSettings::connectTimeoutSec, 120);
  EXPECT_EQ(RemoteHubSettings::sendTimeoutSec, 5);
  EXPECT_EQ(RemoteHubSettings::probeTimeoutMs, 10000);
  EXPECT_EQ(RemoteHubSettings::probeFailureThreshold, 4);
  run(d.resetDefaults());
  EXPECT_EQ(d.fieldText(0), QStringLiteral("30"));
  EXPECT_EQ(RemoteHubSettings::probeFailureThreshold, 2);
}

TEST_F(HubViewsTest, MultiClaimAnswersInPickingOrder) {
  MultiClaimDialog d({bare(1, "-10"), bare(2, "-11"), bare(3, "-12")});
  d.selectAll();
  EXPECT_EQ(d.picked(), (QList<int>{1, 2, 3}));
  d.clearPicks();
  d.setPicked(3, true);
  d.setPicked(1, true);
  d.setPicked(3, false);
  d.setPicked(3, true);
  EXPECT_EQ(d.picked(), (QList<int>{1, 3}));
}

// The rows show what is picked, whichever way it was picked: the button's
// count and the ticks never disagree.
TEST_F(HubViewsTest, MultiClaimRowsShowThePicks) {
  MultiClaimDialog d({bare(1, "-10"), bare(2, "-11"), bare(3, "-12")});
  // The rows' boxes, in candidate order.
  auto ticks = [&d] {
    QList<bool> on;
    for (const QCheckBox* box : d.findChildren<QCheckBox*>()) on << box->isChecked();
    return on;
  };
  d.setPicked(3, true);
  d.setPicked(1, true);
  EXPECT_EQ(ticks(), (QList<bool>{true, false, true}));
  d.findChildren<QCheckBox*>().at(1)->click();
  EXPECT_EQ(d.picked(), (QList<int>{3, 1, 2}));
  EXPECT_EQ(ticks(), (QList<bool>{true, true, true}));
  d.setPicked(3, false);
  EXPECT_EQ(ticks(), (QList<bool>{true, true, false}));
  d.clearPicks();
  EXPECT_EQ(ticks(), (QList<bool>{false, false, false}));
}

class ScriptedDiscovery : public RemoteBrandDiscovery {
 public:
  QList<RemoteDiscoveredHost> hosts;
  QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString) override { co_return QList<RemoteDiscoveredHost>{}; }
  QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString, QList<RemoteDiscoveredHost>, QStringList, OnFound) override {
    co_return hosts;
  }
};

TEST_F(HubViewsTest, FindListsNewDecodersWithAChannelAndClaimsTheSelected) {
  stored(record("-18", "Saved", "127.0.104.1"));
  stored(record("-10", "Roku here", "127.0.104.2"));
  auto discovery = std::make_unique<ScriptedDiscovery>();
  auto host = [](const char* ip, std::optional<QString> serial) {
    RemoteDiscoveredHost h;
    h.kxId = QStringLiteral("-18");
    h.ip = QString::fromLatin1(ip);
    h.serial = serial;
    return h;
  };
  discovery->hosts = {host("127.0.104.1", QStringLiteral("aa-00-00-00-00-01-00-00")), host("127.0.104.2", QStringLiteral("aa-00-00-00-00-02-00-00")),
                      host("127.0.104.3", std::nullopt), host("127.0.104.4", QStringLiteral("aa-00-00-00-00-04-00-00"))};
  Vi794FindAddSheet sheet(std::move(discovery));
  run(sheet.scan());
  ASSERT_EQ(sheet.found().size(), 2);
  EXPECT_EQ(sheet.found()[0].ip, QStringLiteral("127.0.104.2")) << "saved as another kind: listed";
  EXPECT_EQ(sheet.selectedIps().size(), 2);
  sheet.clearSelection();
  EXPECT_EQ(sheet.claimButtonText(), QStringLiteral("Claim 0 selected"));
  EXPECT_FALSE(sheet.claimEnabled());
  sheet.setSelected(QStringLiteral("127.0.104.4"), true);
  ASSERT_EQ(sheet.claimed().size(), 1);
  EXPECT_EQ(sheet.claimed()[0].channelId, QStringLiteral("aa-00-00-00-00-04-00-00"));
}

TEST_F(HubViewsTest, GroupWritesTakeNewIdsSortMembersAndKeepPlaces) {
  DeviceItem hub = record("-13", "Hub");
  hub.data = QStringLiteral(R"({"memberIds":[2,5,9],"groups":[{"id":1,"name":"A","memberIds":[2]},{"id":3,"name":"B","memberIds":[5]}]})");
  const QList<DeviceItem> members{bare(2, "-10"), bare(5, "-10"), bare(9, "-10")};
  GroupWrite w = writeEditedGroup(hub, members, std::nullopt, QStringLiteral(" Wall "), {9, 2, 5});
  ASSERT_TRUE(w.group);
  EXPECT_EQ(*w.group, (RemoteHubGroup{4, QStringLiteral("Wall"), {2, 5, 9}}));
  w = writeEditedGroup(hub, members, RemoteHubGroup{1, QStringLiteral("A"), {2}}, QStringLiteral("Front"), {5});
  EXPECT_EQ(RemoteHubStore::groupsOf(hub)[0], (RemoteHubGroup{1, QStringLiteral("Front"), {5}}));
  EXPECT_EQ(writeEditedGroup(hub, members, std::nullopt, QStringLiteral("  "), {2}).message, QStringLiteral("Group needs a name"));
  EXPECT_EQ(writeEditedGroup(hub, members, std::nullopt, QStringLiteral("X"), {77}).message, QStringLiteral("Pick at least one remote"));
  EXPECT_FALSE(writeSelectionGroup(hub, members, QStringLiteral("Y"), {77}).group);
  EXPECT_EQ(writeSelectionGroup(hub, members, QStringLiteral("Z"), {9, 2}).group->id, 5);
  RemoteHubStore::writeGroups(hub, {});
  EXPECT_FALSE(RemoteHubStore::parseData(hub.data).contains("groups"));
}


// At the narrow width, in the application's theme, the whole hub page fits
// its column: it never scrolls sideways, every button of the board and the
// decoder card lies inside the column, and each keeps its whole label (a
// wrapping one by growing taller), with and without a source library.
TEST_F(HubViewsTest, TheNarrowPageFitsItsColumnWithoutScrollingSideways) {
  const ::brelo::test::ThemeApplied themed;
  DeviceItem decoder = record("-18", "Wall", "127.0.105.1");
  Vi794ScenePersistence::setDecoderChannel(decoder, QStringLiteral("aa-bb-cc-dd-ee-01-00-00"));
  decoder = stored(decoder);
  const DeviceItem roku = stored(record("-10", "Lobby", "127.0.105.2"));
  Vi794Source stream;
  stream.id = QStringLiteral("s1");
  stream.label = QStringLiteral("Camera");
  stream.kind = Vi794SourceKind::stream;
  stream.rtspUrl = QStringLiteral("rtsp://127.0.105.9/cam");
  for (const bool withSources : {false, true}) {
    DeviceItem hub = record("-13", "Hub", {}, Json{{"memberIds", {decoder.id, roku.id}}});
    if (withSources) RemoteHubStore::writeVi794Sources(hub, {stream});
    hub = stored(hub);
    for (const int width : {420, 1000}) {
      SCOPED_TRACE(testing::Message() << "width " << width << (withSources ? ", with sources" : ", no sources"));
      MainPage page;
      page.controller()->hooks.probe = [](DeviceItem) -> QCoro::Task<bool> { co_return true; };
      page.resize(width, 800);
      RouteArgs args;
      args.deviceItem = hub;
      page.start(args);
      page.show();
      // A probe's answer rebuilds the page: look the column up afresh until
      // it has settled at its width, then check it without turning the loop.
      QPushButton* copy = nullptr;
      QScrollArea* column = nullptr;
      const bool settled = waitUntil([&] {
        copy = page.scenePanel() ? page.scenePanel()->findChild<QPushButton*>(QStringLiteral("hubVi794Copy")) : nullptr;
        column = nullptr;
        for (QWidget* w = page.scenePanel(); w && !column; w = w->parentWidget()) column = qobject_cast<QScrollArea*>(w);
        return copy && copy->isVisible() && column && !page.controller()->busy() &&
               column->widget()->width() <= column->viewport()->width();
      });
      ASSERT_TRUE(copy && column);
      EXPECT_TRUE(settled) << column->widget()->width() << " wide in a " << column->viewport()->width() << " px column";
      EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0);
      EXPECT_FALSE(column->horizontalScrollBar()->isVisible());
      EXPECT_EQ(copy->text(), QStringLiteral("Copy sources to selection"));
      // The title's second line is the count alone (the tag is the first);
      // the scene panel is a card.
      EXPECT_EQ(page.subtitleLabel()->text(), QStringLiteral("2 remotes \u00b7 all"));
      EXPECT_TRUE(dynamic_cast<CardFrame*>(page.scenePanel()->findChild<QFrame*>(QStringLiteral("hubVi794Card"))));
      int checked = 0;
      for (QAbstractButton* b : column->widget()->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        SCOPED_TRACE(b->objectName().toStdString());
        ++checked;
        EXPECT_LE(b->mapTo(column->viewport(), QPoint(b->width(), 0)).x(), column->viewport()->width());
        if (b->hasHeightForWidth())
          EXPECT_GE(b->height(), b->heightForWidth(b->width()));
        else
          EXPECT_GE(b->width(), b->sizeHint().width());
      }
      EXPECT_GE(checked, 20) << "the board's tiles and the card's buttons";
    }
  }
}

// The rail fills exactly its width with the 1-px divider right after it. A
// rail that fits shows no scroll bar, also after the page redraws; one taller
// than the page scrolls up and down only, its rows narrowed to the room left
// beside the bar, never cut at the right.
TEST_F(HubViewsTest, TheRailScrollsOnlyUpAndDownAndKeepsItsDivider) {
  const ::brelo::test::ThemeApplied themed;
  QList<int> ids;
  for (int i = 0; i < 24; ++i)
    ids << stored(record("-10", QStringLiteral("Lobby Roku number %1").arg(i), QStringLiteral("127.0.105.%1").arg(10 + i))).id;
  struct Case {
    int members;
    QSize page;
    int railWidth;
    bool scrolls;
  };
  for (const Case& k : {Case{3, {1000, 760}, 280, false}, Case{3, {420, 800}, 148, false},
                        Case{24, {1000, 500}, 280, true}, Case{24, {420, 500}, 148, true}}) {
    SCOPED_TRACE(testing::Message() << k.members << " members at " << k.page.width() << " x " << k.page.height());
    Json memberIds = Json::array();
    for (int i = 0; i < k.members; ++i) memberIds.push_back(ids[i]);
    const DeviceItem hub = stored(record("-13", "Hub", {}, Json{{"memberIds", memberIds}}));
    MainPage page;
    page.controller()->hooks.probe = [](DeviceItem) -> QCoro::Task<bool> { co_return true; };
    page.resize(k.page);
    RouteArgs args;
    args.deviceItem = hub;
    page.start(args);
    page.show();
    // Each answer redraws the page; then a redraw of its own.
    ASSERT_TRUE(waitUntil([&] {
      return page.rail() && !page.controller()->busy() && page.controller()->onlineOf(ids[k.members - 1]) == OnlineState::online;
    }));
    page.controller()->selectAllMembers();
    HubMemberRail* first = page.rail();
    ASSERT_TRUE(waitUntil([&] { return page.rail() && page.rail() != first; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    HubMemberRail* rail = page.rail();
    ASSERT_EQ(rail->rows().size(), k.members);
    QScrollArea* scroll = nullptr;
    for (QWidget* w = rail; w && !scroll; w = w->parentWidget()) scroll = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->mapTo(&page, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(scroll->width(), k.railWidth);
    QWidget* divider = page.childAt(QPoint(k.railWidth, scroll->mapTo(&page, QPoint(0, scroll->height() / 2)).y()));
    ASSERT_TRUE(divider);
    EXPECT_EQ(divider->width(), 1);
    EXPECT_EQ(divider->mapTo(&page, QPoint(0, 0)).x(), k.railWidth);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), k.scrolls);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, k.scrolls);
    const int room = k.railWidth - (k.scrolls ? scroll->verticalScrollBar()->width() : 0);
    EXPECT_EQ(scroll->viewport()->width(), room);
    EXPECT_EQ(rail->width(), room);
    for (HubMemberRow* row : rail->rows()) {
      auto* menu = row->findChild<QToolButton*>(QStringLiteral("hubMemberMenu"));
      ASSERT_TRUE(menu);
      EXPECT_LE(menu->mapTo(scroll->viewport(), QPoint(menu->width(), 0)).x(), room);
    }
  }
}

}  // namespace
}  // namespace hub_views_test
}  // namespace brelo::hub_test
