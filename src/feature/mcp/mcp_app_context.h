#pragma once
// What the non-layout tool domains and the shared resources need of the
// application.
#include <stdexcept>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

// A refusal of the application context; clients get {"code", "error"} as an
// error tool result.
class McpAppContextException : public std::runtime_error {
 public:
  McpAppContextException(QString error, QString code)
      : std::runtime_error(error.toStdString()), error(std::move(error)), code(std::move(code)) {}
  QString error;
  QString code;
};

class McpAppContext {
 public:
  virtual ~McpAppContext() = default;
  // Each readable preference key to its stored text, or null.
  virtual QCoro::Task<Json> listPrefs() = 0;
  virtual QCoro::Task<Json> syncReceiveStatus() = 0;
  virtual QCoro::Task<Json> webConfigStatus() = 0;
};

}  // namespace brelo
