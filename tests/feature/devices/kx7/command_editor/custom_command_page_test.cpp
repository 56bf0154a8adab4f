#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"
#include "command_form_test_support.h"
#include "support/test_support.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace custom_command_page_test {

namespace {

using namespace cmdform_test;

class CustomCommandPageTest : public StoredHubs {
 protected:
  Navigator nav;
  std::shared_ptr<LayoutModel> layout{LayoutModel::empty()};

  void SetUp() override {
    StoredHubs::SetUp();
    nav.setRoutes({{QStringLiteral("/"), [] { return new Page; }}});
    nav.resize(1100, 900);
    nav.show();
    startDetached(nav.pushNamed(QStringLiteral("/"), {}), QStringLiteral("root"));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
  }

  CustomCommandPage* push(CustomCommandPageArgs args) {
    auto* page = new CustomCommandPage(std::move(args));
    startDetached(nav.pushPage(page), QStringLiteral("editor"));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 2; }));
    return page;
  }

  template <typename W>
  static W* named(QWidget* page, const QString& name) {
    W* w = nullptr;
    brelo::test::waitUntil([&] { return (w = page->findChild<W*>(name)) != nullptr; });
    return w;
  }
  template <typename W>
  static W* labelled(QWidget* page, const QString& label) {
    for (W* w : page->findChildren<W*>())
      if (w->accessibleName() == label && w->isVisibleTo(page)) return w;
    return nullptr;
  }
  static void choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
  }
  static void type(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  static void settle() { QTest::qWait(0); QCoreApplication::processEvents(); }
};

TEST_F(CustomCommandPageTest, FillsTheFormAndSavesTheExactCommand) {
  LayoutCommandPtr saved;
  CustomCommandPageArgs args;
  args.model = layout;
  args.deviceItem = panelRecord();
  args.onSaved = [&](const LayoutCommandPtr& c) { saved = c; };
  CustomCommandPage* page = push(std::move(args));
  EXPECT_EQ(nav.currentPage()->title(), QStringLiteral("New Command"));

  type(labelled<QLineEdit>(page, QStringLiteral("Name")), QStringLiteral("Projector on"));
  type(named<QLineEdit>(page, QStringLiteral("targetEdit")), QStringLiteral("192.0.2.40"));
  choose(named<QComboBox>(page, QStringLiteral("tcpPresetCombo")), QStringLiteral("Raw TCP line"));
  settle();
  type(named<QLineEdit>(page, QStringLiteral("portEdit")), QStringLiteral("4352"));
  type(named<QPlainTextEdit>(page, QStringLiteral("payloadEdit")), QStringLiteral("%1POWR 1\\r"));
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);

  ASSERT_TRUE(saved);
  Json json = saved->toJson();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(saved->id).hasMatch());
  json["id"] = "ID";
  EXPECT_EQ(jsonEncode(json),
            QStringLiteral(R"({"id":"ID","name":"Projector on","type":"custom","protocol":"tcp","target":"192.0.2.40",)"
                           R"("port":4352,"payload":"25 31 50 4F 57 52 20 31 0D","payloadString":"%1POWR 1\r",)"
                           R"("payloadFormat":"string","parameters":null,"httpMethod":null,"httpHeaders":null,)"
                           R"("httpCookies":null,"httpAdvancedRequest":null,"connectionStrategy":"tcpPersistent",)"
                           R"("reauthCommandId":null,"reauthTriggerPattern":null,"telnetReadyPattern":null,)"
                           R"("appendCrlf":true,"followRedirects":true,"maxRedirects":5,"responseType":"json",)"
                           R"("requestTimeout":5000,"folderId":null,"tcpPreset":"rawTcpLine","tcpEncoding":"utf8"})"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
}

TEST_F(CustomCommandPageTest, InvalidFieldsShowTheirMessagesAndStay) {
  int calls = 0;
  CustomCommandPageArgs args;
  args.onSaved = [&](const LayoutCommandPtr&) { ++calls; };
  CustomCommandPage* page = push(std::move(args));
  type(named<QLineEdit>(page, QStringLiteral("portEdit")), QStringLiteral("abc"));
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  QStringList shown;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("fieldError"))) shown << l->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("Please enter a name")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Target IP or URL is required")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Please enter a payload")));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(nav.depth(), 2);
}

