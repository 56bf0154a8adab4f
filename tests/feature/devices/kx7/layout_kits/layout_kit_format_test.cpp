#include <gtest/gtest.h>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_format_test {

namespace {

using kittest::firstMessage;
using kittest::J;
using kittest::kit;
using kittest::kOneCommand;
using kittest::kOneSlice;
using kittest::readKit;

struct MessageCase {
  const char* name;
  std::string text;
  std::string message;  // "" when the kit passes
};

const std::string kToggleOk =
    R"([{"id":"t","cell":"toggle","commandIds":["a",null],"stateLabels":["On","Off"],"stateValues":["1","0"]}])";

TEST(LayoutKitValidation, FirstMessageInCheckOrder) {
  const MessageCase cases[] = {
      {"empty object", "{}", "Unsupported breloLayoutKit version: -1 (expected 1)"},
      {"version 2.9 truncated", R"({"breloLayoutKit":2.9})", "Unsupported breloLayoutKit version: 2 (expected 1)"},
      {"version 1.5 accepted", R"({"breloLayoutKit":1.5,"id":"k","title":"T","commands":[{"id":"a","name":"A"}],)"
                               R"("slices":[{"id":"s","commandIds":[]}]})",
       ""},
      {"version 0", R"({"breloLayoutKit":0,"id":"k"})", "Unsupported breloLayoutKit version: 0 (expected 1)"},
      {"slice without commands passes", kit(kOneCommand, R"([{"id":"s","commandIds":[]}])"), ""},
      {"blank id", R"({"breloLayoutKit":1,"id":"  ","title":"T"})", "Kit \"id\" is required."},
      {"title only under name", R"({"breloLayoutKit":1,"id":"k","name":"T"})", "Kit \"title\" is required."},
      {"no commands", R"({"breloLayoutKit":1,"id":"k","title":"T","commands":[1,"x",null]})",
       "Kit must contain at least one command."},
      {"no slices", R"({"breloLayoutKit":1,"id":"k","title":"T","commands":[{"id":"a","name":"A"}]})",
       "Kit must contain at least one slice."},
      {"blank command id", kit(R"([{"id":" ","name":"A"}])"), "Each command requires a non-empty \"id\"."},
      {"empty name before duplicates", kit(R"([{"id":"a","name":"A"},{"id":"a","name":"A"},{"id":"b","name":""}])"),
       "Command \"b\" requires a non-empty \"name\"."},
      {"placeholders in an id are not expanded", kit(R"([{"id":"%1","name":"A"}])", R"([{"id":"%2","commandIds":["%3"]}])"),
       "Slice \"%2\" references unknown command id \"%3\"."},
      {"duplicates in order of second sight",
       kit(R"([{"id":"a","name":"A"},{"id":"a","name":"A"},{"id":"b","name":"B"},{"id":"b","name":"B"},)"
           R"({"id":"a","name":"A"}])"),
       "Duplicate command ids detected: a, b"},
      {"null id in a button slice", kit(kOneCommand, R"([{"id":"s","commandIds":["a",null]}])"),
       "Slice \"s\" has a null commandId. Only toggle edges may be null."},
      {"null edge in a toggle slice", kit(kOneCommand, kToggleOk), ""},
      {"null edge in the same slice as buttons",
       kit(kOneCommand, R"([{"id":"t","commandIds":["a",null],"stateLabels":["On","Off"],"stateValues":["1","0"]}])"),
       "Slice \"t\" has a null commandId. Only toggle edges may be null."},
      {"unknown command, compared exactly", kit(kOneCommand, R"([{"id":"s","commandIds":["a","A "]}])"),
       "Slice \"s\" references unknown command id \"A \"."},
      {"toggle with one state", kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":["a"],)"
                                                 R"("stateLabels":["On"],"stateValues":["1"]}])"),
       "Toggle slice \"t\" needs stateLabels, stateValues, and commandIds of the same length (at least 2)."},
      {"toggle with fewer values", kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":["a","a"],)"
                                                    R"("stateLabels":["On","Off"],"stateValues":["1"]}])"),
       "Toggle slice \"t\" needs stateLabels, stateValues, and commandIds of the same length (at least 2)."},
      {"toggle with more commands", kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":["a","a","a"],)"
                                                     R"("stateLabels":["On","Off"],"stateValues":["1","0"]}])"),
       "Toggle slice \"t\" needs stateLabels, stateValues, and commandIds of the same length (at least 2)."},
      {"expanding toggle without a command",
       kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":[null,null],"stateLabels":["On","Off"],)"
                        R"("stateValues":["1","0"],"expandSingleCommandToGrid":true,"grid":{"rows":2}}])"),
       "Toggle slice \"t\" with expandSingleCommandToGrid needs at least one command."},
      {"expanding toggle with one command",
       kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":["a",null],"stateLabels":["On","Off"],)"
                        R"("stateValues":["1","0"],"expandSingleCommandToGrid":true,"grid":{"rows":2}}])"),
       ""},
      {"expanding slice with two commands",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a","a"],"expandSingleCommandToGrid":true,"grid":{"rows":1}}])"),
       "Slice \"s\" with expandSingleCommandToGrid requires exactly one commandId."},
      {"expanding slice without rows",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"expandSingleCommandToGrid":true}])"),
       "Slice \"s\" with expandSingleCommandToGrid requires grid.rows >= 1."},
      {"expanding slice with rows 0",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"expandSingleCommandToGrid":true,"grid":{"rows":0}}])"),
       "Slice \"s\" with expandSingleCommandToGrid requires grid.rows >= 1."},
      {"expanding slice of exactly 2000 cells",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"expandSingleCommandToGrid":true,"grid":{"rows":40,"columns":50}}])"),
       ""},
      {"expanding slice over 2000 cells",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"expandSingleCommandToGrid":true,"grid":{"rows":41,"columns":50}}])"),
       "Slice \"s\" with expandSingleCommandToGrid allows at most 2000 cells (grid.rows x grid.columns)."},
      {"placeholders in an expanding slice's id are not expanded",
       kit(kOneCommand, R"([{"id":"%1","commandIds":["a"],"expandSingleCommandToGrid":true,"grid":{"rows":41,"columns":50}}])"),
       "Slice \"%1\" with expandSingleCommandToGrid allows at most 2000 cells (grid.rows x grid.columns)."},
      {"expanding slice whose cell count overflows",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"expandSingleCommandToGrid":true,)"
                        R"("grid":{"rows":4294967296,"columns":4294967296}}])"),
       "Slice \"s\" with expandSingleCommandToGrid allows at most 2000 cells (grid.rows x grid.columns)."},
      {"expanding toggle of 2001 rows",
       kit(kOneCommand, R"([{"id":"t","cell":"toggle","commandIds":["a",null],"stateLabels":["On","Off"],)"
                        R"("stateValues":["1","0"],"expandSingleCommandToGrid":true,"grid":{"rows":2001}}])"),
       "Slice \"t\" with expandSingleCommandToGrid allows at most 2000 cells (grid.rows x grid.columns)."},
      {"expand flag given as a string is off",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a","a"],"expandSingleCommandToGrid":"true"}])"), ""},
      {"duplicate slices after every slice check",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"]},{"id":"s","commandIds":["a"]},{"id":"x","commandIds":["b"]}])"),
       "Slice \"x\" references unknown command id \"b\"."},
      {"duplicate slices",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"]},{"id":"t"},{"id":"s"},{"id":"t"},{"id":"s"}])"),
       "Duplicate slice ids detected: s, t"},
      {"blank pack id", kit(kOneCommand, kOneSlice, R"("packs":[{"id":""}])"), "Each pack requires a non-empty \"id\"."},
      {"second pack with the same id, before its ids",
       kit(kOneCommand, kOneSlice, R"("packs":[{"id":"p","commandIds":["a"]},{"id":"p","commandIds":["zz"]}])"),
       "Duplicate pack id \"p\"."},
      {"pack naming an unknown command", kit(kOneCommand, kOneSlice, R"("packs":[{"id":"p","commandIds":["a","zz"]}])"),
       "Pack \"p\" references unknown command id \"zz\"."},
      {"full mode naming an unknown slice",
       kit(kOneCommand, kOneSlice,
           R"("supportedImports":{"modes":{"minimal":{"enabled":true,"sliceIds":["s"]},)"
           R"("full":{"enabled":true,"sliceIds":["s","nope"]},"custom":{"sliceIds":["gone"]}}})"),
       "supportedImports.modes.full references unknown slice id \"nope\"."},
      {"disabled mode is still checked",
       kit(kOneCommand, kOneSlice, R"("supportedImports":{"modes":{"custom":{"sliceIds":["gone"]}}})"),
       "supportedImports.modes.custom references unknown slice id \"gone\"."},
      {"text grid columns is a type error",
       kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"grid":{"columns":"3"}}])"),
       "Kit grid \"columns\" must be a number"},
      {"text telnet port is a type error",
       kit(kOneCommand, kOneSlice, R"("commandDefaults":{"telnet":{"port":"23"}})"),
       "Kit commandDefaults.telnet \"port\" must be a number"},
      // A socket takes 16 bits: 70536 would reach port 5000, -1 port 65535.
      {"telnet port above the range", kit(kOneCommand, kOneSlice, R"("commandDefaults":{"telnet":{"port":70536}})"),
       "Kit commandDefaults.telnet: \"port\" is out of range (got: 70536)"},
      {"udp port below the range", kit(kOneCommand, kOneSlice, R"("commandDefaults":{"udp":{"port":-1}})"),
       "Kit commandDefaults.udp: \"port\" is out of range (got: -1)"},
      {"udp port zero", kit(kOneCommand, kOneSlice, R"("commandDefaults":{"udp":{"port":0}})"),
       "Kit commandDefaults.udp: \"port\" is out of range (got: 0)"},
      {"a full command's port above the range", kit(R"([{"id":"a","name":"A","full":{"port":131071}}])", kOneSlice),
       "Kit command \"a\": \"port\" is out of range (got: 131071)"},
      {"boolean origin is a type error", kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"origin":{"x":true}}])"),
       "Kit origin \"x\" must be a number"},
      {"text version is a type error", R"({"breloLayoutKit":"1"})", "Kit \"breloLayoutKit\" must be a number"},
      {"array instead of object", "[1,2]", "Kit file must be a JSON object."},
      {"blank text", "  ", "Kit file must be a JSON object."},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(firstMessage(c.text), c.message) << c.name;
  }
}

