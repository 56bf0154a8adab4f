// Route sheets: the JSON and CSV forms, their readers' errors and limits.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"

using namespace brelo;
using namespace brelo::remotes::dante;

namespace route_sheet_test {

namespace {

QString errorOf(const QString& text) {
  try {
    DanteRouteSheet::parse(text);
  } catch (const DanteFormatError& e) {
    return e.message;
  }
  return QStringLiteral("<parsed>");
}

DanteRouteEntry route(const QString& rx, int ch, const QString& txd, const QString& txc,
                      std::optional<QString> name = std::nullopt) {
  return DanteRouteEntry{rx, ch, txd, txc, std::move(name)};
}

}  // namespace

TEST(DanteRouteSheet, RejectionsCarryTheirMessages) {
  const struct {
    QString text;
    QString error;
  } cases[] = {
      {QStringLiteral("   \n"), QStringLiteral("Empty route sheet")},
      {QStringLiteral(R"({"formatVersion":2,"routes":[]})"), QStringLiteral("Unsupported formatVersion 2 (max 1)")},
      {QStringLiteral(R"({"format":"other","routes":[]})"),
       QStringLiteral(R"(Unsupported route sheet format "other" (expected "brelo-dante-routes"))")},
      {QStringLiteral("rxDevice,rxChannelId\n\n\nA,1,B"), QStringLiteral("CSV line 2: need \u22654 columns")},
      {QStringLiteral("\n\nrxDevice,ch,a,b\n\nA,1,B\n"), QStringLiteral("CSV line 2: need \u22654 columns")},
      {QStringLiteral(R"({"routes":[{"rxDevice":"A","rxChannelId":"1","txDevice":"B","txChannel":"c"}]})"),
       QStringLiteral(R"(Route "rxChannelId" must be an integer)")},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text.toStdString();
  EXPECT_TRUE(errorOf(QStringLiteral("{not json")).contains(QStringLiteral("Invalid JSON route sheet")));
  EXPECT_THROW(DanteRouteSheet::fromJson(Json::array()), DanteFormatError);
}

TEST(DanteRouteSheet, SizeLimitCountsUtf16UnitsAfterTrimming) {
  const QString head = QStringLiteral(R"({"routes":[],"name":")");
  const QString tail = QStringLiteral("\"}");
  QString exact = head + QString(kDanteSheetMaxChars - head.size() - tail.size(), QLatin1Char('x')) + tail;
  ASSERT_EQ(exact.size(), kDanteSheetMaxChars);
  EXPECT_EQ(errorOf(QStringLiteral("  ") + exact + QStringLiteral("\n")), QStringLiteral("<parsed>"));
  exact.insert(head.size(), QLatin1Char('y'));
  EXPECT_EQ(errorOf(exact), QStringLiteral("Route sheet exceeds 1048576 characters"));
}

TEST(DanteRouteSheet, JsonReaderAcceptsBareRoutesAndSubscriptions) {
  const auto a = DanteRouteSheet::parse(QStringLiteral(
      R"({"routes":[{"rxDevice":"A","rxChannelId":1,"txDevice":"B","txChannel":"c"},{"rxDevice":"A","rxChannelId":0}, 3]})"));
  EXPECT_EQ(a.formatVersion, 1);
  ASSERT_EQ(a.routes.size(), 1);
  const auto b = DanteRouteSheet::parse(QStringLiteral(
      R"({"name":"Rack","routes":null,"subscriptions":[{"rxDevice":"A","rxChannelId":70000,"txDevice":"B","txChannel":"c"},{"rxDevice":"A","rxChannelId":2,"txDevice":"B","txChannel":"c"}]})"));
  EXPECT_EQ(b.name, QStringLiteral("Rack"));
  ASSERT_EQ(b.routes.size(), 1);  // above 65535 is no route
  EXPECT_EQ(b.routes[0].rxChannelId, 2);
}

TEST(DanteRouteSheet, SubscriptionMapKeepsTheLastRouteOfAKeyInCodeUnitOrder) {
  DanteRouteSheet sheet;
  sheet.routes = {route("Amp", 2, "Mic", "01"), route("Amp", 10, "Mic", "02"), route("\u00c9cho", 1, "Mic", "03"),
                  route("Amp", 2, "Desk", "04"), route("Zed", 1, "Mic", "05"), route("Amp", 2, "Desk", "06"),
                  route("Amp", 1, "Mic", "07")};
  const DanteSubscriptionMap map = sheet.toSubscriptionMap();
  EXPECT_EQ(map.keys(), (QStringList{"Amp|1", "Amp|10", "Amp|2", "Zed|1", QStringLiteral("\u00c9cho|1")}));
  EXPECT_EQ(map.value(QStringLiteral("Amp|2")).txDevice, QStringLiteral("Desk"));
  EXPECT_EQ(map.value(QStringLiteral("Amp|2")).txChannel, QStringLiteral("06"));
  EXPECT_EQ(map.value(QStringLiteral("Amp|10")).txChannel, QStringLiteral("02"));
  EXPECT_EQ(map.value(QStringLiteral("Amp|1")).rxChannelId, 1);
  EXPECT_EQ(map.value(QStringLiteral("Zed|1")).confidence, DanteSubConfidence::unknown);
  EXPECT_TRUE(DanteRouteSheet().toSubscriptionMap().isEmpty());
}

TEST(DanteRouteSheet, JsonFormRoundTripsAndIndentsByTwo) {
  DanteSubscriptionMap subs;
  for (const auto& [rx, ch] : {std::pair{"A", 2}, {"A", 10}, {"B", 1}})
    subs.insert(danteRouteKey(QString::fromLatin1(rx), ch),
                DanteSubscription{QString::fromLatin1(rx), ch, QStringLiteral("T"), QStringLiteral("c"),
                                  DanteSubConfidence::verified});
  subs.insert(QStringLiteral("|0"), DanteSubscription{});
  const DanteRouteSheet sheet = DanteRouteSheet::fromSubscriptions(subs, QStringLiteral("Rack"));
  ASSERT_EQ(sheet.routes.size(), 3);
  EXPECT_EQ(sheet.routes[0].key(), QStringLiteral("A|10"));
  EXPECT_EQ(sheet.routes[1].key(), QStringLiteral("A|2"));
  ASSERT_TRUE(sheet.exportedAt);
  EXPECT_TRUE(sheet.exportedAt->endsWith(QLatin1Char('Z')));
  const QString text = sheet.toJsonString();
  EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"format\": \"brelo-dante-routes\",\n  \"formatVersion\": 1,\n  \"name\": \"Rack\",")));
  const DanteRouteSheet back = DanteRouteSheet::parse(text);
  EXPECT_EQ(back.routes, sheet.routes);
  EXPECT_EQ(back.exportedAt, sheet.exportedAt);
  DanteRouteSheet unnamed = sheet;
  unnamed.name = QString();
  EXPECT_FALSE(unnamed.toJson().contains("name"));
}

