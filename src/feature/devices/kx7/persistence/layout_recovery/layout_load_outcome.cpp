#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

#include <exception>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_model_keys.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"

namespace brelo::kx7 {

namespace load_outcome_detail {

QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return componentErrorText(e);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

LayoutIssue parseIssue(LayoutIssueSeverity severity, const QString& message, const QString& detail) {
  return LayoutIssue::parse(LayoutIssueCategory::parseError, message, {.severity = severity, .detail = detail});
}

// A document read from the text is held to the geometry bounds before
// anything lays it out.
void boundGeometry(LayoutLoadOutcome& out) {
  out.model->boundedOnLoad = boundLayoutGeometry(*out.model);
  out.geometryBounded = out.model->boundedOnLoad.any();
}

LayoutLoadOutcome readStoredText(const QString& text) {
  LayoutLoadOutcome out;
  if (text.isEmpty()) {
    out.model = LayoutModel::empty();
    return out;
  }
  out.hadStoredLayout = true;
  out.storedJson = text;

  Json map;
  QString decodeError;
  try {
    map = jsonParseStrict(text.toStdString(), "Failed to decode JSON");
    if (!map.is_object()) decodeError = QStringLiteral("the value is not a JSON object");
  } catch (const std::exception& e) {
    decodeError = QString::fromUtf8(e.what());
  }
  if (!decodeError.isEmpty()) {
    debugLog("LayoutStorage: JSON decode failed: " + decodeError);
    out.model = LayoutModel::empty();
    out.invalidJson = true;
    out.storedTextUnreadable = true;
    out.issues.push_back(
        parseIssue(LayoutIssueSeverity::error, QLatin1String(kStoredLayoutNotJsonMessage) + decodeError, decodeError));
    return out;
  }

  std::exception_ptr strictFailure;
  try {
    out.model = LayoutSerializer::deserialize(map);
    boundGeometry(out);
    return out;
  } catch (...) {
    strictFailure = std::current_exception();
  }
  const QString strictError = failureText(strictFailure);
  debugLog("LayoutStorage: strict deserialize failed, using lenient: " + strictError);
  out.usedLenientRecovery = true;
  out.strictErrorText = strictError;
  out.issues.push_back(parseIssue(LayoutIssueSeverity::warning,
                                  QString::fromLatin1(kStrictValidationFailedMessage).arg(strictError), strictError));
  std::exception_ptr lenientFailure;
  try {
    out.model = layoutModelFromJsonLenient(map, out.issues);
    boundGeometry(out);
    return out;
  } catch (...) {
    lenientFailure = std::current_exception();
  }
  const QString lenientError = failureText(lenientFailure);
  debugLog("LayoutStorage: lenient deserialize refused replacement: " + lenientError);
  out.model = LayoutModel::empty();
  out.storedTextUnreadable = true;
  out.issues.push_back(parseIssue(LayoutIssueSeverity::error, QLatin1String(kNoPagesRecoveredMessage), lenientError));
  return out;
}

}  // namespace load_outcome_detail

LayoutLoadOutcome loadLayoutOutcomeFromText(const QString& text) {
  try {
    return load_outcome_detail::readStoredText(text);
  } catch (...) {
    const QString error = load_outcome_detail::failureText(std::current_exception());
    debugLog("Error loading layout: " + error);
    LayoutLoadOutcome out;
    try {
      out.model = LayoutModel::empty();
    } catch (...) {
    }
    // The record may still hold text nobody could read: never save over it.
    out.storedTextUnreadable = !text.isEmpty();
    out.issues.push_back(load_outcome_detail::parseIssue(LayoutIssueSeverity::error,
                                                         QLatin1String(kUnexpectedLoadErrorMessage) + error, error));
    return out;
  }
}

IncomingLayoutRead readIncomingLayout(const Json& layout, bool lenientToo) {
  IncomingLayoutRead out;
  try {
    out.model = LayoutSerializer::deserialize(layout);
    return out;
  } catch (...) {
    out.strictError = load_outcome_detail::failureText(std::current_exception());
  }
  if (!lenientToo) return out;
  try {
    out.model = deserializeStrictThenLenient(layout, &out.issues);
  } catch (...) {
    out.unreadable = load_outcome_detail::failureText(std::current_exception());
  }
  return out;
}

namespace {

// The layout without the components whose type this app does not know (a
// newer app's): the store keeps each of those whole, as a placeholder that
// holds its JSON, so they alone do not make a layout lose anything.
std::optional<Json> withoutUnknownTypes(const Json& layout) {
  if (!layout.is_object()) return std::nullopt;
  const auto pages = layout.find(LayoutModelKeys::kPages);
  if (pages == layout.end() || !pages->is_array()) return std::nullopt;
  Json out = layout;
  bool dropped = false;
  for (Json& page : out[LayoutModelKeys::kPages]) {
    if (!page.is_object()) continue;
    const auto components = page.find(LayoutModelKeys::kPageComponents);
    if (components == page.end() || !components->is_array()) continue;
    Json kept = Json::array();
    for (const Json& c : *components) {
      const auto type = c.is_object() ? c.find(ComponentKeys::kType) : c.end();
      const bool unknown = c.is_object() && type != c.end() && type->is_string() && !type->get<std::string>().empty() &&
                           !layout_lenient_detail::isKnownComponentType(QString::fromStdString(type->get<std::string>()));
      if (unknown) dropped = true;
      else kept.push_back(c);
    }
    page[LayoutModelKeys::kPageComponents] = std::move(kept);
  }
  if (!dropped) return std::nullopt;
  return out;
}

}  // namespace

std::optional<QString> incomingLayoutNotReadWhole(const Json& layout) {
  std::optional<QString> refusal = readIncomingLayout(layout, false).strictError;
  if (!refusal) return refusal;
  // Components of an unknown type are kept as placeholders: the layout is
  // refused only for what the rest holds, and with that reason.
  if (const std::optional<Json> known = withoutUnknownTypes(layout)) return readIncomingLayout(*known, false).strictError;
  return refusal;
}

}  // namespace brelo::kx7
