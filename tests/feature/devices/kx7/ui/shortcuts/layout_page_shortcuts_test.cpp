// The editor keys of a layout page: which key combination means what, and
// that a focused text field keeps its keys.
#include "feature/devices/kx7/ui/layout_page_shortcuts.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace brelo::kx7 {
namespace layout_page_shortcuts_test {

namespace {

TEST(LayoutPageShortcutKeys, EachKeyMatchesOnlyWithExactlyItsModifier) {
  using I = LayoutShortcutIntent;
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    std::optional<I> expected;
  };
  const Case cases[] = {
      {Qt::Key_C, Qt::ControlModifier, I::copy},
      {Qt::Key_C, Qt::MetaModifier, I::copy},
      {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
      {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
      {Qt::Key_C, Qt::ControlModifier | Qt::MetaModifier, std::nullopt},
      {Qt::Key_C, Qt::NoModifier, std::nullopt},
      {Qt::Key_V, Qt::ControlModifier, I::paste},
      {Qt::Key_V, Qt::MetaModifier, I::paste},
      {Qt::Key_V, Qt::ShiftModifier | Qt::MetaModifier, std::nullopt},
      {Qt::Key_Delete, Qt::NoModifier, I::remove},
      {Qt::Key_Delete, Qt::KeypadModifier, I::remove},
      {Qt::Key_Backspace, Qt::NoModifier, I::remove},
      {Qt::Key_Backspace, Qt::ControlModifier, std::nullopt},
      {Qt::Key_Delete, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_Escape, Qt::NoModifier, I::clear},
      {Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_X, Qt::ControlModifier, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layoutShortcutIntentFor(c.key, c.mods), c.expected)
        << "key " << c.key << " modifiers " << int(c.mods);
  }
}

class LayoutPageShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* column = new QVBoxLayout(&page);
    field = new QLineEdit(QStringLiteral("abc"), &page);
    readOnly = new QLineEdit(QStringLiteral("ro"), &page);
    readOnly->setReadOnly(true);
    button = new QPushButton(QStringLiteral("canvas stand-in"), &page);
    button->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(field);
    column->addWidget(readOnly);
    column->addWidget(button);
    shortcuts = std::make_unique<LayoutPageShortcuts>(
        &page, LayoutShortcutHandlers{[this] { ++copies; }, [this] { ++pastes; }, [this] { ++deletes; },
                                      [this] { ++clears; }});
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  }
  void focus(QWidget* w) {
    w->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }, 2000));
  }

  QWidget page;
  QLineEdit* field = nullptr;
  QLineEdit* readOnly = nullptr;
  QPushButton* button = nullptr;
  std::unique_ptr<LayoutPageShortcuts> shortcuts;
  int copies = 0, pastes = 0, deletes = 0, clears = 0;
};

TEST_F(LayoutPageShortcutsTest, KeysActOnTheLayoutOnlyWhileNoTextFieldHasTheFocus) {
  focus(button);
  QTest::keyClick(button, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(button, Qt::Key_C, Qt::MetaModifier);
  QTest::keyClick(button, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(button, Qt::Key_V, Qt::MetaModifier);
  QTest::keyClick(button, Qt::Key_Delete);
  QTest::keyClick(button, Qt::Key_Backspace);
  QTest::keyClick(button, Qt::Key_Escape);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(pastes, 1);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(clears, 1);

  // Held keys repeat the operation.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(), true);
  QApplication::sendEvent(button, &repeat);
  EXPECT_EQ(pastes, 2);

  // In the text field the keys edit the text and the layout is untouched.
  focus(field);
  field->setCursorPosition(3);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(field->text(), QStringLiteral("ab"));
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(pastes, 2);
  EXPECT_EQ(deletes, 2);

  // A read-only field is no text entry: the keys act on the layout again.
  focus(readOnly);
  QTest::keyClick(readOnly, Qt::Key_Delete);
  EXPECT_EQ(deletes, 3);

  // Back on the canvas, the selection is acted on again.
  focus(button);
  QTest::keyClick(button, Qt::Key_Backspace);
  EXPECT_EQ(deletes, 4);
}

TEST_F(LayoutPageShortcutsTest, KeysOutsideThePageAreLeftAlone) {
  QWidget other;
  auto* otherButton = new QPushButton(QStringLiteral("other"), &other);
  other.show();
  QTest::keyClick(otherButton, Qt::Key_Delete);
  QTest::keyClick(otherButton, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(deletes, 0);
  EXPECT_EQ(copies, 0);
}

}  // namespace
}  // namespace layout_page_shortcuts_test
}  // namespace brelo::kx7
