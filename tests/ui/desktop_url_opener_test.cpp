#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "ui/desktop_url_opener.h"

namespace brelo::desktop_url_opener_test {

namespace {

using namespace std::chrono_literals;

// An opener tool that records its argument and ends with `code`.
QString writeTool(const QTemporaryDir& dir, const char* name, int code) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\nexit %1\n").arg(code).toUtf8());
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

TEST(DesktopUrlOpener, AToolThatFindsNoBrowserIsReportedOneThatOpensItIsNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    int code;
    bool reported;
  };
  for (const Case& c : {Case{"opens", 0, false}, Case{"no-browser", 3, true}, Case{"failed", 4, true}}) {
    SCOPED_TRACE(c.name);
    DesktopUrlOpener opener;
    const QString tool = writeTool(dir, c.name, c.code);
    opener.setTool(tool);
    QList<QUrl> failed;
    opener.setFailureHandler([&](const QUrl& url) { failed << url; });
    const QUrl url(QStringLiteral("http://127.0.0.1:8080/a b?x=1&y=$(id)"));
    EXPECT_TRUE(opener.openUrl(url));
    // The link reaches the tool as its one argument, encoded.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(tool + QStringLiteral(".arg")); }, 5s));
    QFile arg(tool + QStringLiteral(".arg"));
    ASSERT_TRUE(test::waitUntil([&] { return arg.size() > 0; }, 5s));
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arg.readAll()), url.toString(QUrl::FullyEncoded));
    if (c.reported) {
      ASSERT_TRUE(test::waitUntil([&] { return !failed.isEmpty(); }, 5s));
      EXPECT_EQ(failed, QList<QUrl>{url});
    } else {
      EXPECT_FALSE(test::waitUntil([&] { return !failed.isEmpty(); }, 300ms));
    }
  }
}

TEST(DesktopUrlOpener, AToolThatCannotStartAnswersFalse) {
  DesktopUrlOpener opener;
  opener.setTool(QStringLiteral("/nonexistent/opener-tool"));
  EXPECT_FALSE(opener.openUrl(QUrl(QStringLiteral("http://127.0.0.1/"))));
}

}  // namespace
}  // namespace brelo::desktop_url_opener_test