TEST_F(CustomCommandPageTest, SectionsFollowTheProtocol) {
  CustomCommandPageArgs args;
  args.model = layout;
  CustomCommandPage* page = push(std::move(args));
  EXPECT_TRUE(named<QComboBox>(page, QStringLiteral("tcpPresetCombo")));
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("insertVariableChip")));  // no variables
  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("HTTP"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->findChild<QComboBox*>(QStringLiteral("httpMethodCombo")); }));
  EXPECT_FALSE(page->findChild<QComboBox*>(QStringLiteral("tcpPresetCombo")));
  QComboBox* strategy = page->findChild<QComboBox*>(QStringLiteral("strategyCombo"));
  ASSERT_TRUE(strategy);
  EXPECT_EQ(strategy->currentText(), QStringLiteral("HTTP Managed"));
  // The hint is the outlined field's: it shows once the label floats.
  auto* payloadFrame = qobject_cast<FieldFrame*>(named<QPlainTextEdit>(page, QStringLiteral("payloadEdit"))->parentWidget());
  ASSERT_TRUE(payloadFrame);
  EXPECT_EQ(payloadFrame->hint(), QStringLiteral("Optional: request body or URL path segment; leave empty if unused"));

  named<QCheckBox>(page, QStringLiteral("advancedHttpCheck"))->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->findChild<QPlainTextEdit*>(QStringLiteral("httpRequestEdit")); }));
  EXPECT_FALSE(page->findChild<QPlainTextEdit*>(QStringLiteral("payloadEdit")));
  EXPECT_TRUE(page->findChild<QPlainTextEdit*>(QStringLiteral("httpRequestEdit"))->toPlainText().startsWith("fetch(\"http://"));

  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("UDP"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->findChild<QComboBox*>(QStringLiteral("udpFrameCombo")); }));
  EXPECT_FALSE(page->findChild<QComboBox*>(QStringLiteral("strategyCombo")));

  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("REMOTE"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->findChild<QComboBox*>(QStringLiteral("remoteHubCombo")); }));
  EXPECT_TRUE(page->findChild<QComboBox*>(QStringLiteral("remoteMemberCombo")));
  EXPECT_TRUE(page->findChild<QPlainTextEdit*>(QStringLiteral("payloadEdit")));
}

TEST_F(CustomCommandPageTest, TogglesShowAndHideTheirControls) {
  CustomCommandPageArgs args;
  args.model = layout;
  args.deviceItem = panelRecord(50);
  CustomCommandPage* page = push(std::move(args));

  // The advanced TCP profile takes over the preset.
  named<QCheckBox>(page, QStringLiteral("advancedTcpCheck"))->click();
  auto* readOnly = named<ElidedLabel>(page, QStringLiteral("strategyReadOnly"));
  ASSERT_TRUE(readOnly);
  EXPECT_EQ(readOnly->fullText(), QStringLiteral("Set in Advanced TCP profile"));
  EXPECT_FALSE(page->findChild<QComboBox*>(QStringLiteral("tcpPresetCombo")));

  // Max Redirects goes with Follow Redirects and keeps its text.
  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("HTTP"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return labelled<QLineEdit>(page, QStringLiteral("Max Redirects")); }));
  QLineEdit* max = labelled<QLineEdit>(page, QStringLiteral("Max Redirects"));
  max->setFocus();
  max->end(false);
  QTest::keyClicks(max, QStringLiteral("3"));
  QCheckBox* follow = nullptr;
  for (QCheckBox* b : page->findChildren<QCheckBox*>())
    if (b->text() == QStringLiteral("Follow Redirects")) follow = b;
  ASSERT_TRUE(follow);
  follow->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !labelled<QLineEdit>(page, QStringLiteral("Max Redirects")); }));
  EXPECT_EQ(page->form().text(Field::maxRedirects), QStringLiteral("53"));

  // "All members" leaves no member to choose.
  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("REMOTE"));
  ASSERT_TRUE(named<QComboBox>(page, QStringLiteral("remoteMemberCombo")));
  QComboBox* scope = nullptr;
  for (QComboBox* b : page->findChildren<QComboBox*>())
    if (b->findText(QStringLiteral("All members")) >= 0) scope = b;
  choose(scope, QStringLiteral("All members"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !page->findChild<QComboBox*>(QStringLiteral("remoteMemberCombo")); }));
  EXPECT_EQ(page->form().remoteScope(), RemoteSendScope::all);
}

