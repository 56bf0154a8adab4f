// The library's list state and its writes, without a window: list order,
// sections and filter, the save path, folder, Select-mode and bulk actions,
// and the JSON replace.
#include <memory>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/command_library_state.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace command_library_state_test {

namespace {

LayoutCommandPtr libStateCmd(const QString& id, const QString& name, std::optional<QString> folder = std::nullopt) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.payload = QStringLiteral("PWR");
  LayoutCommandPtr c = LayoutCommand::custom(a);
  c->folderId = std::move(folder);
  return c;
}

QStringList libStateIds(const QList<LayoutCommandPtr>& list) {
  QStringList out;
  for (const auto& c : list) out << c->id;
  return out;
}

struct LibraryFixture {
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout{LayoutModel::empty()};
  int rebuilds = 0;
  int dirty = 0;
  QStringList messages;
  std::unique_ptr<CommandLibraryState> state;

  explicit LibraryFixture(bool shared = true) {
    state = std::make_unique<CommandLibraryState>(
        device, shared ? layout : nullptr, [this](bool force) {
          EXPECT_FALSE(force);
          ++rebuilds;
        },
        [this] { ++dirty; });
    QObject::connect(state.get(), &CommandLibraryState::messageRequested,
                     [this](const QString& text, int) { messages << text; });
    if (shared) brelo::test::run(state->load());
  }
  void add(const LayoutCommandPtr& c, bool order = true) {
    layout->commands->push_back(c);
    if (order) layout->commandOrder->push_back(QStringLiteral("c:") + c->id);
  }
  void folder(const QString& id, const QString& name, bool order = true) {
    layout->commandFolders->push_back(std::make_shared<CommandFolder>(id, name));
    if (order) layout->commandOrder->push_back(QStringLiteral("f:") + id);
  }
  QStringList order() const { return *layout->commandOrder; }
};

TEST(CommandLibraryState, ListOrderFollowsOrderEntriesThenStoredOrder) {
  LibraryFixture lib;
  lib.add(libStateCmd("a", "A"), false);
  lib.add(libStateCmd("b", "B"), false);
  lib.add(libStateCmd("c", "C"), false);
  *lib.layout->commandOrder = {"c:b", "f:f1", "c:x", "c:a", "c:b", "other"};
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()), QStringList({"b", "a", "c"}));

  lib.folder("f1", "One", false);
  lib.folder("f2", "Two", false);
  *lib.layout->commandOrder = {"f:f2", "f:nothing"};
  QStringList folders;
  for (const auto& f : lib.state->orderedFolders()) folders << f->id;
  EXPECT_EQ(folders, QStringList({"f2", "f1"}));
}

TEST(CommandLibraryState, BuiltInCommandsComeFirstAndALayoutCommandOverridesOne) {
  LibraryFixture lib(false);
  lib.device->tcp()["Power"] = Json::object();
  lib.device->tcp()["Mute"] = Json::object();
  lib.state = std::make_unique<CommandLibraryState>(lib.device, lib.layout, nullptr, nullptr);
  brelo::test::run(lib.state->load());
  lib.add(libStateCmd("tcp_Mute", "My mute"), false);
  lib.add(libStateCmd("z", "Z"), false);
  const auto list = lib.state->orderedCommands();
  EXPECT_EQ(libStateIds(list), QStringList({"tcp_Power", "tcp_Mute", "z"}));
  EXPECT_EQ(list[1]->name, "My mute");
  EXPECT_TRUE(lib.state->isBuiltIn("tcp_Power"));
}

TEST(CommandLibraryState, SectionsFilterAndEmptyStates) {
  LibraryFixture lib;
  lib.folder("f1", "Lights");
  lib.folder("f2", "Audio");
  EXPECT_EQ(lib.state->body(), CommandListBody::noCommands) << "folders alone show no sections";
  lib.add(libStateCmd("1", "Power on", QStringLiteral("f1")));
  lib.add(libStateCmd("2", "Volume up", QStringLiteral("f2")));
  lib.add(libStateCmd("3", "Loose"));
  lib.add(libStateCmd("4", "Lost", QStringLiteral("gone")));
  auto sections = lib.state->sections();
  ASSERT_EQ(sections.size(), 4);
  EXPECT_EQ(sections[2].title, "Invalid folder reference");
  EXPECT_EQ(sections[3].title, "Uncategorized");
  EXPECT_EQ(sections[0].subtitle, "1 command");
  EXPECT_EQ(sections[0].key, "folder:f1:false");
  // The lost command's section says so in the user's words, not the field's.
  EXPECT_EQ(sections[2].subtitle,
            QString::fromUtf8("1 command \u2014 their folder is missing from this layout. Use \u201cMove to folder\u201d to fix."));
  EXPECT_FALSE(sections[2].subtitle.contains("folderId"));

  lib.state->setSearchText(QStringLiteral("  POWER "));
  sections = lib.state->sections();
  ASSERT_EQ(sections.size(), 1);
  EXPECT_EQ(sections[0].title, "Lights");
  EXPECT_EQ(sections[0].subtitle, "1 command matching filter");
  lib.state->setSearchText(QStringLiteral("zzz"));
  EXPECT_EQ(lib.state->body(), CommandListBody::noMatch);
}

