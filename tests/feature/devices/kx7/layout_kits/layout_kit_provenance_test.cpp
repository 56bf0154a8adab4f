#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_provenance_test {

namespace {

using kittest::J;
using kittest::kit;
using kittest::readKit;

const char* kAddress = "10.0.0.5";

std::unique_ptr<LayoutModel> layoutWith(const std::string& members) {
  std::string text = R"({"version":"1.0.0","name":"L","pages":[],"commands":[])";
  if (!members.empty()) text += "," + members;
  return LayoutModel::fromJson(J(text + "}"));
}

LayoutKitDefinitionPtr powerKit() {
  return readKit(kit(R"([{"id":"on","name":"On","hex":"01"},{"id":"off","name":"Off","kind":"telnet_line","line":"OFF"},)"
                     R"({"id":"get","name":"Get","kind":"http_get","path":"/s"}])",
                     R"([{"id":"s","commandIds":["on","off"]}])"));
}

// The kit's command `templateId` as the importer makes it.
LayoutCommandPtr imported(const LayoutKitDefinition& def, const QString& templateId, const QString& id,
                          const QString& kitId = QStringLiteral("k")) {
  for (const LayoutKitCommand& c : def.commands) {
    if (c.id != templateId) continue;
    LayoutCommandPtr cmd = c.expand(def.commandDefaults, id, QString::fromUtf8(kAddress));
    cmd->layoutKitId = kitId;
    cmd->layoutKitTemplateId = templateId;
    cmd->layoutKitFingerprint = LayoutKitProvenance::fingerprintCommand(*cmd);
    return cmd;
  }
  return nullptr;
}

TEST(LayoutKitFingerprint, DigestOfTheTransportFieldsOnly) {
  LayoutCommand c;
  c.payload = QStringLiteral("01");
  c.payloadFormat = PayloadFormat::hex;
  c.connectionStrategy = ConnectionStrategy::tcpPersistent;
  c.port = 23;
  c.parameters = makeJsonPtr(J(R"({"z":"é","a":1})"));
  const std::string canonical =
      R"({"protocol":"tcp","port":23,"payload":"01","payloadString":null,"payloadFormat":"hex","httpMethod":null,)"
      R"("httpAdvancedRequest":null,"httpHeaders":null,"connectionStrategy":"tcpPersistent","appendCrlf":null,)"
      R"("udpFrame":null,"tcpPreset":null,"tcpTransportProfile":null,"tcpEncoding":null,"parameters":{"z":"é","a":1}})";
  const QString expected =
      QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(canonical), QCryptographicHash::Sha1).toHex());
  EXPECT_EQ(LayoutKitProvenance::fingerprintCommand(c), expected);

  // Fields outside the fingerprint.
  LayoutCommand other = c;
  other.id = QStringLiteral("x");
  other.name = QStringLiteral("Other");
  other.target = QStringLiteral("10.0.0.9");
  other.folderId = QStringLiteral("f");
  other.requestTimeout = 1;
  other.telnetReadyPattern = QStringLiteral(">");
  other.layoutKitId = QStringLiteral("k");
  EXPECT_EQ(LayoutKitProvenance::fingerprintCommand(other), expected);

  // Each transport field counts.
  LayoutCommand changed = c;
  changed.appendCrlf = false;
  EXPECT_NE(LayoutKitProvenance::fingerprintCommand(changed), expected);
  changed = c;
  changed.httpMethod = HttpMethod::get;
  EXPECT_NE(LayoutKitProvenance::fingerprintCommand(changed), expected);
}

