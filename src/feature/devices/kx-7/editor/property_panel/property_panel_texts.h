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
