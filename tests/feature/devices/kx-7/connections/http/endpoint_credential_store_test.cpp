#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "feature/devices/kx-7/connections/endpoint_credential_store.h"
#include "support/test_support.h"

namespace brelo::kx7 {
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

}  // namespace
}  // namespace brelo::kx7
