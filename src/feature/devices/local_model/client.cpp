#include "feature/devices/local_model/client.h"

#include "feature/devices/local_model/local_model.h"
#include "services/shared_http_service.h"

namespace brelo::switch_cgi {

namespace client_detail {

HttpOptions optionsFor(std::chrono::milliseconds timeout, std::optional<QString> contentType = std::nullopt) {
  HttpOptions options;
  options.contentType = std::move(contentType);
  options.receiveTimeout = timeout;
  options.sendTimeout = timeout;
  options.deadline = timeout;
  return options;
}

QCoro::Task<Reply> send(QString url, std::optional<QByteArray> body, HttpOptions options) {
  Reply reply;
  try {
    HttpResponse response;
    if (body) {
      const HttpBody payload(*body);
      response = co_await SharedHttpService::post(url, payload, options);
    } else {
      response = co_await SharedHttpService::get(url, options);
    }
    reply.answered = true;
    reply.status = response.statusCode;
    reply.text = response.text;
    const QByteArray type = response.header("content-type").toLower();
    if (!type.contains("charset") || type.contains("charset=utf-8") || type.contains("charset=\"utf-8\""))
      reply.utf8Body = response.bytes;
  } catch (const HttpError& e) {
    reply.error = QString::fromUtf8(e.what());
    if (e.response()) reply.status = e.response()->statusCode;
  } catch (const std::exception& e) {
    reply.error = QString::fromUtf8(e.what());
  }
  co_return reply;
}

}  // namespace client_detail

bool replyIsNotAuth(const QString& body) { return body.contains(QLatin1String(kNotAuthMarker)); }

bool Reply::ok() const { return answered && status == 200 && !replyIsNotAuth(text); }

QString Client::url(const QString& path) const { return QStringLiteral("http://") + m_address + path; }

QString Client::setUrl(const QString& command) const { return url(QLatin1String(kSetPrefix) + command); }

QCoro::Task<Reply> Client::get(QString path) const {
  const QString target = url(path);
  co_return co_await client_detail::send(target, std::nullopt, client_detail::optionsFor(m_timeout));
}

QCoro::Task<QList<Reply>> Client::getAll(QStringList paths) const {
  // Tasks start at once, so every request is in flight before the first wait.
  std::vector<QCoro::Task<Reply>> running;
  running.reserve(paths.size());
  for (const QString& path : paths) running.push_back(get(path));
  QList<Reply> replies;
  for (QCoro::Task<Reply>& task : running) replies.append(co_await std::move(task));
  co_return replies;
}

QCoro::Task<Reply> Client::post(QString command, QString body) const { return post(std::move(command), std::move(body), m_timeout); }

QCoro::Task<Reply> Client::post(QString command, QString body, std::chrono::milliseconds timeout) const {
  const QString target = setUrl(command);
  const QByteArray bytes = body.toUtf8();
  HttpOptions options = client_detail::optionsFor(timeout, QString::fromLatin1(LocalModelTexts::kFormContentType));
  options.headers = HttpRequestHeaders{{QStringLiteral("Content-Length"), QString::number(bytes.size())}};
  co_return co_await client_detail::send(target, bytes, options);
}

}  // namespace brelo::switch_cgi
