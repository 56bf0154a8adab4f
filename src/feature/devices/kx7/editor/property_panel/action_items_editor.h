#pragma once
// The editor of an ordered list of action items (a popup menu's entries, a
// stream preview's tap menu). It never writes a component: every edit hands
// the whole new list to the caller, who writes it with its own update. The
// item fields live in the panel state's controllers, keyed by component id
// and position, and the action types the user chose are kept in the state
// across changes of selection.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/editor/property_panel/component_updates.h"
#include "feature/devices/kx7/models/layout_action_item.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class PropertyPanelState;

namespace action_items_text {
inline constexpr char kAddAction[] = "Add action";
inline constexpr char kAddMenuItem[] = "Add menu item";
inline constexpr char kSetVariable[] = "Set variable";
inline constexpr char kSwitchSource[] = "Switch source";
inline constexpr char kVariableValue[] = "Variable value";
inline constexpr char kSourceKey[] = "Source key";
inline constexpr char kEmptyHint[] = "No menu items yet. Add one below, or build from the URL map.";
inline constexpr char kMenuItemPrefix[] = "Menu item ";
inline constexpr char kActionPrefix[] = "Action ";
inline constexpr char kRemove[] = "Remove";
inline constexpr char kMenuLabel[] = "Menu label";
inline constexpr char kActionType[] = "Action type";
inline constexpr char kRunCommand[] = "Run command";
inline constexpr char kRunMacro[] = "Run macro";
inline constexpr char kGoToPage[] = "Go to page";
inline constexpr char kOpenDevicePanel[] = "Open device panel";
inline constexpr char kVariable[] = "Variable";
inline constexpr char kSelectVariable[] = "(select variable)";
inline constexpr char kPickSourceKey[] = "(pick a source key)";
inline constexpr char kOrTypeAValue[] = "Or type a value";
inline constexpr char kNotInMapPrefix[] = "Current value \"";
inline constexpr char kNotInMapSuffix[] = "\" is not in the URL map.";
inline constexpr char kCommand[] = "Command";
inline constexpr char kSelectCommand[] = "(select command)";
inline constexpr char kMacro[] = "Macro";
inline constexpr char kSelectMacro[] = "(select macro)";
inline constexpr char kTargetPage[] = "Target page";
inline constexpr char kMissingPage[] = "(missing page)";
inline constexpr char kMissingPagePrefix[] = "(missing) ";
inline constexpr char kDevice[] = "Device";
inline constexpr char kSelectRemote[] = "(select remote)";
inline constexpr char kMissingDevicePrefix[] = "Missing device (";
inline constexpr char kUnknownComponent[] = "unknown";
}  // namespace action_items_text

enum class ActionItemKind { variableOnly, command, macro, pageJump, openDevice };

// The kind an item's own fields give, first match wins: a device id (-1
// included), a macro, a page, a command, else setting a variable.
ActionItemKind kindForItem(const LayoutActionItem& item);
// The item with the fields of `kind` kept and those of the others cleared;
// an open-device item without a device gets -1.
LayoutActionItem itemWithKind(const LayoutActionItem& item, ActionItemKind kind);

// An entry of the editor's choice lists. `warn` marks an entry for a stored
// id that names nothing (shown in amber or orange).
struct ActionChoice {
  QString text;
  std::optional<QString> value;
  bool warn = false;
  bool operator==(const ActionChoice&) const = default;
};

// "(missing page)", the layout's pages by name, and "(missing) <id>" second
// for a stored id that names no page.
QList<ActionChoice> operationPageChoices(const LayoutModel* layout, const std::optional<QString>& selectedPageId);
// "(select remote)", the remotes of the home list, and "Missing device (<id>)"
// last for a stored id that names no remote.
QList<ActionChoice> remoteDeviceChoices(const std::optional<qint64>& selectedDeviceId);