// In the application's own look (its fonts have fractional line spacing), the
// profile field shows its twelve lines whole and scrolls the rest.
TEST_F(CustomCommandPageTest, TheProfileFieldShowsTwelveWholeLines) {
  const QPalette savedPalette = QApplication::palette();
  const QFont savedFont = QApplication::font();
  const QString savedSheet = qApp->styleSheet();
  theme::applyTheme(*qApp);
  struct Restore {
    QPalette palette;
    QFont font;
    QString sheet;
    ~Restore() {
      qApp->setStyleSheet(sheet);
      QApplication::setFont(font);
      QApplication::setPalette(palette);
    }
  } restore{savedPalette, savedFont, savedSheet};

  CustomCommandPageArgs args;
  args.model = layout;
  args.deviceItem = panelRecord(50);
  CustomCommandPage* page = push(std::move(args));
  named<QCheckBox>(page, QStringLiteral("advancedTcpCheck"))->click();
  QPlainTextEdit* profile = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    profile = labelled<QPlainTextEdit>(page, QStringLiteral("TCP transport profile (JSON v1)"));
    return profile && profile->isVisible() && profile->document()->blockCount() > 12;
  }));
  QTextCursor line(profile->document()->findBlockByNumber(11));
  profile->setTextCursor(QTextCursor(profile->document()->firstBlock()));
  EXPECT_LE(profile->cursorRect(line).bottom() + 1, profile->viewport()->height());
  line = QTextCursor(profile->document()->findBlockByNumber(12));
  EXPECT_GT(profile->cursorRect(line).bottom() + 1, profile->viewport()->height());
}

TEST_F(CustomCommandPageTest, OnlyAShownStrategyDropdownCorrectsTheStrategy) {
  CustomCommandPageArgs args;
  args.model = layout;
  args.command = command({.id = "t", .name = "T", .payload = "x", .target = "h", .port = 23,
                          .connectionStrategy = ConnectionStrategy::httpManaged});
  CustomCommandPage* page = push(std::move(args));
  ASSERT_TRUE(named<QComboBox>(page, QStringLiteral("tcpPresetCombo")));
  settle();
  settle();
  EXPECT_EQ(page->form().connectionStrategy(), ConnectionStrategy::httpManaged);  // no dropdown, no correction

  // The advanced transport puts the dropdown into its "Connection" group.
  named<QCheckBox>(page, QStringLiteral("advancedTcpCheck"))->click();
  EXPECT_TRUE(brelo::test::waitUntil(
      [&] { return page->form().connectionStrategy() == ConnectionStrategy::telnetPersistent; }));
}

TEST_F(CustomCommandPageTest, LoginPreludeBesideTheAdvancedTransportSetsTheReloginCommand) {
  layout->commands->append(command({.id = "signin", .name = "Login admin", .payload = "admin", .target = "h"}));
  CustomCommandPageArgs args;
  args.model = layout;
  CustomCommandPage* page = push(std::move(args));
  QPushButton* prelude = named<QPushButton>(page, QStringLiteral("formLoginPreludeButton"));
  ASSERT_TRUE(prelude);
  EXPECT_EQ(prelude->text(), QStringLiteral("Login prelude"));
  prelude->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->form().reauthCommandId() == QStringLiteral("signin"); }));
  EXPECT_EQ(page->form().text(Field::reauthTrigger), QStringLiteral("Username:"));

  // "None" reads as no choice.
  for (QToolButton* b : page->findChildren<QToolButton*>())
    if (b->accessibleName() == QStringLiteral("More options")) b->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return labelled<QComboBox>(page, QStringLiteral("Reauth command (optional)")); }));
  QComboBox* relogin = labelled<QComboBox>(page, QStringLiteral("Reauth command (optional)"));
  EXPECT_EQ(relogin->itemText(0), QStringLiteral("None"));
  EXPECT_TRUE(relogin->itemData(0, Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(relogin->itemData(1, Qt::FontRole).isValid());
}

TEST_F(CustomCommandPageTest, TelnetBannerSwitchesToTelnetCli) {
  CustomCommandPageArgs args;
  CustomCommandPage* page = push(std::move(args));
  choose(named<QComboBox>(page, QStringLiteral("tcpPresetCombo")), QStringLiteral("Raw TCP text"));
  settle();
  QPushButton* banner = named<QPushButton>(page, QStringLiteral("telnetWarningBanner"));
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isVisibleTo(page));
  banner->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    auto* b = page->findChild<QPushButton*>(QStringLiteral("telnetWarningBanner"));
    return b && !b->isVisibleTo(page);
  }));
  EXPECT_EQ(page->form().text(CommandForm::Field::port), QStringLiteral("23"));
  EXPECT_EQ(named<QLineEdit>(page, QStringLiteral("portEdit"))->text(), QStringLiteral("23"));
}

