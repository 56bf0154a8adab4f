#include "feature/devices/kx7/models/layout_model.h"

#include <atomic>
#include <chrono>
#include <limits>

#include <QDateTime>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model_keys.h"
#include "feature/devices/kx7/models/layout_version.h"

namespace brelo::kx7 {

using namespace recjson;

namespace {
namespace model_keys = LayoutModelKeys;
constexpr const char* kModelRecord = model_keys::kModelRecord;
constexpr const char* kPageRecord = model_keys::kPageRecord;
constexpr const char* kFolderRecord = "CommandFolder";

constexpr const char* kModelVersion = model_keys::kVersion;
constexpr const char* kModelName = model_keys::kName;
constexpr const char* kModelCanvasWidth = model_keys::kCanvasWidth;
constexpr const char* kModelCanvasHeight = model_keys::kCanvasHeight;
constexpr const char* kModelPages = model_keys::kPages;
constexpr const char* kModelVariables = model_keys::kVariables;
constexpr const char* kModelCommands = model_keys::kCommands;
constexpr const char* kModelMacros = model_keys::kMacros;
constexpr const char* kModelButtonGroups = model_keys::kButtonGroups;
constexpr const char* kModelCommandFolders = model_keys::kCommandFolders;
constexpr const char* kModelCommandOrder = model_keys::kCommandOrder;
constexpr const char* kModelMetadata = model_keys::kMetadata;
constexpr const char* kModelInfiniteCanvasMode = model_keys::kInfiniteCanvasMode;
constexpr const char* kModelLastModifiedEpochMs = model_keys::kLastModifiedEpochMs;

constexpr const char* kPageId = model_keys::kPageId;
constexpr const char* kPageName = model_keys::kPageName;
constexpr const char* kPageComponents = model_keys::kPageComponents;
constexpr const char* kPageCanvasWidth = model_keys::kCanvasWidth;
constexpr const char* kPageCanvasHeight = model_keys::kCanvasHeight;

constexpr double kDefaultCanvasWidth = model_keys::kDefaultCanvasWidth;
constexpr double kDefaultCanvasHeight = model_keys::kDefaultCanvasHeight;
constexpr const char* kDefaultPageName = model_keys::kDefaultPageName;
constexpr const char* kEmptyLayoutName = "New Layout";
constexpr const char* kPagesYieldedNothing =
    "LayoutModel.fromJson: pages array was present but yielded no pages; creating one default page (possible "
    "corruption-induced data loss)";

std::atomic<qint64> g_layoutIdCounter{0};

// Each element is read as a map; an element that is not one reads as an
// empty map, which the record reader then rejects for its missing keys.
template <typename T, typename Reader>
SharedRecordList<T> modelReadList(const Json& map, const char* key, Reader reader) {
  auto out = makeRecordList<T>();
  const Json* v = field(map, key);
  if (!v || !v->is_array()) return out;
  out->reserve(static_cast<qsizetype>(v->size()));
  static const Json kEmptyObject = Json::object();
  for (const Json& e : *v) out->push_back(reader(e.is_object() ? e : kEmptyObject));
  return out;
}

template <typename T>
Json modelWriteList(const RecordList<T>& list) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(static_cast<size_t>(list.size()));
  for (const auto& item : list) out.push_back(item->toJson());
  return out;
}

double modelCanvasSize(const Json& map, const char* key, double fallback, const char* record) {
  return optNumber(map, key, record).value_or(fallback);
}
}  // namespace

QString generateId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const qint64 counter = ++g_layoutIdCounter;
  return QStringLiteral("%1_%2").arg(static_cast<qint64>(micros)).arg(counter);
}

// ---- OperationPage ----

OperationPage::OperationPage(QString id_, QString name_, QList<ComponentPtr> components_, double canvasWidth_,
                             double canvasHeight_)
    : id(std::move(id_)),
      name(std::move(name_)),
      components(std::move(components_)),
      canvasWidth(canvasWidth_),
      canvasHeight(canvasHeight_) {}

