// The Telnet session against loopback controllers on 127.0.35.x:23: replies
// assembled up to the prompt, the queue, the banner of each connection, a
// dropped line, a silent controller, bytes that are not UTF-8, release; dead
// controllers dropped and rejoined, and the caps on the queue and the buffer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/client.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::waitUntil;

namespace session_test {

namespace kx305_session_test {

struct Reply {
  QString command, text;
};

class Kx305Session : public ::testing::Test {
 protected:
  void start(const QString& address, SessionOptions options = {}) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    ASSERT_TRUE(fake->listenAll());
    session = std::make_unique<KxySession>(address, options);
    QObject::connect(session.get(), &KxySession::replyReceived,
                     [this](const QString& c, const QString& t) { replies.push_back({c, t}); });
    session->manageSocketConnection();
    ASSERT_TRUE(waitUntil([&] { return session->isConnected(); }));
  }
  bool waitReplies(std::size_t n) { return waitUntil([&] { return replies.size() >= n; }); }

  std::unique_ptr<KxyControllerFake> fake;
  std::unique_ptr<KxySession> session;
  std::vector<Reply> replies;
};

TEST_F(Kx305Session, SplitRepliesAssembleInOrderAndTheBannerIsNoReply) {
  start("127.0.35.1");
  fake->setChunkSize(3);
  fake->setReply("KXY GET STATUS", "In EDID\r\n1 HDMI 192.168.1.11 On");
  fake->setReply("KXY SET DEC 001 SWITCH 002 VIDEO", "OK");
  session->writeCommand("KXY GET STATUS");
  session->writeCommand("KXY SET DEC 001 SWITCH 002 VIDEO");
  EXPECT_EQ(session->queueLength(), 1u);
  ASSERT_TRUE(waitReplies(2));
  EXPECT_EQ(replies[0].command, "KXY GET STATUS");
  EXPECT_EQ(replies[0].text, "In EDID\r\n1 HDMI 192.168.1.11 On\r\n");
  EXPECT_EQ(replies[1].text, "OK\r\n");
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY SET DEC 001 SWITCH 002 VIDEO"}));
  EXPECT_TRUE(session->isIdle());
}

// Two prompts in one chunk: the first ends the reply, and what follows it,
// the second prompt included, is kept as the start of the next reply.
TEST_F(Kx305Session, TextAfterTheFirstPromptOfAChunkStartsTheNextReply) {
  start("127.0.35.2");
  fake->setReply("A", "one\r\nKX-IP552C> \r\nspill");
  fake->setReply("B", "two");
  session->writeCommand("A");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].text, "one\r\n");  // the text before the first prompt
  session->writeCommand("B");
  ASSERT_TRUE(waitReplies(2));
  EXPECT_EQ(replies[1].command, "B");
  EXPECT_EQ(replies[1].text, "\nspill\r\nKX-IP552C> two\r\n");
}

// Only the IP controller's prompt ends a reply: a line ending in
// "KX-VI794C>" is part of the reply.
TEST_F(Kx305Session, AVi794cLineInAReplyDoesNotEndIt) {
  start("127.0.35.3");
  fake->setReply("KXY GET WALL STATUS", "VW Col\r\nKX-VI794C> \r\nVW Row");
  session->writeCommand("KXY GET WALL STATUS");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].text, "VW Col\r\nKX-VI794C> \r\nVW Row\r\n");
}

TEST_F(Kx305Session, BytesAreUtf8WithMalformedOnesReplaced) {
  start("127.0.35.4");
  fake->setChunkSize(1);  // splits the two bytes of "é"
  fake->setReply("N", "Caf\xC3\xA9 \xFF end");
  session->writeCommand("N");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].text, QString::fromUtf8("Café \xEF\xBF\xBD end\r\n"));
}

