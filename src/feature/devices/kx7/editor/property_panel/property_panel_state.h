#pragma once
// The property panel's state: its inputs from the layout page, the text of
// every field (one controller per field key), the reaction to new inputs
// that decides which fields to rebuild or refresh, and the write-back of
// geometry, z-order and arrangement. No widgets: the panel widget binds to
// the controllers and redraws on the signals.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/property_panel/component_updates.h"
#include "feature/devices/kx7/editor/property_panel/field_controller.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class GroupIndexMappings;

// What the layout page hands the panel on every build, in its order.
struct PropertyPanelInputs {
  ComponentPtr component;                  // shown component, or none
  QList<ComponentPtr> selectedComponents;  // selection order, on the open page
  QList<ComponentPtr> pageComponents;      // page order
  QList<LayoutCommandPtr> commands;
  QList<LayoutMacroPtr> macros;
  QList<LayoutVariablePtr> variables;
  std::function<void(const ComponentPtr&)> onComponentUpdated;
  std::function<void(const QList<ComponentPtr>&)> onComponentsUpdated;
  std::function<void()> onAddCommand;
  qsizetype selectionCount = 0;
  ButtonGroupPtr group;  // given only when every member is on the open page
  std::shared_ptr<LayoutModel> layoutModel;
  QString pageId;
  QPointer<EditModeController> editController;
  std::function<void(const ButtonGroupPtr&)> onGroupUpdated;
  std::function<void(const QString& groupId)> onResetGroup;
  std::function<void(const QString& groupId)> onUngroup;
  std::function<void(const QString& groupId)> onDeleteGroup;
  std::function<void(const QString& componentId)> onDeleteComponent;
  std::function<void(const LayoutCommandPtr&)> onEditCommand;
  std::function<void(const ButtonGroupPtr&, std::optional<qint64> gridColumns, std::optional<qint64> gridRows,
                     std::optional<qint64> rowCellCount)>
      onGroupTopologyChanged;
  int contentTick = 0;
};

// Field keys the panel itself names.
// The panel's own confirmation texts.
QString deleteGroupDialogMessage(const QString& groupName, qsizetype memberCount);
QString ungroupDialogMessage(const QString& groupName, qsizetype memberCount);
QString deleteComponentDialogMessage(const UIComponent& component);
// The note over an isolated member; empty when the member does not fit its
// group's cell type.
QString inGroupEditingText(const UIComponent& member, const ButtonGroup& group);

namespace panel_key {
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kGroupX[] = "group_x";
inline constexpr char kGroupY[] = "group_y";
inline constexpr char kGroupWidth[] = "group_width";
inline constexpr char kGroupHeight[] = "group_height";
inline constexpr char kGroupName[] = "group_name";
}  // namespace panel_key

class PropertyPanelState : public QObject {
  Q_OBJECT
 public:
  explicit PropertyPanelState(QObject* parent = nullptr);
  ~PropertyPanelState() override;

  // New inputs from the layout page: at most one refresh (a full rebuild of
  // the fields, a geometry sync, or a slider or stream field refresh).
  void setInputs(PropertyPanelInputs inputs);
  const PropertyPanelInputs& inputs() const { return m_inputs; }
  // After a drawn frame while the panel is on screen: remember the shown
  // group and its members, against which membership changes are judged.
  void takeGroupSnapshot();
  // The panel leaves the screen.
  void dispose();

  bool groupMode() const;
  const ComponentPtr& component() const { return m_inputs.component; }

  // --- field controllers ---
  FieldController* controller(const QString& key) const;
  // The controller of `key`, created with `initialText` on first use.
  FieldController* ensureController(const QString& key, const QString& initialText = {});
  QStringList controllerKeys() const;
  // Removes and disposes the controller of `key`, when there is one.
  void removeController(const QString& key);
  // The action types the user chose for action items, by "<component id>_<position>";
  // they outlive changes of selection.
  std::map<QString, int>& actionItemKindOverrides() { return m_actionItemKindOverrides; }
  // The scopes last chosen in the group card's variable pickers, by picker;
  // the card is drawn anew on every write, its pickers with it.
  std::map<QString, int>& variablePickerScopes() { return m_variablePickerScopes; }
  QString fieldText(const QString& key) const;
  // Removes one field (its widget keeps a dead binding until redrawn).
  void dropController(const QString& key);
  // The index-mapping edits of the group card; lives as long as the panel.
  GroupIndexMappings& groupIndexMappings() { return *m_groupIndexMappings; }
  FieldController& commandFilter() { return m_commandFilter; }
  FieldController& macroFilter() { return m_macroFilter; }

