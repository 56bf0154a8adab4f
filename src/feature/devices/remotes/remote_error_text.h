#pragma once
// Remote failures as values with a kind, and the one short sentence a user
// sees for any of them. The kind keeps a socket-layer failure ("Permission
// denied" from a blocked connect) from ever reading as a pairing denial, which
// would otherwise throw a good token or client key away.
#include <exception>
#include <stdexcept>

#include <QString>

namespace brelo {

enum class RemoteErrorKind {
  unsupported,  // the current connection cannot perform the operation
  timeout,      // a connect, handshake or reply limit passed
  socket,       // refused, unreachable, blocked: the network layer failed
  state,        // the controller is not in a state to do it
  peer,         // the device answered with a failure or closed on us
};

class RemoteError : public std::runtime_error {
 public:
  RemoteError(RemoteErrorKind kind, const QString& message);
  RemoteErrorKind kind() const { return m_kind; }
  const QString& message() const { return m_message; }
  // The text form the friendly texts read: the kind's type word, ": " and
  // the message ("StateError: ...", "TimeoutException: ...").
  QString text() const;

  static RemoteError unsupported(const QString& message) { return {RemoteErrorKind::unsupported, message}; }
  static RemoteError timeout(const QString& message) { return {RemoteErrorKind::timeout, message}; }
  static RemoteError socket(const QString& message) { return {RemoteErrorKind::socket, message}; }
  static RemoteError state(const QString& message) { return {RemoteErrorKind::state, message}; }
  static RemoteError peer(const QString& message) { return {RemoteErrorKind::peer, message}; }

 private:
  RemoteErrorKind m_kind;
  QString m_message;
};

inline constexpr const char* kDefaultRemoteBrand = "TV";

// The sentence for `error`, worded for `brand` ("Samsung TV", "Apple TV", ...).
// An error that is not a RemoteError counts as a peer failure with its what().
QString friendlyRemoteError(const RemoteError& error, const QString& brand = QLatin1String(kDefaultRemoteBrand));
QString friendlyRemoteError(const std::exception& error, const QString& brand = QLatin1String(kDefaultRemoteBrand));
QString friendlyRemoteError(std::exception_ptr error, const QString& brand = QLatin1String(kDefaultRemoteBrand));

// The raw words of a failure, for logs and for the failure a client passes
// on: a RemoteError's message, another exception's what(), "unknown error"
// for anything else (or none).
QString remoteErrorMessage(std::exception_ptr error);
// The same with a RemoteError's kind word before its message
// ("TimeoutException: ...").
QString remoteErrorText(std::exception_ptr error);

// True when a peer failure says the device refused or revoked the pairing;
// failures of the other kinds never do.
bool looksLikePairingAuthFailure(const RemoteError& error);
bool looksLikePairingAuthFailure(const std::exception& error);
bool looksLikePairingAuthFailure(std::exception_ptr error);

}  // namespace brelo
