#include "feature/devices/kx-7/persistence/layout_recovery/layout_lenient_deserializer.h"

#include <exception>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx-7/models/component_keys.h"
#include "feature/devices/kx-7/models/layout_errors.h"
#include "feature/devices/kx-7/models/layout_version.h"
#include "feature/devices/kx-7/persistence/layout_serializer.h"

namespace brelo::kx7 {

using namespace recjson;

namespace {

constexpr const char* kLenientModelRecord = "LayoutModel";
constexpr const char* kLenientPageRecord = "OperationPage";

constexpr const char* kKeyVersion = "version";
constexpr const char* kKeyName = "name";
constexpr const char* kKeyCanvasWidth = "canvasWidth";
constexpr const char* kKeyCanvasHeight = "canvasHeight";
constexpr const char* kKeyPages = "pages";
constexpr const char* kKeyVariables = "variables";
constexpr const char* kKeyCommands = "commands";
constexpr const char* kKeyMacros = "macros";
constexpr const char* kKeyButtonGroups = "buttonGroups";
constexpr const char* kKeyCommandFolders = "commandFolders";
constexpr const char* kKeyCommandOrder = "commandOrder";
constexpr const char* kKeyMetadata = "metadata";
constexpr const char* kKeyInfiniteCanvasMode = "infiniteCanvasMode";
constexpr const char* kKeyLastModifiedEpochMs = "lastModifiedEpochMs";
constexpr const char* kKeyId = "id";
constexpr const char* kKeyComponents = "components";
constexpr const char* kKeyType = "type";

constexpr double kLenientDefaultCanvasWidth = 1920.0;
constexpr double kLenientDefaultCanvasHeight = 1080.0;
constexpr const char* kLenientDefaultPageName = "Page";
constexpr const char* kLenientFirstPageName = "Page 1";

constexpr const char* kStrictFailedLog = "deserializeStrictThenLenient: strict failed, recovering: ";
constexpr const char* kStrictFailedMessage =
    "Layout did not pass strict validation (%1). Recovered a partial layout where possible.";
constexpr const char* kAllPagesFailed =
    "lenient deserializer: all %1 page entries failed to load; refusing to fabricate a replacement layout";
constexpr const char* kSkippedPage = "Skipped a page that failed to load: ";
constexpr const char* kSkippedVariable = "Skipped invalid variable: ";
constexpr const char* kSkippedCommand = "Skipped invalid custom command: ";
constexpr const char* kSkippedMacro = "Skipped invalid macro: ";
constexpr const char* kSkippedGroup = "Skipped invalid button group: ";
constexpr const char* kSkippedFolder = "Skipped invalid command folder: ";
constexpr const char* kFailedComponent = "Failed to parse %1 component \"%2\" on \"%3\": %4";
constexpr const char* kUnknownType = "Unknown component type \"%1\" on page \"%2\"; using placeholder.";
constexpr const char* kMissingType = "Component on page \"%1\" has no type; using placeholder.";
constexpr const char* kMissingTypeError = "Missing type field";
constexpr const char* kUnknownTypeError = "Unknown component type: ";
constexpr const char* kUnknownFailure = "unknown error";

// The types handed to the component factory, compared with case.
const char* const kLenientKnownTypes[] = {
    ComponentTypes::kButton,         ComponentTypes::kDropdown,         ComponentTypes::kDropdownWithLabel,
    ComponentTypes::kRadioGroup,     ComponentTypes::kToggleButton,     ComponentTypes::kToggleGroup,
    ComponentTypes::kText,           ComponentTypes::kImage,            ComponentTypes::kRtsp,
    ComponentTypes::kSlider,         ComponentTypes::kPageJumpButton,   ComponentTypes::kDevicePanelButton,
    ComponentTypes::kPageJumpDropdown, ComponentTypes::kPopupMenu,      ComponentTypes::kPlaceholder,
};

bool lenientIsKnownType(const QString& type) {
  const std::string utf8 = type.toStdString();
  for (const char* known : kLenientKnownTypes)
    if (utf8 == known) return true;
  return false;
}

// The text form of whatever a reader raised.
QString lenientFailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return componentErrorText(e);
  } catch (...) {
    return QLatin1String(kUnknownFailure);
  }
}

// Reads every element of a top-level list with `reader`; an element whose
// reader raises is dropped with one skippedModelEntry issue.
template <typename T, typename Reader>
SharedRecordList<T> lenientReadList(const Json& doc, const char* key, const char* skippedPrefix, Reader reader,
                                    LayoutIssueList& issues) {
  auto out = makeRecordList<T>();
  const Json* v = field(doc, key);
  if (!v || !v->is_array()) return out;
  static const Json kEmptyMap = Json::object();
  for (const Json& e : *v) {
    std::exception_ptr failure;
    try {
      out->push_back(reader(e.is_object() ? e : kEmptyMap));
      continue;
    } catch (...) {
      failure = std::current_exception();
    }
    const QString error = lenientFailureText(failure);
    issues.push_back(LayoutIssue::parse(LayoutIssueCategory::skippedModelEntry, QLatin1String(skippedPrefix) + error,
                                        {.detail = error}));
  }
  return out;
}

