#pragma once
// The tool failure the kx7 layout helpers throw. It is the server core's
// McpToolException; until that header is part of the build, a class of the
// same shape stands in so the helpers build and test on their own.
#if __has_include("feature/mcp/mcp_server.h")
#include "feature/mcp/mcp_server.h"
#else
#include <memory>
#include <optional>
#include <stdexcept>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {

class McpToolException : public std::runtime_error {
 public:
  explicit McpToolException(QString error, std::optional<QString> code = std::nullopt,
                            std::shared_ptr<Json> details = nullptr)
      : std::runtime_error(("McpToolException: " + error).toStdString()),
        error(std::move(error)),
        code(std::move(code)),
        details(std::move(details)) {}
  QString error;
  std::optional<QString> code;
  std::shared_ptr<Json> details;  // an object, or none
};

}  // namespace brelo
#endif
