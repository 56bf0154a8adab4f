#pragma once
// The managed switches' CGI protocol on the wire, shared by the switch
// families. Reads are GETs of "/cgi/get.cgi?cmd=<name>", writes form POSTs to
// "/cgi/set.cgi?cmd=<name>"; both go through the shared HTTP client. Answers
// are given back as values: nothing here raises.
#include <chrono>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::switch_cgi {

inline constexpr const char* kGetPrefix = "/cgi/get.cgi?cmd=";
inline constexpr const char* kSetPrefix = "/cgi/set.cgi?cmd=";
// What a switch answers to a session it does not (or no longer) accept.
inline constexpr const char* kNotAuthMarker = "\"reason\":\"notAuth\"";
inline constexpr std::chrono::milliseconds kRequestTimeout{5000};

// The body holds the switch's "not logged in" answer.
bool replyIsNotAuth(const QString& body);

// One request's outcome: an answer (any status below 500) or a failure.
struct Reply {
  bool answered = false;  // false: refused, timed out, cut off or status 500 and above
  int status = 0;  // also set for a refused status of 500 and above
  QString text;
  QString error;  // why it failed, for the log
  // The raw body when no charset other than UTF-8 is named (else null), so a
  // parser that reads UTF-8 can skip the text.
  QByteArray utf8Body;
  // Status 200 without the switch's "not logged in" marker: the switch took it.
  bool ok() const;
};

class Client {
 public:
  explicit Client(QString address, std::chrono::milliseconds timeout = kRequestTimeout)
      : m_address(std::move(address)), m_timeout(timeout) {}

  // "http://<address><path>".
  QString url(const QString& path) const;
  QString setUrl(const QString& command) const;

  QCoro::Task<Reply> get(QString path) const;
  // All paths in flight together; the replies in path order once all are in.
  QCoro::Task<QList<Reply>> getAll(QStringList paths) const;
  // A form POST of `body` (UTF-8, with its Content-Length) to the command.
  QCoro::Task<Reply> post(QString command, QString body) const;
  QCoro::Task<Reply> post(QString command, QString body, std::chrono::milliseconds timeout) const;

 private:
  QString m_address;
  std::chrono::milliseconds m_timeout;
};

}  // namespace brelo::switch_cgi