double lenientCanvasSize(const Json& map, const char* key, double fallback, const char* record) {
  return optNumber(map, key, record).value_or(fallback);
}

}  // namespace

namespace layout_lenient_detail {

Json safeCastMap(const Json& value) { return value.is_object() ? value : Json::object(); }

Json safeCastList(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  out.get_ref<Json::array_t&>().reserve(value.size());
  for (const Json& e : value) out.push_back(safeCastMap(e));
  return out;
}

ComponentPtr parseComponentLenient(const Json& componentJson, LayoutIssueList& issues, const QString& pageId,
                                   const QString& pageName) {
  const Json* idValue = field(componentJson, kKeyId);
  const std::optional<QString> componentId =
      idValue ? std::optional<QString>(textForm(*idValue)) : std::nullopt;

  std::optional<QString> type;
  if (const Json* t = field(componentJson, kKeyType)) type = textForm(*t);
  if (type && type->isEmpty()) type.reset();

  if (!type) {
    issues.push_back(LayoutIssue::parse(LayoutIssueCategory::unknownComponentType,
                                        QString::fromLatin1(kMissingType).arg(pageName),
                                        {.pageId = pageId, .componentId = componentId, .detail = componentId}));
    return PlaceholderComponent::fromParseFailure(componentJson, std::nullopt, QLatin1String(kMissingTypeError));
  }

  if (!lenientIsKnownType(*type)) {
    issues.push_back(LayoutIssue::parse(LayoutIssueCategory::unknownComponentType,
                                        QString::fromLatin1(kUnknownType).arg(*type, pageName),
                                        {.pageId = pageId, .componentId = componentId, .detail = type}));
    return PlaceholderComponent::fromParseFailure(componentJson, type,
                                                  UnknownComponentTypeError(kUnknownTypeError + type->toStdString()));
  }

  std::exception_ptr failure;
  try {
    return createComponentFromJson(componentJson);
  } catch (...) {
    failure = std::current_exception();
  }
  const QString error = lenientFailureText(failure);
  const QString idText = idValue ? textForm(*idValue) : QStringLiteral("null");
  issues.push_back(LayoutIssue::parse(LayoutIssueCategory::parseError,
                                      QString::fromLatin1(kFailedComponent).arg(*type, idText, pageName, error),
                                      {.pageId = pageId, .componentId = componentId, .detail = error}));
  return PlaceholderComponent::fromParseFailure(componentJson, type, error);
}

OperationPagePtr operationPageFromJsonLenient(const Json& pageJson, LayoutIssueList& issues) {
  const QString id = optText(pageJson, kKeyId, kLenientPageRecord).value_or(generateId());
  const QString name =
      optText(pageJson, kKeyName, kLenientPageRecord).value_or(QLatin1String(kLenientDefaultPageName));
  QList<ComponentPtr> components;
  if (const Json* v = field(pageJson, kKeyComponents)) {
    if (!v->is_array()) fail(kLenientPageRecord, kKeyComponents, "must be a list");
    components.reserve(static_cast<qsizetype>(v->size()));
    for (const Json& e : *v) {
      // A non-map entry carries nothing to keep.
      if (!e.is_object()) continue;
      components.push_back(parseComponentLenient(e, issues, id, name));
    }
  }
  const double w = lenientCanvasSize(pageJson, kKeyCanvasWidth, kLenientDefaultCanvasWidth, kLenientPageRecord);
  const double h = lenientCanvasSize(pageJson, kKeyCanvasHeight, kLenientDefaultCanvasHeight, kLenientPageRecord);
  return std::make_shared<OperationPage>(id, name, std::move(components), w, h);
}

}  // namespace layout_lenient_detail

