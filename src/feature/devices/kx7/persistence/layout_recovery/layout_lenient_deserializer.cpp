#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"

#include <exception>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model_keys.h"
#include "feature/devices/kx7/models/layout_version.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"

namespace brelo::kx7 {

using namespace recjson;

namespace {

namespace lenient_keys = LayoutModelKeys;

constexpr const char* kLenientDefaultPageName = "Page";

constexpr const char* kLenientStrictFailedLog = "deserializeStrictThenLenient: strict failed, recovering: ";
constexpr const char* kLenientAllPagesFailed =
    "lenient deserializer: all %1 page entries failed to load; refusing to fabricate a replacement layout";
constexpr const char* kLenientSkippedPage = "Skipped a page that failed to load: ";
constexpr const char* kLenientSkippedVariable = "Skipped invalid variable: ";
constexpr const char* kLenientSkippedCommand = "Skipped invalid custom command: ";
constexpr const char* kLenientSkippedMacro = "Skipped invalid macro: ";
constexpr const char* kLenientSkippedGroup = "Skipped invalid button group: ";
constexpr const char* kLenientSkippedFolder = "Skipped invalid command folder: ";
constexpr const char* kLenientFailedComponent = "Failed to parse %1 component \"%2\" on \"%3\": %4";
constexpr const char* kLenientUnknownType = "Unknown component type \"%1\" on page \"%2\"; using placeholder.";
constexpr const char* kLenientMissingType = "Component on page \"%1\" has no type; using placeholder.";
constexpr const char* kLenientMissingTypeError = "Missing type field";
constexpr const char* kLenientUnknownTypeError = "Unknown component type: ";
constexpr const char* kLenientUnknownFailure = "unknown error";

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
    return QLatin1String(kLenientUnknownFailure);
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

bool isKnownComponentType(const QString& type) { return lenientIsKnownType(type); }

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
  const Json* idValue = field(componentJson, lenient_keys::kPageId);
  const std::optional<QString> componentId =
      idValue ? std::optional<QString>(textForm(*idValue)) : std::nullopt;

  std::optional<QString> type;
  if (const Json* t = field(componentJson, ComponentKeys::kType)) type = textForm(*t);
  if (type && type->isEmpty()) type.reset();

  if (!type) {
    issues.push_back(LayoutIssue::parse(LayoutIssueCategory::unknownComponentType,
                                        QString::fromLatin1(kLenientMissingType).arg(pageName),
                                        {.pageId = pageId, .componentId = componentId, .detail = componentId}));
    return PlaceholderComponent::fromParseFailure(componentJson, std::nullopt, QLatin1String(kLenientMissingTypeError));
  }

  if (!lenientIsKnownType(*type)) {
    issues.push_back(LayoutIssue::parse(LayoutIssueCategory::unknownComponentType,
                                        QString::fromLatin1(kLenientUnknownType).arg(*type, pageName),
                                        {.pageId = pageId, .componentId = componentId, .detail = type}));
    return PlaceholderComponent::fromParseFailure(componentJson, type,
                                                  UnknownComponentTypeError(kLenientUnknownTypeError + type->toStdString()));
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
                                      QString::fromLatin1(kLenientFailedComponent).arg(*type, idText, pageName, error),
                                      {.pageId = pageId, .componentId = componentId, .detail = error}));
  return PlaceholderComponent::fromParseFailure(componentJson, type, error);
}

OperationPagePtr operationPageFromJsonLenient(const Json& pageJson, LayoutIssueList& issues) {
  const QString id = optText(pageJson, lenient_keys::kPageId, lenient_keys::kPageRecord).value_or(generateId());
  const QString name =
      optText(pageJson, lenient_keys::kName, lenient_keys::kPageRecord).value_or(QLatin1String(kLenientDefaultPageName));
  QList<ComponentPtr> components;
  if (const Json* v = field(pageJson, lenient_keys::kPageComponents)) {
    if (!v->is_array()) fail(lenient_keys::kPageRecord, lenient_keys::kPageComponents, "must be a list");
    components.reserve(static_cast<qsizetype>(v->size()));
    for (const Json& e : *v) {
      // A non-map entry carries nothing to keep.
      if (!e.is_object()) continue;
      components.push_back(parseComponentLenient(e, issues, id, name));
    }
  }
  const double w = lenientCanvasSize(pageJson, lenient_keys::kCanvasWidth, lenient_keys::kDefaultCanvasWidth, lenient_keys::kPageRecord);
  const double h = lenientCanvasSize(pageJson, lenient_keys::kCanvasHeight, lenient_keys::kDefaultCanvasHeight, lenient_keys::kPageRecord);
  return std::make_shared<OperationPage>(id, name, std::move(components), w, h);
}

}  // namespace layout_lenient_detail