  std::optional<QString> lastFocusedSizeField() const { return m_lastFocusedSizeField; }
  void setLastFocusedSizeField(const QString& field) { m_lastFocusedSizeField = field; }
  const std::optional<QString>& lastGroupId() const { return m_lastGroupId; }
  const std::optional<QStringList>& lastGroupMemberIds() const { return m_lastGroupMemberIds; }

  // --- helpers of the reaction ---
  static bool listsEqual(const QStringList& a, const QStringList& b) { return a == b; }
  static bool sliderConfigChanged(const ComponentPtr& previous, const ComponentPtr& next);
  static bool rtspConfigChanged(const ComponentPtr& previous, const ComponentPtr& next);
  LayoutVariablePtr firstVariableById(const QString& id) const;

  // --- write-back: geometry, z-order, arrangement ---
  // A copy of the same type and id with new geometry or z-order and every
  // other field carried; placeholders come back unchanged.
  static ComponentPtr copyComponent(const ComponentPtr& component, std::optional<double> x = std::nullopt,
                                    std::optional<double> y = std::nullopt,
                                    std::optional<double> width = std::nullopt,
                                    std::optional<double> height = std::nullopt,
                                    std::optional<qint64> zIndex = std::nullopt);
  void updateComponent(std::optional<double> x, std::optional<double> y, std::optional<double> width,
                       std::optional<double> height);
  void commitComponentPositionFromControllers();
  void commitComponentSizeFromControllers();
  void bringToFront();
  void sendToBack();
  void alignLeft(const QList<ComponentPtr>& components);
  void alignCenter(const QList<ComponentPtr>& components);
  void alignRight(const QList<ComponentPtr>& components);
  void alignTop(const QList<ComponentPtr>& components);
  void alignMiddle(const QList<ComponentPtr>& components);
  void alignBottom(const QList<ComponentPtr>& components);
  void distributeHorizontal(const QList<ComponentPtr>& components);
  void distributeVertical(const QList<ComponentPtr>& components);
  void trimSpace(const QList<ComponentPtr>& components);

  // --- per-type updates: a changed copy of the shown component; nothing
  // when it is of another type ---
  void updateButton(const ButtonPatch& patch);
  void updateText(const TextPatch& patch);
  void updatePageJumpButton(const JumpButtonPatch& patch);
  void updateDevicePanelButton(const JumpButtonPatch& patch);
  void updatePageJumpDropdown(const PageJumpDropdownPatch& patch);
  void updatePopupMenu(const PopupMenuPatch& patch);
  void updateRtsp(const RtspPatch& patch);
  void updateCyclicToggleButton(const CyclicTogglePatch& patch);
  void setCyclicToggleEdgeCommand(int index, const std::optional<QString>& commandId);
  // One state's colour overrides: a value sets, none clears, absent keeps.
  void setCyclicTogglePerStateColors(int index, Patch<Argb> background, Patch<Argb> foreground);
  // The state-line fields as typed are written on every change; they show
  // the stored (padded, trimmed) lists at every build of the editor and when
  // left, except while typed in (`syncToggleStateLines`).
  void onToggleStateLinesChanged(bool hold);
  void syncToggleStateLines(bool labels = true, bool values = true);
  void updateToggleGroup(const ToggleGroupPatch& patch);
  void updateImage(const ImagePatch& patch);
  void setImageAspectLock(bool on);
  // The four crop fields, committed together; unreadable text puts the
  // stored crop back into them.
  void applyImageCropFromFields();
  void syncImageCropControllers(const std::optional<ImageCrop>& crop);
  // A probed source size of the shown image: "Reset aspect" takes its
  // ratio, "Original size" its pixels. Dropped when another component is
  // shown by now.
  void applyImageProbe(const QString& componentId, double width, double height, bool originalSize);
  std::optional<std::pair<double, double>> probedImageSize() const;
  void forgetProbedImageSize() { m_imageIntrinsicSize.reset(); }
  void updateDropdown(const DropdownPatch& patch);
  void updateDropdownWithLabel(const DropdownPatch& patch);
  // Sets (or with none clears) the command of one segment.
  void setToggleGroupSelectCommand(int index, const std::optional<QString>& commandId);
  void updateRadioGroup(const RadioGroupPatch& patch);
  // After the copy is handed on, the slider's fields follow the stored
  // values, except `editedKey`: the field being typed in keeps its text
  // until it is left (then `syncSliderField` shows the stored value).
  void updateSlider(const SliderPatch& patch, const QString& editedKey = {});
  void syncSliderField(const QString& key);
  // The picked option of the shown radio group, when the single-option
  // editor is to be shown.
  std::optional<int> singleRadioOption() const;
  // The stream size section: the lock, "Reset aspect", "Original size"
  // (false when the stream's size is not known yet).
  void setRtspAspectLock(bool on);
  void applyRtspAspectReset();
  bool applyRtspOriginalSize();
  void appendStreamSourcesToTapActions();
  // Replaces a shown placeholder by a fresh component of `typeName` with its
  // id and box. False (logged) when the type is not offered.
  bool materializePlaceholder(const QString& typeName);

