// The decoder's request forms (keys in order, defaults, form encoding) and
// the readers of its three XML replies, with the composite writes driven
// over a scripted GET.
#include <gtest/gtest.h>

#include <map>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_rmw.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_xml.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace requests_and_replies_test {

namespace {

QStringList keysOf(const VorrinQuery& q) {
  QStringList keys;
  for (const auto& [k, v] : q) keys.append(k);
  return keys;
}

QString valueOf(const VorrinQuery& q, const QString& key) {
  for (const auto& [k, v] : q)
    if (k == key) return v;
  return QStringLiteral("<missing>");
}

TEST(VorrinRequests, SetPlaylistSendsSeventeenKeysWithSlotDefaults) {
  VorrinPlaylist p{0, {{QStringLiteral("rtsp://a/0"), QString(), std::nullopt, QStringLiteral("7")},
                       {QStringLiteral("rtsp://a/1"), QStringLiteral("900"), QStringLiteral("1"), std::nullopt}}};
  const VorrinQuery q = VorrinDecoderRmw::toSetPlaylistQuery(p);
  QStringList expected{QStringLiteral("wnd")};
  for (int k = 0; k < 4; ++k) {
    const QString b = QStringLiteral("uri") + QString::number(k);
    expected << b << b + QStringLiteral("_cache") << b + QStringLiteral("_audio") << b + QStringLiteral("_pindex");
  }
  EXPECT_EQ(keysOf(q), expected);
  EXPECT_EQ(valueOf(q, "wnd"), "4");  // wnd 0 is sent as 4
  EXPECT_EQ(valueOf(q, "uri0_cache"), "500");  // empty cache takes the default
  EXPECT_EQ(valueOf(q, "uri0_audio"), "1");
  EXPECT_EQ(valueOf(q, "uri0_pindex"), "7");
  EXPECT_EQ(valueOf(q, "uri1_cache"), "900");
  EXPECT_EQ(valueOf(q, "uri1_audio"), "1");
  EXPECT_EQ(valueOf(q, "uri2"), "");
  EXPECT_EQ(valueOf(q, "uri2_cache"), "500");
  EXPECT_EQ(valueOf(q, "uri3_audio"), "0");
  EXPECT_EQ(valueOf(q, "uri3_pindex"), "0");
}

TEST(VorrinRequests, SetVoposKeysDifferByModel) {
  VorrinVopos v{1280, 720, 0, 1, {{10, 20, 300, 400, 2, 0}}};
  const VorrinQuery q19 = VorrinDecoderRmw::toSetVoposQuery(v, VorrinDecoderCapabilities::vorrin4716());
  const VorrinQuery q20 = VorrinDecoderRmw::toSetVoposQuery(v, VorrinDecoderCapabilities::vorrin857());
  ASSERT_EQ(q19.size(), 24);
  ASSERT_EQ(q20.size(), 28);
  EXPECT_EQ(keysOf(q19).mid(0, 10),
            (QStringList{"enable", "screewidth", "screeheight", "wnd", "voposx0", "voposy0", "voposw0", "voposh0",
                         "priority0", "voposx1"}));
  EXPECT_FALSE(keysOf(q19).contains("show0"));
  EXPECT_EQ(keysOf(q20).mid(3, 7),
            (QStringList{"wndnum", "voposx0", "voposy0", "voposw0", "voposh0", "priority0", "show0"}));
  EXPECT_EQ(valueOf(q19, "wnd"), "4");
  EXPECT_EQ(valueOf(q20, "wndnum"), "4");
  EXPECT_EQ(valueOf(q19, "enable"), "1");
  EXPECT_EQ(valueOf(q19, "voposx0"), "10");
  // Padded windows are hidden and full screen with their index as priority.
  EXPECT_EQ(valueOf(q20, "voposw3"), "1280");
  EXPECT_EQ(valueOf(q20, "voposh3"), "720");
  EXPECT_EQ(valueOf(q20, "priority3"), "3");
  EXPECT_EQ(valueOf(q20, "show3"), "0");
}

TEST(VorrinRequests, QueryIsFormEncodedInOrder) {
  EXPECT_EQ(VorrinDecoderRmw::pathWithQuery("/get_status", std::nullopt), "/get_status");
  EXPECT_EQ(VorrinDecoderRmw::pathWithQuery("/get_status", VorrinQuery{}), "/get_status");
  const VorrinQuery q{{"uri0", "rtsp://u:p@h/a b?c=1&d"}, {"k~._-", "\u00e9"}};
  EXPECT_EQ(VorrinDecoderRmw::pathWithQuery("/set_playlist", q),
            "/set_playlist?uri0=rtsp%3A%2F%2Fu%3Ap%40h%2Fa+b%3Fc%3D1%26d&k~._-=%C3%A9");
  EXPECT_EQ(VorrinDecoderRmw::pathWithQuery("/x?a=1", VorrinQuery{{"b", "2"}}), "/x?a=1&b=2");
}

TEST(VorrinReplies, PlaylistDefaultsAndSlots) {
  const VorrinPlaylist p = VorrinDecoderXml::parsePlaylist(
      "<playlist wnd=\"x\"><uri0 cache=\"800\" audio=\"0\">  rtsp://a/<b>0</b> </uri0>"
      "<uri1>rtsp://a/1</uri1><uri3 pindex=\"2\">rtsp://a/3</uri3></playlist>");
  EXPECT_EQ(p.wnd, 4);
  ASSERT_EQ(p.uris.size(), 4);
  EXPECT_EQ(p.uris[0], (VorrinPlaylistUri{"rtsp://a/0", "800", "0", std::nullopt}));
  EXPECT_EQ(p.uris[1], (VorrinPlaylistUri{"rtsp://a/1", {}, {}, {}}));
  EXPECT_EQ(p.uris[2], VorrinPlaylistUri::empty());
  EXPECT_EQ(p.uris[3].pindex, "2");
  EXPECT_EQ(VorrinDecoderXml::parsePlaylist("<any wnd=\"2\"/>").wnd, 2);
}

TEST(VorrinReplies, VoposElementsWinOverAttributesAndShowFallsBackToTheCount) {
  const VorrinVopos v = VorrinDecoderXml::parseVopos(
      "<vopos wnd=\"2\" screewidth=\"100\" voposx0=\"5\" voposy0=\"6\"><screewidth>3840</screewidth>"
      "<voposx0>7</voposx0><voposw1>abc</voposw1><show1>yes</show1><show3>1</show3></vopos>");
  EXPECT_EQ(v.screenWidth, 3840);
  EXPECT_EQ(v.screenHeight, 1080);
  EXPECT_EQ(v.wndnum, 2);  // from "wnd" when "wndnum" is missing
  EXPECT_EQ(v.enable, 0);
  ASSERT_EQ(v.windows.size(), 4);
  EXPECT_EQ(v.windows[0].x, 7);
  EXPECT_EQ(v.windows[0].y, 6);
  EXPECT_EQ(v.windows[1].w, 0);
  EXPECT_EQ(v.windows[2].priority, 2);
  EXPECT_EQ(v.windows[0].show, 1);
  EXPECT_EQ(v.windows[1].show, 1);  // not a number: shown because 1 < wndnum
  EXPECT_EQ(v.windows[2].show, 0);
  EXPECT_EQ(v.windows[3].show, 1);
  EXPECT_EQ(VorrinDecoderXml::parseVopos("<v><wndnum>3</wndnum><wnd>1</wnd></v>").wndnum, 3);
}

TEST(VorrinReplies, StatusTakesTheLastOccurrence) {
  const VorrinStatus s = VorrinDecoderXml::parseStatus(
      "<status><version>1</version><version> 2 </version><devicename>Lobby</devicename><wndnum>x</wndnum></status>");
  EXPECT_EQ(s.version, "2");
  EXPECT_EQ(s.deviceName, "Lobby");
  EXPECT_FALSE(s.module.has_value());
  EXPECT_FALSE(s.wndnum.has_value());
}

TEST(VorrinReplies, BodiesThatAreNotXmlRaise) {
  for (const char* body : {"", "   ", "not xml", "<a><b></a>", "<?xml version=\"1.0\"?>", "<a/><b/>"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(VorrinDecoderXml::parseStatus(QString::fromLatin1(body)), VorrinXmlError);
    EXPECT_THROW(VorrinDecoderXml::parsePlaylist(QString::fromLatin1(body)), VorrinXmlError);
  }
}

// A client base over a table of answers per path; a missing path raises.
class ScriptedCgi : public VorrinDecoderCgiBase {
 public:
  const VorrinDecoderCapabilities& capabilities() const override { return VorrinDecoderCapabilities::vorrin4716(); }
  std::map<QString, QString> bodies;
  QStringList sent;

 protected:
  QCoro::Task<QString> httpGet(QString path, std::optional<VorrinQuery> query) override {
    sent.append(VorrinDecoderRmw::pathWithQuery(path, query));
    const auto it = bodies.find(path);
    if (it == bodies.end()) throw std::runtime_error(("HTTP 500 for " + path).toStdString());
    co_return QString(it->second);
  }
};

const char* kPlaylistBody = "<playlist wnd=\"1\"><uri0 cache=\"900\">rtsp://old/0</uri0></playlist>";

TEST(VorrinCompositeWrites, ApplyUrisKeepsSlotSettings) {
  ScriptedCgi cgi;
  cgi.bodies = {{"/get_playlist", kPlaylistBody}, {"/set_playlist", ""}};
  EXPECT_TRUE(test::run(cgi.applyPlaylistUris({"rtsp://new/0", "rtsp://new/1"})).ok);
  ASSERT_EQ(cgi.sent.size(), 2);
  EXPECT_TRUE(cgi.sent[1].startsWith("/set_playlist?wnd=1&uri0=rtsp%3A%2F%2Fnew%2F0&uri0_cache=900&"));

  cgi.bodies.erase("/get_playlist");
  const VorrinCgiResult r = test::run(cgi.applyPlaylistUris({"x"}));
  EXPECT_EQ(r.message, "applyPlaylistUris failed: HTTP 500 for /get_playlist");
}

TEST(VorrinCompositeWrites, ApplyPresetStopsAfterAFailedPlaylistWrite) {
  ScriptedCgi cgi;
  cgi.bodies = {{"/get_playlist", kPlaylistBody}, {"/get_vopos", "<v/>"}};
  const VorrinCgiResult r = test::run(cgi.applyLayoutPreset(VorrinLayoutPreset::builtin2x2()));
  EXPECT_EQ(r.message, "set_playlist failed: HTTP 500 for /set_playlist");
  ASSERT_EQ(cgi.sent.size(), 2);  // the window positions are never touched
}

TEST(VorrinCompositeWrites, ApplyPresetKeepsTheInnerMessageOfAFailedWindowWrite) {
  ScriptedCgi cgi;
  cgi.bodies = {{"/get_playlist", kPlaylistBody}, {"/set_playlist", ""}, {"/get_vopos", "<v/>"}};
  const VorrinLayoutPreset two(QStringLiteral("p"), QStringLiteral("P"), 2,
                               VorrinLayoutPreset::builtin2x2().windows(), false, std::nullopt);
  const VorrinCgiResult r = test::run(cgi.applyLayoutPreset(two));
  EXPECT_EQ(r.message, "set_vopos failed after wnd=2: set_vopos failed: HTTP 500 for /set_vopos");
  ASSERT_EQ(cgi.sent.size(), 4);
  EXPECT_TRUE(cgi.sent[1].startsWith("/set_playlist?wnd=2&uri0=rtsp"));
  EXPECT_TRUE(cgi.sent[3].startsWith("/set_vopos?enable=0&screewidth=1920&screeheight=1080&wnd=2&voposx0=0"));

  cgi.bodies["/get_vopos"] = "garbage";
  const VorrinCgiResult bad = test::run(cgi.applyLayoutPreset(two));
  EXPECT_TRUE(bad.message->startsWith("applyLayoutPreset failed: XML error"));
}

}  // namespace
}  // namespace requests_and_replies_test
}  // namespace brelo::remotes