TEST(CommandLibraryTexts, CountsReadInPlainWords) {
  const struct {
    qsizetype n;
    const char* commands;
    const char* selected;
  } cases[] = {{0, "0 commands", "0 selected commands"},
               {1, "1 command", "1 selected command"},
               {7, "7 commands", "7 selected commands"}};
  for (const auto& c : cases) {
    EXPECT_EQ(command_library_texts::commandCount(c.n), QString::fromLatin1(c.commands));
    EXPECT_EQ(command_library_texts::selectedCommandCount(c.n), QString::fromLatin1(c.selected));
  }
}

TEST(CommandLibraryState, EmptyFolderIdIsUncategorizedAndMovingAnOrphanFixesIt) {
  LibraryFixture lib;
  lib.folder("f1", "Lights");
  lib.add(libStateCmd("blank", "Blank ref", QString()));
  lib.add(libStateCmd("orphan", "Orphan", QStringLiteral("gone")));
  EXPECT_EQ(libStateIds(lib.state->uncategorizedCommands()), QStringList({"blank"}));
  EXPECT_EQ(libStateIds(lib.state->orphanedFolderCommands()), QStringList({"orphan"}));
  lib.state->setCommandFolder(*lib.layout->commands->at(1), QStringLiteral("f1"));
  EXPECT_TRUE(lib.state->orphanedFolderCommands().isEmpty());
  EXPECT_EQ(libStateIds(lib.state->commandsForFolder("f1")), QStringList({"orphan"}));
}

TEST(CommandLibraryState, SavePathWithSharedModelLeavesTheRefreshCounterAlone) {
  LibraryFixture lib;
  lib.add(libStateCmd("a", "A"));
  const int before = lib.device->refresh.value();
  lib.state->setCommandFolder(*lib.layout->commands->at(0), std::nullopt);
  EXPECT_EQ(lib.dirty, 1);
  EXPECT_EQ(lib.rebuilds, 2) << "once in the save path, once in the change notice";
  EXPECT_EQ(lib.device->refresh.value(), before);
}

TEST(CommandLibraryState, WithoutSharedModelEveryChangeIsOff) {
  test::TempAppDirs dirs;
  LibraryFixture lib(false);
  // The stored layout is read-only here: nothing would keep these changes.
  brelo::test::run(lib.state->load());
  ASSERT_NE(lib.state->layout(), nullptr);
  EXPECT_EQ(lib.state->body(), CommandListBody::noCommands);
  lib.state->setSharedModel(nullptr);
  EXPECT_FALSE(lib.state->canEdit());
  const int before = lib.device->refresh.value();
  EXPECT_TRUE(lib.state->addFolder(QStringLiteral("X")).isEmpty());
  lib.state->applyCreatedCommand(libStateCmd("n", "New"));
  EXPECT_EQ(lib.dirty + lib.rebuilds, 0);
  EXPECT_EQ(lib.device->refresh.value(), before);
  // Handed a model later, the page works on it.
  lib.state->setSharedModel(lib.layout);
  EXPECT_TRUE(lib.state->canEdit());
  EXPECT_FALSE(lib.state->addFolder(QStringLiteral("X")).isEmpty());
  EXPECT_EQ(lib.dirty, 1);
}

