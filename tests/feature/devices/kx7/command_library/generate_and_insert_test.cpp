// Generating commands from target lines, placing them in their folder, and
// the insert-on-layout form: grid shape, preview, checks and the ids.
#include <memory>

#include <gtest/gtest.h>

#include "feature/devices/kx7/commands/generate_folder_commands.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/command_library_state.h"
#include "feature/devices/kx7/pages/insert_commands_plan.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace generate_and_insert_test {

namespace {

LayoutCommandPtr genCmd(const QString& id, const QString& name, std::optional<QString> folder = std::nullopt) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.payload = QStringLiteral("PING");
  a.port = 4999;
  LayoutCommandPtr c = LayoutCommand::custom(a);
  c->folderId = std::move(folder);
  return c;
}

TEST(GenerateFolderCommands, TargetLineGrammar) {
  using Row = ParsedTargetRow;
  struct Case {
    QString line;
    QList<Row> rows;
  };
  const Case cases[] = {
      {"10.0.0.21:4999", {Row{std::nullopt, "10.0.0.21", 4999}}},
      {"10.0.0.21:", {Row{std::nullopt, "10.0.0.21:", std::nullopt}}},
      {":23", {Row{std::nullopt, ":23", std::nullopt}}},
      {"host:123456", {Row{std::nullopt, "host:123456", std::nullopt}}},
      {"HTTPS://10.0.0.40/api", {Row{std::nullopt, "HTTPS://10.0.0.40/api", std::nullopt}}},
      {"Lobby\t10.0.0.30\t8080", {Row{QStringLiteral("Lobby"), "10.0.0.30", 8080}}},
      {"Lobby\t10.0.0.30\tx", {Row{QStringLiteral("Lobby"), "10.0.0.30", std::nullopt}}},
      {"Lobby\t10.0.0.30:8080", {Row{QStringLiteral("Lobby"), "10.0.0.30:8080", std::nullopt}}},
      {"\t10.0.0.30", {Row{std::nullopt, "10.0.0.30", std::nullopt}}},
      {"   # rack two\r\n\r\nA\r\n", {Row{std::nullopt, "A", std::nullopt}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTargetLines(c.line), c.rows) << c.line.toStdString();
}

TEST(GenerateFolderCommands, NamesIdsAndTemplateFields) {
  auto folder = std::make_shared<CommandFolder>(QStringLiteral("f1"), QStringLiteral("Rack"));
  LayoutCommandPtr source = genCmd("s", "Src", QStringLiteral("other"));
  source->httpHeaders = std::make_shared<Json>(Json::object({{"X", "1"}}));
  GenerateRequest request;
  request.kind = TemplateKind::existing;
  request.source = source;
  request.namePattern = QStringLiteral("Receiver {{index}} \u2014 {{name}}");
  request.targetsText = QStringLiteral("A\t10.0.0.1\n10.0.0.2:23\n10.0.0.3");
  const GenerateResult r = generateFolderCommands(request, *folder, 1000);
  ASSERT_TRUE(r.error.isEmpty());
  ASSERT_EQ(r.commands.size(), 3);
  EXPECT_EQ(r.commands[0]->name, "Receiver 1 \u2014 A");
  EXPECT_EQ(r.commands[1]->name, "Receiver 2 \u2014");
  QStringList got;
  for (const auto& c : r.commands) got << c->id;
  EXPECT_EQ(got, QStringList({"1000", "1001", "1002"}));
  EXPECT_EQ(r.commands[0]->folderId, std::optional<QString>("f1")) << "the dialog's folder, not the source's";
  EXPECT_EQ(r.commands[0]->port, std::optional<qint64>(4999)) << "the template's port without one on the line";
  EXPECT_EQ(r.commands[1]->port, std::optional<qint64>(23));
  EXPECT_EQ(r.commands[2]->target, std::optional<QString>("10.0.0.3"));
  EXPECT_EQ(r.commands[0]->payload, source->payload);
  EXPECT_NE(r.commands[0]->httpHeaders, source->httpHeaders) << "each command owns its header map";
  EXPECT_EQ(*r.commands[0]->httpHeaders, *source->httpHeaders);
  EXPECT_EQ(source->folderId, std::optional<QString>("other"));

  request.namePattern = QStringLiteral("{{name}}");
  EXPECT_EQ(generateFolderCommands(request, *folder, 0).commands[1]->name, "10.0.0.2") << "no label: the host";
  request.namePattern = QStringLiteral("   ");
  EXPECT_EQ(generateFolderCommands(request, *folder, 0).commands[0]->name, "10.0.0.1");
}

TEST(GenerateFolderCommands, NoTargetLinesGivesTheMessageAndNothing) {
  CommandFolder folder(QStringLiteral("f"), QStringLiteral("F"));
  GenerateRequest request;
  request.targetsText = QStringLiteral("  \n# only a comment\n");
  const GenerateResult r = generateFolderCommands(request, folder, 0);
  EXPECT_EQ(r.error, "Add at least one target line.");
  EXPECT_TRUE(r.commands.isEmpty());
}

TEST(GenerateFolderCommands, BlankTemplates) {
  EXPECT_EQ(blankHttpTemplate(QString())->target, std::optional<QString>("http://127.0.0.1/"));
  EXPECT_EQ(blankHttpTemplate(QStringLiteral(" 10.1.1.1 "))->target, std::optional<QString>("http://10.1.1.1/"));
  EXPECT_EQ(blankHttpTemplate(QString())->httpMethod, std::optional<HttpMethod>(HttpMethod::get));
  EXPECT_FALSE(blankTcpTemplate(QString())->target.has_value());
  EXPECT_FALSE(blankTcpTemplate(QString())->port.has_value());
}

TEST(GenerateFolderCommands, PlacedAfterTheFolderLastCommandWithTheSavePath) {
  auto device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout(LayoutModel::empty());
  int dirty = 0;
  CommandLibraryState state(device, layout, [](bool) {}, [&] { ++dirty; });
  brelo::test::run(state.load());
  layout->commandFolders->push_back(std::make_shared<CommandFolder>(QStringLiteral("f1"), QStringLiteral("Rack")));
  layout->commands->push_back(genCmd("a", "A", QStringLiteral("f1")));
  layout->commands->push_back(genCmd("b", "B"));
  *layout->commandOrder = {"f:f1", "c:a", "c:b"};
  QStringList messages;
  QObject::connect(&state, &CommandLibraryState::messageRequested, [&](const QString& t, int) { messages << t; });
  const qint64 epoch = layout->lastModifiedEpochMs;
  state.applyGeneratedCommands(*layout->commandFolders->at(0), {genCmd("g1", "G1", QStringLiteral("f1")), genCmd("g2", "G2", QStringLiteral("f1"))});
  EXPECT_EQ(*layout->commandOrder, QStringList({"f:f1", "c:a", "c:g1", "c:g2", "c:b"}));
  EXPECT_EQ(dirty, 1);
  EXPECT_GT(layout->lastModifiedEpochMs, epoch);
  EXPECT_EQ(messages.last(), "Added 2 commands to \"Rack\"");
}

TEST(InsertCommandsPlan, GridShapeAndPreview) {
  struct Case {
    qsizetype count;
    QString text;
    GridAxisMode mode;
    GridShape grid;
    QString preview;
  };
  const Case cases[] = {
      {10, "4", GridAxisMode::fixedColumns, {3, 4}, "Grid: 3 \u00d7 4 (10 commands) (2 empty slots at end)"},
      {9, "3", GridAxisMode::fixedColumns, {3, 3}, "Grid: 3 \u00d7 3 (9 commands)"},
      {7, "4", GridAxisMode::fixedColumns, {2, 4}, "Grid: 2 \u00d7 4 (7 commands) (1 empty slot at end)"},
      // Two columns hold ten commands in five rows, which is what is built.
      {10, "6", GridAxisMode::fixedRows, {5, 2}, "Grid: 5 \u00d7 2 (10 commands)"},
      {10, "", GridAxisMode::fixedColumns, {0, 0}, "Grid: 0 \u00d7 0 (10 commands)"},
      {10, "x", GridAxisMode::fixedRows, {0, 0}, "Grid: 0 \u00d7 0 (10 commands)"},
  };
  for (const Case& c : cases) {
    const GridShape g = computeGrid(c.count, c.text, c.mode);
    EXPECT_EQ(g, c.grid) << c.count << " / " << c.text.toStdString();
    EXPECT_EQ(gridPreviewText(g, c.count), c.preview);
  }
  EXPECT_EQ(commandCountText(1), "1 command");
  EXPECT_EQ(commandCountText(4), "4 commands");
  using T = InsertCommandCellType;
  EXPECT_EQ(summarizeTypes({T::dropdown, T::button, T::button, T::button}), "3\u00d7 Button, 1\u00d7 Dropdown");
  EXPECT_EQ(typesExplanation({T::button, T::button}, false),
            "All buttons: independent controls. Mixed types use independent controls per cell.");
  EXPECT_FALSE(homogeneousAllButtons({T::button, T::toggle}));
}

struct InsertPlanFixture {
  std::shared_ptr<LayoutModel> layout{LayoutModel::empty()};
  QList<LayoutCommandPtr> commands{genCmd("a", "A"), genCmd("b", "B"), genCmd("c", "C")};
  InsertForm form() const {
    InsertForm f;
    f.pageId = layout->pages->at(0)->id;
    f.countText = QStringLiteral("2");
    return f;
  }
};

TEST(InsertCommandsPlan, RefusalsChangeNothing) {
  using T = InsertCommandCellType;
  InsertPlanFixture fx;
  const Json before = fx.layout->toJson();
  auto now = [] { return qint64(77); };
  InsertForm f = fx.form();
  f.countText = QString();
  f.widthText = QStringLiteral("0");
  f.hSpacingText = QStringLiteral("-1");
  InsertAttempt a = applyInsert(*fx.layout, f, fx.commands, {T::button, T::button, T::button}, now);
  EXPECT_EQ(a.fieldErrors.count, "Enter an integer \u2265 1");
  EXPECT_EQ(a.fieldErrors.width, "> 0");
  EXPECT_EQ(a.fieldErrors.hSpacing, "\u2265 0");
  EXPECT_TRUE(a.fieldErrors.height.isEmpty());

  f = fx.form();
  f.optionsText = QStringLiteral(" | |");
  a = applyInsert(*fx.layout, f, fx.commands, {T::dropdown, T::dropdown, T::dropdown}, now);
  EXPECT_EQ(a.message, "Enter at least one dropdown option (pipe-separated).");
  f.optionsText = QStringLiteral("A| |B");
  f.initialValueText = QStringLiteral("C");
  a = applyInsert(*fx.layout, f, fx.commands, {T::dropdown, T::dropdown, T::dropdown}, now);
  EXPECT_EQ(a.message, "Initial value \"C\" is not one of the options.");
  EXPECT_FALSE(a.inserted);
  EXPECT_EQ(fx.layout->toJson(), before);
}

TEST(InsertCommandsPlan, InsertsTheGridWithTimedIdsInOrder) {
  using T = InsertCommandCellType;
  InsertPlanFixture fx;
  InsertForm f = fx.form();
  f.grouped = false;
  const qint64 epoch = fx.layout->lastModifiedEpochMs;
  const InsertAttempt a = applyInsert(*fx.layout, f, fx.commands, {T::button, T::button, T::button}, [] { return qint64(77); });
  ASSERT_TRUE(a.inserted);
  EXPECT_EQ(a.pageName, "Page 1");
  const auto& components = fx.layout->pages->at(0)->components;
  ASSERT_EQ(components.size(), 3);
  QStringList got;
  for (const auto& c : components) got << c->id;
  EXPECT_EQ(got, QStringList({"77_0", "77_1", "77_2"}));
  EXPECT_TRUE(fx.layout->buttonGroups->isEmpty()) << "ungrouped buttons make no group";
  EXPECT_GT(fx.layout->lastModifiedEpochMs, epoch);

  InsertPlanFixture dd;
  InsertForm g = dd.form();
  g.optionsText = QStringLiteral("A| |B");
  g.initialValueText = QStringLiteral("  B ");
  const InsertAttempt b = applyInsert(*dd.layout, g, dd.commands, {T::dropdown, T::dropdown, T::dropdown}, [] { return qint64(5); });
  EXPECT_TRUE(b.inserted) << b.message.toStdString();
  ASSERT_EQ(dd.layout->buttonGroups->size(), 1);
}

}  // namespace
}  // namespace generate_and_insert_test
}  // namespace brelo::kx7
