// Replays every stored input of every fuzz target (tests/fuzz/corpus/<target>/)
// through the target's body in the normal build: an input that once crashed a
// parser keeps being checked by every test run.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuzz/fuzz_target.h"

namespace {

QString corpusRoot() { return qEnvironmentVariable("BRELO_FUZZ_CORPUS"); }

QFileInfoList inputsOf(const QString& target) {
  return QDir(corpusRoot() + QLatin1Char('/') + target).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(FuzzCorpus, EveryTargetHasSeeds) {
  ASSERT_FALSE(corpusRoot().isEmpty()) << "BRELO_FUZZ_CORPUS is not set";
  ASSERT_TRUE(QDir(corpusRoot()).exists()) << corpusRoot().toStdString();
  ASSERT_GE(brelo::fuzz::targets().size(), 30u);
  for (const auto& [name, function] : brelo::fuzz::targets()) {
    EXPECT_FALSE(inputsOf(QString::fromStdString(name)).isEmpty()) << "no corpus for fuzz target " << name;
  }
}

TEST(FuzzCorpus, EveryFolderHasATarget) {
  const QStringList folders = QDir(corpusRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_FALSE(folders.isEmpty());
  for (const QString& folder : folders) {
    EXPECT_TRUE(brelo::fuzz::targets().count(folder.toStdString())) << "corpus folder without a target: "
                                                                      << folder.toStdString();
  }
}

TEST(FuzzCorpus, ReplaysEveryInput) {
  int replayed = 0;
  for (const auto& [name, function] : brelo::fuzz::targets()) {
    for (const QFileInfo& info : inputsOf(QString::fromStdString(name))) {
      QFile file(info.filePath());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
      const QByteArray input = file.readAll();
      // Named before the run: a crash ends the process, and this line tells which input did it.
      std::fprintf(stderr, "replay %s/%s\n", name.c_str(), qPrintable(info.fileName()));
      function(reinterpret_cast<const std::uint8_t*>(input.constData()), static_cast<std::size_t>(input.size()));
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