TEST(CommandLibraryState, RowTexts) {
  auto withPayload = [](const QString& text) {
    LayoutCommandPtr c = libStateCmd("p", "P");
    c->payloadString = text;
    return c;
  };
  EXPECT_EQ(command_row::payloadPreview(*withPayload(QString(50, 'x'))), QString(50, 'x'));
  EXPECT_EQ(command_row::payloadPreview(*withPayload(QString(51, 'x'))), QString(50, 'x') + "...");
  EXPECT_EQ(command_row::oneLineSummary(*withPayload(QString(36, 'y'))), "TCP \u00b7 " + QString(36, 'y'));
  EXPECT_EQ(command_row::oneLineSummary(*withPayload(QString(37, 'y'))), "TCP \u00b7 " + QString(36, 'y') + "\u2026");
  LayoutCommandPtr bad = libStateCmd("h", "H");
  bad->payloadString.reset();
  bad->payload = QStringLiteral("ZZ");
  EXPECT_EQ(command_row::payloadPreview(*bad), "ZZ") << "invalid hex is shown as stored";

  struct Case {
    std::optional<QString> target;
    std::optional<qint64> port;
    QString expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, ""},
      {QStringLiteral("10.0.0.5"), std::nullopt, "10.0.0.5"},
      {std::nullopt, 5000, ":5000"},
      {QStringLiteral("10.0.0.5"), 23, "10.0.0.5:23"},
      {QStringLiteral("http://dev.local/api/x"), 8080, "http://dev.local:8080/api/x"},
      {QStringLiteral("http://dev.local/api/x"), 80, "http://dev.local/api/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command_row::formatTargetAndPort(c.target, c.port), c.expected) << c.target.value_or("-").toStdString();
  }
  LayoutCommandPtr http = libStateCmd("w", "W");
  http->protocol = Protocol::http;
  EXPECT_EQ(command_row::protocolText(*http), "HTTP");
  http->httpMethod = HttpMethod::post;
  EXPECT_EQ(command_row::protocolText(*http), "HTTP (POST)");
}

TEST(CommandLibraryState, DuplicateCommandLandsBelowTheSourceInItsFolder) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A"));
  lib.add(libStateCmd("p", "Power on", QStringLiteral("f1")));
  lib.add(libStateCmd("z", "Z"));
  ASSERT_EQ(lib.order().indexOf("c:p"), 2);
  ASSERT_TRUE(lib.state->duplicateCommand(*lib.layout->commands->at(1)));
  const LayoutCommandPtr copy = lib.layout->commands->last();
  EXPECT_EQ(copy->name, "Power on (copy)");
  EXPECT_EQ(copy->folderId, std::optional<QString>("f1"));
  EXPECT_EQ(lib.order().indexOf("c:" + copy->id), 3);
  ASSERT_TRUE(lib.state->duplicateCommand(*copy));
  EXPECT_EQ(lib.layout->commands->last()->name, "Power on (copy)");
  EXPECT_EQ(lib.messages.last(), "Command duplicated");
  EXPECT_EQ(CommandLibraryState::suggestDuplicateName("  "), "Command (copy)");
  EXPECT_EQ(CommandLibraryState::suggestDuplicateName("", true), "Folder (copy)");
}

TEST(CommandLibraryState, DuplicateFolderPlacesCopiesAfterTheSourceEntry) {
  LibraryFixture lib;
  lib.add(libStateCmd("x", "X"));
  lib.add(libStateCmd("y", "Y"));
  lib.folder("f1", "Rack");
  for (const char* id : {"1", "2", "3"}) lib.add(libStateCmd(id, QStringLiteral("R%1").arg(id), QStringLiteral("f1")));
  ASSERT_EQ(lib.order().indexOf("f:f1"), 2);
  lib.state->duplicateFolder("f1");
  const CommandFolderPtr copy = lib.layout->commandFolders->last();
  EXPECT_EQ(copy->name, "Rack (copy)");
  EXPECT_EQ(lib.order().indexOf("f:" + copy->id), 3);
  const auto copies = lib.state->commandsForFolder(copy->id);
  ASSERT_EQ(copies.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.order().indexOf("c:" + copies[i]->id), 4 + i);
  EXPECT_TRUE(lib.state->folderExpanded(copy->id));
  EXPECT_EQ(lib.messages.last(), "Folder duplicated with 3 commands");

  lib.folder("f9", "Empty", false);
  lib.state->duplicateFolder("f9");
  EXPECT_EQ(lib.messages.last(), "Folder duplicated (empty)");
  EXPECT_EQ(lib.order().last(), "f:" + lib.layout->commandFolders->last()->id);
}

TEST(CommandLibraryState, DeleteFolderKeepsOrRemovesItsCommands) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A", QStringLiteral("f1")));
  lib.add(libStateCmd("b", "B", QStringLiteral("f1")));
  lib.state->deleteFolder("f1", false);
  EXPECT_EQ(libStateIds(lib.state->uncategorizedCommands()), QStringList({"a", "b"}));
  EXPECT_FALSE(lib.order().contains("f:f1"));

  lib.folder("f2", "G");
  lib.add(libStateCmd("c", "C", QStringLiteral("f2")));
  lib.state->setSelectionMode(true);
  lib.state->setSelected("c", true);
  lib.state->deleteFolder("f2", true);
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()), QStringList({"a", "b"}));
  EXPECT_FALSE(lib.order().contains("c:c"));
  EXPECT_TRUE(lib.state->selectedIds().isEmpty());
}

