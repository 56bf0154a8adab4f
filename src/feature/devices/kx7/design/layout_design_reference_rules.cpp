// Reference integrity: ids in a layout that point at nothing. Every id and
// reference is compared in its text form, so 7 and "7" name the same thing.
#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/design/layout_design_readers.h"
#include "feature/devices/kx7/design/layout_design_texts.h"

namespace brelo::kx7 {

namespace dr = design_review;
namespace dt = design_texts;

namespace {

// The text ids of a record list's map entries, empty ids left out.
QSet<QString> refIdSet(const Json* list) {
  QSet<QString> ids;
  if (!dr::listOf(list)) return ids;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto id = dr::textOf(dr::member(entry, "id"));
    if (id && !id->isEmpty()) ids.insert(*id);
  }
  return ids;
}

// A group member is looked for by the component's own "id" value, so a
// component whose id is a number is never found here.
bool refLayoutHasComponent(const Json& layout, const QString& id) {
  const Json* pages = dr::listOf(dr::member(layout, "pages"));
  if (!pages) return false;
  const Json wanted = id.toStdString();
  for (const Json& page : *pages) {
    const Json* components = dr::listOf(dr::member(page, "components"));
    if (!components) continue;
    for (const Json& c : *components) {
      const Json* cid = dr::member(c, "id");
      if (cid && *cid == wanted) return true;
    }
  }
  return false;
}

enum class RefKind { command, macro, variable, page };

struct RefKindInfo {
  const char* rule;
  const char* kindWord;  // in the message; commands have their own
  const char* fixKey;
  const char* suggestion;
};

RefKindInfo refKindInfo(RefKind kind) {
  switch (kind) {
    case RefKind::command:
      return {dt::kMissingCommand, nullptr, "commandId", dt::kMissingCommandSuggestion};
    case RefKind::macro:
      return {dt::kMissingMacro, dt::kKindMacro, "macroId", dt::kMissingMacroSuggestion};
    case RefKind::variable:
      return {dt::kMissingVariable, dt::kKindVariable, "variableId", dt::kMissingVariableSuggestion};
    case RefKind::page:
      return {dt::kMissingPage, dt::kKindPage, "targetPageId", dt::kMissingPageSuggestion};
  }
  return {};
}

// One row of the component scan: which key of which type goes to which
// check, under which label, and which key a patch would clear.
enum class RefRead { single, eachOfList, actionItems };

struct RefScanRow {
  const char* type;
  const char* key;
  RefKind kind;
  RefRead read;
  const char* label;
  const char* clearField;  // nullptr: no patch example
};

constexpr RefScanRow kRefScanTable[] = {
    {"button", "commandId", RefKind::command, RefRead::single, "Button", "commandId"},
    {"button", "overrideCommandId", RefKind::command, RefRead::single, "Button overrideCommandId", "overrideCommandId"},
    {"button", "macroId", RefKind::macro, RefRead::single, "Button", "macroId"},
    {"button", "variableId", RefKind::variable, RefRead::single, "Button", "variableId"},
    {"dropdown", "commandId", RefKind::command, RefRead::single, "Dropdown", "commandId"},
    {"dropdown", "variableId", RefKind::variable, RefRead::single, "Dropdown", "variableId"},
    {"dropdownWithLabel", "commandId", RefKind::command, RefRead::single, "DropdownWithLabel", "commandId"},
    {"dropdownWithLabel", "macroId", RefKind::macro, RefRead::single, "DropdownWithLabel", "macroId"},
    {"dropdownWithLabel", "variableId", RefKind::variable, RefRead::single, "DropdownWithLabel", "variableId"},
    {"radioGroup", "commandId", RefKind::command, RefRead::single, "RadioGroup", "commandId"},
    {"radioGroup", "macroId", RefKind::macro, RefRead::single, "RadioGroup", "macroId"},
    {"radioGroup", "variableId", RefKind::variable, RefRead::single, "RadioGroup", "variableId"},
    {"toggleButton", "variableId", RefKind::variable, RefRead::single, "ToggleButton", "variableId"},
    {"toggleButton", "commandIdsOnEdge", RefKind::command, RefRead::eachOfList, "ToggleButton edge %1", nullptr},
    {"toggleGroup", "variableId", RefKind::variable, RefRead::single, "ToggleGroup", "variableId"},
    {"toggleGroup", "selectCommandIds", RefKind::command, RefRead::eachOfList, "ToggleGroup select %1", nullptr},
    {"text", "variableId", RefKind::variable, RefRead::single, "Text", "variableId"},
    {"pageJumpButton", "macroId", RefKind::macro, RefRead::single, "PageJumpButton", "macroId"},
    {"pageJumpButton", "targetPageId", RefKind::page, RefRead::single, "PageJumpButton", "targetPageId"},
    {"pageJumpDropdown", "macroId", RefKind::macro, RefRead::single, "PageJumpDropdown", "macroId"},
    {"pageJumpDropdown", "pageIds", RefKind::page, RefRead::eachOfList, "PageJumpDropdown allow-list", nullptr},
    {"popupMenu", "items", RefKind::command, RefRead::actionItems, "PopupMenu", nullptr},
    {"rtsp", "variableId", RefKind::variable, RefRead::single, "RTSP", "variableId"},
    {"rtsp", "tapActions", RefKind::command, RefRead::actionItems, "RTSP tap", nullptr},
    {"slider", "variableId", RefKind::variable, RefRead::single, "Slider", "variableId"},
};

}  // namespace

