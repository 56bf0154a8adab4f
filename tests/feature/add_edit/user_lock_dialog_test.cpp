// The user-lock editor's widgets: Reset asks first and only its own button
// goes on; Cancel answers nothing.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/user_lock.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "feature/add_edit/ui/user_lock_dialog.h"
#include "feature/add_edit/user_lock_editor.h"
#include "widgets/field_frame.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::test {
namespace user_lock_dialog_test {

namespace {

class UserLockDialogTest : public AddEditFixture {
 protected:
  QPushButton* waitForResetButton(QWidget* in) {
    QPushButton* found = nullptr;
    waitUntil([&] {
      found = in->findChild<QPushButton*>(QStringLiteral("confirmReset"));
      return found && found->isVisible();
    });
    return found;
  }
};

TEST_F(UserLockDialogTest, ResetAsksFirstAndCancelAnswersNothing) {
  DeviceItem record = recordFor("709", "Tx");
  Json data = defaultUserLockMap();
  data["installer"]["userLock"] = true;
  data["installer"]["userLockPassword"] = "pin";
  record.data = jsonEncode(data);
  record = store(record);

  {
    UserLockDialog dialog(&record);
    dialog.show();
    dialog.lockSwitch()->setChecked(false);
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.result().has_value());
    EXPECT_EQ(record.data, jsonEncode(data)) << "a flipped switch without Save leaves the record";
  }

  UserLockDialog dialog(&record);
  dialog.show();
  dialog.resetButton()->click();
  QPushButton* confirm = waitForResetButton(&dialog);
  ASSERT_TRUE(confirm);
  // Dismissing the question keeps everything.
  confirm->parentWidget()->close();
  ASSERT_TRUE(waitUntil([&] { return !dialog.findChild<QPushButton*>(QStringLiteral("confirmReset")) ||
                                     !dialog.findChild<QPushButton*>(QStringLiteral("confirmReset"))->isVisible(); }));
  EXPECT_FALSE(dialog.result().has_value());
  EXPECT_EQ(record.data, jsonEncode(data));

  dialog.resetButton()->click();
  confirm = waitForResetButton(&dialog);
  ASSERT_TRUE(confirm);
  confirm->click();
  ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
  const Json out = jsonDecode(*dialog.result());
  EXPECT_FALSE(out["installer"]["userLock"].get<bool>());
  EXPECT_EQ(out["installer"]["userLockPassword"], "");
  EXPECT_EQ(dataOf(*stored(record.id)), out);
}
// The typed password shows one "*" a character, also under the application's
// style sheet (which drops a field's own password-character rule).
TEST_F(UserLockDialogTest, TheTypedPasswordShowsAsStars) {
  const QString appSheet = qApp->styleSheet();
  qApp->setStyleSheet(QStringLiteral("QLineEdit { color: white; }"));
  DeviceItem record = recordFor("709", "Tx");
  {
    UserLockDialog dialog(&record);
    dialog.show();
    dialog.passwordField()->setText(QStringLiteral("secret"));
    EXPECT_EQ(dialog.passwordField()->displayText(), QStringLiteral("******"));
    EXPECT_EQ(dialog.passwordField()->text(), QStringLiteral("secret"));
  }
  qApp->setStyleSheet(appSheet);
}

// The password field is the application's field with its label on the
// outline; its hint shows once the label floats.
TEST_F(UserLockDialogTest, ThePasswordFieldCarriesItsLabelOnTheOutline) {
  DeviceItem record = recordFor("709", "Tx");
  UserLockDialog dialog(&record);
  auto* frame = qobject_cast<FieldFrame*>(dialog.passwordField()->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
  EXPECT_EQ(frame->label(), "User Lock Password");
  EXPECT_EQ(frame->hint(), "Enter password");
  for (const QLabel* caption : dialog.findChildren<QLabel*>()) EXPECT_NE(caption->text(), "User Lock Password");
}

}  // namespace
}  // namespace user_lock_dialog_test
}  // namespace brelo::test
