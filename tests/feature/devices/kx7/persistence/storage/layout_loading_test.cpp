#include <vector>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/received_component_ids.h"
#include "feature/devices/kx7/persistence/received_layouts.h"
#include "support/test_support.h"
#include "support/unread_layout_cases.h"

namespace brelo::test {
namespace layout_loading_test {

namespace {

using kx7::LayoutIssueCategory;
using kx7::LayoutIssueSeverity;
using kx7::LayoutModel;

std::string validLayout() {
  auto m = LayoutModel::empty();
  m->name = QString("Boardroom");
  return jsonEncodeUtf8(m->toJson());
}

std::string withField(const char* key, const Json& value) {
  Json j = Json::parse(validLayout());
  j[key] = value;
  return j.dump();
}

class LayoutLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DebugLog::clearRecent();
  }
  void TearDown() override { DeviceData::resetForTests(); }

  static DeviceItem stored(const QString& text) {
    DeviceItem d;
    d.id = 4;
    d.layoutData = text;
    DeviceData::allDevices().push_back(d);
    return d;
  }
};

TEST_F(LayoutLoadingTest, EachKindOfStoredTextGivesItsOutcome) {
  struct Case {
    const char* name;
    QString text;
    bool hadStored, lenient, invalid, unreadable;
    std::vector<LayoutIssueSeverity> severities;
    bool loadGivesModel;
  };
  using S = LayoutIssueSeverity;
  const std::vector<Case> cases = {
      {"empty", "", false, false, false, false, {}, false},
      {"array", "[1,2]", true, false, true, true, {S::error}, true},
      {"not json", "{\"pages\": [", true, false, true, true, {S::error}, true},
      {"strict", QString::fromStdString(validLayout()), true, false, false, false, {}, true},
      {"other version",
       QString::fromStdString(withField("version", "2.0.0")),
       true,
       true,
       false,
       true,
       {S::warning, S::error},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceData::allDevices().clear();
    DeviceItem given = stored(c.text);
    const auto out = run(LayoutStorage::loadLayoutWithOutcome(given));
    ASSERT_TRUE(out.model);
    EXPECT_EQ(out.hadStoredLayout, c.hadStored);
    EXPECT_EQ(out.usedLenientRecovery, c.lenient);
    EXPECT_EQ(out.invalidJson, c.invalid);
    EXPECT_EQ(out.storedTextUnreadable, c.unreadable);
    EXPECT_EQ(out.strictErrorText.has_value(), c.lenient);
    EXPECT_EQ(out.storedJson, c.text.isEmpty() ? std::nullopt : std::optional<QString>(c.text));
    ASSERT_EQ(out.issues.size(), qsizetype(c.severities.size()));
    for (qsizetype i = 0; i < out.issues.size(); ++i) {
      EXPECT_EQ(out.issues[i].severity(), c.severities[size_t(i)]);
      EXPECT_EQ(out.issues[i].category(), LayoutIssueCategory::parseError);
      EXPECT_TRUE(out.issues[i].detail().has_value());
    }
    const LoadedLayout loaded = run(LayoutStorage::loadLayout(given));
    EXPECT_EQ(bool(loaded.model), c.loadGivesModel);
    // A substitute for unreadable text is flagged, so that nobody saves it over the text.
    EXPECT_EQ(loaded.storedTextUnreadable, c.unreadable);
    EXPECT_EQ(DeviceData::allDevices().first().layoutData, c.text);  // loading never writes
  }
}

TEST_F(LayoutLoadingTest, MessagesNameWhatWentWrong) {
  auto invalid = run(LayoutStorage::loadLayoutWithOutcome(stored("[1]")));
  EXPECT_TRUE(invalid.issues[0].message().startsWith("Stored layout is not valid JSON: "));
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: JSON decode failed: "));

  DeviceData::allDevices().clear();
  auto refused = run(LayoutStorage::loadLayoutWithOutcome(stored(QString::fromStdString(withField("version", "9")))));
  const QString strict = *refused.strictErrorText;
  EXPECT_EQ(refused.issues[0].message(),
            "Layout did not pass strict validation (" + strict + "). Recovered a partial layout where possible.");
  EXPECT_EQ(refused.issues[1].message(),
            "Could not recover any pages from the stored layout. Original data was preserved for recovery.");
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: strict deserialize failed, using lenient: " + strict));
  EXPECT_TRUE(DebugLog::contains("LayoutStorage: lenient deserialize refused replacement: "));
}

TEST_F(LayoutLoadingTest, LenientRecoveryKeepsWhatItCanRead) {
  const QString text = QString::fromStdString(withField("variables", Json::array({42})));
  auto out = run(LayoutStorage::loadLayoutWithOutcome(stored(text)));
  EXPECT_TRUE(out.usedLenientRecovery);
  EXPECT_FALSE(out.storedTextUnreadable);
  ASSERT_GE(out.issues.size(), 2);
  EXPECT_EQ(out.issues[0].severity(), LayoutIssueSeverity::warning);
  EXPECT_EQ(out.model->name, QString("Boardroom"));
  EXPECT_EQ(out.model->pages->size(), 1);

  // What was recovered is the stored layout itself, not a stand-in for it.
  const LoadedLayout loaded = run(LayoutStorage::loadLayout(DeviceData::allDevices().first()));
  ASSERT_TRUE(loaded.model);
  EXPECT_FALSE(loaded.storedTextUnreadable);
  EXPECT_EQ(loaded.model->name, QString("Boardroom"));
}

TEST_F(LayoutLoadingTest, TheCurrentRecordIsReadBeforeTheGivenOne) {
  DeviceItem given = stored(QString::fromStdString(validLayout()));
  given.layoutData.clear();  // a stale copy of the record
  auto out = run(LayoutStorage::loadLayoutWithOutcome(given));
  EXPECT_TRUE(out.hadStoredLayout);
  EXPECT_EQ(out.model->name, QString("Boardroom"));
}

// A layout from outside is read as the store will read its text: the strict
// reader's refusal says it is not read whole, and the lenient reader's, that
// nothing of it is read; what either keeps is the model.
TEST(IncomingLayoutRead, SaysWhetherTheStoreReadsItWholeInPartOrNotAtAll) {
  const kx7::IncomingLayoutRead whole = kx7::readIncomingLayout(wholeLayout());
  EXPECT_FALSE(whole.strictError);
  EXPECT_FALSE(whole.unreadable);
  ASSERT_TRUE(whole.model);
  EXPECT_EQ(whole.model->pages->front()->canvasWidth, 1280);
  EXPECT_TRUE(whole.issues.isEmpty());
  EXPECT_EQ(kx7::incomingLayoutNotReadWhole(wholeLayout()), std::nullopt);

  for (const UnreadLayoutCase& c : unreadLayoutCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kx7::incomingLayoutNotReadWhole(c.layout), QString::fromUtf8(c.reason));
    // One page the reader cannot take, or a version it refuses: nothing is
    // read, as the store's own load would end with an empty default page.
    const kx7::IncomingLayoutRead read = kx7::readIncomingLayout(c.layout);
    EXPECT_EQ(read.strictError, QString::fromUtf8(c.reason));
    EXPECT_TRUE(read.unreadable);
    EXPECT_FALSE(read.model);
    EXPECT_TRUE(kx7::loadLayoutOutcomeFromText(QString::fromStdString(c.layout.dump())).storedTextUnreadable);
  }

  // Beside a page it reads, the lenient reader keeps that one.
  Json partly = wholeLayout();
  Json second = partly["pages"][0];
  second["id"] = "p2";
  second["canvasWidth"] = "1280";
  partly["pages"].push_back(second);
  const kx7::IncomingLayoutRead part = kx7::readIncomingLayout(partly);
  EXPECT_EQ(part.strictError, QStringLiteral("OperationPage: \"canvasWidth\" must be a number or null"));
  EXPECT_FALSE(part.unreadable);
  ASSERT_TRUE(part.model);
  EXPECT_EQ(part.model->pages->size(), 1);
  EXPECT_FALSE(part.issues.isEmpty());
  EXPECT_FALSE(kx7::readIncomingLayout(partly, false).model);
}

TEST(IncomingLayoutRead, AComponentOfATypeThisAppDoesNotKnowIsKeptNotRefused) {
  // A newer app's component: the store keeps it whole as a placeholder.
  Json newer = wholeLayout();
  newer["pages"][0]["components"].push_back(Json{{"id", "w1"}, {"type", "futureWidget"}, {"x", 0}, {"y", 0}});
  EXPECT_EQ(kx7::incomingLayoutNotReadWhole(newer), std::nullopt);
  EXPECT_EQ(kx7::receivedLayoutTextRefusal(QString::fromStdString(newer.dump())), std::nullopt);
  const kx7::LayoutLoadOutcome stored = kx7::loadLayoutOutcomeFromText(QString::fromStdString(newer.dump()));
  ASSERT_TRUE(stored.model);
  EXPECT_FALSE(stored.storedTextUnreadable);
  EXPECT_EQ(stored.model->pages->front()->components.size(), 2);

  // Beside a fault of its own the layout is still refused, with that fault.
  Json both = newer;
  both["pages"][0]["canvasWidth"] = "1280";
  EXPECT_EQ(kx7::incomingLayoutNotReadWhole(both), QStringLiteral("OperationPage: \"canvasWidth\" must be a number or null"));
  EXPECT_TRUE(kx7::receivedLayoutTextRefusal(QString::fromStdString(both.dump())));
}

// A component of a type this app does not know, received without an id, is
// given one as the layout is received: every later read of the stored text
// names it the same, and no two such components share an id.
TEST(ReceivedLayouts, AnUnknownComponentWithoutAnIdGetsItsIdOnceWhenReceived) {
  Json layout = wholeLayout();
  Json& sent = layout["pages"][0]["components"];
  sent.push_back(Json{{"type", "futureWidget"}, {"x", 0}, {"y", 0}});
  sent.push_back(Json{{"type", "futureWidget"}, {"id", nullptr}, {"x", 10}, {"y", 0}});
  sent.push_back(Json{{"type", "futureGauge"}, {"id", "g1"}, {"x", 20}, {"y", 0}});
  DeviceItem row;
  row.id = 5;
  row.tag = QStringLiteral("Hall");
  row.layoutData = QString::fromStdString(layout.dump());
  const kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(Json::array({row.toMap()}));
  ASSERT_TRUE(screen.refusals.isEmpty()) << screen.refusals.join(", ").toStdString();
  ASSERT_EQ(screen.accepted.items.size(), 1);
  const QString text = screen.accepted.items[0].layoutData;
  const Json received = Json::parse(text.toStdString());
  const Json& got = received["pages"][0]["components"];
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], sent[0]) << "a known component is left as it came";
  QStringList ids;
  for (size_t i = 1; i < 3; ++i) {
    ASSERT_TRUE(got[i]["id"].is_string()) << got[i].dump();
    ids << QString::fromStdString(got[i]["id"].get<std::string>());
    EXPECT_TRUE(ids.last().startsWith("ph_")) << ids.last().toStdString();
    Json without = got[i];
    without.erase("id");
    Json asSent = sent[i];
    asSent.erase("id");
    EXPECT_EQ(without, asSent) << "only the id is added";
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(got[3]["id"], "g1");
  ids << QStringLiteral("g1");
  for (int read = 0; read < 2; ++read) {
    const kx7::LayoutLoadOutcome outcome = kx7::loadLayoutOutcomeFromText(text);
    ASSERT_TRUE(outcome.model);
    const auto& components = outcome.model->pages->front()->components;
    ASSERT_EQ(components.size(), 4);
    QStringList readIds;
    for (int i = 1; i < 4; ++i) readIds << components[i]->id;
    EXPECT_EQ(readIds, ids) << "read " << read;
  }
  // A layout with nothing to give is passed on as the very text.
  const QString plain = QString::fromStdString(wholeLayout().dump(2));
  QString screened = plain;
  EXPECT_FALSE(kx7::screenReceivedLayoutText(screened));
  EXPECT_EQ(screened, plain);
}

