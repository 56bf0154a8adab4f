// The "-19" decoder client with digest authentication against the loopback
// decoder fake on 127.0.190.x: the RFC 2617 example, the first challenge and
// its one retry, pre-emptive headers with a rising nonce count, stale nonces,
// challenge variants, refusals, bad replies and the exact queries of a
// preset applied.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin4716/digest_auth_interceptor.h"
#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_xml.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace vorrin4716_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using test::VorrinDecoderFake;

QString ncOf(const QByteArray& header) {
  const auto m = QRegularExpression(QStringLiteral("nc=([0-9a-f]+)")).match(QString::fromUtf8(header));
  return m.hasMatch() ? m.captured(1) : QString();
}

QString errorOf(QCoro::Task<VorrinStatus>&& task) {
  try {
    run(std::move(task));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("<no error>");
}

TEST(DigestAuth, TheRfc2617ExampleIsComputedExactly) {
  DigestAuthInput in;
  in.username = QStringLiteral("Mufasa");
  in.realm = QStringLiteral("testrealm@host.com");
  in.password = QStringLiteral("Circle Of Life");
  in.method = QStringLiteral("GET");
  in.digestUri = QStringLiteral("/dir/index.html");
  in.nonce = QStringLiteral("dcd98b7102dd2f0e8b11d0f600bfb0c093");
  in.nonceCount = 1;
  in.clientNonce = QStringLiteral("0a4f113b");
  in.qop = QStringLiteral("auth,auth-int");
  in.opaque = QStringLiteral("5ccc069c403ebaf9f0171e9517f40e41");
  EXPECT_EQ(DigestAuthInterceptor::buildAuthorization(in),
            "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
            "uri=\"/dir/index.html\", response=\"6629fae49393a05397450978507c4ef1\", "
            "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", algorithm=MD5, qop=auth, nc=00000001, cnonce=\"0a4f113b\"");

  // Without qop: MD5(HA1:nonce:HA2) and no qop, nc or cnonce; an empty opaque is left out.
  in.qop.reset();
  in.opaque = QString();
  in.algorithm = QStringLiteral("MD5-sess");
  const QString ha1 = DigestAuthInterceptor::md5Hex("Mufasa:testrealm@host.com:Circle Of Life");
  const QString ha2 = DigestAuthInterceptor::md5Hex("GET:/dir/index.html");
  const QString plain = DigestAuthInterceptor::md5Hex(ha1 + ":dcd98b7102dd2f0e8b11d0f600bfb0c093:" + ha2);
  EXPECT_EQ(DigestAuthInterceptor::buildAuthorization(in),
            "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
            "uri=\"/dir/index.html\", response=\"" + plain + "\", algorithm=MD5-sess");

  in.username = QStringLiteral("a\"b\\c");
  EXPECT_TRUE(DigestAuthInterceptor::buildAuthorization(in).startsWith("Digest username=\"a\\\"b\\\\c\", "));
}

TEST(DigestAuth, ChallengesUrisAndClientNonces) {
  const auto c = DigestAuthInterceptor::parseChallenge(
      "Digest realm=\"a, b\", qop=\"auth,auth-int\", nonce=xyz, stale=true, opaque=\"\", algorithm=MD5, realm=\"c\"");
  EXPECT_EQ(c.at("realm"), "c");  // a later occurrence wins
  EXPECT_EQ(c.at("qop"), "auth,auth-int");
  EXPECT_EQ(c.at("nonce"), "xyz");
  EXPECT_EQ(c.at("opaque"), "");
  EXPECT_EQ(c.at("algorithm"), "MD5");

  EXPECT_EQ(DigestAuthInterceptor::digestUri(QUrl("http://h")), "/");
  EXPECT_EQ(DigestAuthInterceptor::digestUri(QUrl("http://h/get_status")), "/get_status");
  EXPECT_EQ(DigestAuthInterceptor::digestUri(QUrl("http://h/set?a=rtsp%3A%2F%2Fx+y", QUrl::TolerantMode)),
            "/set?a=rtsp%3A%2F%2Fx+y");

  const QString a = DigestAuthInterceptor::newClientNonce();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, DigestAuthInterceptor::newClientNonce());
}

