// The lock password scheme and the user-lock editor on real records.
#include <QSignalSpy>

#include "common/user_lock.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "common/lock_password.h"
#include "feature/add_edit/user_lock_editor.h"

namespace brelo::test {
namespace user_lock_test {

namespace {

TEST(LockPassword, ProtectedFormMatchesOnlyItsPassword) {
  const QString stored = lock_password::protect(QStringLiteral("s3cret"), 1000);
  EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
  EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
  EXPECT_TRUE(lock_password::matches(stored, QStringLiteral("s3cret")));
  EXPECT_FALSE(lock_password::matches(stored, QStringLiteral("S3cret")));
  EXPECT_FALSE(lock_password::matches(stored, QString()));
  // A fresh salt each time.
  EXPECT_NE(stored, lock_password::protect(QStringLiteral("s3cret"), 1000));
}

TEST(LockPassword, PlainAndMalformedStoredValues) {
  struct Case {
    const char* stored;
    const char* entry;
    bool match;
  } cases[] = {
      {"1234", "1234", true},      // an older record's plain password
      {"1234", "12345", false},
      {"", "", true},              // no password set
      {"", "x", false},
      {"pbkdf2-sha256$1000$AAAA", "x", false},            // too few parts
      {"pbkdf2-sha256$0$AAAAAAAAAAAAAAAAAAAAAA==$AAAA", "", false},  // bad count
      {"pbkdf2-sha256$99999999999$AA==$AA==", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lock_password::matches(QString::fromLatin1(c.stored), QString::fromLatin1(c.entry)), c.match)
        << c.stored << " / " << c.entry;
}

class UserLockEditorTest : public AddEditFixture {};

QList<UserLockEditor::Row> functionRows(const UserLockEditor& editor) {
  QList<UserLockEditor::Row> out;
  for (const UserLockEditor::Row& r : editor.rows())
    if (!r.key.isEmpty()) out << r;
  return out;
}

TEST_F(UserLockEditorTest, EmptyDataOpensUnlockedWithDevicePropertiesAndModelGroups) {
  DeviceItem record = recordFor("709", "Tx");
  UserLockEditor editor(&record);
  EXPECT_FALSE(editor.lockOn());
  const QList<UserLockEditor::Row> rows = editor.rows();
  ASSERT_FALSE(rows.isEmpty());
  QStringList headers, functions;
  for (const UserLockEditor::Row& r : rows) {
    if (r.key.isEmpty()) {
      headers << r.label;
    } else if (r.group == QLatin1String("deviceProperties")) {
      functions << r.label;
    }
    if (!r.key.isEmpty()) {
      EXPECT_FALSE(r.ticked) << r.key.toStdString();
    }
  }
  EXPECT_TRUE(headers.contains(QStringLiteral("Device Properties")));
  ASSERT_GE(functions.size(), 3);
  EXPECT_EQ(functions.mid(0, 3), (QStringList{"Tag", "IP Address", "Login Details"}));
  const Json model = fetchDeviceSpecificUserLockableMap(record);
  ASSERT_TRUE(model.is_object() && !model.empty());
  EXPECT_GT(headers.size(), 1);
}

TEST_F(UserLockEditorTest, StoredTicksSurviveARenameAndRetiredFunctionsStay) {
  DeviceItem record = recordFor("709", "Tx");
  const Json model = fetchDeviceSpecificUserLockableMap(record);
  const std::string group = model.begin().key();
  const std::string function = model.begin()->begin().key();
  Json data = defaultUserLockMap();
  data["installer"]["lockedFunctions"][group] = {
      {function, {{"name", "Old name"}, {"enabled", true}, {"parent", group}}},
      {"retired", {{"name", "Retired"}, {"enabled", true}, {"parent", group}}}};
  record.data = jsonEncode(data);
  UserLockEditor editor(&record);
  bool sawRenamed = false, sawRetired = false;
  for (const UserLockEditor::Row& r : functionRows(editor)) {
    if (r.group.toStdString() != group) continue;
    if (r.key.toStdString() == function) {
      sawRenamed = true;
      EXPECT_TRUE(r.ticked);
      EXPECT_EQ(r.label.toStdString(), model.begin()->begin().value()["name"].get<std::string>());
    }
    if (r.key == QLatin1String("retired")) sawRetired = r.ticked;
  }
  EXPECT_TRUE(sawRenamed);
  EXPECT_TRUE(sawRetired);
}

TEST_F(UserLockEditorTest, AllAndCommonToggles) {
  DeviceItem record = recordFor("709", "Tx");
  UserLockEditor editor(&record);
  // One unticked entry: All ticks every entry; again unticks every one.
  editor.toggleFunction(QStringLiteral("deviceProperties"), QStringLiteral("tag"));
  editor.toggleAllSelected();
  for (const UserLockEditor::Row& r : functionRows(editor)) EXPECT_TRUE(r.ticked) << r.key.toStdString();
  EXPECT_TRUE(editor.isAllSelected());
  EXPECT_FALSE(editor.isCommonSelected());
  // Everything ticked: Common unticks the three common keys only.
  editor.toggleCommonSelected();
  const QStringList common = commonSelectedList();
  for (const UserLockEditor::Row& r : functionRows(editor)) EXPECT_EQ(r.ticked, !common.contains(r.key)) << r.key.toStdString();
  // Again: exactly the three common ones are ticked, and Common shows selected.
  editor.toggleCommonSelected();
  for (const UserLockEditor::Row& r : functionRows(editor)) EXPECT_EQ(r.ticked, common.contains(r.key)) << r.key.toStdString();
  EXPECT_TRUE(editor.isCommonSelected());
  editor.toggleAllSelected();
  editor.toggleAllSelected();
  for (const UserLockEditor::Row& r : functionRows(editor)) EXPECT_FALSE(r.ticked);
  // A group header flips the whole group.
  editor.toggleGroup(QStringLiteral("deviceProperties"));
  for (const UserLockEditor::Row& r : functionRows(editor))
    EXPECT_EQ(r.ticked, r.group == QLatin1String("deviceProperties")) << r.key.toStdString();
}

TEST_F(UserLockEditorTest, SaveNeedsAPasswordWhileLockedAndKeepsAStoredOne) {
  DeviceItem record = store(recordFor("709", "Tx"));
  const QString before = record.data;
  UserLockEditor editor(&record);
  QSignalSpy messages(&editor, &UserLockEditor::messageRequested);
  editor.setLockOn(true);
  EXPECT_EQ(editor.passwordError(), QString::fromLatin1(user_lock_text::kNeedPassword));
  EXPECT_FALSE(run(editor.save()).has_value());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0][0].toString(), QString::fromLatin1(user_lock_text::kNeedPassword));
  EXPECT_EQ(messages[0][1].toInt(), 4000);
  EXPECT_EQ(record.data, before);

