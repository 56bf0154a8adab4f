#pragma once
// Reads one MJPEG camera stream (multipart/x-mixed-replace over HTTP) and
// hands out its JPEG stills as they complete. Fails once, with a reason,
// when the request fails, the answer is not such a stream, nothing arrives
// for the timeout, or no picture arrives for that long. Deleting or
// stopping it aborts the request and closes the connection. The request
// carries no headers of its own: the camera sees the HTTP client's defaults,
// not the control app's user agent.
#include <chrono>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "common/async/precise_timer.h"
#include "services/stream/mjpeg_part_parser.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace brelo {

class MjpegStreamClient : public QObject {
  Q_OBJECT
 public:
  struct Options {
    std::chrono::milliseconds timeout{5000};
    MjpegPartParser::Limits limits{};
  };

  explicit MjpegStreamClient(QObject* parent = nullptr);
  ~MjpegStreamClient() override;

  void start(const QUrl& url, const Options& options);
  void stop();
  bool isRunning() const;
  int brokenParts() const { return m_parser.brokenParts() + m_notJpeg; }

 Q_SIGNALS:
  void frameReceived(const QByteArray& jpeg);
  void failed(const QString& reason);

 private:
  void handleMetaData();
  void handleReadyRead();
  void handleFinished();
  void fail(const QString& reason);

  std::shared_ptr<QNetworkAccessManager> m_client;
  QPointer<QNetworkReply> m_reply;
  MjpegPartParser m_parser;
  Options m_options;
  PreciseTimer m_frameWatchdog;
  bool m_checkedHead = false;
  int m_notJpeg = 0;
};

}  // namespace brelo