TEST(CommandLibraryState, SelectionFollowsTheFilter) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("1", "Power on", QStringLiteral("f1")));
  lib.add(libStateCmd("2", "Power off", QStringLiteral("f1")));
  lib.add(libStateCmd("3", "Mute", QStringLiteral("f1")));
  lib.state->setSelectionMode(true);
  lib.state->setSelected("3", true);
  lib.state->setSearchText("power");
  const QStringList shown = CommandLibraryState::visibleCommandIds(lib.state->sections()[0].shown);
  EXPECT_EQ(shown, QStringList({"1", "2"}));
  lib.state->toggleSectionSelection(shown);
  EXPECT_EQ(lib.state->selectedIds(), QStringList({"3", "1", "2"}));
  EXPECT_EQ(lib.state->sectionCheckState(shown), SectionCheckState::checked);
  lib.state->setSelected("1", false);
  EXPECT_EQ(lib.state->sectionCheckState(shown), SectionCheckState::mixed);
  lib.state->toggleSectionSelection(shown);
  EXPECT_EQ(lib.state->selectedIds(), QStringList({"3"})) << "a mixed section unchecks its shown commands";
  lib.state->selectAllFilteredCommands();
  EXPECT_EQ(lib.state->selectedIds(), QStringList({"1", "2"})) << "commands outside the filter are dropped";
  lib.state->setSelectionMode(false);
  lib.state->setSelectionMode(true);
  EXPECT_TRUE(lib.state->selectedIds().isEmpty());
}

TEST(CommandLibraryState, BulkDeleteNamesAtMostSixAndKeepsBuiltIns) {
  struct Case {
    int count;
    bool ellipsis;
  };
  for (const Case c : {Case{8, true}, Case{6, false}}) {
    LibraryFixture lib;
    lib.state->setSelectionMode(true);
    for (int i = 0; i < c.count; ++i) {
      lib.add(libStateCmd(QString::number(i), QStringLiteral("N%1").arg(i)));
      lib.state->setSelected(QString::number(i), true);
    }
    const BulkDeletePlan plan = lib.state->bulkDeletePlan();
    EXPECT_TRUE(plan.text.contains("N0, N1, N2, N3, N4, N5"));
    EXPECT_EQ(plan.text.contains("N5, ..."), c.ellipsis);
    EXPECT_FALSE(plan.text.contains("N6"));
    EXPECT_TRUE(plan.text.startsWith(QStringLiteral("Delete %1 selected commands?\n\n").arg(c.count)));
    EXPECT_TRUE(plan.text.endsWith("\n\nThis only removes commands (not folders)."));
  }
  LibraryFixture lib(false);
  lib.device->tcp()["Power"] = Json::object();
  lib.state = std::make_unique<CommandLibraryState>(lib.device, lib.layout, nullptr, nullptr);
  brelo::test::run(lib.state->load());
  lib.add(libStateCmd("mine", "Mine"));
  lib.state->setSelectionMode(true);
  lib.state->setSelected("tcp_Power", true);
  lib.state->setSelected("mine", true);
  const BulkDeletePlan plan = lib.state->bulkDeletePlan();
  EXPECT_EQ(plan.victims.size(), 2);
  EXPECT_EQ(lib.state->deleteSelectedCommands(plan), 2);
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()), QStringList({"tcp_Power"}));
  EXPECT_TRUE(lib.state->selectedIds().isEmpty());
  EXPECT_FALSE(lib.order().contains("c:mine"));
}

TEST(CommandLibraryState, MovingABuiltInCommandMakesItALayoutCommandAtTheEnd) {
  LibraryFixture lib(false);
  lib.device->tcp()["Power"] = Json::object();
  lib.state = std::make_unique<CommandLibraryState>(lib.device, lib.layout, nullptr, nullptr);
  brelo::test::run(lib.state->load());
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A"));
  lib.state->setCommandsFolderBatch({"tcp_Power", "ghost"}, QStringLiteral("f1"));
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()), QStringList({"a", "tcp_Power"}));
  EXPECT_EQ(lib.order().last(), "c:tcp_Power");
  EXPECT_EQ(lib.state->moveTargetLabel(std::nullopt), "uncategorized");
  EXPECT_EQ(lib.state->moveTargetLabel(QStringLiteral("f1")), "F");
  EXPECT_EQ(lib.state->moveTargetLabel(QStringLiteral("nope")), "nope");
}

