// kx7_update_component and kx7_batch_update_components: patches of existing
// components. A patch never changes a component's type or id; every patched
// component passes the field normaliser, the shape check and the app's own
// component reader before the one save.
#include <algorithm>
#include <memory>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/layout_edit_ops.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_update_detail {

constexpr const char* kUpdateToolsAsset = "source/json/mcp/kx7_tools_layout_update.json";
constexpr int kMaxBatchUpdates = 512;
constexpr const char* kFieldsHint = "See brelo://kx7/layout-fields honoredFields / aliases";
constexpr const char* kBatchDryRunNext = "Re-run with dry_run:false (or omit dry_run) to persist these patches.";

std::string utf8(const QString& text) { return text.toStdString(); }

bool isNonEmptyObject(const Json* value) { return value && value->is_object() && !value->empty(); }

// Which tool is patching, for the wording of its failures: none for
// kx7_update_component, else the batch entry's index.
struct PatchCaller {
  std::optional<int> batchIndex;

  QString entry() const {
    return QStringLiteral("batch_update_components: updates[") + QString::number(*batchIndex) + ']';
  }
  std::shared_ptr<Json> details() const {
    auto d = std::make_shared<Json>(Json::object());
    if (batchIndex) (*d)["index"] = *batchIndex;
    return d;
  }
};

struct PatchOutcome {
  Json patched;
  Json notes;        // de-duplicated normaliser and clean-up notes
  QStringList keys;  // the working patch's keys after normalisation
  bool cleanupOnly = false;
};

// The patch pipeline shared by both tools; `stored` is not changed.
QCoro::Task<PatchOutcome> patchComponent(Kx7McpBridge& bridge, Json stored, QString componentId, Json patch,
                                         PatchCaller caller) {
  const Json* typeValue = stored.is_object() ? _argValue(stored, "type") : nullptr;
  const std::optional<QString> type =
      typeValue && typeValue->is_string() ? std::optional<QString>(jsonString(*typeValue)) : std::nullopt;

  Json work = patch;
  if (const Json* patchType = _argValue(work, "type"); patchType && !patchType->is_null()) {
    const QString wanted = patchType->is_string() ? jsonString(*patchType) : _valueText(*patchType);
    if (!wanted.isEmpty() && type && wanted != *type) {
      auto details = caller.details();
      (*details)["component_id"] = utf8(componentId);
      (*details)["currentType"] = utf8(*type);
      (*details)["patchType"] = utf8(wanted);
      const QString have = QStringLiteral("type is immutable (have \"") + *type + QStringLiteral("\", patch tried \"") +
                           wanted + QStringLiteral("\")");
      const QString message = caller.batchIndex ? caller.entry() + ' ' + have
                                                : QStringLiteral("update_component: ") + have +
                                                      QStringLiteral(". Remove and re-add the component instead.");
      throw McpToolException(message, QStringLiteral("immutable_component_type"), details);
    }
  }
  work.erase("type");
  work.erase("id");

  QStringList keys;
  for (auto it = work.begin(); it != work.end(); ++it) keys << QString::fromStdString(it.key());
  Json notes = _prepareComponentFields(work, type, keys);

  Json patched = stored;
  _applyComponentPatch(patched, work);
  patched["id"] = utf8(componentId);
  if (type) patched["type"] = utf8(*type);
  const Json cleanup = _stripKnownComponentFootguns(patched);
  for (const Json& n : cleanup) notes.push_back(n);
  notes = _dedupeIgnoredKeys(notes);

  if (work.empty() && cleanup.empty()) {
    auto details = caller.details();
    (*details)["component_id"] = utf8(componentId);
    (*details)["ignoredKeys"] = notes;
    (*details)["hint"] = kFieldsHint;
    QString message = (caller.batchIndex ? caller.entry() + ' ' : QStringLiteral("update_component: ")) +
                      QStringLiteral("patch had no honored fields");
    if (type) message += QStringLiteral(" for type \"") + *type + '"';
    throw McpToolException(message, QStringLiteral("empty_effective_patch"), details);
  }

  if (const auto problem = _validateComponentJson(patched)) {
    throw McpToolException(caller.batchIndex ? caller.entry() + QStringLiteral(": ") + *problem : *problem);
  }
  Json forReader = patched;
  const std::optional<QString> rejected = co_await bridge.validateComponent(std::move(forReader));
  if (rejected) {
    throw McpToolException(caller.batchIndex ? caller.entry() + QStringLiteral(" rejected: ") + *rejected
                                             : QStringLiteral("Component rejected: ") + *rejected);
  }

  PatchOutcome out;
  out.patched = std::move(patched);
  out.notes = std::move(notes);
  for (auto it = work.begin(); it != work.end(); ++it) out.keys << QString::fromStdString(it.key());
  std::sort(out.keys.begin(), out.keys.end());
  out.cleanupOnly = work.empty() && !cleanup.empty();
  co_return out;
}