TEST_F(Kx305Session, DroppedLineResendsTheSetCommandAndDropsTheRead) {
  start("127.0.35.5");
  fake->setReply("KXY SET DEC 002 REBOOT", "done");
  fake->faults().dropNext = 1;
  session->writeCommand("KXY GET STATUS");          // in flight when the line drops
  session->writeCommand("KXY SET DEC 002 REBOOT");  // queued behind it
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].command, "KXY SET DEC 002 REBOOT");
  EXPECT_EQ(replies[0].text, "done\r\n");  // not the new connection's banner
  EXPECT_EQ(fake->connectionCount(), 2);
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY SET DEC 002 REBOOT"}));

  fake->faults().dropNext = 1;
  session->writeCommand("KXY SET ENC 001 LED ON");  // in flight when the line drops: sent again
  ASSERT_TRUE(waitReplies(2));
  EXPECT_EQ(replies[1].command, "KXY SET ENC 001 LED ON");
  EXPECT_EQ(fake->commands().mid(2), (QStringList{"KXY SET ENC 001 LED ON", "KXY SET ENC 001 LED ON"}));
}

TEST_F(Kx305Session, SilentControllerFreesTheSessionAfterTheCommandTimeout) {
  SessionOptions options;
  options.commandTimeout = std::chrono::milliseconds(300);
  start("127.0.35.6", options);
  fake->faults().stalled = true;
  session->writeCommand("KXY GET STATUS");
  session->writeCommand("B");
  ASSERT_TRUE(waitUntil([&] { return fake->commands().size() == 2; }));
  EXPECT_TRUE(replies.empty());
  fake->faults().stalled = false;
  session->writeCommand("C");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].command, "C");
}

TEST_F(Kx305Session, SendAndWaitIsBoundedAndEndsOnIdle) {
  start("127.0.35.7");
  QElapsedTimer clock;
  clock.start();
  brelo::test::run(session->sendAndWait("KXY GET STATUS", 1200));
  EXPECT_EQ(replies.size(), 1u);  // ended on the reply, long before its bound
  fake->faults().stalled = true;
  clock.restart();
  brelo::test::run(session->sendAndWait("KXY GET DEC 001 STATUS", 300));  // raised to 1 s
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(Kx305Session, OneConnectionAttemptAtATimeAndReconnectAfterRefusal) {
  const QString address = "127.0.35.8";
  fake = std::make_unique<KxyControllerFake>(QStringList{address});
  SessionOptions options;
  options.reconnectDelay = std::chrono::milliseconds(100);
  session = std::make_unique<KxySession>(address, options);
  QSignalSpy refused(session.get(), &KxySession::connectionError);
  session->manageSocketConnection();  // refused: nothing listens yet
  ASSERT_TRUE(refused.wait(5000));
  ASSERT_TRUE(fake->listenAll());
  for (int i = 0; i < 3; ++i) session->manageSocketConnection();
  ASSERT_TRUE(waitUntil([&] { return session->isConnected(); }));
  EXPECT_EQ(fake->connectionCount(), 1);
}

TEST_F(Kx305Session, DemoAddressDropsCommands) {
  KxySession demo("999.999.999.999");
  demo.manageSocketConnection();
  demo.writeCommand("KXY SET DEC 001 REBOOT");
  EXPECT_TRUE(demo.isIdle());
  EXPECT_FALSE(demo.isConnected());
}

TEST_F(Kx305Session, ReleaseClosesAndStopsReconnecting) {
  SessionOptions options;
  options.reconnectDelay = std::chrono::milliseconds(50);
  start("127.0.35.9", options);
  session->writeCommand("KXY GET STATUS");
  session->release();
  EXPECT_FALSE(session->isConnected());
  EXPECT_TRUE(session->isIdle());
  // The controller goes and comes back: a released session never returns.
  fake->reboot(0, std::chrono::milliseconds(50));
  ASSERT_TRUE(waitUntil([&] { return fake->rebootCount() == 1; }));
  session->manageSocketConnection();
  session->writeCommand("X");
  EXPECT_FALSE(waitUntil([&] { return fake->connectionCount() > 1; }, std::chrono::milliseconds(300)));
}

// Short dead-peer times, so a dead controller is noticed within a test.
SessionOptions liveness(int deadPeerMs) {
  SessionOptions options;
  options.deadPeerTimeout = std::chrono::milliseconds(deadPeerMs);
  options.reconnectDelay = std::chrono::milliseconds(50);
  return options;
}

TEST_F(Kx305Session, ControllerThatNeverGreetsIsDroppedAndRejoinedOnceItGreets) {
  const QString address = "127.0.35.10";
  fake = std::make_unique<KxyControllerFake>(QStringList{address});
  fake->setGreetOnConnect(false);
  ASSERT_TRUE(fake->listenAll());
  session = std::make_unique<KxySession>(address, liveness(300));
  QObject::connect(session.get(), &KxySession::replyReceived,
                   [this](const QString& c, const QString& t) { replies.push_back({c, t}); });
  session->writeCommand("KXY GET STATUS");
  ASSERT_TRUE(waitUntil([&] { return fake->connectionCount() >= 2; }));
  EXPECT_FALSE(session->isAnswering());
  fake->setGreetOnConnect(true);
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].command, "KXY GET STATUS");
  EXPECT_TRUE(session->isAnswering());
}