struct ActionItemsOptions {
  QString addButtonLabel = QString::fromLatin1(action_items_text::kAddAction);
  std::optional<QString> preferredVariableId;
  QString variableOnlyTypeLabel = QString::fromLatin1(action_items_text::kSetVariable);
  QStringList variableValueChoices;
  QString variableValueFieldLabel = QString::fromLatin1(action_items_text::kVariableValue);
  bool operator==(const ActionItemsOptions&) const = default;
};

// The controllers of a component's items.
QString actionItemControllerPrefix(const QString& componentId);
QString actionItemLabelKey(const QString& componentId, int position);
QString actionItemValueKey(const QString& componentId, int position);
QString actionItemKindKey(const QString& componentId, int position);
// Creates the missing label and value fields (existing ones keep their
// text), then drops fields and kinds of positions past the list.
void ensureActionItemControllers(PropertyPanelState& state, const QString& componentId,
                                 const QList<LayoutActionItem>& items);
// Every label and value field of the component made again from `items`.
void resetActionItemControllers(PropertyPanelState& state, const QString& componentId,
                                const QList<LayoutActionItem>& items);
void pruneActionItemControllers(PropertyPanelState& state, const QString& componentId, int count);
void pruneActionItemKindOverrides(PropertyPanelState& state, const QString& componentId, int count);
// The panel's field refresh for a popup menu or a stream preview.
void initActionItemControllersFromComponent(PropertyPanelState& state, const ComponentPtr& component);

class ActionItemsEditor {
 public:
  using OnChanged = std::function<void(const QList<LayoutActionItem>&)>;
  ActionItemsEditor(PropertyPanelState& state, QList<LayoutActionItem> items, OnChanged onChanged,
                    ActionItemsOptions options = {});

  // A new version of the list from the caller (after its write-back).
  void setItems(QList<LayoutActionItem> items);
  // The caller's arguments again (a stream preview's variable or map changed).
  void setOptions(ActionItemsOptions options);
  // The options as the editor keeps them (the preferred variable trimmed).
  static ActionItemsOptions normalized(ActionItemsOptions options);
  const QList<LayoutActionItem>& items() const { return m_items; }
  const ActionItemsOptions& options() const { return m_options; }
  const QString& componentId() const { return m_componentId; }
  PropertyPanelState& state() const { return m_state; }

  ActionItemKind resolvedKind(int position) const;
  // The type dropdown's entries in order, with the caller's name for
  // setting a variable.
  QList<std::pair<QString, ActionItemKind>> kindChoices() const;
  QList<ActionChoice> variableChoices() const;
  // The variable the "Variable" dropdown starts at.
  std::optional<QString> shownVariableId(int position) const;
  QList<ActionChoice> valueChoices() const;
  // The value dropdown's choice: the value when it is one of the choices.
  std::optional<QString> shownValueChoice(int position) const;
  // "Current value "x" is not in the URL map." for a value that is none of
  // the choices; none without choices or for an empty value.
  std::optional<QString> valueWarning(int position) const;
  QString valueText(int position) const;

  void editLabel(int position, const QString& text);
  void chooseKind(int position, std::optional<ActionItemKind> kind);
  void chooseVariable(int position, const std::optional<QString>& variableId);
  void typeValue(int position, const QString& text);
  void pickValue(int position, const std::optional<QString>& choice);
  void chooseCommand(int position, const std::optional<QString>& commandId);
  void chooseMacro(int position, const std::optional<QString>& macroId);
  void chooseTargetPage(int position, const std::optional<QString>& pageId);
  void chooseDevice(int position, const std::optional<qint64>& deviceId);
  void addItem();
  void removeItem(int position);

 private:
  LayoutActionItem withPreferredVariable(const LayoutActionItem& item) const;
  void replace(int position, LayoutActionItem item);
  void send();
  bool valid(int position) const { return position >= 0 && position < m_items.size(); }

  PropertyPanelState& m_state;
  QList<LayoutActionItem> m_items;
  OnChanged m_onChanged;
  ActionItemsOptions m_options;
  QString m_componentId;
};

}  // namespace brelo::kx7
