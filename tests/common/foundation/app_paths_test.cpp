#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/app_paths.h"

namespace brelo {
namespace app_paths_test {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The default folders, with the user's cache in a folder of the test's own.
class DefaultPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_cache.isValid());
    m_previousRoot = AppPaths::overriddenRoot();
    m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    m_previousCache = qgetenv("XDG_CACHE_HOME");
    AppPaths::overrideRoot(QString());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
  }
  void TearDown() override {
    if (m_hadCache) qputenv("XDG_CACHE_HOME", m_previousCache);
    else qunsetenv("XDG_CACHE_HOME");
    AppPaths::overrideRoot(m_previousRoot);
  }

  QTemporaryDir m_cache;
  QString m_previousRoot;
  bool m_hadCache = false;
  QByteArray m_previousCache;
};

}  // namespace

// What is handed to other programs waits in a folder of the user's own that
// nobody else may enter, never in one named alike for every user.
TEST_F(DefaultPaths, TheTemporaryFolderIsTheUsersOwnAndClosedToOthers) {
  const QString dir = AppPaths::temporaryDir();
  EXPECT_TRUE(dir.startsWith(m_cache.path() + QLatin1Char('/'))) << dir.toStdString();
  EXPECT_NE(QDir(dir).absolutePath(), QDir(QDir::tempPath()).filePath(QStringLiteral("brelo")));
  const QFileInfo info(dir);
  ASSERT_TRUE(info.isDir());
  EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), kOwnerOnly);
  // One found open to others is closed again.
  ASSERT_TRUE(QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup));
  EXPECT_EQ(AppPaths::temporaryDir(), dir);
  EXPECT_EQ(QFileInfo(dir).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            kOwnerOnly);
}

}  // namespace app_paths_test
}  // namespace brelo