TEST(LayoutKitValidation, BrokenTextAndNestedReadersNeverRaise) {
  // Not JSON: the decoder's own message.
  EXPECT_EQ(firstMessage("{\"breloLayoutKit\":1,").rfind("Failed to decode JSON", 0), 0u);
  // An index mapping without its required keys fails the whole read with the record reader's message.
  const std::string badMapping = kit(kOneCommand, R"([{"id":"s","commandIds":["a"],"indexMappings":[{"indexName":"i"}]}])");
  LayoutKitReadResult r = readLayoutKitText(badMapping);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_NO_THROW(readLayoutKitJson(J("{\"breloLayoutKit\":[1]}")));
}

TEST(LayoutKitValidation, HugeAndDeepInputsAreRefusedBeforeReading) {
  const std::string valid = kit();
  EXPECT_EQ(firstMessage(valid), "");
  LayoutKitReadResult tooLarge = readLayoutKitText(valid, true, static_cast<qsizetype>(valid.size()) - 1);
  EXPECT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.error, QStringLiteral("Kit file is larger than %1 bytes.").arg(valid.size() - 1));
  EXPECT_TRUE(readLayoutKitText(valid, true, static_cast<qsizetype>(valid.size())).ok());

  // Nesting the text decoder takes but the record readers do not.
  std::string deep = kit(kOneCommand, kOneSlice, R"("notes":)" + std::string(300, '[') + std::string(300, ']'));
  EXPECT_EQ(firstMessage(deep), "Kit file nests deeper than 256 levels.");
  // Nesting beyond what the decoder takes.
  std::string deeper = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(firstMessage(deeper).rfind("Failed to decode JSON", 0), 0u);
}

