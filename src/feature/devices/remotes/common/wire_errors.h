#pragma once
// The two failure kinds of the remotes' byte codecs: bytes from a peer that do
// not parse (a format error, its text the message alone) and a caller's value
// a codec cannot encode (an argument error naming the argument).
#include <stdexcept>

#include <QString>

namespace brelo {

class WireFormatError : public std::runtime_error {
 public:
  explicit WireFormatError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

class WireArgumentError : public std::invalid_argument {
 public:
  // `name` may be empty when the message says it all.
  WireArgumentError(const QString& name, const QString& message)
      : std::invalid_argument(text(name, message).toStdString()), m_name(name), m_message(message) {}
  const QString& name() const { return m_name; }
  const QString& message() const { return m_message; }

 private:
  static QString text(const QString& name, const QString& message) {
    return name.isEmpty() ? QStringLiteral("Invalid argument(s): ") + message
                          : QStringLiteral("Invalid argument (%1): %2").arg(name, message);
  }
  QString m_name;
  QString m_message;
};

}  // namespace brelo
