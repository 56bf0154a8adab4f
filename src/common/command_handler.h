#pragma once
// HTTP requests built from a driver's versioned command catalogue: the
// command's template is filled from checked parameters and sent through the
// shared HTTP service. Failures raise CommandHandlerError with the message.
#include <stdexcept>

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

class CommandHandlerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandHandler {
 public:
  explicit CommandHandler(const Json& catalogue);
  ~CommandHandler();
  CommandHandler(const CommandHandler&) = delete;
  CommandHandler& operator=(const CommandHandler&) = delete;

  // Builds with the highest supported version and sends; "HTTP response: ..."
  // (or the simulated answer for the demo address).
  QCoro::Task<QString> executeCommand(QString commandKey, Json params);
  QString buildCommand(const QString& commandKey, const Json& params, const QString& version) const;

  static QStringList supportedVersions();

 private:
  Json validateParams(const QString& commandKey, const Json& params) const;
  QString buildCommandV1_0_0(const QString& method, const QString& commandKey, const Json& params) const;
  static QCoro::Task<QString> sendHttpCommand(QString command, Json params);

  struct Data;
  std::unique_ptr<Data> m_data;
};

}  // namespace brelo
