#include <memory>

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "support/test_support.h"
#include "ui_pages/about/about.h"

namespace brelo::test {
namespace about_test {

namespace {

class RecordingUrlOpener : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return canOpen;
  }
  QList<QUrl> opened;
  bool canOpen = true;
};

// Sets the application's version for one test.
class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
  }
  void TearDown() override { QCoreApplication::setApplicationVersion(m_saved); }
  TempAppDirs dirs;

 private:
  QString m_saved;
};

TEST_F(AboutTest, EmptyUntilTheVersionIsReadThenComplete) {
  RecordingUrlOpener opener;
  About about(nullptr, &opener);
  EXPECT_FALSE(about.hasContent());
  EXPECT_TRUE(about.linkButtons().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return about.hasContent(); }));
  EXPECT_EQ(about.versionLabel()->text(), "V2.3.1");
  ASSERT_EQ(about.linkButtons().size(), 3);
  for (QPushButton* b : about.linkButtons()) b->click();
  ASSERT_EQ(opener.opened.size(), 3);
  EXPECT_EQ(opener.opened[0].scheme(), "https");
  EXPECT_EQ(opener.opened[1].scheme(), "tel");
  EXPECT_EQ(opener.opened[2].scheme(), "mailto");
  QStringList labels;
  for (QPushButton* b : about.findChildren<QPushButton*>()) labels << b->text();
  EXPECT_TRUE(labels.contains("Website   "));
  EXPECT_TRUE(labels.contains("Phone   "));
  EXPECT_TRUE(labels.contains("Email   "));
}

TEST_F(AboutTest, MailSubjectCarriesTheVersion) {
  AboutController c;
  run(c.load());
  const QUrl mail = c.emailUrl();
  EXPECT_EQ(mail.path(), "sales@brelo.example");
  EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Contact from Brelo 2.3.1");
  EXPECT_EQ(c.phoneUrl().toString(), "tel:+15550100");
}

TEST_F(AboutTest, VersionFallsBackToTheBuildsOwn) {
  QCoreApplication::setApplicationVersion(QString());
  AboutController c;
  run(c.load());
  ASSERT_TRUE(c.version().has_value());
  EXPECT_FALSE(c.version()->isEmpty());
}

TEST_F(AboutTest, ALinkThatCannotOpenIsLoggedOnly) {
  DebugLog::clearRecent();
  RecordingUrlOpener opener;
  opener.canOpen = false;
  const QUrl url(QStringLiteral("tel:+15550100"));
  EXPECT_FALSE(AboutController::openLink(&opener, url));
  EXPECT_TRUE(DebugLog::contains("Could not launch tel:+15550100"));
  EXPECT_FALSE(AboutController::openLink(nullptr, url));
}

TEST(AboutYear, LineCarriesTheYear) {
  EXPECT_TRUE(AboutController::yearLine(QDate(2031, 5, 1)).contains("2031"));
}

}  // namespace
}  // namespace about_test
}  // namespace brelo::test

namespace brelo::test {
namespace about_test {

namespace {

TEST(AboutDialog, ShowCompletesWhenClosedAndWhenItsParentGoes) {
  for (bool parentGoes : {false, true}) {
    auto parent = std::make_unique<QWidget>();
    parent->show();
    bool done = false;
    auto task = [](QWidget* p, bool& flag) -> QCoro::Task<void> {
      co_await showAboutDialog(p);
      flag = true;
    }(parent.get(), done);
    About* about = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (about = parent->findChild<About*>()) != nullptr && about->isVisible(); }));
    EXPECT_FALSE(done);
    if (parentGoes) {
      parent.reset();
    } else {
      ASSERT_TRUE(about->closeButton());
      EXPECT_TRUE(about->closeButton()->isVisible());
      about->closeButton()->click();
    }
    EXPECT_TRUE(waitUntil([&] { return done; })) << parentGoes;
  }
}

}  // namespace
}  // namespace about_test
}  // namespace brelo::test
