#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "common/secret_store.h"
#include "support/test_support.h"

using brelo::SecretStore;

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