TEST(LayoutKitReader, FolderNameTagsAndTitle) {
  struct Case {
    const char* folder;
    const char* expected;
  } cases[] = {
      {R"("folder":{"name":"   "})", "Imported kit"},
      {R"("folder":{"name":"  Projector  "})", "Projector"},
      {R"("folder":"Projector")", "Imported kit"},
      {R"("folder":{})", "Imported kit"},
      {R"("folder":{"name":7})", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readKit(kit(kOneCommand, kOneSlice, c.folder))->folderName.toStdString(), c.expected) << c.folder;
  }
  auto def = readKit(kit(kOneCommand, kOneSlice, R"("tags":["x",null,3,true],"description":" d ")"));
  EXPECT_EQ(def->tags, (QStringList{"x", "null", "3", "true"}));
  EXPECT_EQ(def->description, std::optional<QString>(QStringLiteral(" d ")));
  EXPECT_EQ(def->formatVersion, 1);
  EXPECT_TRUE(readKit(kit(kOneCommand, kOneSlice, R"("tags":"x")"))->tags.isEmpty());
}

TEST(LayoutKitReader, CommandFields) {
  auto def = readKit(kit(R"([{"id":"a","name":"A"},)"
                         R"({"id":"b","name":"B","method":"GET"},{"id":"c","name":"C","method":"Post"},)"
                         R"({"id":"d","name":"D","method":"fetch"},{"id":"e","name":"E","method":"DELETE"},)"
                         R"({"id":"f","name":"F","full":{"port":1},"layoutCommand":{"port":2}},)"
                         R"({"id":"g","name":"G","full":null,"layoutCommand":{"port":2}},)"
                         R"({"id":"h","name":"H","full":"x","layoutCommand":{"port":2}},)"
                         R"({"id":4,"name":"I","kind":" UDP_HEX ","hex":" 01 02 "}, 7, "x"])"));
  const auto& cmds = def->commands;
  ASSERT_EQ(cmds.size(), 9);
  EXPECT_FALSE(cmds[0].kind.has_value());
  EXPECT_FALSE(cmds[0].method.has_value());
  EXPECT_EQ(cmds[1].method, HttpMethod::get);
  EXPECT_EQ(cmds[2].method, HttpMethod::post);
  EXPECT_EQ(cmds[3].method, HttpMethod::get);
  EXPECT_EQ(cmds[4].method, HttpMethod::delete_);
  ASSERT_TRUE(cmds[5].full);
  EXPECT_EQ((*cmds[5].full)["port"], 1);
  ASSERT_TRUE(cmds[6].full);
  EXPECT_EQ((*cmds[6].full)["port"], 2);
  EXPECT_FALSE(cmds[7].full);
  EXPECT_EQ(cmds[8].id, QStringLiteral("4"));
  EXPECT_EQ(cmds[8].kind, std::optional<QString>(QStringLiteral(" UDP_HEX ")));  // normalised at expansion
  EXPECT_EQ(cmds[8].hex, std::optional<QString>(QStringLiteral(" 01 02 ")));
}