void LayoutDesignAnalyzer::checkReferenceIntegrity(const Json& layout, const PageId& pageId, Observations& out,
                                                   const std::optional<QSet<QString>>& knownCommandIds) {
  QSet<QString> commandIds = refIdSet(dr::member(layout, "commands"));
  if (knownCommandIds) commandIds.unite(*knownCommandIds);
  const QSet<QString> macroIds = refIdSet(dr::member(layout, "macros"));
  const QSet<QString> variableIds = refIdSet(dr::member(layout, "variables"));
  QSet<QString> pageIds;
  const Json* pages = dr::listOf(dr::member(layout, "pages"));
  if (pages) {
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      const auto id = dr::requiredText(dr::member(page, "id"), "id");
      if (id && !id->isEmpty()) pageIds.insert(*id);
    }
  }
  const QString library =
      knownCommandIds && !knownCommandIds->isEmpty() ? QString::fromUtf8(dt::kDeviceLibrary) : QString();

  const auto addRef = [&out](const char* rule, DesignReviewSeverity severity, QString message, const PageId& page,
                             const PageId& componentId, const PageId& groupId, Json fix) {
    Json map = Json::object();
    if (groupId) map[dt::kGroupId] = *groupId;
    if (fix.is_object()) map.update(fix);
    out.push_back(DesignReviewObservation(QString::fromUtf8(rule), severity, std::move(message), page, componentId,
                                          std::move(map)));
  };

  const auto idsOf = [&](RefKind kind) -> const QSet<QString>& {
    switch (kind) {
      case RefKind::command:
        return commandIds;
      case RefKind::macro:
        return macroIds;
      case RefKind::variable:
        return variableIds;
      case RefKind::page:
        break;
    }
    return pageIds;
  };

  const auto checkRef = [&](RefKind kind, const std::optional<QString>& ref, const QString& label, const PageId& page,
                            const PageId& componentId, const char* clearField) {
    if (!ref || ref->isEmpty() || idsOf(kind).contains(*ref)) return;
    const RefKindInfo info = refKindInfo(kind);
    const QString on = componentId ? dr::fill(dt::kOnComponent, {*componentId}) : QString();
    const QString message = kind == RefKind::command
                                ? dr::fill(dt::kMissingCommandMessage, {label, *ref, on, library})
                                : dr::fill(dt::kMissingRefMessage, {label, QString::fromUtf8(info.kindWord), *ref, on});
    Json fix = Json::object();
    fix[info.fixKey] = *ref;
    fix[dt::kSuggestion] = info.suggestion;
    if (clearField && componentId) {
      Json patch = Json::object();
      patch[clearField] = nullptr;
      fix[dt::kPatchExample] = dr::patchExample(*componentId, std::move(patch));
    }
    addRef(info.rule, DesignReviewSeverity::concern, message, page, componentId, std::nullopt, std::move(fix));
  };

  const auto checkActionItems = [&](const Json* items, const QString& label, const PageId& page,
                                    const PageId& componentId) {
    if (!dr::listOf(items)) return;
    int number = 0;
    for (const Json& item : *items) {
      ++number;
      if (!item.is_object()) continue;
      const QString itemLabel = dr::fill(dt::kActionLabel, {label, QString::number(number)});
      checkRef(RefKind::command, dr::textOf(dr::member(item, "commandId")), itemLabel, page, componentId, nullptr);
      checkRef(RefKind::macro, dr::textOf(dr::member(item, "macroId")), itemLabel, page, componentId, nullptr);
      checkRef(RefKind::variable, dr::textOf(dr::member(item, "setVariableId")), itemLabel, page, componentId, nullptr);
      checkRef(RefKind::page, dr::textOf(dr::member(item, "targetPageId")), itemLabel, page, componentId, nullptr);
    }
  };

  const Json emptyList = Json::array();
  const Json* groupsValue = dr::listOf(dr::member(layout, "buttonGroups"));
  const Json& buttonGroups = groupsValue ? *groupsValue : emptyList;

  if (pages) {
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      const PageId pid = dr::requiredText(dr::member(page, "id"), "id");
      if (pageId && !pageId->isEmpty() && pid != pageId) continue;
      const Json* components = dr::listOf(dr::member(page, "components"));
      if (!components) continue;
      for (const Json& c : *components) {
        if (!c.is_object()) continue;
        const PageId cid = dr::requiredText(dr::member(c, "id"), "id");
        const QString type = dr::requiredText(dr::member(c, "type"), "type").value_or(QString());
        for (const RefScanRow& row : kRefScanTable) {
          if (type != QLatin1String(row.type)) continue;
          const Json* value = dr::member(c, row.key);
          switch (row.read) {
            case RefRead::single:
              checkRef(row.kind, dr::textOf(value), QString::fromUtf8(row.label), pid, cid, row.clearField);
              break;
            case RefRead::eachOfList: {
              if (!dr::listOf(value)) break;
              qsizetype index = 0;
              for (const Json& element : *value) {
                checkRef(row.kind, dr::textOf(&element), dr::fill(row.label, {QString::number(index)}), pid, cid,
                         nullptr);
                ++index;
              }
              break;
            }
            case RefRead::actionItems:
              checkActionItems(value, QString::fromUtf8(row.label), pid, cid);
              break;
          }
        }
        const Json* groupIndexValues = dr::member(c, "groupIndexValues");
        if (groupIndexValues && groupIndexValues->is_object() && !groupIndexValues->empty() && cid &&
            !dr::groupForComponent(buttonGroups, cid)) {
          Json patch = Json::object();
          patch["groupIndexValues"] = nullptr;
          Json fix = Json::object();
          fix[dt::kSuggestion] = dt::kOrphanSuggestion;
          fix[dt::kPatchExample] = dr::patchExample(*cid, std::move(patch));
          addRef(dt::kOrphanGroupMembership, DesignReviewSeverity::info, dr::fill(dt::kOrphanMessage, {*cid}), pid, cid,
                 std::nullopt, std::move(fix));
        }
      }
    }
  }

  for (const Json& group : buttonGroups) {
    if (!group.is_object()) continue;
    const PageId groupId = dr::textOf(dr::member(group, "id"));
    const QString name =
        dr::textOf(dr::member(group, "name")).value_or(groupId.value_or(QString::fromUtf8(dt::kUnnamedGroup)));

    if (const Json* ids = dr::listOf(dr::member(group, "componentIds"))) {
      QStringList missing;
      for (const Json& e : *ids) {
        const auto id = dr::textOf(&e);
        if (id && !id->isEmpty() && !refLayoutHasComponent(layout, *id)) missing.push_back(*id);
      }
      if (!missing.isEmpty()) {
        Json fix = Json::object();
        fix["missingComponentIds"] = missing;
        fix[dt::kSuggestion] = dt::kStaleSuggestion;
        addRef(dt::kButtonGroupStaleComponentIds, DesignReviewSeverity::concern,
               dr::fill(dt::kStaleMessage, {name, missing.join(QStringLiteral(", "))}), std::nullopt, std::nullopt,
               groupId, std::move(fix));
      }
    }

    struct SharedRef {
      const char* key;
      const QSet<QString>& ids;
      const char* rule;
      const char* message;
      const char* fixKey;
      const char* suggestion;
    };
    const SharedRef shared[] = {
        {"sharedCommandId", commandIds, dt::kButtonGroupMissingSharedCommand, dt::kGroupCommandMessage, "commandId",
         dt::kGroupCommandSuggestion},
        {"sharedMacroId", macroIds, dt::kMissingMacro, dt::kGroupMacroMessage, "macroId", dt::kGroupMacroSuggestion},
        {"sharedVariableId", variableIds, dt::kMissingVariable, dt::kGroupVariableMessage, "variableId",
         dt::kGroupVariableSuggestion},
    };
    for (const SharedRef& s : shared) {
      const QString ref = dr::textOf(dr::member(group, s.key)).value_or(QString());
      if (ref.isEmpty() || s.ids.contains(ref)) continue;
      Json fix = Json::object();
      fix[s.fixKey] = ref;
      fix[dt::kSuggestion] = s.suggestion;
      addRef(s.rule, DesignReviewSeverity::concern, dr::fill(s.message, {name, ref}), std::nullopt, std::nullopt,
             groupId, std::move(fix));
    }
  }
}

}  // namespace brelo::kx7