  editor.setPasswordField(QStringLiteral("pin"));
  const std::optional<QString> saved = run(editor.save());
  ASSERT_TRUE(saved.has_value());
  const Json data = jsonDecode(*saved);
  const QString hash = jsonString(data["installer"]["userLockPassword"]);
  EXPECT_TRUE(lock_password::isProtected(hash));
  EXPECT_TRUE(lock_password::matches(hash, QStringLiteral("pin")));
  // The stored record carries it too.
  EXPECT_EQ(stored(record.id)->data, *saved);

  // Reopened with the lock on and an empty field: the stored password stays.
  UserLockEditor again(&record);
  EXPECT_TRUE(again.lockOn());
  EXPECT_FALSE(again.passwordError().has_value());
  const Json kept = jsonDecode(*run(again.save()));
  EXPECT_EQ(jsonString(kept["installer"]["userLockPassword"]), hash);
}

TEST_F(UserLockEditorTest, UnsavedRecordIsNotWrittenToTheStore) {
  DeviceItem record = recordFor("709", "New");
  UserLockEditor editor(&record);
  editor.setLockOn(true);
  editor.setPasswordField(QStringLiteral("pin"));
  ASSERT_TRUE(run(editor.save()).has_value());
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
  EXPECT_FALSE(record.data.isEmpty());
}

TEST_F(UserLockEditorTest, ResetKeepsOtherEntriesAndClearsTheLock) {
  DeviceItem record = recordFor("709", "Tx");
  Json data = defaultUserLockMap();
  data["installer"]["userLock"] = true;
  data["installer"]["userLockPassword"] = "old";
  data["installer"]["lockedFunctions"]["deviceProperties"]["tag"]["enabled"] = true;
  data["layout"] = {{"deviceList", {1, 2}}};
  record.data = jsonEncode(data);
  record = store(record);
  UserLockEditor editor(&record);
  const Json out = jsonDecode(run(editor.reset()));
  EXPECT_EQ(out["layout"], data["layout"]);
  EXPECT_FALSE(out["installer"]["userLock"].get<bool>());
  EXPECT_EQ(out["installer"]["userLockPassword"], "");
  for (const UserLockEditor::Row& r : functionRows(editor)) EXPECT_FALSE(r.ticked);
  EXPECT_EQ(dataOf(*stored(record.id)), out);
}

TEST_F(UserLockEditorTest, FlippedSwitchThenCancelLeavesTheRecordUntouched) {
  DeviceItem record = recordFor("709", "Tx");
  {
    UserLockEditor editor(&record);
    editor.setLockOn(true);
    // Cancel: the editor is dropped without Save or Reset.
  }
  EXPECT_TRUE(record.data.isEmpty());
}

TEST_F(UserLockEditorTest, RefusedWriteStillAnswersTheNewData) {
  DeviceItem record = store(recordFor("709", "Tx"));
  UserLockEditor editor(&record);
  editor.setLockOn(true);
  editor.setPasswordField(QStringLiteral("pin"));
  DeviceData::devicesBox()->failNextWrite("disk full");
  const std::optional<QString> saved = run(editor.save());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(record.data, *saved);
  EXPECT_TRUE(stored(record.id)->data.isEmpty());
}

}  // namespace
}  // namespace user_lock_test
}  // namespace brelo::test