TEST(LayoutKitReader, CellTypeParsing) {
  const std::pair<const char*, LayoutKitCellType> cases[] = {
      {" toggle ", LayoutKitCellType::toggle},     {"Toggle", LayoutKitCellType::button},
      {"dropdown", LayoutKitCellType::dropdown},   {"dropdownWithLabel", LayoutKitCellType::dropdownWithLabel},
      {"dropdownwithlabel", LayoutKitCellType::button}, {"", LayoutKitCellType::button},
  };
  for (const auto& [text, cell] : cases) EXPECT_EQ(parseLayoutKitCellType(QString::fromUtf8(text)), cell) << text;
  EXPECT_EQ(layoutKitCellTypeText(LayoutKitCellType::toggle), QStringLiteral("LayoutKitCellType.toggle"));
  EXPECT_EQ(layoutKitImportModeText(LayoutKitImportMode::custom), QStringLiteral("LayoutKitImportMode.custom"));
}

TEST(LayoutKitReader, SliceFieldsAndGridDefaults) {
  auto def = readKit(kit(kOneCommand,
                         R"([{"id":"s","commandIds":["a",null,5],"cell":" dropdown ","grid":"wide",)"
                         R"("dropdownOptions":["1",2],"labelIndexStartAtOne":"true","skipStyle":true,)"
                         R"("groupCustomValueMappings":[1],"indexMappings":[{"placeholderName":"i","indexName":"n",)"
                         R"("indexValue":2},3]},)"
                         R"({"id":"g","grid":{"columns":2.9,"rows":-1.5,"width":80.5,"hGap":0},"origin":{"y":12}}])"));
  const LayoutKitSlice& s = def->slices[0];
  ASSERT_EQ(s.commandIds.size(), 3);
  EXPECT_FALSE(s.commandIds[1].has_value());
  EXPECT_EQ(s.commandIds[2], std::optional<QString>(QStringLiteral("5")));
  EXPECT_EQ(s.cell, LayoutKitCellType::dropdown);
  EXPECT_EQ(s.grid.columns, 1);
  EXPECT_FALSE(s.grid.rows.has_value());
  EXPECT_EQ(s.grid.width, 100);
  EXPECT_EQ(s.grid.height, 50);
  EXPECT_EQ(s.grid.vGap, 10);
  EXPECT_FALSE(s.origin.has_value());
  EXPECT_EQ(s.dropdownOptions, std::optional<QStringList>(QStringList{"1", "2"}));
  EXPECT_FALSE(s.dropdownDisplayLabels.has_value());
  EXPECT_FALSE(s.labelIndexStartAtOne);
  EXPECT_TRUE(s.skipStyle);
  ASSERT_TRUE(s.groupCustomValueMappings);
  EXPECT_TRUE(s.groupCustomValueMappings->is_object());
  ASSERT_EQ(s.indexMappings.size(), 1);
  EXPECT_EQ(s.indexMappings[0]->indexValue, 2);

  const LayoutKitSlice& g = def->slices[1];
  EXPECT_EQ(g.grid.columns, 2);
  EXPECT_EQ(g.grid.rows, std::optional<qint64>(-1));
  EXPECT_EQ(g.grid.width, 80.5);
  EXPECT_EQ(g.grid.hGap, 0);
  ASSERT_TRUE(g.origin.has_value());
  EXPECT_EQ(g.origin->x, 0);
  EXPECT_EQ(g.origin->y, 12);
}

