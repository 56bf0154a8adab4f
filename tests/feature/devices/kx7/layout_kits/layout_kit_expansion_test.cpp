#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_expansion_test {

namespace {

using kittest::kit;
using kittest::kOneSlice;
using kittest::readKit;

// What every expansion writes before the kind's own fields.
const char* kExpandedBase =
    R"({"id":"new1","name":"N","type":"custom","protocol":"tcp","target":null,"port":null,"payload":"",)"
    R"("payloadString":null,"payloadFormat":"string","parameters":null,"httpMethod":null,"httpHeaders":null,)"
    R"("httpCookies":null,"httpAdvancedRequest":null,"connectionStrategy":null,"reauthCommandId":null,)"
    R"("reauthTriggerPattern":null,"telnetReadyPattern":null,"followRedirects":true,"maxRedirects":5,)"
    R"("responseType":"json","requestTimeout":5000,"folderId":null})";

// Key order aside: the command writer decides where optional keys go.
nlohmann::json unordered(const Json& v) { return nlohmann::json::parse(jsonEncodeUtf8(v)); }

nlohmann::json expectedCommand(const char* fields) {
  nlohmann::json out = nlohmann::json::parse(kExpandedBase);
  const nlohmann::json changes = nlohmann::json::parse(fields);
  for (const auto& [key, value] : changes.items()) out[key] = value;
  return out;
}

// Hex payloads carry the text the command reader gives them, as a stored
// layout would.
struct ExpandCase {
  const char* name;
  std::string command;   // one element of "commands", named "N"
  std::string defaults;  // members of "commandDefaults", may be empty
  const char* address;
  const char* fields;    // what differs from kExpandedBase
};

LayoutCommandPtr expandOne(const std::string& command, const std::string& defaults, const char* address) {
  std::string members = defaults.empty() ? std::string() : R"("commandDefaults":{)" + defaults + "}";
  auto def = readKit(kit("[" + command + "]", kOneSlice, members));
  return def->commands.front().expand(def->commandDefaults, QStringLiteral("new1"), QString::fromUtf8(address));
}

TEST(LayoutKitExpansion, GoldenCommandsByKind) {
  const ExpandCase cases[] = {
      {"no kind, hex trimmed", R"({"id":"a","name":"N","hex":" 01 0A "})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"01 0A","payloadString":"\u0001\n","payloadFormat":"hex",)"
       R"("connectionStrategy":"tcpPersistent"})"},
      {"hex that is not hex keeps no text", R"({"id":"a","name":"N","hex":"ZZ"})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"ZZ","payloadFormat":"hex","connectionStrategy":"tcpPersistent"})"},
      {"unknown kind is tcp_hex", R"({"id":"a","name":"N","kind":"serial","hex":"FF"})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"FF","payloadString":"\u00ff","payloadFormat":"hex",)"
       R"("connectionStrategy":"tcpPersistent"})"},
      {"udp_hex with blanks and upper case", R"({"id":"a","name":"N","kind":" UDP_HEX ","hex":" 01 02 "})",
       R"("udp":{"port":9000,"frame":"MvTp","appendCrlf":true})", "10.0.0.5",
       R"({"protocol":"udp","target":"10.0.0.5","port":9000,"payload":"01 02","payloadString":"\u0001\u0002",)"
       R"("payloadFormat":"hex","udpFrame":"mvtp"})"},
      {"rs232_hex without hex", R"({"id":"a","name":"N","kind":"rs232_hex"})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"","payloadFormat":"hex","connectionStrategy":"tcpOneshot"})"},
      {"telnet_line without defaults", R"({"id":"a","name":"N","kind":"telnet_line","line":"PWR ON"})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"50 57 52 20 4F 4E","payloadString":"PWR ON",)"
       R"("connectionStrategy":"telnetPersistent","appendCrlf":false})"},
      {"telnet_line one-shot under the telnetCli preset", R"({"id":"a","name":"N","kind":"telnet_line"})",
       R"("telnet":{"connectionStrategy":"oneshot","preset":"telnetCli","appendCrlf":true,"expectedIndicator":"> "})",
       "10.0.0.5",
       R"({"target":"10.0.0.5","port":23,"payload":"","payloadString":"","connectionStrategy":"telnetPersistent",)"
       R"("appendCrlf":true,"telnetReadyPattern":"> ","tcpPreset":"telnetCli"})"},
      {"telnet_line one-shot keeps its port", R"({"id":"a","name":"N","kind":"telnet_line","line":"x"})",
       R"("telnet":{"connectionStrategy":"one-shot","port":2323,"target":" host "})", "10.0.0.5",
       R"({"target":" host ","port":2323,"payload":"78","payloadString":"x","connectionStrategy":"telnetOneshot",)"
       R"("appendCrlf":false})"},
      {"telnet target of blanks", R"({"id":"a","name":"N","kind":"telnet_line","line":"x"})",
       R"("telnet":{"target":"   ","preset":"rawTcpLine"})", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"78","payloadString":"x","connectionStrategy":"telnetPersistent",)"
       R"("appendCrlf":false})"},
      {"http_get of /status", R"({"id":"a","name":"N","kind":"http_get","path":"/status"})", "", "10.0.0.5",
       R"({"protocol":"http","target":"10.0.0.5","payload":"73 74 61 74 75 73","payloadString":"status",)"
       R"("httpMethod":"get","connectionStrategy":"httpManaged"})"},
      {"http_get of /", R"({"id":"a","name":"N","kind":"http_get","path":" / "})", "", "10.0.0.5",
       R"({"protocol":"http","target":"10.0.0.5","payload":"","payloadString":"","httpMethod":"get",)"
       R"("connectionStrategy":"httpManaged"})"},
      {"http_get without path", R"({"id":"a","name":"N","kind":"http_get"})", "", "10.0.0.5",
       R"({"protocol":"http","target":"10.0.0.5","payload":"","payloadString":"","httpMethod":"get",)"
       R"("connectionStrategy":"httpManaged"})"},
      {"http_post_json joins address and path", R"({"id":"a","name":"N","kind":"http_post_json","path":"api/set","body":"{}"})",
       "", "192.168.1.20",
       R"({"protocol":"http","target":"http://192.168.1.20/api/set","payload":"7B 7D","payloadString":"{}",)"
       R"("httpMethod":"post","connectionStrategy":"httpManaged"})"},
      {"http_post_json without address", R"({"id":"a","name":"N","kind":"http_post_json","path":"api/set"})", "", "",
       R"({"protocol":"http","target":"","payload":"","payloadString":"","httpMethod":"post",)"
       R"("connectionStrategy":"httpManaged"})"},
      {"udp_line with its defaults", R"({"id":"a","name":"N","kind":"udp_line","line":"go"})",
       R"("udp":{"port":5000,"appendCrlf":true,"frame":"none"},"telnet":{"port":23})", "10.0.0.5",
       R"({"protocol":"udp","target":"10.0.0.5","port":5000,"payload":"67 6F","payloadString":"go","appendCrlf":true})"},
      {"method on a tcp command", R"({"id":"a","name":"N","hex":"01","method":"PUT"})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"01","payloadString":"\u0001","payloadFormat":"hex",)"
       R"("connectionStrategy":"tcpPersistent","httpMethod":"put"})"},
      {"escapes in a line as the stored command reads them", R"({"id":"a","name":"N","kind":"udp_line","line":"A\\r"})",
       // The text is sent as stored, so its hex form is those bytes too.
       "", "10.0.0.5", R"({"protocol":"udp","target":"10.0.0.5","payload":"41 5C 72","payloadString":"A\\r","appendCrlf":false})"},
      {"full overlay, blank target and own id",
       R"({"id":"a","name":"N","hex":"01","full":{"id":"x","name":"y","target":"","protocol":"udp","port":7}})", "",
       "10.0.0.5",
       // The command reader fills in the text of a hex payload.
       R"({"protocol":"udp","target":"10.0.0.5","port":7,"payload":"01","payloadString":"\u0001","payloadFormat":"hex",)"
       R"("connectionStrategy":"tcpPersistent"})"},
      {"full overlay keeps its target", R"({"id":"a","name":"N","layoutCommand":{"target":"10.0.0.9","payloadString":"s"}})",
       "", "10.0.0.5",
       R"({"target":"10.0.0.9","payload":"","payloadString":"s","payloadFormat":"hex","connectionStrategy":"tcpPersistent"})"},
      {"empty full object is no overlay", R"({"id":"a","name":"N","kind":"rs232_hex","full":{}})", "", "10.0.0.5",
       R"({"target":"10.0.0.5","payload":"","payloadFormat":"hex","connectionStrategy":"tcpOneshot"})"},
  };
  for (const ExpandCase& c : cases) {
    LayoutCommandPtr cmd = expandOne(c.command, c.defaults, c.address);
    ASSERT_TRUE(cmd) << c.name;
    EXPECT_EQ(unordered(cmd->toJson()), expectedCommand(c.fields)) << c.name;
    EXPECT_FALSE(cmd->layoutKitId || cmd->layoutKitTemplateId || cmd->layoutKitFingerprint || cmd->folderId) << c.name;
  }
}

