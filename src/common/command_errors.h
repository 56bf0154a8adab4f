#pragma once
// Failures of layout commands. A command's result is one line of text; a
// failure is one of these, and its text form (failureText) is what callers,
// the feedback bubbles and the MCP tools see. Wrapping layers build their
// message from a fixed prefix plus the inner failure's text form, so prefixes
// accumulate ("TCP command failed: Exception: ...").
#include <QString>

#include <exception>
#include <stdexcept>

namespace brelo::kx7 {

// Base of every failure raised on the command paths.
class CommandFailure : public std::runtime_error {
 public:
  explicit CommandFailure(const QString& message);
  const QString& message() const { return m_message; }
  // The text form shown to users, e.g. "Exception: " + message.
  virtual QString text() const;

 private:
  QString m_message;
};

// A plain command error: "Exception: " + message.
class CommandError : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
};

// An HTTP answer that shows a lost login; parks the command for re-login.
class HttpAuthException : public CommandFailure {
 public:
  HttpAuthException(int statusCode, const QString& message, const QString& host, int port);
  int statusCode() const { return m_statusCode; }
  const QString& host() const { return m_host; }
  int port() const { return m_port; }
  QString text() const override;  // "HttpAuthException: 401 - message"

 private:
  int m_statusCode;
  QString m_host;
  int m_port;
};

// A TCP/Telnet reply that matched a re-login trigger; parks the command.
class TcpReauthException : public CommandFailure {
 public:
  TcpReauthException(const QString& host, int port, const QString& message);
  const QString& host() const { return m_host; }
  int port() const { return m_port; }
  QString text() const override;  // "TcpReauthException: message (host:port)"

 private:
  QString m_host;
  int m_port;
};

// "Invalid argument(s): " + message.
class CommandArgumentError : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
  QString text() const override;
};

// "Bad state: " + message.
class CommandStateError : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
  QString text() const override;
};

// The text form of any failure: CommandFailure::text() for ours, "Bad state: "
// for the transports' state errors, "Invalid argument(s): " for argument
// errors, "Exception: " + what() for everything else.
QString failureText(const std::exception& error);
QString failureText(std::exception_ptr error);

}  // namespace brelo::kx7