TEST(LayoutKitProvenance, Classify) {
  auto def = powerKit();
  const LayoutKitFingerprints expected = LayoutKitProvenance::expectedFingerprints(*def, QString::fromUtf8(kAddress));
  LayoutCommandPtr on = imported(*def, QStringLiteral("on"), QStringLiteral("c1"));
  EXPECT_EQ(LayoutKitProvenance::classify(*on, QStringLiteral("k"), expected), LayoutKitCommandRelation::managed);

  on->name = QStringLiteral("Renamed");
  on->target = QStringLiteral("10.0.0.7");
  EXPECT_EQ(LayoutKitProvenance::classify(*on, QStringLiteral("k"), expected), LayoutKitCommandRelation::managed);
  on->payload = QStringLiteral("02");
  EXPECT_EQ(LayoutKitProvenance::classify(*on, QStringLiteral("k"), expected), LayoutKitCommandRelation::forked);
  on->payload = QStringLiteral("01");
  EXPECT_EQ(LayoutKitProvenance::classify(*on, QStringLiteral("k"), expected), LayoutKitCommandRelation::managed);

  EXPECT_EQ(LayoutKitProvenance::classify(*on, QStringLiteral("other"), expected), LayoutKitCommandRelation::handRolled);
  LayoutCommand noTemplate = *on;
  noTemplate.layoutKitTemplateId = QString();
  EXPECT_EQ(LayoutKitProvenance::classify(noTemplate, QStringLiteral("k"), expected), LayoutKitCommandRelation::handRolled);
  LayoutCommand noKit = *on;
  noKit.layoutKitId.reset();
  EXPECT_EQ(LayoutKitProvenance::classify(noKit, QStringLiteral("k"), expected), LayoutKitCommandRelation::handRolled);
  LayoutCommand gone = *on;
  gone.layoutKitTemplateId = QStringLiteral("removed_in_v2");
  EXPECT_EQ(LayoutKitProvenance::classify(gone, QStringLiteral("k"), expected), LayoutKitCommandRelation::forked);
  EXPECT_EQ(layoutKitCommandRelationText(LayoutKitCommandRelation::handRolled),
            QStringLiteral("LayoutKitCommandRelation.handRolled"));
}

TEST(LayoutKitProvenance, ImportedCommandsStayManagedAcrossAStoredLayout) {
  auto def = powerKit();
  const LayoutKitFingerprints expected = LayoutKitProvenance::expectedFingerprints(*def, QString::fromUtf8(kAddress));
  auto model = layoutWith("");
  for (const char* id : {"on", "off", "get"}) {
    model->commands->push_back(imported(*def, QString::fromUtf8(id), QStringLiteral("c_") + QString::fromUtf8(id)));
  }
  std::unique_ptr<LayoutModel> stored = LayoutModel::fromJson(model->toJson());
  ASSERT_EQ(stored->commands->size(), 3);
  for (const LayoutCommandPtr& c : *stored->commands) {
    EXPECT_EQ(LayoutKitProvenance::classify(*c, QStringLiteral("k"), expected), LayoutKitCommandRelation::managed)
        << c->id.toStdString();
    EXPECT_EQ(c->layoutKitFingerprint, LayoutKitProvenance::fingerprintCommand(*c)) << c->id.toStdString();
  }
}