TEST(LayoutKitExpansion, OverlayTheCommandReaderRejectsFailsTheExpansion) {
  EXPECT_THROW(expandOne(R"({"id":"a","name":"N","full":{"port":"x"}})", "", "10.0.0.5"), LayoutFormatError);
  EXPECT_THROW(expandOne(R"({"id":"a","name":"N","full":{"protocol":3}})", "", "10.0.0.5"), LayoutFormatError);
}

// Three slices s1, s2, s3 over commands a, b, c, d.
std::string modeKit(const std::string& supported, const std::string& packs = {}) {
  std::string members = R"("supportedImports":)" + supported;
  if (!packs.empty()) members += R"(,"packs":)" + packs;
  return kit(R"([{"id":"a","name":"A"},{"id":"b","name":"B"},{"id":"c","name":"C"},{"id":"d","name":"D"}])",
             R"([{"id":"s1","commandIds":["a","b"]},{"id":"s2","cell":"toggle","commandIds":["c",null,"a"],)"
             R"("stateLabels":["1","2","3"],"stateValues":["1","2","3"]},{"id":"s3","commandIds":["d"]}])",
             members);
}

QStringList sliceIds(const QList<LayoutKitSlice>& slices) {
  QStringList out;
  for (const LayoutKitSlice& s : slices) out.push_back(s.id);
  return out;
}