std::shared_ptr<OperationPage> OperationPage::fromJson(const Json& map) {
  QString id = requireText(map, kPageId, kPageRecord);
  QString name = requireText(map, kPageName, kPageRecord);
  QList<ComponentPtr> components;
  if (const Json* v = field(map, kPageComponents)) {
    if (!v->is_array()) fail(kPageRecord, kPageComponents, "must be a list of maps");
    components.reserve(static_cast<qsizetype>(v->size()));
    for (const Json& e : *v) {
      if (!e.is_object()) fail(kPageRecord, kPageComponents, "must be a list of maps");
      components.push_back(createComponentFromJson(e));
    }
  }
  const double w = modelCanvasSize(map, kPageCanvasWidth, kDefaultCanvasWidth, kPageRecord);
  const double h = modelCanvasSize(map, kPageCanvasHeight, kDefaultCanvasHeight, kPageRecord);
  return std::make_shared<OperationPage>(std::move(id), std::move(name), std::move(components), w, h);
}

Json OperationPage::toJson() const {
  Json out = Json::object();
  put(out, kPageId, id.toStdString());
  put(out, kPageName, name.toStdString());
  put(out, kPageComponents, modelWriteList(components));
  put(out, kPageCanvasWidth, Json(canvasWidth));
  put(out, kPageCanvasHeight, Json(canvasHeight));
  return out;
}

// ---- CommandFolder ----

std::shared_ptr<CommandFolder> CommandFolder::fromJson(const Json& map) {
  return std::make_shared<CommandFolder>(requireText(map, kPageId, kFolderRecord),
                                         requireText(map, kPageName, kFolderRecord));
}

Json CommandFolder::toJson() const {
  Json out = Json::object();
  put(out, kPageId, id.toStdString());
  put(out, kPageName, name.toStdString());
  return out;
}

// ---- LayoutModel ----

LayoutModel::LayoutModel(QString version_, std::optional<QString> name_, double canvasWidth_, double canvasHeight_,
                         SharedRecordList<OperationPage> pages_, bool infiniteCanvasMode_)
    : version(std::move(version_)),
      name(std::move(name_)),
      canvasWidth(canvasWidth_),
      canvasHeight(canvasHeight_),
      pages(pages_ ? std::move(pages_) : makeRecordList<OperationPage>()),
      variables(makeRecordList<LayoutVariable>()),
      commands(makeRecordList<LayoutCommand>()),
      macros(makeRecordList<LayoutMacro>()),
      buttonGroups(makeRecordList<ButtonGroup>()),
      commandFolders(makeRecordList<CommandFolder>()),
      commandOrder(std::make_shared<QStringList>()),
      infiniteCanvasMode(infiniteCanvasMode_),
      m_groupIndex(std::make_shared<ComponentGroupIndex>()) {}

LayoutModel::~LayoutModel() = default;