// A controller that stops answering, busy or idle: the idle session's probe
// (a bare line) goes unanswered as well as a command does.
TEST_F(Kx305Session, SilentControllerIsDroppedWithinTheDeadPeerTimeAndRejoins) {
  const int deadPeerMs = 400;
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "a command in flight" : "idle");
    replies.clear();
    start(busy ? "127.0.35.11" : "127.0.35.12", liveness(deadPeerMs));
    ASSERT_TRUE(waitUntil([&] { return session->isAnswering(); }));
    QSignalSpy answering(session.get(), &KxySession::answeringChanged);
    QElapsedTimer clock;
    clock.start();
    fake->faults().stalled = true;
    if (busy) session->writeCommand("KXY GET STATUS");
    ASSERT_TRUE(waitUntil([&] { return !answering.isEmpty(); }));
    EXPECT_EQ(answering.first().first().toBool(), false);
    // From the greeting, the controller's last byte.
    EXPECT_LE(clock.elapsed(), deadPeerMs + 250);
    fake->faults().stalled = false;
    session->writeCommand("KXY SET DEC 001 LED ON");
    ASSERT_TRUE(waitUntil([&] { return session->isAnswering() && !replies.empty(); }));
    EXPECT_EQ(replies.back().command, "KXY SET DEC 001 LED ON");
    EXPECT_GE(fake->connectionCount(), 2);
  }
}

// A controller that goes silent right after it answered and then takes
// connections again: its session is answering and has sent the swallowed
// command again within the dead-peer time of that last answer, the
// reconnect included, for a command in flight and for the idle probe alike.
TEST_F(Kx305Session, SilentControllerIsAnsweringAgainWithinTheDeadPeerTimeOfItsLastByte) {
  const int deadPeerMs = 1500;
  for (const bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "a command in flight" : "idle");
    replies.clear();
    start(busy ? "127.0.35.17" : "127.0.35.18", liveness(deadPeerMs));
    fake->setReply("KXY GET STATUS", "OK");
    QElapsedTimer sinceLastByte;
    QObject::connect(session.get(), &KxySession::replyReceived, [&] {
      if (!sinceLastByte.isValid()) sinceLastByte.start();
    });
    session->writeCommand("KXY GET STATUS");
    ASSERT_TRUE(waitReplies(1));
    // The controller's last byte was that reply's prompt; from here it
    // swallows what it gets (the next command, or the probe) and never
    // answers it on this connection.
    fake->faults().stalled = true;
    const QString swallowed = busy ? QStringLiteral("KXY SET DEC 001 LED ON") : QString();
    if (busy) session->writeCommand(swallowed);
    ASSERT_TRUE(waitUntil([&] { return fake->log().size() >= 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(fake->log().last().what, swallowed);
    fake->faults().stalled = false;
    const auto answered = [&] {
      for (const auto& r : fake->log())
        if (r.what == swallowed && r.outcome == test::FakeOutcome::answered) return true;
      return false;
    };
    // A new connection, greeted (the old one is dropped first), and the
    // swallowed command carried out on it.
    ASSERT_TRUE(waitUntil([&] { return fake->connectionCount() >= 2 && session->isAnswering() && (!busy || answered()); },
                          std::chrono::seconds(5)));
    const double backMs = sinceLastByte.nsecsElapsed() / 1e6;
    EXPECT_LT(backMs, deadPeerMs);
    EXPECT_EQ(fake->connectionCount(), 2);
    session->release();
  }
}

TEST_F(Kx305Session, AnsweringIdleControllerIsProbedAndKept) {
  start("127.0.35.13", liveness(200));
  ASSERT_TRUE(waitUntil([&] { return fake->commands().count(QString()) >= 4; }));
  EXPECT_EQ(fake->connectionCount(), 1);
  EXPECT_TRUE(session->isAnswering());
  EXPECT_TRUE(replies.empty()) << "a probe's prompt is nobody's reply";
  fake->setReply("A", "a");
  session->writeCommand("A");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].text, "a\r\n");
}