TEST(LayoutKitModes, SlicesAndSeedIds) {
  auto def = readKit(modeKit(R"({"modes":{"minimal":{"enabled":true,"sliceIds":["s3","s1","s3"]},)"
                             R"("full":{"enabled":true,"sliceIds":[]},"custom":{"sliceIds":["s2"]}}})"));
  EXPECT_EQ(sliceIds(def->slicesForMode(LayoutKitImportMode::minimal)), (QStringList{"s3", "s1"}));
  EXPECT_EQ(sliceIds(def->slicesForMode(LayoutKitImportMode::full)), (QStringList{"s1", "s2", "s3"}));
  EXPECT_EQ(def->seedTemplateIdsForMode(LayoutKitImportMode::minimal), (QStringList{"d", "a", "b"}));
  EXPECT_EQ(def->seedTemplateIdsForMode(LayoutKitImportMode::custom), (QStringList{"c", "a"}));

  // Packs decide when one names the mode and lists ids; otherwise the slices do.
  auto packed = readKit(modeKit(R"({"modes":{"minimal":{"sliceIds":["s3"]}}})",
                                R"([{"id":"p","commandIds":["c","a","c"],"defaultIn":["Full"]},)"
                                R"({"id":"q","commandIds":["b","a"],"defaultIn":["full"]},{"id":"r","defaultIn":["custom"]}])"));
  EXPECT_EQ(packed->seedTemplateIdsForMode(LayoutKitImportMode::full), (QStringList{"c", "a", "b"}));
  EXPECT_EQ(packed->seedTemplateIdsForMode(LayoutKitImportMode::minimal), (QStringList{"d"}));
  EXPECT_EQ(packed->seedTemplateIdsForMode(LayoutKitImportMode::custom), (QStringList{"a", "b", "c", "d"}));
}

