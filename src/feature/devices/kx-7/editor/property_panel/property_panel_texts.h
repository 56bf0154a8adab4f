#pragma once
// The texts of the property panel, each in one place.

namespace brelo::kx7::property_panel_text {
inline constexpr char kProperties[] = "Properties";
inline constexpr char kGroupProperties[] = "Group Properties";
inline constexpr char kSelectedSuffix[] = " selected";
inline constexpr char kDeleteGroup[] = "Delete group";
inline constexpr char kDeleteComponent[] = "Delete component";
inline constexpr char kNoComponentSelected[] = "No component selected";
inline constexpr char kComponentId[] = "Component ID";
inline constexpr char kGroupId[] = "Group ID";
inline constexpr char kPosition[] = "Position";
inline constexpr char kX[] = "X";
inline constexpr char kY[] = "Y";
inline constexpr char kSize[] = "Size";
inline constexpr char kWidth[] = "Width";
inline constexpr char kHeight[] = "Height";
inline constexpr char kUnlockAspect[] = "Unlock aspect ratio";
inline constexpr char kLockAspect[] = "Lock aspect ratio";
inline constexpr char kAspectLocked[] = "Aspect locked";
inline constexpr char kAspectFree[] = "Aspect free";
inline constexpr char kResetAspect[] = "Reset aspect";
inline constexpr char kOriginalSize[] = "Original size";
inline constexpr char kSendToBack[] = "Send to back";
inline constexpr char kBringToFront[] = "Bring to front";
inline constexpr char kAlignment[] = "Alignment";
inline constexpr char kAlignLeft[] = "Left";
inline constexpr char kAlignCenter[] = "Center";
inline constexpr char kAlignRight[] = "Right";
inline constexpr char kAlignTop[] = "Top";
inline constexpr char kAlignMiddle[] = "Middle";
inline constexpr char kAlignBottom[] = "Bottom";
inline constexpr char kDistributeH[] = "Distribute H";
inline constexpr char kDistributeV[] = "Distribute V";
inline constexpr char kTrimSpace[] = "Trim Space";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kGroupPosition[] = "Group Position";
inline constexpr char kGroupSize[] = "Group Size";
inline constexpr char kGroupInfo[] = "Group Info";
inline constexpr char kGroupName[] = "Group Name";
inline constexpr char kNumberOfCellsLine[] = "Number of cells: ";
inline constexpr char kCellWidthLine[] = "Cell width: ";
inline constexpr char kCellHeightLine[] = "Cell height: ";
inline constexpr char kSaveChanges[] = "Save changes";
inline constexpr char kResetGroupLayout[] = "Reset Group Layout";
inline constexpr char kUngroup[] = "Ungroup";
inline constexpr char kDeleteGroupButton[] = "Delete Group";
inline constexpr char kGroupChangesSaved[] = "Group changes saved";
inline constexpr char kBackToGroup[] = "Back to Group";
inline constexpr char kEditingDropdownInGroup[] = "Editing individual dropdown in group";
inline constexpr char kEditingDropdownButtonInGroup[] = "Editing individual dropdown button in group";
inline constexpr char kEditingButtonInGroup[] = "Editing individual button in group";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kDeleteGroupTitle[] = "Delete Group";
inline constexpr char kUngroupTitle[] = "Ungroup";
inline constexpr char kDeleteComponentTitle[] = "Delete Component";
}  // namespace brelo::kx7::property_panel_text
