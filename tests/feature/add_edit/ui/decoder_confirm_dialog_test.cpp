// "Reset & reclaim" on the real add page of a decoder unit: the question is a
// dialog titled by the case, with "Cancel" and its own confirming button, and
// only that button goes on. Nothing here sends: the engine is a fake.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "feature/add_edit/remote_services.h"
#include "feature/add_edit/ui/add_edit_page.h"
#include "support/theme_applied.h"
#include "widgets/shell/navigator.h"

namespace brelo::test {
namespace decoder_confirm_dialog_test {

namespace {

class CountingProvisioning : public DecoderProvisioning {
 public:
  QCoro::Task<DecoderSetupResult> enableStreaming(QString, QString, QString) override { co_return DecoderSetupResult{}; }
  QCoro::Task<DecoderSetupResult> reclaim(QString, QString, QString, QString target) override {
    reclaimed << target;
    co_return DecoderSetupResult{};
  }
  QStringList reclaimed;
};

// The visible dialog over `page` and its button texts.
QDialog* shownDialog(QWidget* page) {
  for (QDialog* d : page->findChildren<QDialog*>())
    if (d->isVisible()) return d;
  return nullptr;
}

QStringList buttonTexts(QDialog* d) {
  QStringList out;
  for (QPushButton* b : d->findChildren<QPushButton*>()) out << b->text();
  out.sort();
  return out;
}

QStringList labelTexts(QDialog* d) {
  QStringList out;
  for (QLabel* l : d->findChildren<QLabel*>()) out << l->text();
  return out;
}

QPushButton* buttonNamed(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class DecoderConfirmDialogTest : public AddEditFixture {
 protected:
  void SetUp() override {
    AddEditFixture::SetUp();
    DecoderProvisioning::install(&engine);
    nav = std::make_unique<Navigator>();
    nav->resize(QSize(720, 900));
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new AddEditPage(AddEditKind::remote);
    RouteArgs args;
    args.product = product(QStringLiteral("-18"));
    args.mode = QStringLiteral("add");
    startDetached(nav->pushPage(page, args), QStringLiteral("decoder add page"));
    ASSERT_TRUE(waitUntil([&] { return page && page->ready() && page->advancedButton()->isVisible(); }));
    page->controller()->mac = QStringLiteral("0a-1b-2c-3d-4e-5f");
  }
  void TearDown() override {
    nav.reset();
    DecoderProvisioning::install(nullptr);
    AddEditFixture::TearDown();
  }
  // Picks "Reset & reclaim" and waits for the question.
  QDialog* askReclaim(const QString& ip) {
    page->controller()->ip = ip;
    QAction* reclaim = nullptr;
    for (QAction* a : page->advancedButton()->menu()->actions())
      // The menu shows the text as written: its "&" is not eaten as a shortcut mark.
      if (a->iconText() == QLatin1String(add_edit_text::kResetReclaim)) reclaim = a;
    if (!reclaim) return nullptr;
    reclaim->trigger();
    QDialog* d = nullptr;
    waitUntil([&] { return (d = shownDialog(page)) != nullptr; });
    return d;
  }

  CountingProvisioning engine;
  std::unique_ptr<Navigator> nav;
  QPointer<AddEditPage> page;
};

TEST_F(DecoderConfirmDialogTest, TheQuestionIsTitledByTheCaseAndOnlyItsButtonGoesOn) {
  struct Case {
    const char* ip;
    const char* title;
    const char* text;
    const char* confirm;
  };
  const Case cases[] = {
      {"192.168.0.200", "Claim factory unit?",
       "This unit is still at the factory address (192.168.0.200). It will be assigned the IP in the form and "
       "prepared for streaming.",
       "Claim"},
      {"192.168.1.61", "Reset & reclaim?",
       "Resets 192.168.1.61, keeps the same IP, and prepares streaming. The display goes dark briefly. Continue?",
       "Reset"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ip);
    for (const bool confirm : {false, true}) {
      const qsizetype before = engine.reclaimed.size();
      QDialog* d = askReclaim(QString::fromLatin1(k.ip));
      ASSERT_TRUE(d);
      EXPECT_EQ(d->windowTitle(), QString::fromUtf8(k.title));
      EXPECT_TRUE(labelTexts(d).contains(QString::fromUtf8(k.title)));
      EXPECT_TRUE(labelTexts(d).contains(QString::fromUtf8(k.text)));
      EXPECT_EQ(buttonTexts(d), (QStringList{"Cancel", QString::fromLatin1(k.confirm)}));
      QPushButton* pressed = buttonNamed(d, confirm ? QString::fromLatin1(k.confirm) : QStringLiteral("Cancel"));
      ASSERT_TRUE(pressed);
      pressed->click();
      ASSERT_TRUE(waitUntil([&] { return !shownDialog(page) && !page->controller()->busy(); }));
      if (confirm) {
        ASSERT_TRUE(waitUntil([&] { return engine.reclaimed.size() == before + 1; }));
        EXPECT_EQ(engine.reclaimed.last(), QString::fromLatin1(k.ip));
      } else {
        EXPECT_EQ(engine.reclaimed.size(), before) << "Cancel resets nothing";
      }
    }
  }
  EXPECT_TRUE(shell.confirmations.isEmpty()) << "not the standard Cancel/Continue question";
}

// The Advanced menu's icon is drawn at the page's icon size, not squeezed
// into the tool button's default.
TEST_F(DecoderConfirmDialogTest, TheAdvancedMenuIconHasItsSize) {
  ThemeApplied theme;
  QToolButton* advanced = page->advancedButton();
  advanced->ensurePolished();
  EXPECT_EQ(advanced->iconSize(), QSize(24, 24));
  EXPECT_GE(advanced->width(), 24);
  EXPECT_GE(advanced->height(), 24);
}

}  // namespace

}  // namespace decoder_confirm_dialog_test
}  // namespace brelo::test