TEST(DanteRouteSheet, CsvRoundTripKeepsQuotedCommasQuotesAndLineFeeds) {
  DanteRouteSheet sheet;
  sheet.routes = {route(QStringLiteral("Amp, \"Main\""), 1, QStringLiteral("Mic"), QStringLiteral("L\nR"),
                        QStringLiteral("In 1")),
                  route(QStringLiteral("  Amp2 "), 2, QStringLiteral("Mic"), QStringLiteral("a\rb"))};
  const QString csv = sheet.toCsv();
  EXPECT_EQ(csv, QStringLiteral("rxDevice,rxChannelId,rxChannelName,txDevice,txChannel\n"
                                "\"Amp, \"\"Main\"\"\",1,In 1,Mic,\"L\nR\"\n"
                                "  Amp2 ,2,,Mic,a\rb\n"));
  const DanteRouteSheet back = DanteRouteSheet::parse(csv);
  ASSERT_EQ(back.routes.size(), 2);
  EXPECT_EQ(back.routes[0], sheet.routes[0]);
  EXPECT_EQ(back.routes[1].rxDevice, QStringLiteral("Amp2"));  // surrounding spaces do not survive
  EXPECT_EQ(back.routes[1].rxChannelName, std::nullopt);
  EXPECT_EQ(DanteRouteSheet{}.toCsv(), QStringLiteral("rxDevice,rxChannelId,rxChannelName,txDevice,txChannel\n"));
}

TEST(DanteRouteSheet, CsvReaderColumnsHeadersAndBadRows) {
  const DanteRouteSheet s = DanteRouteSheet::parse(QStringLiteral(
      "My RxDevice Box,1,Mic,L\r\n"  // a data line naming rxdevice is taken for a header
      "Amp,1,Mic,L\r\n"
      "Amp,2,,Mic,R,extra\n"
      "Amp,x,Mic,R\n"
      "Amp,3,Mic\"\"2,R\n"
      "Amp,4,\"Mic,\"\"A\",\"open,to end\n"
      "Amp,5,Mic,R\n"));
  ASSERT_EQ(s.routes.size(), 5);
  EXPECT_EQ(s.routes[4].key(), QStringLiteral("Amp|5"));
  EXPECT_EQ(s.routes[0], route(QStringLiteral("Amp"), 1, QStringLiteral("Mic"), QStringLiteral("L")));
  EXPECT_EQ(s.routes[1].rxChannelName, std::nullopt);
  EXPECT_EQ(s.routes[1].txChannel, QStringLiteral("R"));
  EXPECT_EQ(s.routes[2].txDevice, QStringLiteral("Mic2"));  // a quote pair outside quotes opens and closes
  EXPECT_EQ(s.routes[3].txDevice, QStringLiteral("Mic,\"A"));
  EXPECT_EQ(s.routes[3].txChannel, QStringLiteral("open,to end"));  // unclosed quote runs to its line's end
  EXPECT_EQ(errorOf(QStringLiteral("\n\n")), QStringLiteral("Empty route sheet"));
  EXPECT_EQ(errorOf(QStringLiteral("rxDevice,rxChannelId,rxChannelName,txDevice,txChannel\n")),
            QStringLiteral("<parsed>"));
}

TEST(DanteRouteSheet, NonAsciiNamesAreKeptForTheSenderToRefuse) {
  const auto s = DanteRouteSheet::parse(QStringLiteral("B\u00fchne,1,Mic,L\n"));
  ASSERT_EQ(s.routes.size(), 1);
  EXPECT_EQ(s.routes[0].rxDevice, QStringLiteral("B\u00fchne"));
}

}  // namespace route_sheet_test
