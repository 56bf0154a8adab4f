// The logic behind the Roku pads and sheets: the key catalogue, the
// keyboard's shift and pasted text, and the channel picker's save order and
// when it offers "Save".
#include <gtest/gtest.h>

#include "fakes/roku_ecp_fake.h"
#include "feature/devices/remotes/roku/roku_channel_picker_model.h"
#include "feature/devices/remotes/roku/roku_ecp_catalog.h"
#include "feature/devices/remotes/roku/roku_ecp_map.h"
#include "feature/devices/remotes/roku/roku_keyboard_model.h"
#include "support/test_support.h"

namespace brelo {
namespace roku_page_logic_test {

namespace {

using test::run;

TEST(RokuCatalog, GroupsInOrderAndKeysThatMatchTheSharedMap) {
  EXPECT_EQ(rokuEcpCatalog().size(), 32);
  QStringList keyboard;
  for (const RokuEcpKeySpec& s : rokuEcpSpecsByGroup(RokuEcpGroup::keyboard)) keyboard << s.label;
  EXPECT_EQ(keyboard, (QStringList{"Bksp", "Enter"}));
  int total = 0;
  for (RokuEcpGroup g : allRokuEcpGroups()) total += rokuEcpSpecsByGroup(g).size();
  EXPECT_EQ(total, 32);
  for (const RokuEcpKeySpec& s : rokuEcpCatalog()) {
    // A shared key's ECP name is the catalogue's.
    if (s.remoteKey) {
      EXPECT_EQ(RokuEcpMap::ecpName(*s.remoteKey), s.ecpKey) << s.ecpKey.toStdString();
    }
    EXPECT_EQ(s.repeats, s.group == RokuEcpGroup::volume ? s.ecpKey != QLatin1String("VolumeMute")
                                                         : s.ecpKey.startsWith(QLatin1String("Channel")))
        << s.ecpKey.toStdString();
  }
  EXPECT_EQ(rokuEcpCatalog()[2].ecpKey, QStringLiteral("Power"));
  EXPECT_EQ(rokuEcpCatalog()[2].label, QStringLiteral("Toggle"));
  // "On" shows the power-on symbol, "Toggle" the power symbol.
  EXPECT_EQ(rokuEcpCatalog()[0].icon, QStringLiteral("powerOn"));
  EXPECT_EQ(rokuEcpCatalog()[2].icon, QStringLiteral("power"));
  EXPECT_EQ(rokuEcpCatalog()[14].label, QStringLiteral("Vol \u2212"));
  EXPECT_TRUE(rokuKeyboardChipSpec().ecpKey.isEmpty());
  EXPECT_EQ(rokuEcpGroupLabel(RokuEcpGroup::searchFind), QStringLiteral("Search & find"));
}

class RokuKeyboard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  test::RokuEcpFake fake;
  RokuRemoteController controller{std::make_shared<RokuEcpClient>(fake.host())};
  int errors = 0;
  RokuKeyboardModel model{&controller, [this](std::exception_ptr) { ++errors; }};
};

TEST_F(RokuKeyboard, ShiftStaysOnAndOnlyChangesLetters) {
  model.toggleShift();
  EXPECT_EQ(model.capLabel(QStringLiteral("q")), QStringLiteral("Q"));
  EXPECT_TRUE(run(model.literal(model.sendChar(QStringLiteral("q")))));
  EXPECT_TRUE(run(model.literal(model.sendChar(QStringLiteral("1")))));
  EXPECT_TRUE(run(model.literal(model.sendChar(QStringLiteral("w")))));
  model.toggleShift();
  EXPECT_TRUE(run(model.literal(model.sendChar(QStringLiteral("e")))));
  EXPECT_TRUE(run(model.name(QStringLiteral("Backspace"))));
  EXPECT_EQ(fake.keys, (QStringList{"Lit_Q", "Lit_1", "Lit_W", "Lit_e", "Backspace"}));
}

TEST_F(RokuKeyboard, PastedTextIsTrimmedFilteredCappedAndReported) {
  struct Row {
    QString text;
    int sent;
    bool clear;
    std::optional<QString> message;
  };
  const Row rows[] = {
      {QStringLiteral("  hello\nworld  "), 10, true, std::nullopt},
      {QString(300, QLatin1Char('a')), 256, true, QStringLiteral("Sent first 256 of 300 characters.")},
      {QStringLiteral(" \n \t "), 0, false, std::nullopt},
      {QStringLiteral("\x1b\x1b"), 0, false, QStringLiteral("Nothing to send after removing control characters.")},
  };
  for (const Row& r : rows) {
    fake.keys.clear();
    const RokuPasteOutcome out = run(model.sendPasted(r.text));
    EXPECT_EQ(fake.keys.size(), r.sent) << r.text.left(20).toStdString();
    EXPECT_EQ(out.clearField, r.clear) << r.text.left(20).toStdString();
    EXPECT_EQ(out.message, r.message) << r.text.left(20).toStdString();
  }
  EXPECT_EQ(errors, 0);
}

TEST_F(RokuKeyboard, AFailedPasteIsReportedOnceAndKeepsTheField) {
  fake.keypressStatus = 500;
  const RokuPasteOutcome out = run(model.sendPasted(QStringLiteral("abc")));
  EXPECT_FALSE(out.clearField);
  EXPECT_EQ(out.message, std::nullopt);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(fake.keys.size(), 1);
  EXPECT_FALSE(run(model.name(QStringLiteral("Enter"))));
  EXPECT_EQ(errors, 2);
}

RokuApp app(const char* id) { return RokuApp{QString::fromLatin1(id), QStringLiteral("N") + id, {}, {}, {}}; }

QStringList ids(const QList<RokuApp>& apps) {
  QStringList out;
  for (const RokuApp& a : apps) out << a.id;
  return out;
}

TEST(RokuPickerOrder, PinnedKeepTheirOrderAndNewOnesFollowInThePlayersOrder) {
  const QList<RokuApp> player{app("C"), app("B"), app("A"), app("D"), app("E")};
  EXPECT_EQ(ids(RokuChannelPickerModel::orderChosen(player, {"A", "B", "D"}, {{"A", 0}, {"B", 1}})),
            (QStringList{"A", "B", "D"}));
  EXPECT_EQ(ids(RokuChannelPickerModel::orderChosen(player, {"E", "A", "D", "C"}, {{"A", 1}, {"C", 0}})),
            (QStringList{"C", "A", "D", "E"}));
  // A pinned channel the player no longer lists is dropped.
  EXPECT_EQ(ids(RokuChannelPickerModel::orderChosen(player, {"Z", "B"}, {{"Z", 0}, {"B", 1}})), QStringList{"B"});
  EXPECT_TRUE(RokuChannelPickerModel::orderChosen(player, {}, {{"A", 0}}).isEmpty());
}

TEST(RokuPicker, SaveIsOfferedOnlyOnceChannelsHaveLoaded) {
  test::RokuEcpFake fake;
  ASSERT_TRUE(fake.listen());
  QList<QList<RokuApp>> saves;
  auto onSave = [&](QList<RokuApp> apps) -> QCoro::Task<void> {
    saves << apps;
    co_return;
  };
  const QList<RokuApp> favourites{app("837"), app("gone")};
  RokuChannelPickerModel model(std::make_shared<RokuEcpClient>(fake.host()), favourites, onSave);
  EXPECT_TRUE(model.loading());
  EXPECT_FALSE(model.canSave());
  EXPECT_FALSE(run(model.save()));
  run(model.load());
  ASSERT_EQ(model.apps().size(), 3);
  EXPECT_TRUE(model.isSelected(QStringLiteral("837")));
  model.setSelected(QStringLiteral("12"), true);
  EXPECT_TRUE(run(model.save()));
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(ids(saves[0]), (QStringList{"837", "12"}));

  // A player that cannot be read keeps the stored favourites.
  fake.appsStatus = 503;
  RokuChannelPickerModel failed(std::make_shared<RokuEcpClient>(fake.host()), favourites, onSave);
  run(failed.load());
  EXPECT_TRUE(failed.loadFailed());
  EXPECT_FALSE(failed.canSave());
  EXPECT_FALSE(run(failed.save()));
  EXPECT_EQ(saves.size(), 1);
}

}  // namespace
}  // namespace roku_page_logic_test
}  // namespace brelo