// The door reads each received row once and hands the store what it read: a
// readable row's record in order, a row with a layout the store cannot keep
// refused with its reason, a row that cannot be read at all noted with its
// identity and the reader's words for the store to refuse.
TEST(ReceivedRows, EachRowIsReadOnceAndTheRecordHandedToTheStore) {
  const auto row = [](const QString& tag, const QString& ip, const Json& layout) {
    DeviceItem d;
    d.id = 1;
    d.modelid = 33;
    d.kxId = QStringLiteral("-2");
    d.tag = tag;
    d.ipaddr = ip;
    if (!layout.is_null()) d.layoutData = QString::fromStdString(layout.dump());
    return d.toMap();
  };
  Json badLayout = wholeLayout();
  badLayout["version"] = "2.0.0";
  Json unreadable = row(QStringLiteral("Broken"), QStringLiteral("127.0.0.3"), Json());
  unreadable.erase("id");
  const Json rows = Json::array({row(QStringLiteral("Hall"), QStringLiteral("127.0.0.1"), wholeLayout()),
                                 row(QStringLiteral("Newer"), QStringLiteral("127.0.0.2"), badLayout), unreadable,
                                 row(QStringLiteral("Lobby"), QStringLiteral("127.0.0.4"), Json())});

  const kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(rows);
  ASSERT_EQ(screen.accepted.items.size(), 2);
  EXPECT_EQ(screen.accepted.items[0].tag, QStringLiteral("Hall"));
  EXPECT_EQ(screen.accepted.items[0].layoutData, DeviceItem::toItem(rows[0]).layoutData);
  EXPECT_EQ(screen.accepted.items[1].tag, QStringLiteral("Lobby"));
  ASSERT_EQ(screen.refusals.size(), 1);
  EXPECT_EQ(screen.refusals[0], *kx7::receivedRowLayoutRefusal(rows[1]));
  EXPECT_TRUE(screen.refusals[0].startsWith(DeviceIdentity::syncIdentityKey(rows[1]) + QStringLiteral(": ")));
  ASSERT_EQ(screen.accepted.unreadable.size(), 1);
  EXPECT_EQ(screen.accepted.unreadable[0].identity, DeviceIdentity::syncIdentityKey(unreadable));
  QString readerWords;
  try {
    DeviceItem::toItem(unreadable);
  } catch (const std::exception& e) {
    readerWords = QString::fromUtf8(e.what());
  }
  EXPECT_FALSE(readerWords.isEmpty());
  EXPECT_EQ(screen.accepted.unreadable[0].error, readerWords);
  EXPECT_FALSE(screen.accepted.notAList);

  // A list that is no list reaches the store as such, for it to refuse.
  const kx7::ReceivedRowsScreen notAList = kx7::screenReceivedRows(Json::object({{"devices", rows}}));
  EXPECT_TRUE(notAList.accepted.notAList);
  EXPECT_TRUE(notAList.accepted.items.isEmpty());
  EXPECT_TRUE(notAList.refusals.isEmpty());
}

}  // namespace
}  // namespace layout_loading_test
}  // namespace brelo::test