TEST(CommandLibraryState, EditKeepsTheFolderAndCreateGoesLastUncategorized) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A", QStringLiteral("f1")));
  lib.add(libStateCmd("b", "B"));
  const LayoutCommandPtr source = lib.layout->commands->at(0);
  lib.state->applyEditedCommand(*source, libStateCmd("a", "A2"));
  EXPECT_EQ(lib.layout->commands->at(0)->name, "A2");
  EXPECT_EQ(lib.layout->commands->at(0)->folderId, std::optional<QString>("f1"));
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()), QStringList({"a", "b"}));
  lib.state->applyCreatedCommand(libStateCmd("n", "New"));
  EXPECT_EQ(libStateIds(lib.state->orderedCommands()).last(), "n");
  EXPECT_EQ(libStateIds(lib.state->uncategorizedCommands()).last(), "n");
}

TEST(CommandLibraryState, ReplaceCommandFromJson) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A", QStringLiteral("f1")));
  const LayoutCommandPtr current = lib.layout->commands->at(0);
  LayoutCommandPtr other = libStateCmd("b", "B");
  EXPECT_THROW(
      {
        try {
          lib.state->replaceCommandFromJson(*current, encodeCommandEnvelope(*other));
        } catch (const LayoutFormatError& e) {
          EXPECT_EQ(e.message(), "JSON command id \"b\" must match \"a\"");
          throw;
        }
      },
      LayoutFormatError);
  EXPECT_EQ(lib.layout->commands->at(0), current);
  // A folder bundle is the wrong kind of JSON here.
  const QString bundle = encodeFolderBundle(*lib.layout, *lib.layout->commandFolders->at(0));
  EXPECT_ANY_THROW(lib.state->replaceCommandFromJson(*current, bundle));
  EXPECT_ANY_THROW(lib.state->replaceCommandFromJson(*current, R"({"breloCommand":2,"command":{}})"));
  EXPECT_EQ(lib.layout->commands->at(0), current);

  LayoutCommandPtr bare = libStateCmd("a", "Renamed", QStringLiteral("elsewhere"));
  const QString text = "\n\n" + QString::fromStdString(bare->toJson().dump()) + "\n\n";
  lib.state->replaceCommandFromJson(*current, text);
  EXPECT_EQ(lib.layout->commands->at(0)->name, "Renamed");
  EXPECT_EQ(lib.layout->commands->at(0)->folderId, std::optional<QString>("f1"));
  EXPECT_EQ(lib.dirty, 0) << "the save path waits for the dialog to close";
  lib.state->replaceDone();
  EXPECT_EQ(lib.dirty, 1);
}

TEST(CommandLibraryState, BadFolderBundlesLeaveTheLayoutAsItWas) {
  LibraryFixture lib;
  lib.folder("f1", "F");
  lib.add(libStateCmd("a", "A", QStringLiteral("f1")));
  lib.add(libStateCmd("out", "Outside"));
  const CommandFolder& folder = *lib.layout->commandFolders->at(0);
  const Json before = lib.layout->toJson();
  struct Case {
    QString text;
    QString message;
  };
  const QString huge = "{\"breloCommandFolderBundle\":1,\"commands\":[" + QString(4 * 1024 * 1024, ' ');
  const Case cases[] = {
      {"[1]", "JSON root must be an object"},
      {R"({"breloCommandFolderBundle":2,"commands":[]})", "Unsupported breloCommandFolderBundle version: 2 (expected 1)"},
      {R"({"breloCommand":1,"command":{}})", "Unsupported breloCommandFolderBundle version: null (expected 1)"},
      {R"({"breloCommandFolderBundle":1,"commands":[{"id":"out","name":"x","type":"custom","protocol":"tcp","payload":"","payloadFormat":"string"}]})",
       "Command id \"out\" already exists outside this folder. Change or remove that id in the JSON, or remove the "
       "conflicting command first."},
      {huge, {}},
  };
  for (const Case& c : cases) {
    try {
      lib.state->replaceFolderFromJson(folder, c.text);
      ADD_FAILURE() << "accepted: " << c.text.left(60).toStdString();
    } catch (const LayoutFormatError& e) {
      if (!c.message.isEmpty()) {
        EXPECT_EQ(e.message(), c.message);
      }
    } catch (const JsonError& e) {
      EXPECT_TRUE(c.message.isEmpty()) << e.what();
    }
    EXPECT_EQ(lib.layout->toJson(), before);
  }
  EXPECT_EQ(lib.dirty, 0);
}

}  // namespace
}  // namespace command_library_state_test
}  // namespace brelo::kx7
