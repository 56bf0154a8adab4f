// The dialog forms driven field by field: parsing fallbacks, validators and
// the results their confirm buttons yield.
#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/generator_forms.h"

namespace brelo::kx7 {
namespace generator_forms_test {

namespace {

TEST(ButtonGridForm, DefaultsGiveAnEightByEightGridWithDirectAxes) {
  ButtonGridForm form({}, RowGridCellControlType::button);
  const auto r = form.create();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rows, 8);
  EXPECT_EQ(r->columns, 8);
  EXPECT_EQ(r->cellWidth, 100);
  EXPECT_EQ(r->rowIndexMapping->operationType, IndexOperationType::direct);
  EXPECT_EQ(r->rowIndexMapping->indexName, QStringLiteral("rowIndex"));
  EXPECT_FALSE(r->linearIndexMapping);
  EXPECT_EQ(r->labelTemplate, QStringLiteral("R{{rowIndex}} C{{colIndex}}"));
  EXPECT_EQ(r->stateLabels, (QStringList{"A", "B"}));
  const auto request = RowGridDialogResult::fromButtonGrid(*r);
  EXPECT_EQ(request.count, 64);
  EXPECT_FALSE(request.indexMapping);
}

TEST(ButtonGridForm, TextThatDoesNotParseFallsBackPerField) {
  struct Case {
    const char* rows;
    const char* width;
    qint64 expectedRows;
    double expectedWidth;
  };
  // Counts out of range are passed on; the generator refuses them.
  for (const Case c : {Case{"abc", "wide", 8, 100}, Case{"", "", 8, 100}, Case{" 3 ", "nan", 3, 100},
                       Case{"-4", "-20", -4, -20}, Case{"0", "inf", 0, 100}, Case{"2.5", "1e999", 8, 100},
                       Case{"99999999999999999999", "12.5", 8, 12.5}}) {
    ButtonGridForm form({}, RowGridCellControlType::button);
    form.rowsText = QString::fromLatin1(c.rows);
    form.cellWidthText = QString::fromLatin1(c.width);
    const auto r = form.create();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, c.expectedRows) << c.rows;
    EXPECT_EQ(r->cellWidth, c.expectedWidth) << c.width;
  }
}

TEST(ButtonGridForm, AxisSourcesBecomeTheirMappings) {
  ButtonGridForm form({}, RowGridCellControlType::button);
  form.rowAxis.startText = QStringLiteral("1");
  form.columnAxis.source = ValueSourceType::listValues;
  form.columnAxis.listValuesText = QStringLiteral("HDMI1|HDMI2|DP1");
  form.linearIndexEnabled = true;
  form.linearPlaceholderText = QStringLiteral("n");
  form.linearStartText = QStringLiteral("1");
  const auto r = form.create();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rowIndexMapping->operationType, IndexOperationType::offset);
  EXPECT_EQ(r->rowIndexMapping->offset, 1.0);
  EXPECT_EQ(r->colIndexMapping->operationType, IndexOperationType::listLookup);
  EXPECT_EQ(r->colIndexMapping->listValues, QStringLiteral("HDMI1|HDMI2|DP1"));
  ASSERT_TRUE(r->linearIndexMapping);
  EXPECT_EQ(r->linearIndexMapping->placeholderName, QStringLiteral("n"));
  EXPECT_EQ(r->linearIndexMapping->indexName, QStringLiteral("index"));
  EXPECT_EQ(r->linearIndexMapping->operationType, IndexOperationType::offset);
}

TEST(ButtonGridForm, ABlankListIsRefusedOnlyWhileItsAxisUsesAList) {
  ButtonGridForm form({}, RowGridCellControlType::button);
  form.rowAxis.source = ValueSourceType::listValues;
  form.rowAxis.listValuesText = QStringLiteral("   ");
  EXPECT_FALSE(form.create());
  EXPECT_EQ(form.errors().value(QStringLiteral("rowList")), QStringLiteral("Enter pipe-separated values"));
  form.rowAxis.source = ValueSourceType::indexRange;
  EXPECT_TRUE(form.create());
}

TEST(ButtonGridForm, TheFirstCellLineFollowsTheStartText) {
  AxisSection axis(QStringLiteral("rowIndex"));
  axis.startText = QStringLiteral("3");
  EXPECT_EQ(axis.firstCellLine(), QStringLiteral("First cell = 3, second = 4, ..."));
  axis.startText = QStringLiteral("x");
  EXPECT_EQ(axis.firstCellLine(), QStringLiteral("First cell = 0, second = 1, ..."));
}

