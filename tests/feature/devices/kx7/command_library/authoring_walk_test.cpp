// One command's road through the real pages: written in the command editor
// that the Commands tab opens, tested against loopback TCP, Telnet and HTTP
// peers, saved; then batch-edited, moved to a folder, deleted, generated from
// a template and inserted on the layout as a grid; the device page saves it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/ui/command_library_dialogs.h"
#include "feature/devices/kx7/ui/command_library_page.h"
#include "feature/devices/kx7/ui/command_test_section.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "feature/devices/kx7/ui/generate_folder_commands_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_on_layout_dialog.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/devices/kx7/ui/main_page/main_page_fixture.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"

namespace brelo::kx7::main_page_test {
namespace authoring_walk_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::waitUntil;
using Field = CommandForm::Field;

class AuthoringWalkTest : public MainPageTest {
 protected:
  void SetUp() override {
    MainPageTest::SetUp();
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
    PersistentConnectionTimings pool;
    pool.connectTimeout = 2000ms;
    pool.pollPeriod = 10ms;
    pool.settleCap = 300ms;
    pool.settleQuiet = 40ms;
    pool.defaultReadyTimeout = 300ms;
    ConnectionManager::instance().setTimings(pool);
    TelnetConnectionManager::instance().setTimings(pool);
  }
  void TearDown() override {
    nav.reset();
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
    MainPageTest::TearDown();
  }