TEST(LayoutKitReader, SupportedImportsAndModes) {
  auto absent = readKit(kit());
  EXPECT_TRUE(absent->supportedImports.minimal.enabled);
  EXPECT_FALSE(absent->supportedImports.full.enabled);
  EXPECT_FALSE(absent->supportedImports.custom.enabled);

  auto empty = readKit(kit(kOneCommand, kOneSlice, R"("supportedImports":{})"));
  EXPECT_FALSE(empty->supportedImports.minimal.enabled);
  EXPECT_FALSE(empty->supportedImports.full.enabled);
  EXPECT_EQ(empty->supportedImports.defaultMode, LayoutKitImportMode::minimal);

  auto given = readKit(kit(kOneCommand, kOneSlice,
                           R"("supportedImports":{"default":"custom","notes":"n","modes":{"minimal":{"enabled":"true"},)"
                           R"("full":{"enabled":true,"sliceIds":"s","allowGridOverrides":true},)"
                           R"("custom":{"enabled":true,"sliceIds":["s"]}}})"));
  const LayoutKitSupportedImports& si = given->supportedImports;
  EXPECT_EQ(si.defaultMode, LayoutKitImportMode::custom);
  EXPECT_FALSE(si.minimal.enabled);
  EXPECT_TRUE(si.full.enabled);
  EXPECT_FALSE(si.full.sliceIds.has_value());
  EXPECT_TRUE(si.full.allowGridOverrides);
  EXPECT_EQ(si.custom.sliceIds, std::optional<QStringList>(QStringList{"s"}));
  EXPECT_EQ(si.notes, std::optional<QString>(QStringLiteral("n")));

  EXPECT_EQ(readKit(kit(kOneCommand, kOneSlice, R"("supportedImports":{"default":"Full"})"))->supportedImports.defaultMode,
            LayoutKitImportMode::minimal);
}

