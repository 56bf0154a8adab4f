// The test column's widgets over the runner: what each protocol shows, the
// connect switch, the prompt taken from a selection in the Received pane,
// Enter in the ad-hoc field and Clear History.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "command_test_support.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/ui/command_test_section.h"

namespace brelo::kx7 {
namespace command_test_section_test {

namespace {

using namespace command_test_support;
using test::TcpLineFake;

class CommandTestSectionTest : public RunnerTest {
 protected:
  CommandTestSection& build(bool batch = false) {
    CommandTestEnvironment env;
    env.currentCommand = [this] { return form; };
    env.showMessage = [this](const QString& text) { bars.append(text); };
    env.applyToForm = [this](const TcpFormPatch& patch) { form = applyTcpFormPatch(*form, patch); };
    env.socketTimings = shortSocketTimings();
    env.batchMode = batch;
    section = std::make_unique<CommandTestSection>(env);
    section->resize(560, 640);
    section->show();
    return *section;
  }
  void TearDown() override {
    section.reset();
    RunnerTest::TearDown();
  }
  std::unique_ptr<CommandTestSection> section;
};

TEST_F(CommandTestSectionTest, EachProtocolShowsItsOwnOutput) {
  form = formCommand(Protocol::tcp, QStringLiteral("x"), 23);
  build();
  EXPECT_TRUE(section->sentPane()->isVisibleTo(section.get()));
  EXPECT_TRUE(section->connectSwitch()->isVisibleTo(section.get()));
  EXPECT_TRUE(section->testAsSavedButton()->isVisibleTo(section.get()));
  EXPECT_TRUE(section->adhocField()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->responseBox()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->timelineBox()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->clearHistoryButton()->isVisibleTo(section.get()));

  form = formCommand(Protocol::http, QStringLiteral("x"), 80);
  section->refresh();
  EXPECT_FALSE(section->sentPane()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->connectSwitch()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->testAsSavedButton()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->adhocField()->isVisibleTo(section.get()));
  EXPECT_TRUE(section->responseBox()->isVisibleTo(section.get()));
  EXPECT_EQ(section->responseBox()->placeholderText(), QString::fromLatin1(command_test_texts::kResponsePlaceholder));
}

TEST_F(CommandTestSectionTest, BatchModeShowsOnlyTheNote) {
  form = formCommand(Protocol::tcp, QStringLiteral("x"), 23);
  build(true);
  EXPECT_EQ(section->testButton(), nullptr);
  auto* note = section->findChild<QLabel*>(QStringLiteral("batchTestNote"));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), QString::fromLatin1(command_test_texts::kBatchDisabled));
  brelo::test::run(section->runner().testCommand());
  EXPECT_TRUE(section->runner().messages().isEmpty());
}

TEST_F(CommandTestSectionTest, SwitchPromptFromSelectionAdhocEnterAndClearHistory) {
  TcpLineFake fake(TcpLineFake::Mode::Echo);
  fake.setBanner("Welcome\r\nRouter# ");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpPersistent);
  build();
  QCheckBox* sw = section->connectSwitch();
  EXPECT_EQ(sw->text(), QString::fromLatin1(command_test_texts::kConnect));
  sw->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return sw->isChecked() && sw->isEnabled(); }));
  EXPECT_EQ(sw->text(), QString::fromLatin1(command_test_texts::kConnected));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return section->receivedPane()->toPlainText() == QStringLiteral("Welcome..Router# "); }));
  EXPECT_TRUE(section->timelineBox()->isVisibleTo(section.get()));
  EXPECT_TRUE(section->clearHistoryButton()->isVisibleTo(section.get()));

  // Without a selection the button asks for one; with one the prompt is taken from it.
  QPushButton* setPrompt = nullptr;
  for (QPushButton* b : section->findChildren<QPushButton*>())
    if (b->text() == QString::fromLatin1(command_test_texts::kSetPromptFromSelection)) setPrompt = b;
  ASSERT_TRUE(setPrompt);
  setPrompt->click();
  EXPECT_EQ(bars.last(), QString::fromLatin1(command_test_texts::kSelectReceivedFirst));
  QTextCursor cursor = section->receivedPane()->textCursor();
  cursor.setPosition(9);
  cursor.setPosition(17, QTextCursor::KeepAnchor);
  section->receivedPane()->setTextCursor(cursor);
  setPrompt->click();
  EXPECT_EQ(form->telnetReadyPattern, QStringLiteral("Router#"));
  EXPECT_EQ(form->reauthTriggerPattern, QStringLiteral("Router#"));

  // Enter in the ad-hoc field sends the line on the open connection.
  QTest::keyClicks(section->adhocField(), QStringLiteral("ping"));
  QTest::keyClick(section->adhocField(), Qt::Key_Return);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("ping"); }));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return section->sentPane()->toPlainText() == QStringLiteral("ping"); }));

  section->clearHistoryButton()->click();
  EXPECT_TRUE(section->sentPane()->toPlainText().isEmpty());
  EXPECT_TRUE(section->receivedPane()->toPlainText().isEmpty());
  EXPECT_FALSE(section->timelineBox()->isVisibleTo(section.get()));
  EXPECT_FALSE(section->clearHistoryButton()->isVisibleTo(section.get()));
  // Clearing the history keeps the connection.
  EXPECT_TRUE(sw->isChecked());

  sw->click();
  EXPECT_FALSE(sw->isChecked());
  EXPECT_EQ(sw->text(), QString::fromLatin1(command_test_texts::kConnect));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
}

TEST_F(CommandTestSectionTest, TestButtonRunsAndComesBack) {
  form = formCommand(Protocol::udp, QStringLiteral("x"), 70000);
  build();
  section->testButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return section->runner().messages().size() > 1 && !section->runner().isTesting(); }));
  EXPECT_TRUE(section->testButton()->isEnabled());
  EXPECT_EQ(section->testButton()->text(), QString::fromLatin1(command_test_texts::kTest));
  EXPECT_TRUE(section->responseBox()->toPlainText().contains(QStringLiteral("Error: Port 70000")));
}

}  // namespace
}  // namespace command_test_section_test
}  // namespace brelo::kx7
