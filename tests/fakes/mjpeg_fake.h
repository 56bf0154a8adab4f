#pragma once
// A loopback MJPEG camera: answers every GET with a multipart/x-mixed-replace
// stream of the stills it is given, one every `interval`, and can stop after
// a number of stills (closing or going silent), mix in broken parts, send
// plain garbage, or answer with another status or content type. Records the
// requests and signals when a client connection opens and closes.
#include <chrono>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace brelo::test {

class MjpegFake : public QObject {
  Q_OBJECT
 public:
  enum class AfterLast { keepGoing, close, silent };

  struct Options {
    QList<QByteArray> stills;  // cycled; empty sends nothing but the head
    std::chrono::milliseconds interval{20};
    int stopAfter = -1;  // stills before the stream stops; -1: never
    AfterLast afterLast = AfterLast::keepGoing;
    int brokenEvery = 0;  // every n-th part is broken (not a picture, or cut short)
    bool garbageOnly = false;
    bool withLength = true;
    int status = 200;
    QByteArray contentType = "multipart/x-mixed-replace; boundary=frame";
    QByteArray boundary = "frame";
  };

  explicit MjpegFake(Options options, QObject* parent = nullptr);
  ~MjpegFake() override;

  // Binds a free port of `address` (127.0.0.1 unless a test has its own).
  bool listen(const QString& address = QStringLiteral("127.0.0.1"));
  quint16 port() const { return m_server.serverPort(); }
  QString url(const QString& path = QStringLiteral("/video.mjpg")) const;

  // Writes the next part to every client now (a fake paced by its caller
  // sets a long interval).
  void sendToAll();

  int openConnections() const { return m_clients.size(); }
  int connectionsSeen() const { return m_seen; }
  int closedConnections() const { return m_closed; }
  int partsSent() const { return m_partsSent; }
  const QList<QByteArray>& requests() const { return m_requests; }

  // One part of the stream as this fake writes it.
  static QByteArray part(const QByteArray& body, const QByteArray& boundary, bool withLength);

 Q_SIGNALS:
  void connectionOpened();
  void connectionClosed();

 private:
  struct Client {
    QTcpSocket* socket = nullptr;
    QByteArray request;
    bool answered = false;
    int sent = 0;
    QTimer* timer = nullptr;
  };
  void handleConnection();
  void handleRead(QTcpSocket* socket);
  void sendNext(QTcpSocket* socket);
  Client* client(QTcpSocket* socket);

  Options m_options;
  QTcpServer m_server;
  QList<Client> m_clients;
  QList<QByteArray> m_requests;
  int m_seen = 0;
  int m_closed = 0;
  int m_partsSent = 0;
};

}  // namespace brelo::test