TEST(LayoutKitModes, UnknownSliceOfAnUncheckedKit) {
  auto def = readKit(modeKit(R"({"modes":{"custom":{"sliceIds":["s1","nope"]}}})"));
  try {
    def->slicesForMode(LayoutKitImportMode::custom);
    ADD_FAILURE() << "no failure";
  } catch (const LayoutKitValidationException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("unknown slice id \"nope\" in custom import list"));
  }
}

TEST(LayoutKitTemplateIds, ConflictsAndRenaming) {
  auto def = readKit(kit(R"([{"id":"a","name":"1"},{"id":"a","name":"2"},{"id":"b","name":"3"},{"id":"a","name":"4"},)"
                         R"({"id":"b","name":"5"}])",
                         R"([{"id":"s","commandIds":["a","b","a","zz",null]},{"id":"t","commandIds":["a","a","a","a"]}])",
                         R"("packs":[{"id":"p","commandIds":["a","b"]}])"));
  const auto conflicts = def->detectTemplateCommandIdConflicts();
  ASSERT_EQ(conflicts.size(), 2);
  EXPECT_EQ(conflicts[0].templateId, QStringLiteral("a"));
  EXPECT_EQ(conflicts[1].templateId, QStringLiteral("b"));

  auto renamed = def->autoRenameTemplateCommandIds();
  QStringList ids;
  for (const LayoutKitCommand& c : renamed->commands) ids.push_back(c.id + QLatin1Char('=') + c.name);
  EXPECT_EQ(ids, (QStringList{"a=1", "a__dup2=2", "b=3", "a__dup3=4", "b__dup2=5"}));
  const QList<std::optional<QString>> s = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a__dup2"),
                                           QStringLiteral("zz"), std::nullopt};
  EXPECT_EQ(renamed->slices[0].commandIds, s);
  const QList<std::optional<QString>> t = {QStringLiteral("a"), QStringLiteral("a__dup2"), QStringLiteral("a__dup3"),
                                           QStringLiteral("a")};
  EXPECT_EQ(renamed->slices[1].commandIds, t);
  EXPECT_EQ(renamed->packs[0].commandIds, (QStringList{"a", "b"}));
  EXPECT_TRUE(renamed->detectTemplateCommandIdConflicts().isEmpty());
  // The source definition is left as it was.
  EXPECT_EQ(def->commands[1].id, QStringLiteral("a"));
  EXPECT_EQ(renamed->title, def->title);

  // A renamed id can meet an id the kit already had; the check reports it.
  auto clash = readKit(kit(R"([{"id":"a","name":"1"},{"id":"a","name":"2"},{"id":"a__dup2","name":"3"}])",
                           R"([{"id":"s","commandIds":["a"]}])"));
  EXPECT_THROW(clash->autoRenameTemplateCommandIds()->validateOrThrow(), LayoutKitValidationException);
}

TEST(LayoutKitBuckets, PacksElseSlices) {
  auto bySlices = readKit(kit(R"([{"id":"a","name":"A"}])",
                              R"([{"id":"power_on_off","cell":"toggle","commandIds":["a",null]},{"id":"x"}])"));
  const auto buckets = bySlices->selectionBuckets();
  ASSERT_EQ(buckets.size(), 2);
  EXPECT_EQ(buckets[0].id, QStringLiteral("power_on_off"));
  EXPECT_EQ(buckets[0].title, QStringLiteral("power on off"));
  EXPECT_FALSE(buckets[0].description.has_value());
  EXPECT_EQ(buckets[0].commandIds, (QStringList{"a"}));
  EXPECT_TRUE(buckets[1].commandIds.isEmpty());

  auto byPacks = readKit(kit(R"([{"id":"a","name":"A"}])", kOneSlice,
                             R"("packs":[{"id":"p_1","description":"d","commandIds":["a"]}])"));
  const auto packs = byPacks->selectionBuckets();
  ASSERT_EQ(packs.size(), 1);
  EXPECT_EQ(packs[0].title, QStringLiteral("p_1"));
  EXPECT_EQ(packs[0].description, std::optional<QString>(QStringLiteral("d")));
}

}  // namespace
}  // namespace layout_kit_expansion_test
}  // namespace brelo::kx7
