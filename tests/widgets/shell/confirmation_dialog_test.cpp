#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "support/test_support.h"
#include "widgets/shell/confirmation_dialog.h"

namespace brelo::test {
namespace confirmation_dialog_test {

namespace {

ConfirmationDialog* openDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<ConfirmationDialog*>(w); d && d->isVisible()) return d;
  }
  return nullptr;
}

struct AnswerCase {
  const char* name;
  std::function<void(ConfirmationDialog*)> act;
  std::optional<bool> expected;
};

TEST(ConfirmationDialog, EachWayOfClosingGivesItsAnswer) {
  const std::vector<AnswerCase> cases = {
      {"Continue", [](ConfirmationDialog* d) { d->continueButton()->click(); }, true},
      {"Cancel", [](ConfirmationDialog* d) { d->cancelButton()->click(); }, false},
      {"reject", [](ConfirmationDialog* d) { d->reject(); }, std::nullopt},
      {"close", [](ConfirmationDialog* d) { d->close(); }, std::nullopt},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    parent.show();
    std::optional<std::optional<bool>> got;
    auto task = [](QPointer<QWidget> p, std::optional<std::optional<bool>>& out) -> QCoro::Task<void> {
      out = co_await askConfirmation(p, QStringLiteral("Delete it?"));
    }(&parent, got);
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    EXPECT_FALSE(got.has_value());  // waiting without a nested loop
    c.act(openDialog());
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, c.expected);
  }
}

TEST(ConfirmationDialog, LogsEveryBuildAndCancelIsInTheErrorColour) {
  DebugLog::clearRecent();
  ConfirmationDialog a(QStringLiteral("Overwrite the preset?"));
  ConfirmationDialog b(QStringLiteral("Overwrite the preset?"));
  EXPECT_EQ(DebugLog::recent().count(QStringLiteral("confirmation dialog Overwrite the preset?")), 2);
  EXPECT_EQ(a.cancelButton()->text(), "Cancel");
  EXPECT_EQ(a.continueButton()->text(), "Continue");
  EXPECT_TRUE(a.cancelButton()->isFlat());
  EXPECT_TRUE(a.cancelButton()->styleSheet().contains(QColor(0xCF, 0x66, 0x79).name()));
}

TEST(ConfirmationDialog, LongMessageScrollsInsteadOfGrowing) {
  ConfirmationDialog shortOne(QStringLiteral("Sure?"));
  ConfirmationDialog longOne(QString(QStringLiteral("A very long warning line. ")).repeated(200));
  longOne.show();
  auto* area = longOne.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  EXPECT_LE(area->height(), 320);
  EXPECT_TRUE(waitUntil([&] { return area->verticalScrollBar()->maximum() > 0; }));
  EXPECT_LT(shortOne.findChild<QScrollArea*>()->height(), 100);
}

TEST(ConfirmationDialog, DestroyedWhileOpenAnswersNone) {
  auto parent = std::make_unique<QWidget>();
  parent->show();
  std::optional<std::optional<bool>> got;
  auto task = [](QPointer<QWidget> p, std::optional<std::optional<bool>>& out) -> QCoro::Task<void> {
    out = co_await askConfirmation(p, QStringLiteral("Leave?"));
  }(parent.get(), got);
  ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
  parent.reset();
  ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->has_value());
}

TEST(ConfirmationDialog, ModalRunsTheActionOnlyOnContinue) {
  for (bool yes : {true, false}) {
    QWidget parent;
    parent.show();
    DialogConfirmationPrompt prompt(&parent);
    int ran = 0;
    std::optional<bool> result;
    auto task = [](DialogConfirmationPrompt& p, int& count, std::optional<bool>& out) -> QCoro::Task<void> {
      out = co_await showConfirmationModal(p, QStringLiteral("Reboot the device?"), [&count]() -> QCoro::Task<void> {
        ++count;
        co_return;
      });
    }(prompt, ran, result);
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    if (yes) {
      openDialog()->continueButton()->click();
    } else {
      openDialog()->reject();
    }
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, yes);
    EXPECT_EQ(ran, yes ? 1 : 0);
  }
}

}  // namespace
}  // namespace confirmation_dialog_test
}  // namespace brelo::test
