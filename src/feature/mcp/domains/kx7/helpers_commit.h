#pragma once
// Layout access for the kx7 tools: a layout is read through the bridge as a
// map, edited in memory and written back once by the commit, which refuses
// devices that do not open the layout and layouts changed since the client
// (or the call itself) read them. Also the shaping of mutation answers and
// two layout-level fields. Plain functions without state.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_kx7_bridge.h"

namespace brelo::mcp {

inline constexpr const char* kConciseSteer = "Concise response. Pass response_format:\"detailed\" for full payloads.";

inline constexpr const char* kSaveWarningKey = "saveWarning";

struct LayoutCommitResult {
  // Empty when the layout passed the strict reader, else the recovery note.
  QString saveWarning;
};

// Puts a commit's recovery note into an answer under "saveWarning": the
// lenient reader may have dropped entries, and an answer never hides that.
void _attachSaveWarning(Json& body, const LayoutCommitResult& commit);

QCoro::Task<Json> _decodeLayout(Kx7McpBridge& bridge, QString deviceId);
QCoro::Task<void> _assertKx7LayoutSurface(Kx7McpBridge& bridge, QString deviceId, Json args);
std::optional<qint64> _coerceEpochMs(const Json& value);
std::optional<qint64> _expectedVersionFromArgs(const Json& args);
// Refuses an "expected_version" (else "expected_last_modified_ms") that
// `_coerceEpochMs` cannot read, as `_expectedVersionFromArgs` does; every
// layout tool runs it before its handler.
void _checkExpectedVersionArgs(const Json& args, const QString& tool);

// Checks, stamps the new version into `layout` in place and saves it once.
// `layout` must outlive the call.
QCoro::Task<LayoutCommitResult> _commitLayoutMutation(Kx7McpBridge& bridge, QString deviceId, Json& layout, Json args,
                                                      bool checkConflict = true, Json expectedEpoch = nullptr);

bool _responseFormatDetailed(const Json& args);
McpToolResult _mutationJson(const Json& layout, const Json& body, const std::optional<Json>& args = std::nullopt,
                            const std::optional<Json>& conciseBody = std::nullopt);

bool _syncLayoutCanvasFromPage(Json& layout, const Json& page);
void _setDesignTargetMetadata(Json& layout, const QString& targetId);

// The commit's clock in milliseconds since the epoch; tests replace it
// (an empty function restores the system clock).
void _setCommitClock(std::function<qint64()> clock);

}  // namespace brelo::mcp
