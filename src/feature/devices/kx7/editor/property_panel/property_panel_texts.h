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

namespace brelo::kx7::property_panel_text {
inline constexpr char kButton[] = "Button";
inline constexpr char kCommand[] = "Command";
inline constexpr char kGroupCommand[] = "Group command";
inline constexpr char kOverrideCommand[] = "Override command";
inline constexpr char kUseGroupCommand[] = "Use group command";
inline constexpr char kMacro[] = "Macro";
inline constexpr char kNone[] = "None";
inline constexpr char kText[] = "Text";
inline constexpr char kColorLabel[] = "Color: ";
inline constexpr char kClearColor[] = "Clear color";
inline constexpr char kShape[] = "Shape";
inline constexpr char kShapeCircle[] = "Circle";
inline constexpr char kShapeRoundedRectangle[] = "Rounded Rectangle";
inline constexpr char kShapeSquare[] = "Square";
inline constexpr char kShapeRectangle[] = "Rectangle";
inline constexpr char kBorderRadius[] = "Border Radius";
inline constexpr char kButtonVariableHelp[] = "Variable (selected/ready state)";
inline constexpr char kVariable[] = "Variable";
inline constexpr char kVisualFeedback[] = "Visual feedback";
inline constexpr char kVisualFeedbackSubtitle[] = "Show selected highlight when variable value matches";
inline constexpr char kSelectionValue[] = "Selection value";
inline constexpr char kActiveValue[] = "Active value";
inline constexpr char kActiveValueNote[] = "Active styling only (not selection highlight)";
inline constexpr char kActiveColor[] = "Active color";
inline constexpr char kPickActiveColor[] = "Pick active color";
inline constexpr char kLabelTypography[] = "Label typography";
inline constexpr char kFontSize[] = "Font size";
inline constexpr char kStyle[] = "Style";
inline constexpr char kStyleColon[] = "Style: ";
inline constexpr char kTextOutline[] = "Text outline";
inline constexpr char kTextOutlineSubtitle[] =
    "Stroke behind the label. Off by default \u2014 enable when the fill makes the text hard to read.";
inline constexpr char kOutlineColor[] = "Outline color";
inline constexpr char kOutlineNote[] = "Leave cleared for auto contrast from label fill. Presets include black and white.";
inline constexpr char kTextColor[] = "Text color";
inline constexpr char kTextColorNote[] = "Leave cleared for auto contrast from fill";
inline constexpr char kAlignmentLabel[] = "Alignment";
inline constexpr char kLeft[] = "Left";
inline constexpr char kCenter[] = "Center";
inline constexpr char kRight[] = "Right";
inline constexpr char kBorderColor[] = "Border color";
inline constexpr char kBackground[] = "Background";
inline constexpr char kDrivenByVariable[] = "Driven by selected variable";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kPageJumpButton[] = "Page Jump Button";
inline constexpr char kDevicePanelButton[] = "Device Panel Button";
inline constexpr char kPageJumpDropdown[] = "Page Jump Dropdown";
inline constexpr char kLabel[] = "Label";
inline constexpr char kTargetPage[] = "Target page";
inline constexpr char kFollowUpMacro[] = "Follow-up macro (optional)";
inline constexpr char kTargetRemote[] = "Target remote";
inline constexpr char kSelectRemote[] = "(select remote)";
inline constexpr char kMissingDevicePrefix[] = "Missing device (";
inline constexpr char kMissingDeviceWarning[] = "Bound device is missing from the home list.";
inline constexpr char kFieldLabel[] = "Field label";
inline constexpr char kIncludeAllPages[] = "Include all pages";
inline constexpr char kAllPagesSubtitle[] = "Dropdown lists every operation page at runtime";
inline constexpr char kCheckedPagesSubtitle[] = "Only checked pages appear in the dropdown";
inline constexpr char kPagesInDropdown[] = "Pages in dropdown";
inline constexpr char kPopupMenu[] = "Popup Menu";
inline constexpr char kPlaceholderTitle[] = "Placeholder / failed parse";
inline constexpr char kOriginalType[] = "Original type: ";
inline constexpr char kNoOriginalType[] = "\u2014";
inline constexpr char kReplaceWith[] = "Replace with";
inline constexpr char kComponentType[] = "Component type";
inline constexpr char kCopyPreservedJson[] = "Copy preserved JSON";
inline constexpr char kCopiedPreservedJson[] = "Copied preserved component JSON";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kStreamPreview[] = "Stream preview";
inline constexpr char kCurrentValue[] = "Current value";
inline constexpr char kVariableLookupKey[] = "Variable (lookup key)";
inline constexpr char kValueUrlMap[] = "Value \u2192 URL map";
inline constexpr char kStreamTuning[] = "Stream tuning";
inline constexpr char kMode[] = "Mode";
inline constexpr char kModeAutoLabel[] = "Auto";
inline constexpr char kModeCustomLabel[] = "Custom";
inline constexpr char kAutoNote[] =
    "Uses sensible defaults for each stream type \u2014 including when you switch between RTSP and UDP on the same "
    "control.";
inline constexpr char kOptions[] = "Options";
inline constexpr char kCustomOptions[] = "Custom options";
inline constexpr char kOptionsRefusedPrefix[] = "Not stored: the player does not allow ";
inline constexpr char kFrame[] = "Frame";
inline constexpr char kFrameHint[] = "Aspect lock is the link icon between Width and Height";
inline constexpr char kSourcePrefix[] = "Source: ";
inline constexpr char kAspectRatioField[] = "Aspect ratio (width \u00f7 height)";
inline constexpr char kFit[] = "Fit";
inline constexpr char kObjectFit[] = "Object fit";
inline constexpr char kLockOnCanvas[] = "Lock on canvas";
inline constexpr char kLockOnSubtitle[] =
    "Drag pans the canvas. Tap to select, tap again to deselect. Unlock (or the canvas chip) to move.";
inline constexpr char kLockOffSubtitle[] = "When on, drag pans through this stream instead of moving it.";
inline constexpr char kSourceMenuTap[] = "Source menu (tap)";
inline constexpr char kWhereToTap[] = "Where to tap";
inline constexpr char kFullVideoArea[] = "Full video area";
inline constexpr char kCornerButtonOnly[] = "Corner button only";
inline constexpr char kBuildSourceMenu[] = "Build source menu from URL map";
inline constexpr char kBuildSourceMenuHint[] =
    "Needs a bound variable and at least one keyed URL (e.g. hdmi1|rtsp://\u2026).";
inline constexpr char kBoundary[] = "Boundary";
inline constexpr char kShowBoundary[] = "Show boundary";
inline constexpr char kBorderColorLabel[] = "Border color";
inline constexpr char kBorderWidth[] = "Border width";
inline constexpr char kStreamSizeUnknown[] = "Stream size not known yet \u2014 play the stream or set ratio manually";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kToggleGroup[] = "Toggle group";
inline constexpr char kToggleGroupDescription[] =
    "Mutually exclusive segments and one shared variable. One line per segment for label and for stored value. "
    "Tapping a segment sets the variable and may run that segment\u2019s command.";
inline constexpr char kSegmentLabels[] = "Segment labels (one per line)";
inline constexpr char kSegmentValues[] = "Values per segment (one per line)";
inline constexpr char kBoundVariableSelection[] = "Bound variable (selection)";
inline constexpr char kBoundVariableNote[] = "Holds the value of the active segment.";
inline constexpr char kSelectSegmentPrefix[] = "Select segment ";
inline constexpr char kRadioGroupInfo[] = "Radio Group Info";
inline constexpr char kNumberOfOptions[] = "Number of options: ";
inline constexpr char kRadioInfoNote[] =
    "Variable value is compared to each option's \"value\". Use {{index}} in command template. In edit mode, tap an "
    "option to edit its label and value.";
inline constexpr char kOptionLabels[] = "Option Labels";
inline constexpr char kOptionLabelsNote[] = "Labels shown on each button (pipe-separated)";
inline constexpr char kMacroOnSelection[] = "Macro (on selection change)";
inline constexpr char kIndexInCommand[] = "Index in Command";
inline constexpr char kIndexInCommandNote[] =
    "Use {{index}} in the command payload for the selected option index (0, 1, 2...). Add custom value mappings below "
    "for other placeholders.";
inline constexpr char kAppearance[] = "Appearance";
inline constexpr char kHorizontalLayout[] = "Horizontal layout";
inline constexpr char kEditingOptionPrefix[] = "Editing option ";
inline constexpr char kOptionLabel[] = "Option label";
inline constexpr char kOptionLabelNote[] = "Label shown on this button";
inline constexpr char kOptionValue[] = "Value (for selected check)";
inline constexpr char kOptionValueNote[] = "Variable value that selects this option";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kSlider[] = "Slider";
inline constexpr char kLabelOptional[] = "Label (optional)";
inline constexpr char kActiveTrack[] = "Active track";
inline constexpr char kInactiveTrack[] = "Inactive track";
inline constexpr char kThumb[] = "Thumb";
inline constexpr char kLabelColor[] = "Label color";
inline constexpr char kValueColor[] = "Value color";
inline constexpr char kBackgroundBorderRadius[] = "Background border radius";
inline constexpr char kValueMapping[] = "Value mapping";
inline constexpr char kLinearMode[] = "Linear (min / max / step)";
inline constexpr char kDiscreteMode[] = "Discrete levels";
inline constexpr char kCurvedMode[] = "Curved (audio / dB)";
inline constexpr char kLinearNote[] = "Uses min, max, and step. Pipe-separated levels are not used.";
inline constexpr char kDiscreteNote[] = "Uses pipe-separated levels only. Min, max, and step are not used.";
inline constexpr char kCurvedNote[] = "Uses min and max on a curved track; step sets snap divisions. Levels are not used.";
inline constexpr char kPresetsNote[] = "Presets apply value mapping, range, suffix, and levels.";
inline constexpr char kPresetDb[] = "Preset: dB -72\u2026+12";
inline constexpr char kPresetDiscreteDb[] = "Preset: discrete dB";
inline constexpr char kVolume[] = "Volume";
inline constexpr char kDbSuffix[] = " dB";
inline constexpr char kLevels[] = "Levels (pipe-separated)";
inline constexpr char kLevelsNote[] = "When set, min/max/step are ignored";
inline constexpr char kCurveType[] = "Curve type";
inline constexpr char kLogarithmic[] = "Logarithmic (dB / amplitude)";
inline constexpr char kSquareRoot[] = "Square root";
inline constexpr char kMin[] = "Min";
inline constexpr char kMax[] = "Max";
inline constexpr char kStep[] = "Step (0 = continuous)";
inline constexpr char kDisplaySuffix[] = "Display suffix";
inline constexpr char kDecimalsOptional[] = "Decimals (optional)";
inline constexpr char kNumberVariableNote[] = "Number variable recommended.";
inline constexpr char kMacroOnChange[] = "Macro (on change)";
inline constexpr char kShowValue[] = "Show value";
inline constexpr char kCommandOnRelease[] = "Command on release only";
inline constexpr char kCommandOnReleaseNote[] = "When off, commands fire while dragging (debounced).";
inline constexpr char kLiveDebounce[] = "Live command debounce (ms)";
inline constexpr char kLiveDebounceNote[] = "Pause after motion before sending (100\u20135000)";
inline constexpr char kVertical[] = "Vertical";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kCyclicToggle[] = "Cyclic toggle";
inline constexpr char kPressAndHold[] = "Press and hold";
inline constexpr char kHoldDescription[] =
    "Exactly two states. Pointer down runs Start (edge 0) and shows state 1; pointer up/cancel runs Stop (edge 1) "
    "and returns to state 0. Extra states are removed while hold is on.";
inline constexpr char kCycleDescription[] =
    "One button cycles state i \u2192 (i+1) % N. Each line is one state (label and stored value). The variable holds "
    "the value for the current state. For each edge i, pick the command for i \u2192 (i+1) % N.";
inline constexpr char kHoldLabels[] = "State labels (exactly 2: released / held)";
inline constexpr char kCycleLabels[] = "State labels (one per line, min. 2)";
inline constexpr char kHoldValues[] = "Variable values (exactly 2: released / held)";
inline constexpr char kCycleValues[] = "Variable value per state (one per line)";
inline constexpr char kStateVariable[] = "State variable (optional but recommended)";
inline constexpr char kHoldVariableNote[] = "Holds released (0) vs held (1) while the finger is down.";
inline constexpr char kCycleVariableNote[] = "Holds the value string for the current state.";
inline constexpr char kHoldOnSubtitle[] =
    "On: Start/Stop edges only (states clamped to 2). Off restores latching cycle (you can add states again).";
inline constexpr char kHoldOffSubtitle[] =
    "On: down=Start / up=Stop. Forces exactly 2 states (extra states are dropped). Off = latching cycle.";
inline constexpr char kDefaultColorsNote[] = "Default colors apply to all states unless a per-state override is set.";
inline constexpr char kButtonBackground[] = "Button background";
inline constexpr char kPerStateOverrides[] = "Per-state overrides";
inline constexpr char kStatePrefix[] = "State ";
inline constexpr char kReleased[] = "Released";
inline constexpr char kHeld[] = "Held";
inline constexpr char kBackgroundThisState[] = "Background (this state)";
inline constexpr char kClearBackgroundOverride[] = "Clear background override";
inline constexpr char kLabelColorThisState[] = "Label color (this state)";
inline constexpr char kClearLabelOverride[] = "Clear label override";
inline constexpr char kStartEdge[] = "Start (pointer down)";
inline constexpr char kStopEdge[] = "Stop (pointer up / cancel)";
inline constexpr char kEdgePrefix[] = "Edge ";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kDropdown[] = "Dropdown";
inline constexpr char kDropdownWithLabel[] = "Dropdown + Label";
inline constexpr char kOptionsPipe[] = "Options (pipe-separated)";
inline constexpr char kDisplayLabelsPipe[] = "Display labels (pipe-separated, optional)";
inline constexpr char kValueFontColor[] = "Value font color";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kImage[] = "Image";
inline constexpr char kImageUrl[] = "Image URL";
inline constexpr char kImageLockOffSubtitle[] = "When on, drag pans through this image instead of moving it.";
inline constexpr char kCrop[] = "Crop";
inline constexpr char kReset[] = "Reset";
inline constexpr char kCropHint[] = "Normalized source rect (0\u20131). Apply on Enter or when leaving the field.";
inline constexpr char kZoom[] = "Zoom";
inline constexpr char kScale[] = "Scale (1 = normal)";
inline constexpr char kFocalX[] = "Focal X (0\u20131)";
inline constexpr char kFocalY[] = "Focal Y (0\u20131)";
inline constexpr char kOpacity[] = "Opacity";
inline constexpr char kBorderRadiusLower[] = "Border radius";
inline constexpr char kGrayscale[] = "Grayscale";
inline constexpr char kTint[] = "Tint";
inline constexpr char kTintStrength[] = "Tint strength";
inline constexpr char kImageProbeFailed[] = "Could not read image size \u2014 check the URL or asset";
}  // namespace brelo::kx7::property_panel_text

namespace brelo::kx7::property_panel_text {
inline constexpr char kCustomValueMappings[] = "Custom Value Mappings";
inline constexpr char kMappingHelpPinned[] =
    "Add placeholder name and value. Edit the name, then press Enter or tap away. Use in templates as {{name}}. Set "
    "selectedValue to pin {{selectedValue}} when reusing dropdown-style commands.";
inline constexpr char kMappingHelpLive[] =
    "Add placeholder name and value. Edit the name, then press Enter or tap away. Use in templates as {{name}} (e.g. "
    "{{value1}}). selectedValue is filled live from this control and cannot be set here.";
inline constexpr char kSliderSelectedValueLine[] = "Use {{selectedValue}} for the live slider position.";
inline constexpr char kNoMappings[] = "No custom value mappings";
inline constexpr char kPlaceholderName[] = "Placeholder name";
inline constexpr char kValue[] = "Value";
inline constexpr char kRemoveMapping[] = "Remove mapping";
inline constexpr char kAddValueMapping[] = "Add Value Mapping";
}  // namespace brelo::kx7::property_panel_text
