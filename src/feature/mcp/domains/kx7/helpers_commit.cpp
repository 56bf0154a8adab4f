#include "feature/mcp/domains/kx7/helpers_commit.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "common/json_read.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_layout_surface.h"

namespace brelo::mcp {

namespace {

std::function<qint64()>& clockOverride() {
  static std::function<qint64()> clock;
  return clock;
}

qint64 nowMs() {
  if (clockOverride()) return clockOverride()();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string u8(const QString& text) { return text.toStdString(); }

QString textForm(const Json& value) {
  if (value.is_string()) return jsonString(value);
  return QString::fromStdString(value.dump());
}

std::optional<QString> optionalText(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return textForm(*it);
}

QString epochText(const std::optional<qint64>& epoch) {
  return epoch ? QString::number(*epoch) : QStringLiteral("null");
}

Json epochJson(const std::optional<qint64>& epoch) { return epoch ? Json(*epoch) : Json(nullptr); }

McpToolException layoutConflict(const std::optional<qint64>& expected, const std::optional<qint64>& current) {
  auto details = std::make_shared<Json>(Json{{"expectedEpoch", epochJson(expected)},
                                             {"currentEpoch", epochJson(current)},
                                             {"hint", "kx7_get_layout then retry with matching expected_version"}});
  return McpToolException(QStringLiteral("layout_conflict: layout changed since this mutation started (expected "
                                         "lastModifiedEpochMs=") +
                              epochText(expected) + QStringLiteral(", current=") + epochText(current) +
                              QStringLiteral("). Re-run kx7_get_layout and retry."),
                          QStringLiteral("layout_conflict"), details);
}

}  // namespace

void _setCommitClock(std::function<qint64()> clock) { clockOverride() = std::move(clock); }

namespace {
// The layout as the bridge decodes it; shared, so a reader that only looks
// pays no copy (the app keeps the map of an unchanged stored text).
QCoro::Task<std::shared_ptr<const Json>> sharedLayoutOf(Kx7McpBridge& bridge, const QString& deviceId) {
  std::shared_ptr<const Json> layout;
  try {
    layout = co_await bridge.getSharedLayoutMap(deviceId);
  } catch (const Json::parse_error& e) {
    throw McpToolException(QStringLiteral("Layout JSON for ") + deviceId + QStringLiteral(" is malformed: ") +
                           QString::fromUtf8(e.what()));
  }
  if (!layout || !layout->is_object())
    throw McpToolException(QStringLiteral("Layout for ") + deviceId + QStringLiteral(" is not a LayoutModel object"));
  co_return layout;
}
}  // namespace

QCoro::Task<Json> _decodeLayout(Kx7McpBridge& bridge, QString deviceId) {
  const std::shared_ptr<const Json> layout = co_await sharedLayoutOf(bridge, deviceId);
  co_return Json(*layout);
}

QCoro::Task<void> _assertKx7LayoutSurface(Kx7McpBridge& bridge, QString deviceId, Json args) {
  const Json* force = _argValue(args, "force");
  if (force && force->is_boolean() && force->get<bool>()) co_return;

  const Json row = co_await bridge.getDevice(deviceId);
  // The tool's next bridge call names an unknown device.
  if (!row.is_object()) co_return;
  const std::optional<QString> kxId = optionalText(row, "kxId");
  const std::optional<QString> mainActivity = optionalText(row, "mainActivity");
  const auto flagIt = row.find("isKx7LayoutSurface");
  const std::optional<bool> flag =
      flagIt != row.end() && flagIt->is_boolean() ? std::optional<bool>(flagIt->get<bool>()) : std::nullopt;

  if (flag == true || mcpIsKx7LayoutSurface(mainActivity, kxId)) co_return;
  const bool nothingKnown = (!kxId || kxId->isEmpty()) && (!mainActivity || mainActivity->isEmpty());
  if (flag != false && nothingKnown) co_return;

  const QString layoutMode = optionalText(row, "layoutMode").value_or(mcpLayoutMode(mainActivity, kxId));
  const QString message = QStringLiteral("non_kx7_surface: device ") + deviceId + QStringLiteral(" opens ") + layoutMode +
                          QStringLiteral(" (kxId=") + kxId.value_or(QStringLiteral("?")) + QStringLiteral(", mainActivity=") +
                          mainActivity.value_or(QStringLiteral("?")) +
                          QStringLiteral(") — the app ignores the kx-7 layout store. Switch product_kx_id to -2 via "
                                         "kx7_update_device, or pass force:true to write anyway.");
  auto details = std::make_shared<Json>(Json::object());
  (*details)["device_id"] = u8(deviceId);
  (*details)["kxId"] = kxId ? Json(u8(*kxId)) : Json(nullptr);
  (*details)["mainActivity"] = mainActivity ? Json(u8(*mainActivity)) : Json(nullptr);
  (*details)["layoutMode"] = u8(layoutMode);
  (*details)["isKx7LayoutSurface"] = false;
  (*details)["hint"] = "kx7_update_device patch.product_kx_id=\"-2\", or force:true to bypass";
  throw McpToolException(message, QStringLiteral("non_kx7_surface"), details);
}

std::optional<qint64> _coerceEpochMs(const Json& value) {
  // An unsigned integer beyond 64 signed bits is no version either.
  if (value.is_number_integer()) return jsonInt64(value);
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<qint64>(std::llround(d));
  }
  if (value.is_string()) {
    const QString text = jsonString(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

void _checkExpectedVersionArgs(const Json& args, const QString& tool) {
  Q_UNUSED(tool);
  _expectedVersionFromArgs(args);
}

std::optional<qint64> _expectedVersionFromArgs(const Json& args) {
  const Json* value = _argValue(args, "expected_version");
  if (!value || value->is_null()) value = _argValue(args, "expected_last_modified_ms");
  if (!value || value->is_null()) return std::nullopt;
  // Clients send the version back as they got it, as text or rounded.
  if (const std::optional<qint64> epoch = _coerceEpochMs(*value)) return epoch;
  auto details = std::make_shared<Json>(Json{{"got", u8(_kindName(*value))}, {"value", u8(_valueText(*value))}});
  throw McpToolException(QStringLiteral("expected_version must be a number (lastModifiedEpochMs)"),
                         QStringLiteral("invalid_expected_version"), details);
}

QCoro::Task<LayoutCommitResult> _commitLayoutMutation(Kx7McpBridge& bridge, QString deviceId, Json& layout, Json args,
                                                      bool checkConflict, Json expectedEpoch) {
  // Whatever was read is bounded already: a size or position beyond the
  // bounds came from this call.
  _refuseGeometryOutOfBounds(layout);
  // A command or group port outside 1..65535 would be sent to another port.
  // Only a port this write brings is refused: one the stored layout holds
  // already (from an older build) must not block every other edit, so such
  // a layout can be mended one entry at a time.
  if (kx7::layoutPortRefusal(layout)) {
    std::shared_ptr<const Json> stored;
    try {
      stored = co_await sharedLayoutOf(bridge, deviceId);
    } catch (const std::exception&) {
      stored.reset();
    }
    if (const std::optional<QString> refusal = kx7::layoutPortRefusal(layout, stored.get()))
      throw McpToolException(*refusal, QString::fromLatin1(kGeometryBadArgsCode));
  }
  co_await _assertKx7LayoutSurface(bridge, deviceId, args);

  std::optional<qint64> expected = _expectedVersionFromArgs(args);
  if (!expected) expected = _coerceEpochMs(expectedEpoch);
  if (!expected) expected = _coerceEpochMs(layout.value("lastModifiedEpochMs", Json()));

  if (checkConflict) {
    const std::shared_ptr<const Json> stored = co_await sharedLayoutOf(bridge, deviceId);
    const std::optional<qint64> current = _coerceEpochMs(stored->value("lastModifiedEpochMs", Json()));
    if (expected != current) throw layoutConflict(expected, current);
  }

  // Versions only grow, also within one millisecond or with the clock behind.
  const qint64 now = nowMs();
  const qint64 previous =
      expected ? *expected : _coerceEpochMs(layout.value("lastModifiedEpochMs", Json())).value_or(0);
  layout["lastModifiedEpochMs"] = previous < now ? now : previous + 1;

  const QString text = jsonEncode(layout);
  QString warning;
  if (checkConflict && expected) {
    // The check above does not see a save already waiting in the device's
    // write chain (an editor's); the store checks again at the write's turn.
    try {
      warning = co_await bridge.saveLayoutJsonIfVersion(deviceId, text, *expected);
    } catch (const Kx7StaleLayout& stale) {
      throw layoutConflict(expected, stale.currentEpochMs);
    }
  } else {
    warning = co_await bridge.saveLayoutJson(deviceId, text);
  }
  co_return LayoutCommitResult{warning};
}

void _attachSaveWarning(Json& body, const LayoutCommitResult& commit) {
  if (!commit.saveWarning.isEmpty() && body.is_object()) body[kSaveWarningKey] = u8(commit.saveWarning);
}

bool _responseFormatDetailed(const Json& args) {
  const Json* value = _argValue(args, "response_format");
  if (!value || value->is_null()) return false;
  const QString given = textForm(*value);
  const QString format = given.trimmed().toLower();
  if (format.isEmpty() || format == QLatin1String("concise")) return false;
  if (format == QLatin1String("detailed")) return true;
  throw McpToolException(QStringLiteral("response_format must be \"concise\" or \"detailed\" (got: ") + given + ')');
}

McpToolResult _mutationJson(const Json& layout, const Json& body, const std::optional<Json>& args,
                            const std::optional<Json>& conciseBody) {
  const bool detailed = args ? _responseFormatDetailed(*args) : true;
  Json answer;
  if (detailed || !conciseBody) {
    answer = body.is_object() ? body : Json::object();
    if (args) answer["response_format"] = detailed ? "detailed" : "concise";
  } else {
    answer = conciseBody->is_object() ? *conciseBody : Json::object();
    answer["response_format"] = "concise";
    answer["steer"] = kConciseSteer;
  }
  answer["lastModifiedEpochMs"] = layout.value("lastModifiedEpochMs", Json());
  return McpToolResult::json(answer);
}

bool _syncLayoutCanvasFromPage(Json& layout, const Json& page) {
  if (!page.is_object()) return false;
  const Json width = page.value("canvasWidth", Json());
  const Json height = page.value("canvasHeight", Json());
  if (!width.is_number() || !height.is_number()) return false;
  layout["canvasWidth"] = width;
  layout["canvasHeight"] = height;
  return true;
}

void _setDesignTargetMetadata(Json& layout, const QString& targetId) {
  const kx7::DesignTarget* target = kx7::designTargetById(targetId);
  if (!target)
    throw McpToolException(QStringLiteral("Unknown design target_id \"") + targetId + '"',
                           QStringLiteral("unknown_design_target"),
                           std::make_shared<Json>(Json{{"target_id", u8(targetId)}}));
  const Json current = layout.value("metadata", Json());
  Json metadata = current.is_object() ? current : Json::object();
  metadata["designTarget"] = Json{{"id", u8(target->id)},
                                  {"label", u8(target->label)},
                                  {"width", double(target->width)},
                                  {"height", double(target->height)}};
  layout["metadata"] = metadata;
}

}  // namespace brelo::mcp
