// The JSON viewer and the paste dialog: what "Copy" copies, and that a
// failing "Apply" keeps the dialog open with the reader's message.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include "common/device_driver.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/ui/command_json_sheet.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace command_json_sheet_test {

namespace {

// Coroutine lambdas must not capture: the closure dies before the frame.
QCoro::Task<void> jsonViewAndMark(QWidget* parent, PageContext* messages, bool* closed) {
  co_await showReadonlyJsonDialog(parent, QStringLiteral("{\n  \"a\": 1\n}"), QStringLiteral("Command JSON: x"),
                                  messages);
  *closed = true;
}

QCoro::Task<void> jsonPasteInto(QWidget* parent, PasteJsonApply apply, std::optional<bool>* result) {
  *result = co_await showPasteJsonDialog(parent, QStringLiteral("hint"), std::move(apply), QStringLiteral("t"));
}

template <typename D>
D* openJsonDialog(QWidget& parent) {
  D* found = nullptr;
  brelo::test::waitUntil([&] {
    found = parent.findChild<D*>();
    return found && found->isVisible();
  });
  return found;
}

TEST(CommandJsonSheet, CopyTakesTheWholeTextEvenWithPartSelected) {
  QWidget parent;
  parent.show();
  PageContext messages;
  QString shown;
  QObject::connect(&messages, &PageContext::messageRequested, [&](const QString& t, int) { shown = t; });
  bool closed = false;
  auto task = jsonViewAndMark(&parent, &messages, &closed);
  auto* dialog = openJsonDialog<ReadonlyJsonDialog>(parent);
  ASSERT_NE(dialog, nullptr);
  QTextCursor cursor = dialog->textArea()->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  dialog->textArea()->setTextCursor(cursor);
  dialog->copyButton()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("{\n  \"a\": 1\n}"));
  EXPECT_EQ(shown, QStringLiteral("Copied to clipboard"));
  EXPECT_FALSE(closed);
  dialog->closeButton()->click();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return closed; }));
}

TEST(CommandJsonSheet, FailedApplyKeepsTextAndShowsMessageThenSucceeds) {
  QWidget parent;
  parent.show();
  int calls = 0;
  QString lastText;
  PasteJsonApply apply = [&](QString text) -> QCoro::Task<void> {
    ++calls;
    lastText = text;
    if (calls == 1) throw LayoutFormatError(QStringLiteral("JSON root must be an object"));
    if (calls == 2) throw std::runtime_error("disk on fire");
    co_return;
  };
  std::optional<bool> result;
  auto task = jsonPasteInto(&parent, apply, &result);
  auto* dialog = openJsonDialog<PasteJsonDialog>(parent);
  ASSERT_NE(dialog, nullptr);
  dialog->textArea()->setPlainText(QStringLiteral("\n  [1]  \n"));
  brelo::test::run(dialog->apply());
  EXPECT_EQ(dialog->errorText(), QStringLiteral("JSON root must be an object"));
  EXPECT_EQ(lastText, QStringLiteral("\n  [1]  \n")) << "the text goes to the callback untrimmed";
  EXPECT_EQ(dialog->textArea()->toPlainText(), QStringLiteral("\n  [1]  \n"));
  brelo::test::run(dialog->apply());
  EXPECT_EQ(dialog->errorText(), QStringLiteral("disk on fire"));
  EXPECT_FALSE(result.has_value());
  brelo::test::run(dialog->apply());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, std::optional<bool>(true));
}

TEST(CommandJsonSheet, CancelCompletesFalseWithoutCallingApply) {
  QWidget parent;
  parent.show();
  bool called = false;
  PasteJsonApply apply = [&](QString) -> QCoro::Task<void> {
    called = true;
    co_return;
  };
  std::optional<bool> result;
  auto task = jsonPasteInto(&parent, apply, &result);
  auto* dialog = openJsonDialog<PasteJsonDialog>(parent);
  ASSERT_NE(dialog, nullptr);
  dialog->cancelButton()->click();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace command_json_sheet_test
}  // namespace brelo::kx7
