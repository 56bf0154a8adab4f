#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "feature/devices/kx7/connections/endpoint_credential_store.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace endpoint_credential_store_test {

namespace {

TEST(FileEndpointCredentialStore, SealedOwnerOnlyRoundTrip) {
  brelo::test::TempAppDirs dirs;
  FileEndpointCredentialStore store;
  EXPECT_FALSE(store.read(QStringLiteral("a")));
  store.write(QStringLiteral("a"), QStringLiteral("hunter2"));
  store.write(QStringLiteral("empty"), QString());
  EXPECT_EQ(store.read(QStringLiteral("a")), QStringLiteral("hunter2"));
  // An empty password is a set password.
  EXPECT_EQ(store.read(QStringLiteral("empty")), QString());

  const QString path = QDir(AppPaths::supportDir()).filePath(QLatin1String(FileEndpointCredentialStore::kFileName));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("hunter2"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  store.remove(QStringLiteral("a"));
  EXPECT_FALSE(store.read(QStringLiteral("a")));
  EXPECT_EQ(store.read(QStringLiteral("empty")), QString());
}

TEST(FileEndpointCredentialStore, DamagedFileReadsAsEmptyAndIsReplaced) {
  brelo::test::TempAppDirs dirs;
  QDir().mkpath(AppPaths::supportDir());
  const QString path = QDir(AppPaths::supportDir()).filePath(QLatin1String(FileEndpointCredentialStore::kFileName));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"a": "not sealed", "b": 1)");
  f.close();
  FileEndpointCredentialStore store;
  EXPECT_FALSE(store.read(QStringLiteral("a")));
  store.write(QStringLiteral("c"), QStringLiteral("v"));
  EXPECT_EQ(store.read(QStringLiteral("c")), QStringLiteral("v"));

  // A value that does not unseal (not ours) reads as nothing.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"a": "bm90IHNlYWxlZCBhdCBhbGwgYnV0IGxvbmcgZW5vdWdo"})");
  f.close();
  EXPECT_FALSE(store.read(QStringLiteral("a")));
}

TEST(FileEndpointCredentialStore, CorruptFileIsMovedAsideAndTheOtherEndpointsSurvive) {
  brelo::test::TempAppDirs dirs;
  FileEndpointCredentialStore store;
  store.write(QStringLiteral("http://10.0.0.1:80"), QStringLiteral("pw-one"));
  store.write(QStringLiteral("http://10.0.0.2:80"), QStringLiteral("pw-two"));
  store.write(QStringLiteral("http://10.0.0.3:80"), QStringLiteral("pw-three"));
  const QString path = QDir(AppPaths::supportDir()).filePath(QLatin1String(FileEndpointCredentialStore::kFileName));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  f.close();
  // A torn write: the file ends inside the third entry.
  const QByteArray torn = whole.left(whole.lastIndexOf(':') + 6);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(torn);
  f.close();

  store.write(QStringLiteral("http://10.0.0.4:80"), QStringLiteral("pw-four"));
  EXPECT_EQ(store.read(QStringLiteral("http://10.0.0.1:80")), QStringLiteral("pw-one"));
  EXPECT_EQ(store.read(QStringLiteral("http://10.0.0.2:80")), QStringLiteral("pw-two"));
  EXPECT_EQ(store.read(QStringLiteral("http://10.0.0.4:80")), QStringLiteral("pw-four"));
  EXPECT_FALSE(store.read(QStringLiteral("http://10.0.0.3:80")));

  // The damaged file is kept beside, byte for byte.
  const QStringList aside = QDir(AppPaths::supportDir())
                                .entryList({QLatin1String(FileEndpointCredentialStore::kFileName) + QStringLiteral(".corrupt-*")});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QDir(AppPaths::supportDir()).filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), torn);
}

}  // namespace
}  // namespace endpoint_credential_store_test
}  // namespace brelo::kx7