  template <typename D>
  D* visible(QWidget* under) {
    D* found = nullptr;
    waitUntil([&] {
      for (D* d : under->findChildren<D*>())
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  template <typename W>
  static W* named(QWidget* in, const QString& name) {
    W* w = nullptr;
    waitUntil([&] { return (w = in->findChild<W*>(name)) != nullptr && w->isVisibleTo(in); });
    return w;
  }
  static void choose(QComboBox* box, const QString& text) {
    ASSERT_TRUE(box);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
  }
  static void retype(QWidget* edit, const QString& text) {
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  static QAction* menuAction(QWidget* button, const QString& name) {
    auto* tool = qobject_cast<QToolButton*>(button);
    if (!tool || !tool->menu()) return nullptr;
    Q_EMIT tool->menu()->aboutToShow();
    return tool->menu()->findChild<QAction*>(name);
  }
  // Runs the editor's Test button and waits for the run to end.
  static void runTest(CustomCommandPage* editor) {
    CommandTestSection* section = editor->testSection();
    ASSERT_TRUE(section);
    const qsizetype before = section->runner().messages().size();
    section->testButton()->click();
    ASSERT_TRUE(waitUntil([&] {
      return section->runner().messages().size() > before && !section->runner().isTesting();
    }));
  }
  static bool succeeded(CustomCommandPage* editor) {
    for (const QString& line : editor->testSection()->runner().messages())
      if (line.contains(QStringLiteral("Success: "))) return true;
    return false;
  }
  CommandLibraryPage* library() { return qobject_cast<CommandLibraryPage*>(page->shownBody()); }
  CustomCommandPage* editorOnTop() {
    CustomCommandPage* editor = nullptr;
    waitUntil([&] { return (editor = qobject_cast<CustomCommandPage*>(nav->currentPage())) != nullptr; });
    return editor;
  }
  std::shared_ptr<LayoutModel> layout() { return page->controller()->layout(); }
  LayoutCommandPtr commandNamed(const QString& name) {
    for (const auto& c : *layout()->commands)
      if (c->name == name) return c;
    return nullptr;
  }

  std::unique_ptr<Navigator> nav = std::make_unique<Navigator>();
  MainPage* page = nullptr;
};

TEST_F(AuthoringWalkTest, WriteTestSaveBatchEditMoveDeleteGenerateInsert) {
  test::TcpLineFake tcp(test::TcpLineFake::Mode::Echo);
  ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
  test::TelnetFake telnet;
  telnet.setScript({{0, test::TelnetFake::iac({255, 253, 1})}, {10, "Router> "}});
  ASSERT_TRUE(telnet.listen(QHostAddress::LocalHost, 0));
  test::HttpFake http(QHostAddress::LocalHost, 0);
  http.onText("GET", QStringLiteral("/*"), 200, "{\"ok\":true}", "application/json");
  ASSERT_TRUE(http.listen());

  const DeviceItem record = putRecord(text(layoutText({"p1:Lobby"}, 1000)));
  nav->resize(1200, 820);
  nav->show();
  page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  startDetached(nav->pushPage(page, args), QStringLiteral("device page"));
  ASSERT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
  for (QToolButton* b : page->tabButtons())
    if (b->text() == "Commands") b->click();
  ASSERT_TRUE(library());

  // ---- write the command in the editor and test it on each peer ----
  library()->newCommandButton()->click();
  CustomCommandPage* editor = editorOnTop();
  ASSERT_TRUE(editor);
  QLineEdit* name = nullptr;
  for (QLineEdit* e : editor->findChildren<QLineEdit*>())
    if (e->accessibleName() == QStringLiteral("Name")) name = e;
  retype(name, QStringLiteral("Projector on"));
  retype(named<QLineEdit>(editor, QStringLiteral("targetEdit")), QStringLiteral("127.0.0.1"));
  choose(named<QComboBox>(editor, QStringLiteral("tcpPresetCombo")), QStringLiteral("Raw TCP line"));
  retype(named<QLineEdit>(editor, QStringLiteral("portEdit")), QString::number(tcp.port()));
  retype(named<QPlainTextEdit>(editor, QStringLiteral("payloadEdit")), QStringLiteral("PWR ON"));
  runTest(editor);
  EXPECT_TRUE(waitUntil([&] { return tcp.received() == QByteArray("PWR ON\r\n"); })) << tcp.received().toStdString();
  EXPECT_TRUE(succeeded(editor)) << editor->testSection()->runner().messages().join('\n').toStdString();

  // Telnet: the peer's option request is refused and the line goes out with CR LF.
  choose(named<QComboBox>(editor, QStringLiteral("tcpPresetCombo")), QStringLiteral("Telnet CLI"));
  retype(named<QLineEdit>(editor, QStringLiteral("portEdit")), QString::number(telnet.port()));
  runTest(editor);
  EXPECT_TRUE(waitUntil([&] { return telnet.received().endsWith("PWR ON\r\n"); }));
  EXPECT_TRUE(telnet.received().startsWith(test::TelnetFake::iac({255, 252, 1})));

  // HTTP: the target gains its scheme.
  choose(named<QComboBox>(editor, QStringLiteral("protocolCombo")), QStringLiteral("HTTP"));
  ASSERT_TRUE(waitUntil([&] { return editor->findChild<QComboBox*>(QStringLiteral("httpMethodCombo")); }));
  EXPECT_EQ(editor->form().text(Field::target), QStringLiteral("http://127.0.0.1"));
  retype(named<QLineEdit>(editor, QStringLiteral("portEdit")), QString::number(http.port()));
  retype(named<QLineEdit>(editor, QStringLiteral("targetEdit")), QStringLiteral("http://127.0.0.1/power/on"));
  retype(named<QPlainTextEdit>(editor, QStringLiteral("payloadEdit")), QString());
  runTest(editor);
  ASSERT_TRUE(http.waitForRequests(1));
  EXPECT_EQ(http.requests()[0].method, QByteArray("GET"));
  EXPECT_EQ(http.requests()[0].path, QStringLiteral("/power/on"));
  EXPECT_TRUE(waitUntil([&] { return succeeded(editor); }));

  editor->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return nav->currentPage() == page; }));
  const LayoutCommandPtr saved = commandNamed(QStringLiteral("Projector on"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->protocol, Protocol::http);
  EXPECT_EQ(saved->port, http.port());
  EXPECT_TRUE(layout()->commandOrder->contains(QStringLiteral("c:") + saved->id));
  EXPECT_TRUE(page->saveButton()->isVisibleTo(page->topBarActions()));

  // ---- a folder, and the saved command moved into it ----
  library()->newFolderButton()->click();
  auto* folderName = visible<TextPromptDialog>(page);
  ASSERT_TRUE(folderName);
  folderName->field()->setText(QStringLiteral("Projectors"));
  folderName->okButton()->click();
  ASSERT_TRUE(waitUntil([&] { return layout()->commandFolders->size() == 1; }));
  const QString folderId = layout()->commandFolders->at(0)->id;
  library()->state().setUncategorizedExpanded(true);
  ASSERT_TRUE(waitUntil([&] { return library()->rowWidget(saved->id) != nullptr; }));
  QAction* move =
      menuAction(library()->rowWidget(saved->id)->findChild<QToolButton*>(QStringLiteral("moveButton")), "folder:" + folderId);
  ASSERT_TRUE(move);
  move->trigger();
  EXPECT_EQ(commandNamed(QStringLiteral("Projector on"))->folderId, std::optional<QString>(folderId));

  // ---- two commands generated into the folder from the saved one ----
  QWidget* folderSection = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (folderSection = library()->sectionWidget("folder:" + folderId)) != nullptr; }));
  QAction* generate = menuAction(folderSection->findChild<QToolButton*>(QStringLiteral("folderActions")),
                                 QStringLiteral("generateFromTemplate"));
  ASSERT_TRUE(generate);
  generate->trigger();
  auto* gen = visible<GenerateFolderCommandsDialog>(page);
  ASSERT_TRUE(gen);
  choose(gen->templateBox(), QStringLiteral("Copy fields from existing custom command"));
  gen->patternField()->setText(QStringLiteral("Projector {{index}}"));
  gen->targetsField()->setPlainText(QStringLiteral("127.0.0.2\n127.0.0.3"));
  gen->generateButton()->click();
  ASSERT_TRUE(waitUntil([&] { return layout()->commands->size() == 3; }));
  const LayoutCommandPtr first = commandNamed(QStringLiteral("Projector 1"));
  const LayoutCommandPtr second = commandNamed(QStringLiteral("Projector 2"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->protocol, Protocol::http);
  EXPECT_EQ(first->folderId, std::optional<QString>(folderId));

  // ---- batch edit the two generated commands through the folder's Edit ----
  QAction* editFolder = menuAction(library()->sectionWidget("folder:" + folderId)->findChild<QToolButton*>(
                                       QStringLiteral("folderActions")),
                                   QStringLiteral("edit"));
  ASSERT_TRUE(editFolder);
  editFolder->trigger();
  auto* chooser = visible<EditFolderDialog>(page);
  ASSERT_TRUE(chooser);
  chooser->clearAllButton()->click();
  for (QCheckBox* row : chooser->rows())
    if (!row->text().startsWith(QStringLiteral("Projector on"))) row->click();
  chooser->editButton()->click();
  CustomCommandPage* batch = editorOnTop();
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->title(), QStringLiteral("Batch edit (2 commands)"));
  retype(named<QLineEdit>(batch, QStringLiteral("portEdit")), QStringLiteral("8080"));
  batch->saveButton()->click();
  ASSERT_TRUE(batch->batchDialog());
  batch->batchDialog()->findChild<QPushButton*>(QStringLiteral("applyBatchButton"))->click();
  ASSERT_TRUE(waitUntil([&] { return nav->currentPage() == page; }));
  EXPECT_EQ(commandNamed(QStringLiteral("Projector 1"))->port, 8080);
  EXPECT_EQ(commandNamed(QStringLiteral("Projector 2"))->port, 8080);
  EXPECT_EQ(commandNamed(QStringLiteral("Projector on"))->port, http.port());
  EXPECT_TRUE(waitUntil([&] { return page->messageBar()->text() == QStringLiteral("Updated 2 commands."); }));

