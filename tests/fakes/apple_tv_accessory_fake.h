#pragma once
// An Apple TV's companion port on loopback, written from the protocol alone
// (its own OPACK, TLV8, SRP server and key handling; none of the client's
// code): pair-setup for a known PIN with its own Ed25519 identity,
// pair-verify against the controllers it paired, then encrypted OPACK
// requests, each answered and logged. Switches make it answer a pairing step
// with an error TLV, a request with "_em", or not at all.
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace brelo::test {

class AppleTvAccessoryFake : public QObject {
  Q_OBJECT
 public:
  // A minimal value of the fake's own OPACK.
  struct Value {
    enum Kind { null, boolean, integer, text, bytes, array, dict } kind = null;
    qint64 i = 0;
    QString s;
    QByteArray b;
    std::vector<Value> items;
    std::vector<std::pair<Value, Value>> entries;
    const Value* get(const QString& key) const;
  };

  struct HidPress {
    int code = 0;
    int state = 0;  // 1 down, 2 up
    bool operator==(const HidPress& o) const { return code == o.code && state == o.state; }
  };

  explicit AppleTvAccessoryFake(QObject* parent = nullptr);
  ~AppleTvAccessoryFake() override;

  bool listen(const QHostAddress& address, quint16 port = 49152);
  QString host() const;
  quint16 port() const;
  void close();

  QString pin = QStringLiteral("1234");
  QByteArray identifier = QByteArrayLiteral("5A:2C:9E:11:0B:7F");
  // Pair-setup answers its first step with this error byte.
  std::optional<int> setupErrorByte;
  // Pair-verify answers its first step with this error byte.
  std::optional<int> verifyErrorByte;
  // Pair-verify names another accessory.
  bool verifyWithWrongIdentifier = false;
  // Requests (by "_i") answered with "_em" and this text.
  QMap<QString, QString> errorFor;
  // Requests (by "_i") left unanswered.
  QSet<QString> silentFor;
  // "_sid" of the session start reply as text; or none at all.
  bool sidAsText = false;
  bool sidMissing = false;
  // Replies name their transaction id as text.
  bool xidAsText = false;

  // Every connection from now on starts as a verified session with these
  // keys (the client's key first), without pairing: a bare client that seals
  // its own frames then gets the accessory's own answers, as a paired client
  // does.
  void keySessions(const QByteArray& clientKey, const QByteArray& accessoryKey);

  // What came in.
  QList<HidPress> hidLog;
  QStringList requests;  // "_i" of each encrypted request, in order
  QList<qint64> xids;    // their "_x"
  int connections = 0;
  int pairSetups = 0;    // completed
  int pairVerifies = 0;  // completed
  int decryptFailures = 0;
  // The controllers paired: pairing identifier to long-term public key.
  QMap<QByteArray, QByteArray> paired;
  QByteArray publicKey() const;

  // Cuts every open connection.
  void dropConnections();
  // Writes raw bytes on every open connection.
  void writeRaw(const QByteArray& bytes);
  // Sends an encrypted event frame ("_t" 1) on every session.
  void sendEvent(const QString& name);
  // Sends `payload` as an encrypted OPACK frame on every session, as it is.
  void sendEncrypted(const QByteArray& payload);

 Q_SIGNALS:
  void hidReceived();

 private:
  struct Session;
  void onConnection();
  void onData(Session* s);
  void handleFrame(Session* s, quint8 type, const QByteArray& payload);
  void pairSetup(Session* s, const std::map<int, QByteArray>& tlv);
  void pairVerify(Session* s, const std::map<int, QByteArray>& tlv);
  void request(Session* s, const Value& message);
  void sendFrame(Session* s, quint8 type, const QByteArray& payload);

  QTcpServer* m_server;
  QByteArray m_edSeed;
  std::vector<Session*> m_sessions;
  std::optional<std::pair<QByteArray, QByteArray>> m_sessionKeys;
};

}  // namespace brelo::test