TEST(GeneratorForms, MultilineStatesNeedTwoLines) {
  const QStringList fallback{"A", "B", "C"};
  EXPECT_EQ(parseMultilineStates(QString(), fallback), fallback);
  EXPECT_EQ(parseMultilineStates(QStringLiteral("On"), fallback), fallback);
  EXPECT_EQ(parseMultilineStates(QStringLiteral("  On \n\nOff"), fallback), (QStringList{"On", "Off"}));
}

TEST(GeneratorForms, CommandEntriesNameTheirTransport) {
  LayoutCommand tcp;
  tcp.name = QStringLiteral("Power");
  EXPECT_EQ(commandEntryLabel(tcp), QStringLiteral("Power (TCP)"));
  LayoutCommand http;
  http.name = QStringLiteral("Get");
  http.protocol = Protocol::http;
  EXPECT_EQ(commandEntryLabel(http), QStringLiteral("Get (HTTP )"));
  http.httpMethod = HttpMethod::post;
  EXPECT_EQ(commandEntryLabel(http), QStringLiteral("Get (HTTP POST)"));
  EXPECT_EQ(commandTemplateLine(http), QStringLiteral("Template: "));
  EXPECT_EQ(commandTargetLine(http), QStringLiteral("Target: Not set"));
}

TEST(ButtonRowForm, ModeFixesTheLabelTemplateAndFallbacksApply) {
  ButtonRowForm standard({}, RowGridCellControlType::button);
  standard.countText = QStringLiteral("many");
  standard.spacingText = QStringLiteral("wide");
  standard.stateLabelsText.clear();
  standard.stateValuesText.clear();
  const auto r = standard.create();
  EXPECT_EQ(r.count, 8);
  EXPECT_EQ(r.spacing, 10);
  EXPECT_EQ(r.labelTemplate, QStringLiteral("Button {{index}}"));
  EXPECT_EQ(r.stateLabels, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(r.stateValues, (QStringList{"0", "1", "2"}));
  ButtonRowForm cycle({}, RowGridCellControlType::toggleButton);
  EXPECT_EQ(cycle.create().labelTemplate, QStringLiteral("Cycle {{index}}"));
  const auto request = RowGridDialogResult::fromButtonRow(r);
  EXPECT_EQ(request.rows, 1);
  EXPECT_EQ(request.horizontalGap, 10);
  EXPECT_EQ(request.verticalGap, 10);
}

TEST(MatrixPresetForm, ValidatorsAnswerTheFirstRuleThatApplies) {
  struct Case {
    std::optional<QString> (*validator)(const QString&);
    const char* text;
    const char* answer;  // nullptr: valid
  };
  const QList<Case> cases{
      {&MatrixPresetForm::intField, "0", "Use 1–32"},        {&MatrixPresetForm::intField, "33", "Use 1–32"},
      {&MatrixPresetForm::intField, "32", nullptr},          {&MatrixPresetForm::intField, "2.5", "Enter a whole number"},
      {&MatrixPresetForm::intField, "  ", "Required"},       {&MatrixPresetForm::intField, " 12 ", nullptr},
      {&MatrixPresetForm::intField, "-3", "Use 1–32"},       {&MatrixPresetForm::positiveDouble, "0", "Enter a number > 0"},
      {&MatrixPresetForm::positiveDouble, "x", "Enter a number > 0"},
      {&MatrixPresetForm::positiveDouble, "nan", "Enter a number > 0"},
      {&MatrixPresetForm::nonNegativeDouble, "0", nullptr},
      {&MatrixPresetForm::nonNegativeDouble, "-1", "Enter 0 or greater"},
  };
  for (const auto& c : cases) {
    const auto answer = c.validator(QString::fromUtf8(c.text));
    if (c.answer)
      EXPECT_EQ(answer, QString::fromUtf8(c.answer)) << c.text;
    else
      EXPECT_FALSE(answer) << c.text;
  }
}

TEST(MatrixPresetForm, InsertWithDefaultsAndABlankTemplate) {
  MatrixPresetForm form;
  auto r = form.submit();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rows, 8);
  EXPECT_EQ(r->cellWidth, 90);
  EXPECT_EQ(r->cellHeight, 52);
  EXPECT_EQ(r->outputOptionStyle, MatrixOutputOptionStyle::zeroToSeven);
  EXPECT_EQ(r->labelTemplate, QStringLiteral("Out {{rowIndex}}×{{colIndex}}"));
  form.labelTemplateText = QStringLiteral("   ");
  form.style = MatrixOutputOptionStyle::oneToSixteen;
  r = form.submit();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->labelTemplate, QStringLiteral("Out {{rowIndex}}×{{colIndex}}"));
  EXPECT_EQ(matrixOptionStrings(r->outputOptionStyle).last(), QStringLiteral("16"));
  form.rowsText = QStringLiteral("33");
  EXPECT_FALSE(form.submit());
  EXPECT_EQ(form.errors().value(QStringLiteral("rows")), QStringLiteral("Use 1–32"));
}