std::unique_ptr<LayoutModel> layoutModelFromJsonLenient(const Json& json, LayoutIssueList& issues) {
  using namespace layout_lenient_detail;

  QString version = QString::fromLatin1(LayoutVersion::kCurrent);
  if (const Json* v = field(json, kKeyVersion)) {
    if (!v->is_string()) fail(kLenientModelRecord, kKeyVersion, "must be a text or null");
    version = jsonString(*v);
  }
  if (!LayoutVersion::isSupported(version))
    throw LayoutFormatError(QLatin1String(LayoutVersion::kUnsupportedMessage) + version);

  auto pages = makeRecordList<OperationPage>();
  const Json* pagesValue = field(json, kKeyPages);
  if (pagesValue && pagesValue->is_array()) {
    static const Json kEmptyMap = Json::object();
    for (const Json& e : *pagesValue) {
      std::exception_ptr failure;
      try {
        pages->push_back(operationPageFromJsonLenient(e.is_object() ? e : kEmptyMap, issues));
        continue;
      } catch (...) {
        failure = std::current_exception();
      }
      const QString error = lenientFailureText(failure);
      issues.push_back(LayoutIssue::parse(LayoutIssueCategory::parseError, QLatin1String(kSkippedPage) + error,
                                          {.severity = LayoutIssueSeverity::error, .detail = error}));
    }
  }
  if (pages->isEmpty()) {
    if (pagesValue && pagesValue->is_array() && !pagesValue->empty())
      throw LayoutFormatError(QString::fromLatin1(kAllPagesFailed).arg(pagesValue->size()));
    const Json* nameValue = field(json, kKeyName);
    const QString pageName =
        nameValue && nameValue->is_string() ? jsonString(*nameValue) : QLatin1String(kLenientFirstPageName);
    const Json* w = field(json, kKeyCanvasWidth);
    const Json* h = field(json, kKeyCanvasHeight);
    pages->push_back(std::make_shared<OperationPage>(
        generateId(), pageName, QList<ComponentPtr>{},
        w && w->is_number() ? w->get<double>() : kLenientDefaultCanvasWidth,
        h && h->is_number() ? h->get<double>() : kLenientDefaultCanvasHeight));
  }

  auto variables =
      lenientReadList<LayoutVariable>(json, kKeyVariables, kSkippedVariable, &LayoutVariable::fromJson, issues);
  auto commands = lenientReadList<LayoutCommand>(json, kKeyCommands, kSkippedCommand, &LayoutCommand::fromJson, issues);
  auto macros = lenientReadList<LayoutMacro>(json, kKeyMacros, kSkippedMacro, &LayoutMacro::fromJson, issues);
  auto groups = lenientReadList<ButtonGroup>(json, kKeyButtonGroups, kSkippedGroup, &ButtonGroup::fromJson, issues);
  auto folders =
      lenientReadList<CommandFolder>(json, kKeyCommandFolders, kSkippedFolder, &CommandFolder::fromJson, issues);

  const auto name = optText(json, kKeyName, kLenientModelRecord);
  const double width = lenientCanvasSize(json, kKeyCanvasWidth, kLenientDefaultCanvasWidth, kLenientModelRecord);
  const double height = lenientCanvasSize(json, kKeyCanvasHeight, kLenientDefaultCanvasHeight, kLenientModelRecord);
  auto commandOrder = std::make_shared<QStringList>();
  if (const Json* v = field(json, kKeyCommandOrder); v && v->is_array()) {
    for (const Json& e : *v)
      if (e.is_string()) commandOrder->push_back(jsonString(e));
  }
  JsonPtr metadata;
  if (const Json* v = field(json, kKeyMetadata)) metadata = makeJsonPtr(safeCastMap(*v));
  const bool infinite = boolOr(json, kKeyInfiniteCanvasMode, false, kLenientModelRecord);
  qint64 lastModified = 0;
  if (const Json* v = field(json, kKeyLastModifiedEpochMs)) {
    if (!v->is_number()) fail(kLenientModelRecord, kKeyLastModifiedEpochMs, "must be a number or null");
    lastModified = numberToInt64(*v);
  }

  auto model = std::make_unique<LayoutModel>(std::move(version), name, width, height, std::move(pages), infinite);
  model->variables = std::move(variables);
  model->commands = std::move(commands);
  model->macros = std::move(macros);
  model->buttonGroups = std::move(groups);
  model->commandFolders = std::move(folders);
  model->commandOrder = std::move(commandOrder);
  model->metadata = std::move(metadata);
  model->lastModifiedEpochMs = lastModified;
  return model;
}

std::unique_ptr<LayoutModel> deserializeStrictThenLenient(const Json& json, LayoutIssueList* issues) {
  std::exception_ptr failure;
  try {
    return LayoutSerializer::deserialize(json);
  } catch (...) {
    failure = std::current_exception();
  }
  const QString error = lenientFailureText(failure);
  debugLog(QLatin1String(kStrictFailedLog) + error);
  LayoutIssueList local;
  auto model = layoutModelFromJsonLenient(json, local);
  local.push_front(LayoutIssue::parse(LayoutIssueCategory::parseError,
                                      QString::fromLatin1(kStrictFailedMessage).arg(error), {.detail = error}));
  if (issues) issues->append(local);
  return model;
}

}  // namespace brelo::kx7
