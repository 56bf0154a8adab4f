#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/secret_store.h"
#include "support/test_support.h"

using brelo::SecretStore;

namespace secret_store_test {

TEST(SecretStore, ProtectsWithAnOwnerOnlyKeyAndReadsBack) {
  brelo::test::TempAppDirs dirs;
  SecretStore::resetCache();
  const QString sealed = SecretStore::protect("s3cr3t pässword");
  EXPECT_TRUE(sealed.startsWith(SecretStore::kMarker));
  EXPECT_FALSE(sealed.contains("s3cr3t"));
  EXPECT_NE(sealed, SecretStore::protect("s3cr3t pässword")) << "a fresh nonce each time";
  EXPECT_EQ(SecretStore::unprotect(sealed), "s3cr3t pässword");
  EXPECT_EQ(SecretStore::protect(sealed), sealed) << "never protected twice";

  struct stat st {};
  const QByteArray keyPath = QDir(dirs.support()).filePath(SecretStore::kKeyFileName).toLocal8Bit();
  ASSERT_EQ(::stat(keyPath.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  // The key survives a restart (the cache is dropped, the file stays).
  SecretStore::resetCache();
  EXPECT_EQ(SecretStore::unprotect(sealed), "s3cr3t pässword");
  SecretStore::resetCache();
}

TEST(SecretStore, PlainValuesPassAndDamagedOnesReadEmpty) {
  brelo::test::TempAppDirs dirs;
  SecretStore::resetCache();
  EXPECT_EQ(SecretStore::unprotect("plain-old"), "plain-old");
  EXPECT_EQ(SecretStore::protect(""), QString());
  QString sealed = SecretStore::protect("abc");
  const qsizetype at = qsizetype(strlen(SecretStore::kMarker)) + 20;  // inside the ciphertext or tag
  sealed[at] = sealed[at] == QChar('A') ? QChar('B') : QChar('A');
  EXPECT_EQ(SecretStore::unprotect(sealed), "");
  EXPECT_EQ(SecretStore::unprotect(QString(SecretStore::kMarker) + "!!"), "");
  SecretStore::resetCache();
}

namespace {

// Puts another key in place of the user's key file (a restored profile, a
// replaced file), or deletes it.
void replaceKeyFile(const QString& support, bool remove) {
  const QString path = QDir(support).filePath(SecretStore::kKeyFileName);
  QFile::remove(path);
  if (!remove) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(32, 'z'));
  }
  SecretStore::resetCache();
}

}  // namespace

TEST(SecretStore, TypedTextThatStartsWithTheMarkerIsSealedAndRoundTrips) {
  brelo::test::TempAppDirs dirs;
  SecretStore::resetCache();
  SecretStore::resetUnreadable();
  for (const QString& typed : {QString("enc:v1:"), QString("enc:v1:abc"), QString("enc:v1:!!not base64"),
                              QString(SecretStore::kMarker) + QString(40, 'A')}) {
    const QString stored = SecretStore::protect(typed);
    EXPECT_NE(stored, typed) << "a typed value is always sealed: " << typed.toStdString();
    const brelo::OpenedSecret back = SecretStore::open(stored);
    EXPECT_EQ(back.state, brelo::SecretState::opened);
    EXPECT_EQ(back.value, typed);
  }
  EXPECT_TRUE(SecretStore::problem().isEmpty());
  SecretStore::resetCache();
}

TEST(SecretStore, ValuesALostOrReplacedKeyCannotOpenStaySealedAsTheyAre) {
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "key file deleted" : "key file replaced");
    brelo::test::TempAppDirs dirs;
    SecretStore::resetCache();
    SecretStore::resetUnreadable();
    const QString sealed = SecretStore::protect("hunter2");
    EXPECT_EQ(SecretStore::open("plain").state, brelo::SecretState::plain);
    replaceKeyFile(dirs.support(), deleted);

    brelo::DebugLog::clearRecent();
    const brelo::OpenedSecret opened = SecretStore::open(sealed);
    EXPECT_EQ(opened.state, brelo::SecretState::unreadable);
    EXPECT_EQ(opened.value, sealed) << "never read as an empty password";
    EXPECT_TRUE(SecretStore::isUnreadable(sealed));
    EXPECT_EQ(SecretStore::problem(), QString::fromLatin1(SecretStore::kKeyMissingMessage));
    EXPECT_TRUE(brelo::DebugLog::contains(QString::fromLatin1(SecretStore::kKeyMissingMessage)));
    // Writing it back keeps the sealed text byte for byte.
    EXPECT_EQ(SecretStore::protect(opened.value), sealed);
    SecretStore::resetUnreadable();
    SecretStore::resetCache();
  }
}

namespace {

// Every fsync of this process passes through here while a test watches, so
// that the test can see which file or folder reached the disk, and when.
struct SyncWatch {
  std::mutex mutex;
  std::atomic<bool> on{false};
  QByteArray keyPath;
  struct Seen {
    dev_t dev;
    ino_t ino;
    bool folder;
    bool keyInPlace;
  };
  std::vector<Seen> seen;
};

SyncWatch& syncWatch() {
  static SyncWatch w;
  return w;
}

}  // namespace

extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
  SyncWatch& w = syncWatch();
  if (w.on.load()) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
      std::lock_guard lock(w.mutex);
      struct stat key {};
      const bool keyInPlace = ::stat(w.keyPath.constData(), &key) == 0;
      w.seen.push_back({st.st_dev, st.st_ino, S_ISDIR(st.st_mode), keyInPlace});
    }
  }
  return real(fd);
}

TEST(SecretStore, ANewKeyFileReachesTheDiskWithItsFolder) {
  brelo::test::TempAppDirs dirs;
  SecretStore::resetCache();
  SyncWatch& w = syncWatch();
  const QString folder = dirs.support();
  QDir().mkpath(folder);
  w.keyPath = QDir(folder).filePath(SecretStore::kKeyFileName).toLocal8Bit();
  w.seen.clear();
  w.on = true;
  const QString sealed = SecretStore::protect("abc");
  w.on = false;
  ASSERT_TRUE(sealed.startsWith(SecretStore::kMarker));
  struct stat dir {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &dir), 0);
  bool folderSyncedAfterRename = false;
  for (const auto& s : w.seen)
    if (s.folder && s.dev == dir.st_dev && s.ino == dir.st_ino && s.keyInPlace) folderSyncedAfterRename = true;
  EXPECT_TRUE(folderSyncedAfterRename) << w.seen.size() << " syncs seen";
  // An existing key is only read: nothing is synced.
  SecretStore::resetCache();
  w.seen.clear();
  w.on = true;
  EXPECT_EQ(SecretStore::unprotect(sealed), "abc");
  w.on = false;
  EXPECT_TRUE(w.seen.empty());
  SecretStore::resetCache();
}

}  // namespace secret_store_test
