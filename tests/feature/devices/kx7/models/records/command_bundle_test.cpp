#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace command_bundle_test {

namespace {

using test::J;
using test::compact;

std::string bundleCmd(const char* id, const char* folder = nullptr) {
  std::string s = std::string(R"({"id":")") + id + R"(","name":")" + id + R"(","type":"custom","protocol":"udp")";
  if (folder) s += std::string(R"(,"folderId":")") + folder + "\"";
  return s + "}";
}

// Folder f holds f1, f2; folder g holds g1; loose has no folder.
std::unique_ptr<LayoutModel> bundleLayout(const char* order) {
  const std::string text = R"({"commands":[)" + bundleCmd("f1", "f") + "," + bundleCmd("g1", "g") + "," +
                           bundleCmd("f2", "f") + "," + bundleCmd("loose") +
                           R"(],"commandFolders":[{"id":"f","name":"F"},{"id":"g","name":"G"}],"commandOrder":)" +
                           order + "}";
  return LayoutModel::fromJson(J(text.c_str()));
}

QStringList bundleIds(const QList<LayoutCommandPtr>& list) {
  QStringList out;
  for (const auto& c : list) out << c->id;
  return out;
}

QStringList bundleLayoutIds(const LayoutModel& m) { return bundleIds(*m.commands); }

QString bundleError(const std::function<void()>& f) {
  try {
    f();
  } catch (const LayoutFormatError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QStringLiteral("other: ") + QString::fromUtf8(e.what());
  }
  return QString();
}

TEST(CommandEnvelope, PasteAcceptsBareCommandsAndVersionOne) {
  EXPECT_EQ(parseCommandPasteJson(QString::fromStdString(bundleCmd("a")))->id, QStringLiteral("a"));
  EXPECT_EQ(parseCommandPasteJson(QStringLiteral(R"({"breloCommand":null,"id":"b","name":"n","type":"custom","protocol":"tcp"})"))->id,
            QStringLiteral("b"));
  const QString env = encodeCommandEnvelope(*LayoutCommand::fromJson(J(bundleCmd("c").c_str())));
  EXPECT_TRUE(env.startsWith(QStringLiteral("{\n  \"breloCommand\": 1,\n  \"command\": {\n    \"id\": \"c\",")));
  EXPECT_EQ(parseCommandPasteJson(env)->id, QStringLiteral("c"));
  const std::string real = R"({"breloCommand":1.0,"command":)" + bundleCmd("d") + "}";
  EXPECT_EQ(parseCommandPasteJson(QString::fromStdString(real))->id, QStringLiteral("d"));
}

TEST(CommandEnvelope, Refusals) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"breloCommand":2,"command":{}})", "Unsupported breloCommand version: 2 (expected 1)"},
      {R"({"breloCommand":"1","command":{}})", "Unsupported breloCommand version: 1 (expected 1)"},
      {R"({"breloCommand":true})", "Unsupported breloCommand version: true (expected 1)"},
      {R"({"breloCommand":1,"command":[]})", "Missing or invalid \"command\" object"},
      {R"([1])", "JSON root must be an object"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(bundleError([&] { parseCommandPasteJson(QString::fromLatin1(text)); }), QString::fromLatin1(message));
  }
  EXPECT_THROW(decodeCommandEnvelope(J(R"({"breloCommand":1,"command":{"id":"x"}})")), LayoutFormatError);
  EXPECT_THROW(parseCommandPasteJson(QStringLiteral("{nope")), JsonError);
}

TEST(CommandFolderBundle, OrderingListsEachCommandOnce) {
  const auto layout = bundleLayout(R"(["c:f2","c:g1","c:f2","f:f","c:missing"])");
  EXPECT_EQ(bundleIds(orderedCommandsInFolder(*layout, QStringLiteral("f"))), (QStringList{"f2", "f1"}));
  EXPECT_EQ(commandOrderKeysForFolder(*layout, QStringLiteral("f")), (QStringList{"c:f2", "c:f2"}));

  // The exported bundle imports again, even though the order named f2 twice.
  const auto folder = layout->commandFolders->first();
  const QString bundle = encodeFolderBundle(*layout, *folder);
  EXPECT_EQ(bundleError([&] { applyFolderBundleImportFromJsonString(*layout, *folder, bundle); }), QString());
  EXPECT_EQ(bundleLayoutIds(*layout), (QStringList{"g1", "loose", "f2", "f1"}));
  EXPECT_EQ(*layout->commandOrder, (QStringList{"c:g1", "f:f", "c:f2", "c:f2", "c:f1", "c:missing"}));
}