TEST(DigestAuth, AChallengeWithAControlCharacterIsRefused) {
  const struct {
    const char* what;
    QByteArray header;
    bool answered;
  } rows[] = {
      {"plain", "Digest realm=\"decoder\", nonce=\"n1\", qop=\"auth\"", true},
      {"tab between values", "Digest realm=\"decoder\",\tnonce=\"n1\"", true},
      {"CR in the realm", "Digest realm=\"deco\rder\", nonce=\"n1\"", false},
      {"LF in the nonce", "Digest realm=\"decoder\", nonce=\"n\n1\"", false},
      {"CR LF in the opaque", "Digest realm=\"decoder\", nonce=\"n1\", opaque=\"o\r\nX-Evil: 1\"", false},
      {"NUL in the nonce", QByteArray("Digest realm=\"decoder\", nonce=\"n\0001\"", 35), false},
      {"DEL in the algorithm", "Digest realm=\"decoder\", nonce=\"n1\", algorithm=MD5\x7f", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    DigestAuthInterceptor digest(QStringLiteral("admin"), QStringLiteral("tewpo"));
    const std::optional<QString> header = digest.retryAuthorization(r.header, QStringLiteral("GET"), "/get_status");
    EXPECT_EQ(header.has_value(), r.answered);
    // Refused: nothing is kept for the next request either.
    EXPECT_EQ(digest.onRequest(QStringLiteral("GET"), "/get_status").has_value(), r.answered);
    if (header) {
      EXPECT_FALSE(header->contains(QLatin1Char('\r')));
      EXPECT_FALSE(header->contains(QLatin1Char('\n')));
    }
  }
}

TEST(DigestAuth, ClientNoncesStayFreshAcrossRandomBlocks) {
  // Enough draws to pass several blocks of random bytes.
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString n = DigestAuthInterceptor::newClientNonce();
    ASSERT_EQ(n.size(), 16);
    EXPECT_NE(n, QStringLiteral("0000000000000000")) << "draw " << i;
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 200);
}

class Vorrin4716Wire : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  VorrinDecoderFake fake{QStringLiteral("127.0.190.1")};
  Vorrin4716Client client{fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin")};
};

TEST_F(Vorrin4716Wire, FirstRequestIsChallengedOnceThenHeadersGoOutPreemptively) {
  EXPECT_EQ(run(client.getStatus()).deviceName, "Lobby decoder");
  ASSERT_EQ(fake.queries().size(), 2);
  EXPECT_TRUE(fake.queries()[0].authorization.isEmpty());
  EXPECT_EQ(fake.queries()[0].status, 401);
  EXPECT_EQ(ncOf(fake.queries()[1].authorization), "00000001");
  EXPECT_EQ(fake.queries()[1].status, 200);

  run(client.getPlaylist());
  ASSERT_EQ(fake.queries().size(), 3);
  EXPECT_EQ(ncOf(fake.queries()[2].authorization), "00000002");
  EXPECT_EQ(fake.queries()[2].status, 200);
  EXPECT_EQ(fake.acceptedNonceCounts(), (QList<int>{1, 2}));
  ASSERT_EQ(fake.clientNonces().size(), 2);
  EXPECT_NE(fake.clientNonces()[0], fake.clientNonces()[1]);

  // A stale nonce costs one retry; the count goes on from where it was.
  fake.staleNext = 1;
  run(client.getVopos());
  ASSERT_EQ(fake.queries().size(), 5);
  EXPECT_EQ(fake.queries()[3].status, 401);
  EXPECT_EQ(ncOf(fake.queries()[3].authorization), "00000003");
  EXPECT_EQ(ncOf(fake.queries()[4].authorization), "00000004");
  EXPECT_EQ(fake.queries()[4].status, 200);
  EXPECT_EQ(client.digest().nonceCount(), 4);
}