  // ---- delete the first command through Select mode ----
  ASSERT_TRUE(library());
  library()->selectButton()->click();
  ASSERT_TRUE(waitUntil([&] { return library()->rowWidget(saved->id) != nullptr; }));
  library()->rowWidget(saved->id)->findChild<QCheckBox*>(QStringLiteral("rowCheck"))->click();
  library()->deleteSelectedButton()->click();
  auto* confirm = visible<ChoiceDialog>(page);
  ASSERT_TRUE(confirm);
  confirm->okButton()->click();
  ASSERT_TRUE(waitUntil([&] { return layout()->commands->size() == 2; }));
  EXPECT_FALSE(commandNamed(QStringLiteral("Projector on")));
  EXPECT_FALSE(layout()->commandOrder->contains(QStringLiteral("c:") + saved->id));

  // ---- insert the two generated commands on the page as a grid ----
  library()->state().selectAllFilteredCommands();
  library()->insertButton()->click();
  auto* types = visible<InsertCommandsCustomizeDialog>(page);
  ASSERT_TRUE(types);
  types->continueButton()->click();
  auto* insert = visible<InsertCommandsOnLayoutDialog>(page);
  ASSERT_TRUE(insert);
  EXPECT_EQ(insert->previewLabel()->text(), "Grid: 1 \u00d7 2 (2 commands)");
  insert->insertButton()->click();
  ASSERT_TRUE(waitUntil([&] { return layout()->pages->at(0)->components.size() == 2; }));
  EXPECT_TRUE(waitUntil([&] { return page->messageBar()->text() == QStringLiteral("Added 2 controls to \"Lobby\""); }))
      << page->messageBar()->text().toStdString();
  QString placed;
  for (const auto& c : layout()->pages->at(0)->components) placed += jsonEncode(c->toJson());
  EXPECT_TRUE(placed.contains(first->id) && placed.contains(second->id)) << placed.toStdString();

  // ---- the device page writes it all when the user saves ----
  ASSERT_TRUE(page->saveButton()->isVisibleTo(page->topBarActions()));
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->saveButton()->isVisibleTo(page->topBarActions()); }));
  const QString stored = store->stored(kDeviceId);
  EXPECT_TRUE(stored.contains(QStringLiteral("Projector 2")) && stored.contains(QStringLiteral("\"port\":8080")))
      << stored.left(400).toStdString();
  EXPECT_FALSE(stored.contains(QStringLiteral("Projector on")));
}

}  // namespace
}  // namespace authoring_walk_test
}  // namespace brelo::kx7::main_page_test