TEST(CommandFolderBundle, ExportWithoutOrderEntries) {
  const auto layout = bundleLayout("[]");
  const auto folder = layout->commandFolders->first();
  const QString text = encodeFolderBundle(*layout, *folder);
  const Json bundle = jsonDecode(text);
  EXPECT_EQ(compact(bundle["commandOrder"]), "[]");
  EXPECT_EQ(compact(bundle["folder"]), R"({"id":"f","name":"F"})");
  EXPECT_EQ(bundle["layoutVersion"], "1.0.0");
  EXPECT_TRUE(text.contains(QStringLiteral("\"commandOrder\": []")));
  applyFolderBundleImport(*layout, *folder, bundle);
  EXPECT_EQ(*layout->commandOrder, (QStringList{"f:f", "c:f1", "c:f2"}));
}

TEST(CommandFolderBundle, ImportReplacesTheFolder) {
  auto layout = bundleLayout(R"(["f:g","c:g1","f:f","c:f1","c:f2","c:loose"])");
  const auto folder = layout->commandFolders->first();
  const std::string bundle = R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("f2", "elsewhere") + "," +
                             bundleCmd("n1") + "," + bundleCmd("n2") + R"(],"commandOrder":["c:n1"]})";
  applyFolderBundleImport(*layout, *folder, J(bundle.c_str()));
  EXPECT_EQ(bundleLayoutIds(*layout), (QStringList{"g1", "loose", "f2", "n1", "n2"}));
  for (const auto& c : *layout->commands) {
    if (c->id.startsWith(QLatin1Char('n')) || c->id == QLatin1String("f2")) {
      EXPECT_EQ(c->folderId.value(), "f");
    }
  }
  EXPECT_EQ(*layout->commandOrder, (QStringList{"f:g", "c:g1", "f:f", "c:n1", "c:f2", "c:n2", "c:loose"}));

  // An empty list clears the folder; a missing folder entry is appended.
  layout->commandOrder->removeAll(QStringLiteral("f:f"));
  applyFolderBundleImport(*layout, *folder, J(R"({"breloCommandFolderBundle":1.0,"commands":[]})"));
  EXPECT_EQ(bundleLayoutIds(*layout), (QStringList{"g1", "loose"}));
  EXPECT_EQ(*layout->commandOrder, (QStringList{"f:g", "c:g1", "c:loose", "f:f"}));
}

TEST(CommandFolderBundle, RefusalsLeaveTheLayoutUnchanged) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"commands":[]})", "Unsupported breloCommandFolderBundle version: null (expected 1)"},
      {R"({"breloCommandFolderBundle":"1","commands":[]})",
       "Unsupported breloCommandFolderBundle version: 1 (expected 1)"},
      {R"({"breloCommandFolderBundle":1,"commands":{}})", "Missing or invalid \"commands\" array"},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("a") + "," + bundleCmd("b") + ",3]}",
       "commands[2] is not an object"},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("a") + "," + bundleCmd("a") + "]}",
       "Duplicate command id \"a\" in \"commands\" array"},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("g1") + "]}",
       "Command id \"g1\" already exists outside this folder. Change or remove that id in the JSON, or remove the "
       "conflicting command first."},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("loose") + "]}",
       "Command id \"loose\" already exists outside this folder. Change or remove that id in the JSON, or remove the "
       "conflicting command first."},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("a") + R"(],"commandOrder":["f:f"]})",
       "commandOrder entries must start with \"c:\" (got \"f:f\")"},
      {R"({"breloCommandFolderBundle":1,"commands":[)" + bundleCmd("a") + R"(],"commandOrder":["c:b"]})",
       "commandOrder references unknown command id \"b\""},
  };
  for (const auto& [text, message] : cases) {
    auto layout = bundleLayout(R"(["f:f","c:f1"])");
    const std::string before = compact(layout->toJson());
    EXPECT_EQ(bundleError([&] { applyFolderBundleImport(*layout, *layout->commandFolders->first(), J(text.c_str())); }),
              QString::fromLatin1(message));
    EXPECT_EQ(compact(layout->toJson()), before);
  }
  auto layout = bundleLayout("[]");
  EXPECT_EQ(bundleError([&] {
              applyFolderBundleImportFromJsonString(*layout, *layout->commandFolders->first(), QStringLiteral("[]"));
            }),
            QStringLiteral("JSON root must be an object"));
  EXPECT_THROW(applyFolderBundleImport(*layout, *layout->commandFolders->first(),
                                       J(R"({"breloCommandFolderBundle":1,"commands":[{"id":"x"}]})")),
               LayoutFormatError);
}

}  // namespace
}  // namespace command_bundle_test
}  // namespace brelo::kx7