TEST(LayoutKitReader, CommandAndInsertionDefaults) {
  auto def = readKit(kit(kOneCommand, kOneSlice,
                         R"("commandDefaults":{"telnet":{"target":" host ","port":2323.7,"appendCrlf":true,)"
                         R"("connectionStrategy":" One-Shot ","readyPattern":"r","expectedIndicator":"> ","preset":"telnetCli"},)"
                         R"("udp":{"port":9000,"appendCrlf":"true","udpFrame":" MVTP "}},)"
                         R"("insertionDefaults":{"defaultCell":"toggle","perCommand":{}})"));
  const LayoutKitCommandDefaults& d = def->commandDefaults;
  EXPECT_EQ(d.telnetTarget, std::optional<QString>(QStringLiteral(" host ")));
  EXPECT_EQ(d.telnetPort, std::optional<qint64>(2323));
  EXPECT_TRUE(d.telnetAppendCrlf);
  EXPECT_EQ(d.telnetConnectionStrategy, ConnectionStrategy::telnetOneshot);
  EXPECT_EQ(d.telnetReadyPattern, std::optional<QString>(QStringLiteral("> ")));
  EXPECT_EQ(d.telnetPreset, std::optional<QString>(QStringLiteral("telnetCli")));
  EXPECT_EQ(d.udpPort, std::optional<qint64>(9000));
  EXPECT_FALSE(d.udpAppendCrlf);
  EXPECT_EQ(d.udpFrame, std::optional<QString>(QStringLiteral("mvtp")));
  EXPECT_EQ(def->insertionDefaults.defaultCell, LayoutKitCellType::toggle);

  const std::pair<const char*, std::optional<ConnectionStrategy>> strategies[] = {
      {"persistent", ConnectionStrategy::telnetPersistent}, {"TelnetPersistent", ConnectionStrategy::telnetPersistent},
      {"one_shot", ConnectionStrategy::telnetOneshot},      {"tcpOneshot", std::nullopt},
  };
  for (const auto& [text, expected] : strategies) {
    auto k = readKit(kit(kOneCommand, kOneSlice,
                         std::string(R"("commandDefaults":{"telnet":{"connectionStrategy":")") + text + "\"}}"));
    EXPECT_EQ(k->commandDefaults.telnetConnectionStrategy, expected) << text;
  }
  auto none = readKit(kit(kOneCommand, kOneSlice, R"("commandDefaults":{"telnet":"x","udp":{"frame":"none"}},"insertionDefaults":3)"));
  EXPECT_FALSE(none->commandDefaults.telnetPort.has_value());
  EXPECT_FALSE(none->commandDefaults.udpFrame.has_value());
  EXPECT_FALSE(none->insertionDefaults.defaultCell.has_value());
}

TEST(LayoutKitReader, PacksAndIndexEntries) {
  auto def = readKit(kit(kOneCommand, kOneSlice,
                         R"("packs":[{"id":"p","commandIds":["a"],"defaultIn":["FULL","minimal"]},{"id":"q","title":"Q"}])"));
  ASSERT_EQ(def->packs.size(), 2);
  EXPECT_EQ(def->packs[0].title, QStringLiteral("p"));
  EXPECT_EQ(def->packs[0].defaultIn, (QStringList{"full", "minimal"}));
  EXPECT_EQ(def->packs[1].title, QStringLiteral("Q"));

  LayoutKitIndexEntry e = LayoutKitIndexEntry::fromJson(
      J(R"({"id":"k","title":"T","asset":"a.json","tags":["x"],"kitVersion":2.5,"commandCount":4,"vendor":null})"));
  EXPECT_EQ(e.asset, QStringLiteral("a.json"));
  EXPECT_EQ(e.kitVersion, std::optional<qint64>(2));
  EXPECT_EQ(e.commandCount, std::optional<qint64>(4));
  EXPECT_FALSE(e.vendor.has_value());
  EXPECT_FALSE(e.sliceCount.has_value());
  EXPECT_THROW(LayoutKitIndexEntry::fromJson(J(R"({"id":"k","sliceCount":"3"})")), LayoutFormatError);
}

TEST(LayoutKitIdRules, MessagesInRuleOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Local kit id is required."},
      {" kit", "Invalid local kit id (whitespace): \" kit\""},
      {"kit\t", "Invalid local kit id (whitespace): \"kit\t\""},
      {".hidden", "Invalid local kit id: .hidden"},
      {"..", "Invalid local kit id: .."},
      {"a/b", "Invalid local kit id: a/b"},
      {"..\\up", "Invalid local kit id: ..\\up"},
      {"a:b", "Invalid local kit id: a:b"},
      {"a*b", "Invalid local kit id: a*b"},
      {"a\x01" "b", "Invalid local kit id: a\x01" "b"},
      {"con", "Invalid local kit id (reserved name): con"},
      {"com9.x", "Invalid local kit id (reserved name): com9.x"},
      {"LPT1", "Invalid local kit id (reserved name): LPT1"},
      {"com10", ""},
      {"console", ""},
      {"my_kit.v2", ""},
  };
  for (const auto& [id, message] : cases) {
    std::optional<QString> problem = layoutKitIdProblem(QString::fromUtf8(id));
    EXPECT_EQ(problem.value_or(QString()).toStdString(), message) << id;
  }
  EXPECT_THROW(validateLayoutKitId(QStringLiteral("../x")), LayoutKitIdError);
  EXPECT_NO_THROW(validateLayoutKitId(QStringLiteral("kit")));
}

}  // namespace
}  // namespace layout_kit_format_test
}  // namespace brelo::kx7
