#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "common/json.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/controls_fixture.h"
#include "widgets/theme.h"
#include "widgets/field_frame.h"

namespace brelo::test {
namespace port_name_change_test {

namespace {

struct NameCase {
  const char* text;
  QStringList denied;
  std::optional<QString> error;
};

TEST(PortNameValidation, Table) {
  // Inputs "In 1".."In 4", outputs "Out 1".."Out 2"; input 3 is also named "Twin".
  Json ports = routingPorts(4, 2);
  ports["inputs"]["3"]["name"] = "Twin";
  ports["inputs"]["4"]["name"] = "Twin";
  const QStringList symbols = {"#", "&", " "};
  const NameCase cases[] = {
      {"", {}, QString("Missing name")},
      {"", symbols, QString("Missing name")},
      {"Twin", {}, QString("Duplicate")},              // two inputs carry it
      {"In 1", {}, std::nullopt},                      // once in the map: the field's own name
      {"Out 1", {}, std::nullopt},                     // an output name on an input field is fine
      {"A#B&C", symbols, QString("Invalid input: \"#\"")},
      {"A&B#C", symbols, QString("Invalid input: \"#\"")},  // the earlier entry of the list decides
      {"a b", symbols, QString("Invalid input: \" \"")},
      {"   ", {}, std::nullopt},                       // spaces only, no denied blank
      {"Caf\u00e9", {}, QString("Invalid character input.")},
      {"Tab\there", {}, QString("Invalid character input.")},
      {"Caf\u00e9#", symbols, QString("Invalid input: \"#\"")},  // denied before characters
      {"HDMI-1_(rear)", {}, std::nullopt},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(validation(QString::fromUtf8(c.text), ports, c.denied), c.error) << c.text;
}

class PortNameChange : public ControlsStoreTest {};

TEST_F(PortNameChange, LandscapeShowsDuplicateOnBothFieldsAtOnce) {
  auto d = makeControlsDriver(3, 2);
  PortNameChangeController c(d, &page);
  c.setLandscape(true);
  // Fields: outputs 1, 2, then inputs 1..3 (indices 2..4).
  c.setText(3, "In 1");
  EXPECT_EQ(c.fields()[2].error, QString("Duplicate"));
  EXPECT_EQ(c.fields()[3].error, QString("Duplicate"));
  c.setText(3, "Out 1");
  EXPECT_FALSE(c.fields()[3].error);
  EXPECT_FALSE(c.fields()[0].error);
  // Typing never reached the driver's own map.
  EXPECT_EQ(d->ports()["inputs"]["2"]["name"], "In 2");
}

TEST_F(PortNameChange, PortraitChecksAgainstTheNamesBeforeTheEdit) {
  auto d = makeControlsDriver(3, 2);
  PortNameChangeController c(d, &page);
  c.setText(3, "In 1");
  EXPECT_FALSE(c.fields()[3].error);  // the map still holds one "In 1"
  c.setText(3, "");
  EXPECT_EQ(c.fields()[3].error, QString("Missing name"));
}

TEST_F(PortNameChange, SaveStoresSendsAndClosesWithTheMap) {
  auto d = makeControlsDriver(2, 2);
  d->portNamesAnswer = true;
  storeRecord(*d);
  PortNameChangeController c(d, &page);
  c.setText(0, "Projector");
  EXPECT_EQ(d->ports()["outputs"]["1"]["name"], "Out 1");  // not before Save
  EXPECT_TRUE(run(c.save()));
  EXPECT_EQ(d->ports()["outputs"]["1"]["name"], "Projector");
  ASSERT_EQ(d->portNamesSent.size(), 1);
  EXPECT_EQ(d->portNamesSent[0]["outputs"]["1"]["name"], "Projector");
  const auto rec = stored(d->item.id);
  ASSERT_TRUE(rec);
  EXPECT_EQ(jsonDecode(rec->portnamelist)["outputs"]["1"]["name"], "Projector");
  EXPECT_EQ(pageBars, QStringList({"Port names saved for Rack A"}));
  EXPECT_EQ(d->refresh.value(), 1);
  ASSERT_TRUE(c.result());
  EXPECT_EQ((*c.result())["outputs"]["1"]["name"], "Projector");
}

TEST_F(PortNameChange, AnInvalidNameSavesNothing) {
  auto d = makeControlsDriver(2, 2);
  d->portNamesAnswer = true;
  d->denied = {"#"};
  storeRecord(*d);
  PortNameChangeController c(d, &page);
  c.setText(1, "Bad#Name");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(c.fields()[1].error, QString("Invalid input: \"#\""));
  EXPECT_TRUE(d->portNamesSent.isEmpty());
  EXPECT_TRUE(stored(d->item.id)->portnamelist.isEmpty());
  EXPECT_TRUE(pageBars.isEmpty());
  EXPECT_FALSE(c.result());
}

TEST_F(PortNameChange, AFailedStoreIsNoSuccess) {
  auto d = makeControlsDriver(2, 2);
  d->item.id = 7;  // the store is not open: every write fails
  PortNameChangeController c(d, &page);
  c.setText(0, "Projector");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(pageBars, QStringList({"Port names could not be stored for Rack A"}));
  EXPECT_FALSE(c.result());
  EXPECT_EQ(d->refresh.value(), 0);
}

TEST_F(PortNameChange, ADeviceThatRefusesGetsNothingStored) {
  auto d = makeControlsDriver(2, 2);
  d->portNamesAnswer = false;
  storeRecord(*d);
  PortNameChangeController c(d, &page);
  c.setText(0, "Projector");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(pageBars, QStringList({"The device did not take the port names for Rack A"}));
  EXPECT_TRUE(stored(d->item.id)->portnamelist.isEmpty());
  EXPECT_EQ(d->ports()["outputs"]["1"]["name"], "Out 1");
  EXPECT_FALSE(c.result());
}

TEST_F(PortNameChange, ADriverWithoutTheRequestStoresOnly) {
  auto d = makeControlsDriver(2, 2);
  storeRecord(*d);
  DebugLog::clearRecent();
  PortNameChangeController c(d, &page);
  EXPECT_TRUE(run(c.save()));
  EXPECT_TRUE(DebugLog::contains("no remoteSetPortNames"));
  EXPECT_FALSE(stored(d->item.id)->portnamelist.isEmpty());
}

TEST_F(PortNameChange, ADemoDeviceClosesWithoutStoring) {
  auto d = makeControlsDriver(2, 2);
  d->portNamesAnswer = true;
  d->item.ipaddr = "999.999.999.999";
  storeRecord(*d);
  PortNameChangeController c(d, &page);
  c.setText(0, "Projector");
  EXPECT_TRUE(run(c.save()));
  EXPECT_TRUE(d->portNamesSent.isEmpty());
  EXPECT_TRUE(stored(d->item.id)->portnamelist.isEmpty());
  EXPECT_EQ(d->ports()["outputs"]["1"]["name"], "Projector");  // in memory only
  EXPECT_EQ(pageBars, QStringList({"Port names saved for Rack A"}));
  EXPECT_TRUE(c.result());
}

TEST_F(PortNameChange, ResetNamesByTheDriverCounts) {
  auto d = makeControlsDriver(8, 4);
  d->portNamesAnswer = true;
  storeRecord(*d);
  PortNameChangeController c(d, &page);
  EXPECT_TRUE(run(c.reset()));
  EXPECT_EQ(shell.confirmations, QStringList({"Continue to reset port names"}));
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(d->ports()["inputs"][std::to_string(n)]["name"], "Input" + std::to_string(n));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(d->ports()["outputs"][std::to_string(n)]["name"], "Output" + std::to_string(n));
  EXPECT_EQ(d->ports()["outputs"]["2"]["in"], "1");  // only names change
  EXPECT_EQ(jsonDecode(stored(d->item.id)->portnamelist)["inputs"]["8"]["name"], "Input8");
  EXPECT_EQ(pageBars, QStringList({"Port names reset for Rack A"}));
}

TEST_F(PortNameChange, CancellingTheResetChangesNothing) {
  auto d = makeControlsDriver(8, 4);
  storeRecord(*d);
  shell.confirmAnswer = false;
  const Json before = d->ports();
  PortNameChangeController c(d, &page);
  EXPECT_FALSE(run(c.reset()));
  EXPECT_EQ(d->ports(), before);
  EXPECT_TRUE(stored(d->item.id)->portnamelist.isEmpty());
  EXPECT_TRUE(pageBars.isEmpty());
}

TEST_F(PortNameChange, ADismissedDialogChangesNothing) {
  auto d = makeControlsDriver(3, 2);
  const Json before = d->ports();
  PortNameChangeModal dialog(d, &page, nullptr, QSize(900, 600));
  ASSERT_TRUE(dialog.isLandscape());
  dialog.fields()[2]->edit()->setText("Typed");
  emit dialog.fields()[2]->edit()->textEdited("Typed");
  dialog.reject();
  EXPECT_EQ(d->ports(), before);
  EXPECT_FALSE(dialog.result());
}

TEST_F(PortNameChange, BothFormsListOnlyInputsWhenThereAreNoOutputs) {
  auto d = makeControlsDriver(3, 0);
  for (QSize screen : {QSize(400, 700), QSize(900, 600)}) {
    PortNameChangeModal dialog(d, &page, nullptr, screen);
    EXPECT_EQ(dialog.isLandscape(), screen.width() >= 500);
    ASSERT_EQ(dialog.fields().size(), 3);
    for (const auto& f : dialog.controller().fields()) EXPECT_EQ(f.group, "inputs");
  }
}

TEST_F(PortNameChange, TheDialogShowsErrorsAndClosesAfterASave) {
  auto d = makeControlsDriver(2, 2);
  d->portNamesAnswer = true;
  storeRecord(*d);
  PortNameChangeModal dialog(d, &page, nullptr, QSize(400, 700));
  dialog.fields()[0]->edit()->setText("");
  emit dialog.fields()[0]->edit()->textEdited("");
  EXPECT_EQ(dialog.fields()[0]->errorText(), "Missing name");
  dialog.fields()[0]->edit()->setText("Stage");
  emit dialog.fields()[0]->edit()->textEdited("Stage");
  EXPECT_TRUE(dialog.fields()[0]->errorText().isEmpty());
  dialog.open();
  dialog.saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return dialog.result().has_value(); }));
  EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
  EXPECT_EQ(d->ports()["outputs"]["1"]["name"], "Stage");
}

// The wide form: a box 0.6 of the window high, each group's list with a
// hairline scroll bar that is always there; the narrow form keeps an always
// shown bar of the usual width.
TEST_F(PortNameChange, TheWideFormIsSixTenthsHighWithHairlineScrollBars) {
  auto d = makeControlsDriver(12, 12);
  PortNameChangeModal wide(d, &page, nullptr, QSize(1000, 640));
  wide.show();
  const QList<QScrollArea*> lists = wide.findChildren<QScrollArea*>();
  ASSERT_EQ(lists.size(), 2);
  for (QScrollArea* list : lists) {
    ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(list->verticalScrollBar()->width(), 1);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(list->parentWidget()->parentWidget()->height(), 384);
  }
  PortNameChangeModal narrow(d, &page, nullptr, QSize(400, 700));
  narrow.show();
  const QList<QScrollArea*> column = narrow.findChildren<QScrollArea*>();
  ASSERT_EQ(column.size(), 1);
  ASSERT_TRUE(waitUntil([&] { return column[0]->verticalScrollBar()->isVisible(); }));
  EXPECT_GT(column[0]->verticalScrollBar()->width(), 1);
}

// A port name takes one line of 14-point text, or two when it is too long
// for the field; the label floats above it. Both forms.
TEST_F(PortNameChange, ANameFieldTakesOneOrTwoLines) {
  auto d = makeControlsDriver(3, 3);
  const QString longName = QStringLiteral("Lobby TV beside the north entrance doors, left of the bar");
  for (QSize screen : {QSize(400, 700), QSize(900, 600)}) {
    PortNameChangeModal dialog(d, &page, nullptr, screen);
    dialog.show();
    auto* field = dialog.fields()[1]->edit();
    ASSERT_TRUE(waitUntil([&] { return field->isVisible() && field->width() > 100; })) << screen.width();
    EXPECT_EQ(field->font().pointSize(), theme::kBodyMedium);
    const int line = field->fontMetrics().lineSpacing();
    const int one = field->height();
    EXPECT_LT(one, 2 * line) << screen.width();
    field->setText(longName);
    ASSERT_TRUE(waitUntil([&] { return field->height() >= one + line; })) << screen.width();
    EXPECT_EQ(field->shownLines(), 2);
    EXPECT_EQ(field->text(), longName);
    // No further than two lines.
    field->setText(longName + longName + longName);
    QCoreApplication::processEvents();
    EXPECT_LT(field->height(), one + 2 * line) << screen.width();
    EXPECT_EQ(field->shownLines(), 2);
    // The label floats onto the outline, above the text, not beside it.
    FieldFrame* frame = dialog.fields()[1]->frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->label(), "Output 2");
    EXPECT_TRUE(frame->labelFloats());
    EXPECT_LE(frame->labelRect().bottom(), field->geometry().top());
    EXPECT_NEAR(frame->labelRect().center().y(), frame->outlineRect().top(), 1.0);
    // The typed text reaches the form as any edit does.
    Q_EMIT field->textEdited(QString());
    EXPECT_EQ(dialog.fields()[1]->errorText(), "Missing name");
  }
}

}  // namespace
}  // namespace port_name_change_test
}  // namespace brelo::test