std::unique_ptr<LayoutModel> layoutModelFromJsonLenient(const Json& json, LayoutIssueList& issues) {
  using namespace layout_lenient_detail;

  requireRecordDepth(json, lenient_keys::kModelRecord);
  QString version = QString::fromLatin1(LayoutVersion::kCurrent);
  if (const Json* v = field(json, lenient_keys::kVersion)) {
    if (!v->is_string()) fail(lenient_keys::kModelRecord, lenient_keys::kVersion, "must be a text or null");
    version = jsonString(*v);
  }
  if (!LayoutVersion::isSupported(version))
    throw LayoutFormatError(QLatin1String(LayoutVersion::kUnsupportedMessage) + version);

  auto pages = makeRecordList<OperationPage>();
  const Json* pagesValue = field(json, lenient_keys::kPages);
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
      issues.push_back(LayoutIssue::parse(LayoutIssueCategory::parseError, QLatin1String(kLenientSkippedPage) + error,
                                          {.severity = LayoutIssueSeverity::error, .detail = error}));
    }
  }
  if (pages->isEmpty()) {
    if (pagesValue && pagesValue->is_array() && !pagesValue->empty())
      throw LayoutFormatError(QString::fromLatin1(kLenientAllPagesFailed).arg(pagesValue->size()));
    const Json* nameValue = field(json, lenient_keys::kName);
    const QString pageName =
        nameValue && nameValue->is_string() ? jsonString(*nameValue) : QLatin1String(lenient_keys::kDefaultPageName);
    const Json* w = field(json, lenient_keys::kCanvasWidth);
    const Json* h = field(json, lenient_keys::kCanvasHeight);
    pages->push_back(std::make_shared<OperationPage>(
        generateId(), pageName, QList<ComponentPtr>{},
        w && w->is_number() ? w->get<double>() : lenient_keys::kDefaultCanvasWidth,
        h && h->is_number() ? h->get<double>() : lenient_keys::kDefaultCanvasHeight));
  }

  auto variables =
      lenientReadList<LayoutVariable>(json, lenient_keys::kVariables, kLenientSkippedVariable, &LayoutVariable::fromJson, issues);
  auto commands = lenientReadList<LayoutCommand>(json, lenient_keys::kCommands, kLenientSkippedCommand, &LayoutCommand::fromJson, issues);
  auto macros = lenientReadList<LayoutMacro>(json, lenient_keys::kMacros, kLenientSkippedMacro, &LayoutMacro::fromJson, issues);
  auto groups = lenientReadList<ButtonGroup>(json, lenient_keys::kButtonGroups, kLenientSkippedGroup, &ButtonGroup::fromJson, issues);
  auto folders =
      lenientReadList<CommandFolder>(json, lenient_keys::kCommandFolders, kLenientSkippedFolder, &CommandFolder::fromJson, issues);

  const auto name = optText(json, lenient_keys::kName, lenient_keys::kModelRecord);
  const double width = lenientCanvasSize(json, lenient_keys::kCanvasWidth, lenient_keys::kDefaultCanvasWidth, lenient_keys::kModelRecord);
  const double height = lenientCanvasSize(json, lenient_keys::kCanvasHeight, lenient_keys::kDefaultCanvasHeight, lenient_keys::kModelRecord);
  auto commandOrder = std::make_shared<QStringList>();
  if (const Json* v = field(json, lenient_keys::kCommandOrder); v && v->is_array()) {
    for (const Json& e : *v)
      if (e.is_string()) commandOrder->push_back(jsonString(e));
  }
  JsonPtr metadata;
  if (const Json* v = field(json, lenient_keys::kMetadata)) metadata = makeJsonPtr(safeCastMap(*v));
  const bool infinite = boolOr(json, lenient_keys::kInfiniteCanvasMode, false, lenient_keys::kModelRecord);
  qint64 lastModified = 0;
  if (const Json* v = field(json, lenient_keys::kLastModifiedEpochMs)) {
    if (!v->is_number()) fail(lenient_keys::kModelRecord, lenient_keys::kLastModifiedEpochMs, "must be a number or null");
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
  debugLog(QLatin1String(kLenientStrictFailedLog) + error);
  LayoutIssueList local;
  auto model = layoutModelFromJsonLenient(json, local);
  local.push_front(LayoutIssue::parse(LayoutIssueCategory::parseError,
                                      QString::fromLatin1(kStrictValidationFailedMessage).arg(error), {.detail = error}));
  if (issues) issues->append(local);
  return model;
}

}  // namespace brelo::kx7
