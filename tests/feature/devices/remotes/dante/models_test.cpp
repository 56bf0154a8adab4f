// The Dante value types, the routing model and the route diff.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/remotes/dante/dante_models.h"
#include "feature/devices/remotes/dante/dante_routing_model.h"

using namespace brelo;
using namespace brelo::remotes::dante;

namespace models_test {

namespace {

DanteDiscoveredDevice dev(const QString& name, std::optional<QString> ip, QList<DanteChannel> channels) {
  DanteDiscoveredDevice d;
  d.name = name;
  d.ip = std::move(ip);
  d.channels = std::move(channels);
  return d;
}

}  // namespace

TEST(DanteModels, ConfidenceAndSubscriptionReadersFallBackToDefaults) {
  EXPECT_EQ(danteConfidenceFromName(QStringLiteral("verified")), DanteSubConfidence::verified);
  EXPECT_EQ(danteConfidenceFromName(QStringLiteral("Verified")), DanteSubConfidence::unknown);
  const DanteSubscription s = DanteSubscription::fromJson(Json{{"rxDevice", "A"}});
  EXPECT_EQ(s.rxChannelId, 0);
  EXPECT_TRUE(s.txDevice.isEmpty());
  EXPECT_EQ(s.confidence, DanteSubConfidence::unknown);
  DanteSubscriptionMap map{{s.key(), s}};
  EXPECT_TRUE(DanteRouteDiff::mapFromSubscriptions(map).isEmpty());
  const DanteSubscription full{QStringLiteral("Amp"), 3, QStringLiteral("Mic"), QStringLiteral("01"),
                               DanteSubConfidence::verified};
  EXPECT_EQ(full.toJson().dump(),
            R"({"rxDevice":"Amp","rxChannelId":3,"txDevice":"Mic","txChannel":"01","confidence":"verified"})");
  EXPECT_EQ(DanteSubscription::fromJson(full.toJson()), full);
  EXPECT_THROW(DanteSubscription::fromJson(Json{{"rxDevice", 5}}), DanteFormatError);
}

TEST(DanteModels, RouteEntryJsonLabelAndValidity) {
  DanteRouteEntry e{QStringLiteral("Amp"), 2, QStringLiteral("Mic"), QStringLiteral("L"), QString()};
  EXPECT_EQ(e.toJson().dump(), R"({"rxDevice":"Amp","rxChannelId":2,"txDevice":"Mic","txChannel":"L"})");
  e.rxChannelName = QStringLiteral("In 2");
  EXPECT_EQ(e.toJson().dump(),
            R"({"rxDevice":"Amp","rxChannelId":2,"rxChannelName":"In 2","txDevice":"Mic","txChannel":"L"})");
  EXPECT_EQ(e.label(), QStringLiteral("Amp/2 \u2190 Mic/L"));
  EXPECT_EQ(e.key(), QStringLiteral("Amp|2"));
  EXPECT_TRUE(e.isValid());
  // The wire field is 16 bits wide.
  e.rxChannelId = 65535;
  EXPECT_TRUE(e.isValid());
  e.rxChannelId = 65536;
  EXPECT_FALSE(e.isValid());
  e.rxChannelId = 0;
  EXPECT_FALSE(e.isValid());
}

TEST(DanteModels, PresetDropsInvalidAndMisshapenRoutes) {
  const Json j = Json::parse(R"({"name":"Main","routes":[{"rxDevice":"A","rxChannelId":1,"txDevice":"B","txChannel":"x"},
      {"rxDevice":"A","rxChannelId":0,"txDevice":"B","txChannel":"x"}, 7, {"rxDevice":"A","rxChannelId":"two"}],
      "savedAt":"2025-03-01T14:05:09.120Z","notes":""})");
  const DanteRoutePreset p = DanteRoutePreset::fromJson(j);
  EXPECT_EQ(p.name, QStringLiteral("Main"));
  ASSERT_EQ(p.routes.size(), 1);
  EXPECT_EQ(p.toJson().dump(),
            R"({"name":"Main","routes":[{"rxDevice":"A","rxChannelId":1,"txDevice":"B","txChannel":"x"}],"savedAt":"2025-03-01T14:05:09.120Z"})");
}