TEST_F(Vorrin4716Wire, ChallengeVariantsAreAnswered) {
  struct Case {
    const char* name;
    std::optional<QString> qop;
    bool opaque;
    bool algorithm;
  };
  const Case cases[] = {{"auth-int", QStringLiteral("auth-int"), true, true},
                        {"both", QStringLiteral("auth,auth-int"), false, true},
                        {"no qop", std::nullopt, true, false},
                        {"bare", std::nullopt, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.challenge.qop = c.qop;
    fake.challenge.opaque = c.opaque;
    fake.challenge.algorithm = c.algorithm;
    fake.clearQueries();
    Vorrin4716Client fresh(fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
    run(fresh.getStatus());
    ASSERT_EQ(fake.queries().size(), 2);
    EXPECT_EQ(fake.queries()[1].status, 200);
    const QByteArray h = fake.queries()[1].authorization;
    EXPECT_EQ(h.contains("qop=auth,"), c.qop.has_value());
    EXPECT_EQ(h.contains("cnonce="), c.qop.has_value());
    EXPECT_EQ(h.contains("opaque="), c.opaque);
    EXPECT_TRUE(h.contains("algorithm=MD5"));
  }
}

TEST_F(Vorrin4716Wire, RefusedCredentialsAndOtherSchemesFailWithoutMoreRetries) {
  Vorrin4716Client wrong(fake.host(), QStringLiteral("nope"), QStringLiteral("admin"));
  EXPECT_EQ(errorOf(wrong.getStatus()), "Digest auth failed (401)");
  EXPECT_EQ(fake.queries().size(), 2);

  for (const bool basic : {true, false}) {
    fake.challenge.basicScheme = basic;
    fake.challenge.noHeader = !basic;
    fake.clearQueries();
    Vorrin4716Client fresh(fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
    EXPECT_EQ(errorOf(fresh.getStatus()), "Digest auth failed (401)");
    EXPECT_EQ(fake.queries().size(), 1);
  }
}

TEST_F(Vorrin4716Wire, AChallengeCarryingACarriageReturnGetsNoAnswer) {
  fake.challenge.realm = QStringLiteral("deco\rX-Evil: 1");
  EXPECT_EQ(errorOf(client.getStatus()), "Digest auth failed (401)");
  ASSERT_EQ(fake.queries().size(), 1);
  EXPECT_TRUE(fake.queries()[0].authorization.isEmpty());
  EXPECT_EQ(client.digest().nonceCount(), 0);
}

TEST_F(Vorrin4716Wire, QuotedUserNamesAreEscapedAndLineBreaksNeverSent) {
  fake.user = QStringLiteral("ad\"m\\in");
  Vorrin4716Client quoted(fake.host(), QStringLiteral("tewpo"), fake.user);
  EXPECT_EQ(run(quoted.getStatus()).version, "2.1.0");
  EXPECT_TRUE(fake.queries().last().authorization.startsWith("Digest username=\"ad\\\"m\\\\in\""));

  fake.clearQueries();
  for (const auto& [user, pass] : {std::pair{"admin\r\nX-Evil: 1", "tewpo"}, std::pair{"admin", "te\nwpo"}}) {
    Vorrin4716Client bad(fake.host(), QString::fromLatin1(pass), QString::fromLatin1(user));
    EXPECT_EQ(errorOf(bad.getStatus()), "Decoder credentials must not contain line breaks");
    const VorrinCgiResult write = run(bad.setPlaylist({}));
    EXPECT_EQ(write.message, "set_playlist failed: Decoder credentials must not contain line breaks");
  }
  EXPECT_EQ(fake.queries().size(), 0);
}

TEST_F(Vorrin4716Wire, StatusesAndBadRepliesBecomeErrors) {
  run(client.getStatus());
  fake.forcedStatus = 403;
  EXPECT_EQ(errorOf(client.getStatus()), "HTTP 403 for /get_status");
  fake.forcedStatus = 500;
  EXPECT_TRUE(errorOf(client.getStatus()).startsWith("HttpError [bad response]"));
  const VorrinCgiResult write = run(client.setVopos(VorrinVopos{}));
  EXPECT_TRUE(write.message->startsWith("set_vopos failed: HttpError [bad response]")) << write.message->toStdString();
  fake.forcedStatus.reset();

  for (const QByteArray& body : {QByteArray(), QByteArray("not xml"), QByteArray("<?xml version=\"1.0\"?>")}) {
    fake.forcedBody = body;
    EXPECT_THROW(run(client.getPlaylist()), VorrinXmlError) << body.toStdString();
  }
}

TEST_F(Vorrin4716Wire, ASilentDecoderTimesOut) {
  run(client.getStatus());
  fake.faults().stalled = true;
  client.setTimeouts({200ms, 200ms});
  EXPECT_THROW(run(client.getStatus()), HttpError);
  const VorrinCgiResult write = run(client.applyPlaylistUris({QStringLiteral("rtsp://x")}));
  EXPECT_TRUE(write.message->startsWith("applyPlaylistUris failed: HttpError")) << write.message->toStdString();
}

TEST_F(Vorrin4716Wire, ApplyingAPresetSendsTheExactQueriesInOrder) {
  const VorrinLayoutPreset preset(QStringLiteral("p"), QStringLiteral("P"), 4,
                                  VorrinLayoutPreset::builtin2x2().windows(), false,
                                  QList<VorrinPlaylistUri>{{QStringLiteral("rtsp://cam/a b"), {}, {}, {}}});
  EXPECT_TRUE(run(client.applyLayoutPreset(preset)).ok);
  QStringList paths;
  for (const auto& q : fake.queries())
    if (q.status == 200) paths.append(q.path);
  EXPECT_EQ(paths, (QStringList{"/get_playlist", "/set_playlist", "/get_vopos", "/set_vopos"}));
  const auto& setPlaylist = fake.queries()[2].items;
  ASSERT_EQ(setPlaylist.size(), 17);
  EXPECT_EQ(setPlaylist[0], (QPair<QString, QString>{"wnd", "4"}));
  EXPECT_EQ(setPlaylist[1], (QPair<QString, QString>{"uri0", "rtsp://cam/a b"}));
  EXPECT_EQ(setPlaylist[2], (QPair<QString, QString>{"uri0_cache", "500"}));
  const auto& setVopos = fake.queries()[4].items;
  ASSERT_EQ(setVopos.size(), 24);
  EXPECT_EQ(setVopos[3], (QPair<QString, QString>{"wnd", "4"}));
  EXPECT_EQ(setVopos[9], (QPair<QString, QString>{"voposx1", "960"}));
  EXPECT_EQ(fake.state().windows[3].x, 960);
  EXPECT_EQ(fake.state().slotList[0].uri, "rtsp://cam/a b");
  EXPECT_EQ(fake.state().wnd, 4);
  EXPECT_EQ(run(client.getVopos()).windows, VorrinLayoutPreset::builtin2x2().windows());
}

}  // namespace
}  // namespace vorrin4716_client_test
}  // namespace brelo::remotes