TEST(DropdownGroupForm, RowDefaultsOfBothDialogs) {
  DropdownGroupForm plain({}, false, {}, false);
  const auto a = plain.createDropdown();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->count, 8);
  EXPECT_EQ(a->rows, 1);
  EXPECT_EQ(a->columns, 8);
  EXPECT_EQ(a->optionsList, (QStringList{"Input 1", "Input 2", "Input 3", "Input 4"}));
  EXPECT_FALSE(a->displayLabels);
  EXPECT_EQ(a->cellWidth, 120);
  EXPECT_EQ(a->cellHeight, 40);
  DropdownGroupForm labelled({}, false, {}, true);
  const auto b = labelled.createWithLabel();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->cellWidth, 100);
  EXPECT_EQ(b->labelTemplate, QStringLiteral("Input {{index}}"));
  EXPECT_TRUE(b->labelIndexStartsAtOne);
}

TEST(DropdownGroupForm, OptionsAndDisplayLabelsSplitDifferently) {
  DropdownGroupForm form({}, true, {}, false);
  form.optionsText = QStringLiteral(" a | |b ");
  form.displayLabelsText = QStringLiteral("A||B|C");
  const auto r = form.createDropdown();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 16);
  EXPECT_EQ(r->optionsList, (QStringList{"a", "b"}));
  EXPECT_EQ(r->displayLabels, (QStringList{"A", "", "B", "C"}));
  form.optionsText = QStringLiteral(" | ");
  EXPECT_FALSE(form.createDropdown());
  EXPECT_EQ(form.errors().value(QStringLiteral("options")), QStringLiteral("Enter at least one option"));
}

TEST(DropdownGroupForm, IntegerFieldsKeepTheirLastWholeNumber) {
  DropdownGroupForm form({}, true, {}, true);
  form.setRowsText(QStringLiteral("3"));
  form.setRowsText(QStringLiteral("3x"));
  form.setColumnsText(QStringLiteral("0"));
  const auto r = form.createWithLabel();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rows, 3);
  EXPECT_EQ(r->columns, 0);
  EXPECT_EQ(r->count, 0);
  form.labelTemplateText = QStringLiteral("  ");
  EXPECT_EQ(form.createWithLabel()->labelTemplate, QStringLiteral("R{{rowIndex}} C{{colIndex}}"));
  form.labelTemplateText = QStringLiteral(" L{{index}} ");
  EXPECT_EQ(form.createWithLabel()->labelTemplate, QStringLiteral(" L{{index}} "));
}

TEST(DropdownGroupForm, TheRowCountMustBePositive) {
  for (const char* text : {"0", "-2", "two", ""}) {
    DropdownGroupForm form({}, false, {}, false);
    form.setCountText(QString::fromLatin1(text));
    EXPECT_FALSE(form.createDropdown()) << text;
    EXPECT_EQ(form.errors().value(QStringLiteral("count")), QStringLiteral("Enter a positive number"));
  }
}

TEST(DropdownGroupForm, OnlyListVariablesAreOffered) {
  QList<LayoutVariablePtr> vars;
  for (auto [id, type] : {std::pair{"s", VariableType::string}, std::pair{"l", VariableType::list},
                          std::pair{"n", VariableType::number}, std::pair{"b", VariableType::boolean}})
    vars << std::make_shared<LayoutVariable>(QString::fromLatin1(id), QString::fromLatin1(id), type, nullptr);
  DropdownGroupForm form({}, false, vars, false);
  ASSERT_EQ(form.listVariables().size(), 1);
  EXPECT_EQ(form.listVariables().first()->id, QStringLiteral("l"));
}

}  // namespace
}  // namespace generator_forms_test
}  // namespace brelo::kx7