TEST(DanteModels, DialectFromRouterVersAndLabel) {
  const struct {
    const char* text;
    std::optional<DanteProtocolVersion> want;
  } cases[] = {
      {"4.2.1.3", DanteProtocolVersion::v4_2_1_3}, {"4_2_0_9", DanteProtocolVersion::v4_2_1_3},
      {"4.4.1.3", DanteProtocolVersion::v4_4_1_3}, {"4.5", DanteProtocolVersion::v4_4_1_3},
      {"4-10-2", DanteProtocolVersion::v4_4_1_3},  {" 4.2.1.3 ", DanteProtocolVersion::v4_2_1_3},
      {"4.3.0.1", std::nullopt},                   {"5.0", std::nullopt},
      {"4", std::nullopt},                         {"", std::nullopt},
      {"x.4", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(danteProtocolFromRouterVers(QString::fromLatin1(c.text)), c.want) << c.text;
  EXPECT_EQ(danteProtocolFromRouterVers(std::nullopt), std::nullopt);
  EXPECT_EQ(danteProtocolFromLabel(QStringLiteral("4.2")), DanteProtocolVersion::v4_4_1_3);
  EXPECT_EQ(danteProtocolFromLabel(QStringLiteral("4.2.1.3")), DanteProtocolVersion::v4_2_1_3);
  EXPECT_EQ(danteProtocolCommandId(DanteProtocolVersion::v4_2_1_3), QByteArray("\x30\x10", 2));
}

TEST(DanteRoutingModel, EndpointsFollowAddressesAndChannelIds) {
  const QList<DanteDiscoveredDevice> devices{
      dev(QStringLiteral("b-amp"), QStringLiteral("10.0.0.2"),
          {{QStringLiteral("In 2"), 2, 48000}, {QStringLiteral("In 1"), 1, 48000}, {QString(), 3, {}}}),
      dev(QStringLiteral("Mic"), std::nullopt, {{QStringLiteral("01"), 1, 96000}}),
      dev(QStringLiteral("NoIds"), QStringLiteral("10.0.0.3"), {{QStringLiteral("x"), {}, {}}}),
  };
  const DanteRoutingModel model(devices);
  QStringList tx;
  for (const auto& t : model.txEndpoints()) tx << t.key();
  EXPECT_EQ(tx, (QStringList{"b-amp|In 1", "b-amp|In 2", "Mic|01", "NoIds|x"}));
  const auto rx = model.rxEndpoints();
  ASSERT_EQ(rx.size(), 2);  // in channel order as stored, the device without address has none
  EXPECT_EQ(rx[0].key(), QStringLiteral("b-amp|2"));
  EXPECT_EQ(rx[0].title(), QStringLiteral("b-amp \u00b7 In 2"));
  ASSERT_EQ(model.devicesMissingRxChannels().size(), 1);
  EXPECT_EQ(model.devicesMissingRxChannels()[0].name, QStringLiteral("NoIds"));

  EXPECT_EQ(DanteRoutingModel::sampleRateMismatchWarning(devices, rx[0], DanteTxEndpoint{"Mic", "01"}),
            QStringLiteral("Sample rate mismatch: RX 48000 Hz vs TX 96000 Hz"));
  EXPECT_EQ(DanteRoutingModel::sampleRateMismatchWarning(devices, rx[0], DanteTxEndpoint{"b-amp", "In 1"}),
            std::nullopt);
  EXPECT_EQ(DanteRoutingModel::sampleRateMismatchWarning(devices, rx[0], DanteTxEndpoint{"Gone", "x"}), std::nullopt);
}

TEST(DanteRouteDiff, ComparesInCodeUnitOrder) {
  EXPECT_EQ(DanteRouteDiff::compare({}, {}).rows.size(), 0);
  EXPECT_EQ(DanteRouteDiff::compare({}, {}).summary(), QStringLiteral("+0 / \u22120 / ~0 / =0"));
  auto e = [](const char* rx, int ch, const char* tc) {
    return DanteRouteEntry{QString::fromLatin1(rx), ch, QStringLiteral("T"), QString::fromLatin1(tc), std::nullopt};
  };
  DanteRouteMap base{{"A|10", e("A", 10, "x")}, {"A|2", e("A", 2, "y")}, {"a|1", e("a", 1, "z")}};
  DanteRouteMap cur{{"A|10", e("A", 10, "X")}, {"A|2", e("A", 2, "y")}, {"B|1", e("B", 1, "q")}};
  const DanteRouteDiff d = DanteRouteDiff::compare(base, cur);
  QStringList keys;
  for (const auto& r : d.rows) keys << r.key;
  EXPECT_EQ(keys, (QStringList{"A|10", "A|2", "B|1", "a|1"}));
  EXPECT_EQ(d.rows[0].kind, DanteRouteDiffKind::changed);  // letter case counts
  EXPECT_EQ(d.rows[1].kind, DanteRouteDiffKind::same);
  EXPECT_EQ(d.rows[2].kind, DanteRouteDiffKind::added);
  EXPECT_EQ(d.rows[3].kind, DanteRouteDiffKind::removed);
  EXPECT_EQ(d.summary(), QStringLiteral("+1 / \u22121 / ~1 / =1"));
}

}  // namespace models_test