TEST_F(Kx305Session, QueueKeepsTheNewestCommandsUpToItsCap) {
  const QString address = "127.0.35.14";
  fake = std::make_unique<KxyControllerFake>(QStringList{address});
  SessionOptions options = liveness(2000);
  options.maxQueuedCommands = 3;
  session = std::make_unique<KxySession>(address, options);
  for (int i = 0; i < 10; ++i) session->writeCommand(QStringLiteral("C%1").arg(i));  // nothing listens yet
  EXPECT_EQ(session->queueLength(), 3u);
  ASSERT_TRUE(fake->listenAll());
  ASSERT_TRUE(waitUntil([&] { return fake->commands().size() >= 3; }));
  EXPECT_EQ(fake->commands().mid(0, 3), (QStringList{"C7", "C8", "C9"}));
}

// A reply that floods never grows the buffer past its cap: the connection is
// dropped and comes back.
TEST_F(Kx305Session, FloodingReplyStaysWithinTheReplyCap) {
  const qsizetype readPiece = 64 * 1024;
  const QByteArray flood(4 * 1024 * 1024, 'x');
  SessionOptions options = liveness(2000);
  options.maxReplyChars = 256 * 1024;
  start("127.0.35.15", options);
  ASSERT_TRUE(waitUntil([&] { return session->isAnswering(); }));

  fake->setRawReply("FLOOD", flood);
  session->writeCommand("FLOOD");
  qsizetype most = 0;
  ASSERT_TRUE(waitUntil([&] {
    most = std::max(most, session->bufferedChars());
    return fake->connectionCount() >= 2 && session->isAnswering();
  }, std::chrono::seconds(10)));
  EXPECT_LE(most, options.maxReplyChars + readPiece);
  EXPECT_EQ(fake->commands().count("FLOOD"), 1) << "a flooding command is not sent again";
}

TEST_F(Kx305Session, FloodBeforeTheGreetingKeepsOnlyAShortTail) {
  const qsizetype readPiece = 64 * 1024;
  const QString address = "127.0.35.16";
  fake = std::make_unique<KxyControllerFake>(QStringList{address});
  fake->setBanner(QByteArray(4 * 1024 * 1024, 'x') + "\r\nWelcome to the KX-IP552C\r\n");
  ASSERT_TRUE(fake->listenAll());
  session = std::make_unique<KxySession>(address, liveness(2000));
  QObject::connect(session.get(), &KxySession::replyReceived,
                   [this](const QString& c, const QString& t) { replies.push_back({c, t}); });
  session->manageSocketConnection();
  qsizetype most = 0;
  ASSERT_TRUE(waitUntil([&] {
    most = std::max(most, session->bufferedChars());
    return session->isAnswering();
  }, std::chrono::seconds(10)));
  EXPECT_LE(most, 1024 + readPiece);
  fake->setReply("A", "a");
  session->writeCommand("A");
  ASSERT_TRUE(waitReplies(1));
  EXPECT_EQ(replies[0].text, "a\r\n");
  EXPECT_EQ(fake->connectionCount(), 1);
}

}  // namespace kx305_session_test

}  // namespace session_test
