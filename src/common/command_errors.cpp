#include "common/command_errors.h"

#include "common/socket_support.h"

namespace brelo::kx7 {

CommandFailure::CommandFailure(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QString CommandFailure::text() const { return QStringLiteral("Exception: ") + m_message; }

HttpAuthException::HttpAuthException(int statusCode, const QString& message, const QString& host, int port)
    : CommandFailure(message), m_statusCode(statusCode), m_host(host), m_port(port) {}

QString HttpAuthException::text() const {
  return QStringLiteral("HttpAuthException: %1 - %2").arg(m_statusCode).arg(message());
}

TcpReauthException::TcpReauthException(const QString& host, int port, const QString& message)
    : CommandFailure(message), m_host(host), m_port(port) {}

QString TcpReauthException::text() const {
  return QStringLiteral("TcpReauthException: %1 (%2:%3)").arg(message(), m_host, QString::number(m_port));
}

QString CommandArgumentError::text() const { return QStringLiteral("Invalid argument(s): ") + message(); }

QString CommandStateError::text() const { return QStringLiteral("Bad state: ") + message(); }

QString failureText(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const CommandFailure*>(&error)) return ours->text();
  const QString what = QString::fromStdString(error.what());
  if (dynamic_cast<const net::NetStateError*>(&error)) return QStringLiteral("Bad state: ") + what;
  if (dynamic_cast<const std::invalid_argument*>(&error)) return QStringLiteral("Invalid argument(s): ") + what;
  return QStringLiteral("Exception: ") + what;
}

QString failureText(std::exception_ptr error) {
  if (!error) return QStringLiteral("Exception: unknown failure");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return failureText(e);
  } catch (...) {
    return QStringLiteral("Exception: unknown failure");
  }
}

}  // namespace brelo::kx7