QCoro::Task<McpToolResult> updateComponent(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  const QString componentId = _requireString(args, QStringLiteral("component_id"));
  const Json patchCopy = _requirePatch(args, QStringLiteral("update_component"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json* page = _findPage(layout, pageId);
  if (!page)
    throw McpToolException(QStringLiteral("Unknown page \"") + pageId + QStringLiteral("\" on device ") + deviceId);
  const Json* component = _findComponent(*page, componentId);
  if (!component)
    throw McpToolException(QStringLiteral("Unknown component \"") + componentId + QStringLiteral("\" on page ") +
                           pageId);

  const Json stored = *component;
  PatchOutcome outcome = co_await patchComponent(bridge, stored, componentId, patchCopy, PatchCaller{});
  // The layout is a local of this call: `page` still points into it.
  _replaceComponent(*page, componentId, outcome.patched);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = utf8(deviceId);
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = utf8(commit.saveWarning);
  body["page_id"] = utf8(pageId);
  body["updatedComponent"] = outcome.patched;
  if (!outcome.notes.empty()) body["ignoredKeys"] = outcome.notes;
  if (outcome.cleanupOnly) body["cleanupOnly"] = true;
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> batchUpdateComponents(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json* dryRunValue = _argValue(args, "dry_run");
  const bool dryRun = dryRunValue && dryRunValue->is_boolean() && dryRunValue->get<bool>();
  const Json* updatesValue = _argValue(args, "updates");
  if (!updatesValue || !updatesValue->is_array() || updatesValue->empty())
    throw McpToolException(QStringLiteral("batch_update_components: \"updates\" must be a non-empty array"));
  if (updatesValue->size() > std::size_t(kMaxBatchUpdates))
    throw McpToolException(QStringLiteral("batch_update_components: refusing ") +
                           QString::number(updatesValue->size()) + QStringLiteral(" updates (max 512)"));
  const Json updates = *updatesValue;

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json results = Json::array();
  for (std::size_t n = 0; n < updates.size(); ++n) {
    const int i = int(n);
    const QString at = QStringLiteral("batch_update_components: updates[") + QString::number(i) + ']';
    const Json& entry = updates[n];
    if (!entry.is_object()) throw McpToolException(at + QStringLiteral(" must be an object"));
    const Json* idValue = _argValue(entry, "component_id");
    if (!idValue || !idValue->is_string() || idValue->get_ref<const std::string&>().empty())
      throw McpToolException(at + QStringLiteral(" needs component_id"));
    const QString componentId = jsonString(*idValue);
    const Json* patch = _argValue(entry, "patch");
    if (!isNonEmptyObject(patch)) throw McpToolException(at + QStringLiteral(" needs a non-empty patch"));

    const Json* pageValue = _argValue(entry, "page_id");
    if (pageValue && !pageValue->is_null() && !pageValue->is_string())
      throw McpToolException(at + QStringLiteral(" page_id must be a string (got: ") + _kindName(*pageValue) + ')');
    Json* page = nullptr;
    QString pageId;
    if (pageValue && pageValue->is_string() && !pageValue->get_ref<const std::string&>().empty()) {
      pageId = jsonString(*pageValue);
      page = _findPage(layout, pageId);
      if (!page)
        throw McpToolException(QStringLiteral("batch_update_components: unknown page \"") + pageId +
                               QStringLiteral("\" (updates[") + QString::number(i) + QStringLiteral("])"));
      if (!_findComponent(*page, componentId))
        throw McpToolException(QStringLiteral("batch_update_components: component \"") + componentId +
                               QStringLiteral("\" not found (updates[") + QString::number(i) + QStringLiteral("])"));
    } else {
      const auto found = _findComponentAcrossPages(layout, componentId);
      if (!found)
        throw McpToolException(QStringLiteral("batch_update_components: unknown component \"") + componentId +
                               QStringLiteral("\" (updates[") + QString::number(i) + QStringLiteral("])"));
      pageId = found->pageId;
      page = _findPage(layout, pageId);
    }
    const Json stored = *_findComponent(*page, componentId);
    const Json patchCopy = *patch;
    PatchOutcome outcome = co_await patchComponent(bridge, stored, componentId, patchCopy, PatchCaller{i});
    // A preview edits the working copy exactly like a save, so a later entry
    // on the same component sees the earlier ones in both.
    _replaceComponent(*page, componentId, outcome.patched);

    Json result = Json::object();
    result["page_id"] = utf8(pageId);
    result["component_id"] = utf8(componentId);
    result["patched_keys"] = outcome.keys;
    if (!outcome.notes.empty()) result["ignoredKeys"] = outcome.notes;
    if (outcome.cleanupOnly) result["cleanupOnly"] = true;
    result[dryRun ? "wouldUpdateComponent" : "updatedComponent"] = std::move(outcome.patched);
    results.push_back(std::move(result));
  }

  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = utf8(deviceId);
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = utf8(commit.saveWarning);
  body["count"] = results.size();
  body["updated"] = std::move(results);
  if (dryRun) body["next"] = kBatchDryRunNext;
  co_return _mutationJson(layout, body);
}

}  // namespace layout_update_detail

void _registerLayoutUpdateTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QString::fromLatin1(layout_update_detail::kUpdateToolsAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_update_component"), [&bridge](Json args) {
    return layout_update_detail::updateComponent(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_batch_update_components"), [&bridge](Json args) {
    return layout_update_detail::batchUpdateComponents(bridge, std::move(args));
  }));
}

}  // namespace brelo::mcp
