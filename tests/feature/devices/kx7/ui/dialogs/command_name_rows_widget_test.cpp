#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/ui/command_library_dialogs.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace command_name_rows_widget_test {

namespace {

const QString kShortName = QStringLiteral("Power on");
const QString kLongName = QStringLiteral(
    "Projector input HDMI 1 with a rather long name that must be cut before it runs out of its row in the list");
const QChar kEllipsis(0x2026);

LayoutCommandPtr nrCommand(const QString& id, const QString& name) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.payload = QStringLiteral("PWR ON");
  a.protocol = Protocol::tcp;
  return LayoutCommand::custom(a);
}

// The name label of a row: its tool tip is the whole name.
QLabel* nameLabel(QWidget* dialog, const QString& name) {
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->toolTip() == name) return label;
  return nullptr;
}

}  // namespace

TEST(InsertCommandsCustomizeDialog, LongNameStopsAtTwoLinesWithAnEllipsis) {
  InsertCommandsCustomizeDialog dialog(QStringLiteral("Control type per command"),
                                       {{QStringLiteral("p1"), kShortName}, {QStringLiteral("p3"), kLongName}});
  dialog.QDialog::show();
  QApplication::processEvents();

  QLabel* shortLabel = nameLabel(&dialog, kShortName);
  ASSERT_NE(shortLabel, nullptr);
  EXPECT_EQ(shortLabel->text(), kShortName);

  QLabel* longLabel = nameLabel(&dialog, kLongName);
  ASSERT_NE(longLabel, nullptr);
  const QStringList lines = longLabel->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << longLabel->text().toStdString();
  EXPECT_TRUE(kLongName.startsWith(lines.at(0)));
  EXPECT_TRUE(lines.at(1).endsWith(kEllipsis));
  // Both lines fit the label's width, so nothing is clipped.
  for (const QString& line : lines) EXPECT_LE(longLabel->fontMetrics().horizontalAdvance(line), longLabel->width());
  EXPECT_LE(longLabel->height(), longLabel->fontMetrics().lineSpacing() * 2 + 4);
}

TEST(EditFolderDialog, LongNameIsCutWithItsWholeNameInTheToolTip) {
  EditFolderDialog dialog(QStringLiteral("Projectors"),
                          {nrCommand(QStringLiteral("p1"), kShortName), nrCommand(QStringLiteral("p3"), kLongName)});
  ASSERT_EQ(dialog.rows().size(), 2);
  QCheckBox* shortRow = dialog.rows().at(0);
  EXPECT_EQ(shortRow->text(), kShortName + QStringLiteral("\nCustom command"));
  EXPECT_TRUE(shortRow->toolTip().isEmpty());

  QCheckBox* longRow = dialog.rows().at(1);
  const QStringList lines = longRow->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.at(0).endsWith(kEllipsis));
  EXPECT_TRUE(kLongName.startsWith(lines.at(0).chopped(1)));
  EXPECT_EQ(lines.at(1), QStringLiteral("Custom command"));
  EXPECT_EQ(longRow->toolTip(), kLongName);
}

TEST(ChoiceDialog, ALongQuestionShowsWholeAtTheDialogsOwnSize) {
  const QString text = QStringLiteral(
      "Delete 3 selected commands?\n\nProjector power on, Projector power off, Main volume up\n\nThis only removes "
      "commands (not folders).");
  ChoiceDialog dialog(QStringLiteral("Delete selected commands"), text, QStringLiteral("Delete"), true);
  dialog.show();
  QApplication::processEvents();
  QLabel* question = nullptr;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == text) question = label;
  ASSERT_NE(question, nullptr);
  EXPECT_GE(question->height(), question->heightForWidth(question->width()));
}

}  // namespace command_name_rows_widget_test
}  // namespace brelo::kx7