TEST_F(CustomCommandPageTest, BatchSaveConfirmsAndHandsBackThePatchedList) {
  QList<LayoutCommandPtr> result;
  CustomCommandPageArgs args;
  args.model = layout;
  args.batchCommands = {command({.id = "a", .name = "A", .payload = "x", .target = "h", .port = 23}),
                        command({.id = "b", .name = "B", .payload = "y", .target = "h", .port = 80})};
  args.onBatchSaved = [&](const QList<LayoutCommandPtr>& list) { result = list; };
  CustomCommandPage* page = push(std::move(args));
  EXPECT_EQ(page->title(), QStringLiteral("Batch edit (2 commands)"));
  EXPECT_TRUE(page->testSectionHost()->findChild<QLabel*>(QStringLiteral("batchTestingDisabled")));
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("selectedValueChip")));

  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  EXPECT_FALSE(page->batchDialog());  // nothing to apply
  QLineEdit* port = named<QLineEdit>(page, QStringLiteral("portEdit"));
  port->selectAll();
  QTest::keyClick(port, Qt::Key_Delete);
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(page->batchDialog());
  QStringList lines;
  for (QLabel* l : page->batchDialog()->findChildren<QLabel*>()) lines << l->text();
  EXPECT_TRUE(lines.contains(QStringLiteral("Update 2 commands with:")));
  EXPECT_TRUE(lines.contains(QStringLiteral("• Port (clear)")));
  page->batchDialog()->findChild<QPushButton*>(QStringLiteral("applyBatchButton"))->click();
  ASSERT_EQ(result.size(), 2);
  EXPECT_FALSE(result[0]->port);
  EXPECT_FALSE(result[1]->port);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
  // The result outlives the editor: it shows on the bar of the page it returns to.
  EXPECT_TRUE(brelo::test::waitUntil([&] { return nav.currentPage()->messageBar()->showing(); }));
  EXPECT_EQ(nav.currentPage()->messageBar()->text(), QStringLiteral("Updated 2 commands."));
}

TEST_F(CustomCommandPageTest, VariablePickerInsertsAtTheCursor) {
  layout->variables->append(
      std::make_shared<LayoutVariable>(QStringLiteral("vol"), QStringLiteral("Volume"), VariableType::number, nullptr));
  layout->variables->append(
      std::make_shared<LayoutVariable>(QStringLiteral("src"), QStringLiteral("Source"), VariableType::string, nullptr));
  CustomCommandPageArgs args;
  args.model = layout;
  CustomCommandPage* page = push(std::move(args));
  QLineEdit* target = named<QLineEdit>(page, QStringLiteral("targetEdit"));
  type(target, QStringLiteral("http://h/?v="));
  target->setCursorPosition(9);  // after "http://h/"

  named<QPushButton>(page, QStringLiteral("insertVariableChip"))->click();
  auto* sheet = named<QDialog>(page, QStringLiteral("targetVariableSheet"));
  ASSERT_TRUE(sheet);
  auto* field = sheet->findChild<VariablePickerField*>();
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->config().allowNone);
  VariablePickerSheet* picker = field->openSheet();
  ASSERT_TRUE(picker);
  // Each row: the variable's name with its type, and no "None" row.
  QStringList rows;
  for (int i = 0; i < picker->list()->count(); ++i) {
    QStringList texts;
    if (QWidget* row = picker->list()->itemWidget(picker->list()->item(i)))
      for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
    rows << texts.join(' ');
  }
  ASSERT_EQ(rows.size(), 2) << rows.join('|').toStdString();
  EXPECT_TRUE(rows[0].contains(QStringLiteral("Volume (number)"))) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].contains(QStringLiteral("Source (string)"))) << rows[1].toStdString();
  picker->searchField()->setText(QStringLiteral("sour"));
  picker->tapRow(QStringLiteral("src"));
  EXPECT_EQ(page->form().text(Field::target), QStringLiteral("http://h/{{var:src}}?v="));
  QPointer<QDialog> gone(sheet);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !gone; }));
}

TEST_F(CustomCommandPageTest, BatchTcpOptionsOfferOnlyWhatThePatchCarries) {
  CustomCommandPageArgs args;
  args.batchCommands = {command({.id = "a", .name = "A", .payload = "x"})};
  args.onBatchSaved = [](const QList<LayoutCommandPtr>&) {};
  CustomCommandPage* page = push(std::move(args));
  choose(named<QComboBox>(page, QStringLiteral("protocolCombo")), QStringLiteral("TCP"));
  QToolButton* more = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (more = labelled<QToolButton>(page, QStringLiteral("More options"))); }));
  more->click();
  ASSERT_TRUE(brelo::test::waitUntil(
      [&] { return labelled<QLineEdit>(page, QStringLiteral("Expected indicator (optional)")) != nullptr; }));
  EXPECT_TRUE(labelled<QLineEdit>(page, QStringLiteral("Reauth trigger pattern (optional)")));
  EXPECT_FALSE(labelled<QComboBox>(page, QStringLiteral("Payload encoding")));
  for (QCheckBox* box : page->findChildren<QCheckBox*>())
    EXPECT_NE(box->text(), QStringLiteral("Require expected indicator"));
  // Its tap would write single-command fields (CRLF, the Port text) into the batch.
  auto* banner = page->findChild<QPushButton*>(QStringLiteral("telnetWarningBanner"));
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->isVisibleTo(page));
}

}  // namespace
}  // namespace custom_command_page_test
}  // namespace brelo::kx7