  // --- custom value mappings of the shown control ---
  struct MappingOwner {
    QString prefix;            // of the two field keys of an entry
    bool allowRuntimeNames;    // "selectedValue" may be mapped
  };
  std::optional<MappingOwner> mappingOwner() const;
  Json currentMappings() const;
  // Creates the missing fields of every entry and drops those of entries
  // that are gone; returns the keys in map order.
  QStringList ensureMappingFields();
  void addCustomValueMapping();
  void setCustomValueMapping(const QString& key, const QString& text);
  void removeCustomValueMapping(const QString& key);
  // Applies the name typed for `key`. Returns a message for the user: the
  // reason the name was refused, or that shared commands were left alone.
  std::optional<QString> commitCustomValueRename(const QString& key);

  // --- the group card ---
  // The members of the shown group on the open page, in member order.
  QList<ComponentPtr> groupMembers() const;
  // Seeds the group card's keys that are missing (existing fields keep their text).
  void ensureGroupControllers();
  void commitGroupPositionFromControllers();
  void commitGroupSizeFromControllers();
  void updateGroupPosition(double x, double y);
  void updateGroupSize(double width, double height);
  void updateGroupName(const QString& name);
  // "Save changes": the trimmed name. True when a group was handed back.
  bool saveGroupEdits();

 Q_SIGNALS:
  // Every field controller was replaced: the widget builds its body anew.
  void rebuilt();
  // Same component, group and selection with new values: the widget
  // refreshes what it shows beside the text fields.
  void inputsRefreshed();

 private:
  void updateControllers();
  void syncGeometryControllers();
  void syncSliderControllers(const ComponentPtr& slider, bool includeLabel = false, const QString& skipKey = {});
  void syncRtspControllers(const ComponentPtr& next, const ComponentPtr& previous);
  void syncField(const QString& key, const QString& text);
  void clearControllers();
  void handBack(const QList<ComponentPtr>& components);
  void writeMappings(const Json& map);
  bool rewriteBoundCommands(const QString& oldName, const QString& newName);
  void zOrderTo(bool front);
  void align(const QList<ComponentPtr>& components, int which);
  void distribute(const QList<ComponentPtr>& components, bool horizontal);

  PropertyPanelInputs m_inputs;
  bool m_hasInputs = false;
  std::map<QString, std::unique_ptr<FieldController>> m_controllers;
  FieldController m_commandFilter;
  FieldController m_macroFilter;
  std::optional<QString> m_lastFocusedSizeField;
  // The slider field whose typing is being handed back right now.
  QString m_sliderEditKey;
  std::optional<std::pair<double, double>> m_imageIntrinsicSize;
  std::optional<QString> m_imageIntrinsicSizeKey;
  std::optional<QString> m_lastGroupId;
  std::optional<QStringList> m_lastGroupMemberIds;
  std::unique_ptr<GroupIndexMappings> m_groupIndexMappings;
  std::map<QString, int> m_actionItemKindOverrides;
  std::map<QString, int> m_variablePickerScopes;
};

}  // namespace brelo::kx7
