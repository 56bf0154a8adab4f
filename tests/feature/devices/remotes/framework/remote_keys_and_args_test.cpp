// Key names and text forms, which models send which keys, and how a remote
// page finds its record.
#include <stdexcept>

#include <gtest/gtest.h>

#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/remote_key_support.h"

namespace brelo {
namespace remote_keys_and_args_test {

namespace {

TEST(RemoteKeyNames, StoredNamesComeBackOnlyOnAnExactMatch) {
  struct Row {
    const char* name;
    std::optional<RemoteKey> key;
  };
  for (const Row& row : {Row{"volUp", RemoteKey::volUp}, Row{"instantReplay", RemoteKey::instantReplay},
                         Row{"up", RemoteKey::up}, Row{"VolUp", std::nullopt}, Row{"volup", std::nullopt},
                         Row{" volUp", std::nullopt}, Row{"RemoteKey.volUp", std::nullopt}, Row{"", std::nullopt}})
    EXPECT_EQ(remoteKeyFromName(QString::fromLatin1(row.name)), row.key) << row.name;
  for (RemoteKey key : allRemoteKeys()) EXPECT_EQ(remoteKeyFromName(remoteKeyName(key)), key);
  EXPECT_EQ(allRemoteKeys().size(), 17);
  EXPECT_EQ(allRemoteKeys().first(), RemoteKey::up);
  EXPECT_EQ(allRemoteKeys().last(), RemoteKey::instantReplay);
}

TEST(RemoteKeyNames, TextFormsNameTheEnumerationAndTheValue) {
  EXPECT_EQ(remoteKeyText(RemoteKey::playPause), QStringLiteral("RemoteKey.playPause"));
  EXPECT_EQ(remoteConnectionStateText(RemoteConnectionState::awaitingTvApproval),
            QStringLiteral("RemoteConnectionState.awaitingTvApproval"));
  EXPECT_EQ(remoteConnectionStateText(RemoteConnectionState::idle), QStringLiteral("RemoteConnectionState.idle"));
  EXPECT_EQ(remoteConnectionStateText(RemoteConnectionState::failed), QStringLiteral("RemoteConnectionState.failed"));
}

TEST(RemoteKeySupport, KeySetsFollowTheModelId) {
  const QList<RemoteKey> appleMissing = {RemoteKey::rev, RemoteKey::fwd, RemoteKey::mute, RemoteKey::info,
                                         RemoteKey::instantReplay};
  for (const char* id : {"-10", "-11", "-12", "-14", "-16"})
    EXPECT_EQ(RemoteKeySupport::keysForKxId(QString::fromLatin1(id)), allRemoteKeys()) << id;
  const QList<RemoteKey> apple = RemoteKeySupport::keysForKxId(QStringLiteral("-17"));
  EXPECT_EQ(apple.size(), 12);
  for (RemoteKey key : allRemoteKeys()) EXPECT_EQ(apple.contains(key), !appleMissing.contains(key)) << remoteKeyName(key).toStdString();
  for (const char* id : {"-18", "-19", "-20", "-13", "-1", "", "10", " -10"})
    EXPECT_TRUE(RemoteKeySupport::keysForKxId(QString::fromLatin1(id)).isEmpty()) << id;
}

TEST(RemoteKeySupport, MembersSupportingKeepsTheOrderAndDropsThoseWithoutTheKey) {
  QList<DeviceItem> members;
  for (const char* id : {"-17", "-10", "-18", "-12", "-17"}) {
    DeviceItem item;
    item.kxId = QString::fromLatin1(id);
    item.tag = QString::number(members.size());
    members << item;
  }
  auto tags = [](const QList<DeviceItem>& list) {
    QStringList out;
    for (const DeviceItem& d : list) out << d.tag;
    return out;
  };
  EXPECT_EQ(tags(RemoteKeySupport::membersSupporting(members, RemoteKey::mute)), QStringList({"1", "3"}));
  EXPECT_EQ(tags(RemoteKeySupport::membersSupporting(members, RemoteKey::home)), QStringList({"0", "1", "3", "4"}));
  EXPECT_TRUE(RemoteKeySupport::membersSupporting({}, RemoteKey::home).isEmpty());
}

TEST(RemoteDeviceArgs, ThePlaceholderIsAnUnstoredRecordAtLoopback) {
  const DeviceItem item = placeholderRemoteItem(QStringLiteral("Roku Remote"), QStringLiteral("-10"));
  EXPECT_EQ(item.id, -1);
  EXPECT_EQ(item.tag, QStringLiteral("Roku Remote"));
  EXPECT_EQ(item.displayName, QStringLiteral("Roku Remote"));
  EXPECT_EQ(item.kxId, QStringLiteral("-10"));
  EXPECT_EQ(item.kxIdAlt, QString());
  EXPECT_EQ(item.ipaddr, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(item.usernameOrEmpty(), QString());
  EXPECT_EQ(item.passwordOrEmpty(), QString());
  EXPECT_EQ(item.modelid, 0);
  EXPECT_EQ(item.data, QString());
  EXPECT_EQ(item.listorder, 0);
}

TEST(RemoteDeviceArgs, ResolveTakesTheArgumentRecordThenTheReaderAndNeverRaises) {
  DeviceItem fromArgs;
  fromArgs.id = 4;
  fromArgs.tag = QStringLiteral("args");
  DeviceItem fromReader;
  fromReader.id = 9;
  fromReader.tag = QStringLiteral("reader");
  RouteArgs withRecord;
  withRecord.deviceItem = fromArgs;
  RouteArgs without;
  const ReadLoggedInItem reader = [&] { return std::optional<DeviceItem>(fromReader); };
  const ReadLoggedInItem empty = [] { return std::optional<DeviceItem>(); };
  const ReadLoggedInItem raising = []() -> std::optional<DeviceItem> { throw std::runtime_error("no device"); };

  EXPECT_EQ(resolveRemoteDeviceItem(&withRecord, reader)->tag, QStringLiteral("args"));
  EXPECT_EQ(resolveRemoteDeviceItem(&without, reader)->tag, QStringLiteral("reader"));
  EXPECT_EQ(resolveRemoteDeviceItem(nullptr, reader)->tag, QStringLiteral("reader"));
  EXPECT_FALSE(resolveRemoteDeviceItem(&without, empty));
  EXPECT_FALSE(resolveRemoteDeviceItem(&without, raising));
  EXPECT_FALSE(resolveRemoteDeviceItem(&without));
  EXPECT_FALSE(resolveRemoteDeviceItem(nullptr));
}

}  // namespace
}  // namespace remote_keys_and_args_test
}  // namespace brelo