std::unique_ptr<LayoutModel> LayoutModel::fromJson(const Json& map) {
  requireRecordDepth(map, kModelRecord);
  QString version = QString::fromLatin1(LayoutVersion::kCurrent);
  if (const auto v = LayoutVersion::getVersionFromJson(map)) version = *v;
  if (!LayoutVersion::isSupported(version)) throw LayoutFormatError(QLatin1String(LayoutVersion::kUnsupportedMessage) + version);

  auto pages = modelReadList<OperationPage>(map, kModelPages, &OperationPage::fromJson);
  const auto name = optText(map, kModelName, kModelRecord);
  const double width = modelCanvasSize(map, kModelCanvasWidth, kDefaultCanvasWidth, kModelRecord);
  const double height = modelCanvasSize(map, kModelCanvasHeight, kDefaultCanvasHeight, kModelRecord);
  if (pages->isEmpty()) {
    if (field(map, kModelPages)) debugLog(QLatin1String(kPagesYieldedNothing));
    pages->push_back(std::make_shared<OperationPage>(generateId(), name.value_or(QLatin1String(kDefaultPageName)),
                                                     QList<ComponentPtr>{}, width, height));
  }

  auto model = std::make_unique<LayoutModel>(std::move(version), name, width, height, std::move(pages),
                                             boolOr(map, kModelInfiniteCanvasMode, false, kModelRecord));
  model->variables = modelReadList<LayoutVariable>(map, kModelVariables, &LayoutVariable::fromJson);
  model->commands = modelReadList<LayoutCommand>(map, kModelCommands, &LayoutCommand::fromJson);
  model->macros = modelReadList<LayoutMacro>(map, kModelMacros, &LayoutMacro::fromJson);
  model->buttonGroups = modelReadList<ButtonGroup>(map, kModelButtonGroups, &ButtonGroup::fromJson);
  model->commandFolders = modelReadList<CommandFolder>(map, kModelCommandFolders, &CommandFolder::fromJson);
  if (const Json* v = field(map, kModelCommandOrder)) {
    *model->commandOrder = requireTextList(*v, kModelCommandOrder, kModelRecord);
  }
  if (const Json* v = field(map, kModelMetadata)) {
    model->metadata = makeJsonPtr(v->is_object() ? *v : Json::object());
  }
  if (const Json* v = field(map, kModelLastModifiedEpochMs)) {
    if (!v->is_number()) fail(kModelRecord, kModelLastModifiedEpochMs, "must be a number");
    model->lastModifiedEpochMs = numberToInt64(*v);
  }
  return model;
}

Json LayoutModel::toJson() const {
  Json out = Json::object();
  put(out, kModelVersion, version.toStdString());
  put(out, kModelName, textOrNull(name));
  put(out, kModelCanvasWidth, Json(canvasWidth));
  put(out, kModelCanvasHeight, Json(canvasHeight));
  put(out, kModelPages, modelWriteList(*pages));
  put(out, kModelVariables, modelWriteList(*variables));
  put(out, kModelCommands, modelWriteList(*commands));
  put(out, kModelMacros, modelWriteList(*macros));
  put(out, kModelButtonGroups, modelWriteList(*buttonGroups));
  put(out, kModelCommandFolders, modelWriteList(*commandFolders));
  put(out, kModelCommandOrder, textList(*commandOrder));
  put(out, kModelMetadata, ptrOrNull(metadata));
  put(out, kModelInfiniteCanvasMode, Json(infiniteCanvasMode));
  put(out, kModelLastModifiedEpochMs, Json(static_cast<std::int64_t>(lastModifiedEpochMs)));
  return out;
}

std::unique_ptr<LayoutModel> LayoutModel::empty() {
  auto pages = makeRecordList<OperationPage>();
  pages->push_back(std::make_shared<OperationPage>(generateId(), QLatin1String(kDefaultPageName)));
  return std::make_unique<LayoutModel>(QString::fromLatin1(LayoutVersion::kCurrent), QLatin1String(kEmptyLayoutName),
                                       kDefaultCanvasWidth, kDefaultCanvasHeight, std::move(pages), false);
}

std::unique_ptr<LayoutModel> LayoutModel::forPage(const OperationPagePtr& page, const LayoutModel& model) {
  auto view = std::make_unique<LayoutModel>(model.version, page->name, page->canvasWidth, page->canvasHeight,
                                            makeRecordList<OperationPage>({page}), model.infiniteCanvasMode);
  view->lastModifiedEpochMs = model.lastModifiedEpochMs;
  view->variables = model.variables;
  view->commands = model.commands;
  view->macros = model.macros;
  view->buttonGroups = model.buttonGroups;
  view->m_groupIndex = model.m_groupIndex;
  return view;
}

void LayoutModel::bumpModificationEpoch() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (lastModifiedEpochMs < now) {
    lastModifiedEpochMs = now;
  } else if (lastModifiedEpochMs < std::numeric_limits<qint64>::max()) {
    ++lastModifiedEpochMs;
  }
}

void LayoutModel::dispose() {
  for (const auto& v : *variables) v->dispose();
}

}  // namespace brelo::kx7