TEST(LayoutKitMemberships, ReadAndWrite) {
  auto model = layoutWith(
      R"("metadata":{"designTarget":"tv","layoutKitMemberships":[{"kitId":"a","kitVersion":2.7,"asset":"x.json",)"
      R"("selectedTemplateIds":["on",3],"selectedPackIds":"p"},"junk",{"kitId":""},{"asset":"y"},)"
      R"({"kitId":"bad","kitVersion":"2"},{"kitId":"b","asset":"local://b"}]})");
  QList<LayoutKitMembership> ms = LayoutKitProvenance::readMemberships(*model);
  ASSERT_EQ(ms.size(), 2);
  EXPECT_EQ(ms[0].kitVersion, std::optional<qint64>(2));
  EXPECT_EQ(ms[0].selectedTemplateIds, (QStringList{"on", "3"}));
  EXPECT_TRUE(ms[0].selectedPackIds.isEmpty());
  EXPECT_EQ(LayoutKitProvenance::membershipFor(*model, QStringLiteral("b"))->asset, QStringLiteral("local://b"));
  EXPECT_FALSE(LayoutKitProvenance::membershipFor(*model, QStringLiteral("bad")).has_value());

  // Replacing keeps the place; the skipped entries are dropped; other keys stay.
  LayoutKitMembership a{QStringLiteral("a"), std::nullopt, QStringLiteral("x.json"), {"off"}, {"p"}};
  LayoutKitProvenance::writeMembership(*model, a);
  EXPECT_EQ(jsonEncodeUtf8(*model->metadata),
            R"({"designTarget":"tv","layoutKitMemberships":[{"kitId":"a","asset":"x.json","selectedTemplateIds":["off"],)"
            R"("selectedPackIds":["p"]},{"kitId":"b","asset":"local://b","selectedTemplateIds":[],"selectedPackIds":[]}]})");
  LayoutKitMembership c{QStringLiteral("c"), 1, QStringLiteral("c.json"), {}, {}};
  LayoutKitProvenance::writeMembership(*model, c);
  ASSERT_EQ(LayoutKitProvenance::readMemberships(*model).size(), 3);
  EXPECT_EQ(LayoutKitProvenance::readMemberships(*model)[2], c);

  auto textValue = layoutWith(R"("metadata":{"layoutKitMemberships":"none"})");
  EXPECT_TRUE(LayoutKitProvenance::readMemberships(*textValue).isEmpty());
  LayoutKitProvenance::writeMembership(*textValue, c);
  EXPECT_EQ(jsonEncodeUtf8(*textValue->metadata),
            R"({"layoutKitMemberships":[{"kitId":"c","kitVersion":1,"asset":"c.json","selectedTemplateIds":[],)"
            R"("selectedPackIds":[]}]})");
  auto none = layoutWith("");
  LayoutKitProvenance::writeMembership(*none, c);
  EXPECT_EQ(LayoutKitProvenance::readMemberships(*none).size(), 1);
}

TEST(LayoutKitProvenance, ReferencedCommandIds) {
  auto model = layoutWith(
      R"("pages":[{"id":"p","name":"P","components":[)"
      R"({"id":"b","type":"button","x":0,"y":0,"width":10,"height":10,"commandId":"c_button","overrideCommandId":"c_over"},)"
      R"({"id":"t","type":"toggleButton","x":0,"y":0,"width":10,"height":10,"commandIdsOnEdge":["c_edge",null],)"
      R"("stateLabels":["a","b"],"stateValues":["1","0"]}]}],)"
      R"("buttonGroups":[{"id":"g","name":"G","componentIds":[],"commandTemplate":"","sharedCommandId":"c_group"}],)"
      R"("macros":[{"id":"m","name":"M","steps":[{"commandId":"c_step"},{"stepType":"loop","bodySteps":[)"
      R"({"stepType":"loop","bodySteps":[{"commandId":"c_deep"}]}]}]}])");
  const QSet<QString> ids = LayoutKitProvenance::collectReferencedCommandIds(*model);
  EXPECT_EQ(ids, (QSet<QString>{"c_button", "c_over", "c_edge", "c_group", "c_step", "c_deep"}));
}

TEST(LayoutKitProvenance, PreviewDelta) {
  auto def = powerKit();
  auto model = layoutWith("");
  model->commands->push_back(imported(*def, QStringLiteral("on"), QStringLiteral("c1")));
  LayoutCommandPtr off = imported(*def, QStringLiteral("off"), QStringLiteral("c2"));
  off->payloadString = QStringLiteral("OFF!");
  model->commands->push_back(off);
  model->commands->push_back(imported(*def, QStringLiteral("get"), QStringLiteral("c3"), QStringLiteral("other_kit")));

  struct Case {
    const char* name;
    QSet<QString> selected;
    int wouldAdd;
    int wouldRemove;
  } cases[] = {
      {"managed still selected, nothing new", {"on"}, 0, 0},
      {"managed dropped", {}, 0, 1},
      {"a new template and an id the kit lacks", {"on", "get", "zz"}, 1, 0},
      {"a forked template is not added again", {"on", "off"}, 0, 0},
  };
  for (const Case& c : cases) {
    LayoutKitPreview p = LayoutKitProvenance::previewDelta(*def, *model, c.selected, QString::fromUtf8(kAddress));
    EXPECT_EQ(p.managed, 1) << c.name;
    EXPECT_EQ(p.forks, 1) << c.name;
    EXPECT_EQ(p.wouldAdd, c.wouldAdd) << c.name;
    EXPECT_EQ(p.wouldRemove, c.wouldRemove) << c.name;
  }
}

}  // namespace
}  // namespace layout_kit_provenance_test
}  // namespace brelo::kx7
