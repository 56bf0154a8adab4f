#pragma once
// JSON keys and type names of the layout components: the stored layout
// format, read and written by many subsystems, so each text lives here once.

namespace brelo::ComponentKeys {
// Common keys of every component.
inline constexpr const char* kId = "id";
inline constexpr const char* kType = "type";
inline constexpr const char* kX = "x";
inline constexpr const char* kY = "y";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kZIndex = "zIndex";
inline constexpr const char* kStyle = "style";

// Shared by several types.
inline constexpr const char* kText = "text";
inline constexpr const char* kIcon = "icon";
inline constexpr const char* kLabel = "label";
inline constexpr const char* kCommandId = "commandId";
inline constexpr const char* kMacroId = "macroId";
inline constexpr const char* kVariableId = "variableId";
inline constexpr const char* kButtonType = "buttonType";
inline constexpr const char* kBackgroundColor = "backgroundColor";
inline constexpr const char* kShape = "shape";
inline constexpr const char* kBorderRadius = "borderRadius";
inline constexpr const char* kCustomValueMappings = "customValueMappings";
inline constexpr const char* kGroupIndexValues = "groupIndexValues";
inline constexpr const char* kOverrideCommandId = "overrideCommandId";
inline constexpr const char* kTargetPageId = "targetPageId";
inline constexpr const char* kLabelColor = "labelColor";
inline constexpr const char* kValueColor = "valueColor";
inline constexpr const char* kFit = "fit";
inline constexpr const char* kLockAspectRatio = "lockAspectRatio";
inline constexpr const char* kAspectRatio = "aspectRatio";
inline constexpr const char* kLocked = "locked";

// Label typography.
inline constexpr const char* kFontSize = "fontSize";
inline constexpr const char* kBold = "bold";
inline constexpr const char* kItalic = "italic";
inline constexpr const char* kUnderline = "underline";
inline constexpr const char* kLabelOutline = "labelOutline";
inline constexpr const char* kLabelOutlineColor = "labelOutlineColor";
inline constexpr const char* kTextColor = "textColor";

// Button.
inline constexpr const char* kSelectionValue = "selectionValue";
inline constexpr const char* kVariableShowSelected = "variableShowSelected";
inline constexpr const char* kActiveValue = "activeValue";
inline constexpr const char* kActiveColor = "activeColor";

// Toggle button, toggle group, text.
inline constexpr const char* kStateLabels = "stateLabels";
inline constexpr const char* kStateValues = "stateValues";
inline constexpr const char* kCommandIdsOnEdge = "commandIdsOnEdge";
inline constexpr const char* kPressAndHold = "pressAndHold";
inline constexpr const char* kForegroundColor = "foregroundColor";
inline constexpr const char* kStateBackgroundArgb = "stateBackgroundArgb";
inline constexpr const char* kStateForegroundArgb = "stateForegroundArgb";
inline constexpr const char* kLabels = "labels";
inline constexpr const char* kSelectCommandIds = "selectCommandIds";
inline constexpr const char* kColor = "color";
inline constexpr const char* kAlignment = "alignment";
inline constexpr const char* kBorderColor = "borderColor";
inline constexpr const char* kStrikethrough = "strikethrough";

// Dropdowns and radio group.
inline constexpr const char* kOptions = "options";
inline constexpr const char* kDisplayLabels = "displayLabels";
inline constexpr const char* kOptionValues = "optionValues";
inline constexpr const char* kHorizontal = "horizontal";

// Page jump and device panel.
inline constexpr const char* kPageIds = "pageIds";
inline constexpr const char* kTargetDeviceId = "targetDeviceId";

// Popup menu and action items.
inline constexpr const char* kItems = "items";
inline constexpr const char* kOpenDeviceId = "openDeviceId";
inline constexpr const char* kParameterOverrides = "parameterOverrides";
inline constexpr const char* kSetVariableId = "setVariableId";
inline constexpr const char* kSetVariableValue = "setVariableValue";

// Image.
inline constexpr const char* kImagePath = "imagePath";
inline constexpr const char* kImageSource = "imageSource";
inline constexpr const char* kScale = "scale";
inline constexpr const char* kFocalX = "focalX";
inline constexpr const char* kFocalY = "focalY";
inline constexpr const char* kCrop = "crop";
inline constexpr const char* kOpacity = "opacity";
inline constexpr const char* kGrayscale = "grayscale";
inline constexpr const char* kTintColor = "tintColor";
inline constexpr const char* kTintStrength = "tintStrength";
inline constexpr const char* kCropX = "cropX";
inline constexpr const char* kCropY = "cropY";
inline constexpr const char* kCropWidth = "cropWidth";
inline constexpr const char* kCropHeight = "cropHeight";

// Stream preview.
inline constexpr const char* kStreamUrlByValue = "streamUrlByValue";
inline constexpr const char* kStreamUrls = "streamUrls";
inline constexpr const char* kRtspUrl = "rtspUrl";
inline constexpr const char* kTapActions = "tapActions";
inline constexpr const char* kTapTrigger = "tapTrigger";
inline constexpr const char* kMpvOptions = "mpvOptions";
inline constexpr const char* kSourceWidth = "sourceWidth";
inline constexpr const char* kSourceHeight = "sourceHeight";

// Slider.
inline constexpr const char* kMin = "min";
inline constexpr const char* kMax = "max";
inline constexpr const char* kStep = "step";
inline constexpr const char* kShowValue = "showValue";
inline constexpr const char* kCommandOnDragEnd = "commandOnDragEnd";
inline constexpr const char* kLiveCommandDebounceMs = "liveCommandDebounceMs";
inline constexpr const char* kVertical = "vertical";
inline constexpr const char* kValueMode = "valueMode";
inline constexpr const char* kLevels = "levels";
inline constexpr const char* kCurveType = "curveType";
inline constexpr const char* kValueSuffix = "valueSuffix";
inline constexpr const char* kValueDecimals = "valueDecimals";
inline constexpr const char* kActiveTrackColor = "activeTrackColor";
inline constexpr const char* kInactiveTrackColor = "inactiveTrackColor";
inline constexpr const char* kThumbColor = "thumbColor";

// Placeholder.
inline constexpr const char* kPlaceholderOriginalType = "placeholderOriginalType";
inline constexpr const char* kPlaceholderParseError = "placeholderParseError";
inline constexpr const char* kPlaceholderRaw = "placeholderRaw";
}  // namespace brelo::ComponentKeys

namespace brelo::ComponentTypes {
inline constexpr const char* kButton = "button";
inline constexpr const char* kDropdown = "dropdown";
inline constexpr const char* kDropdownWithLabel = "dropdownWithLabel";
inline constexpr const char* kRadioGroup = "radioGroup";
inline constexpr const char* kToggleButton = "toggleButton";
inline constexpr const char* kToggleGroup = "toggleGroup";
inline constexpr const char* kText = "text";
inline constexpr const char* kImage = "image";
inline constexpr const char* kRtsp = "rtsp";
inline constexpr const char* kSlider = "slider";
inline constexpr const char* kPageJumpButton = "pageJumpButton";
inline constexpr const char* kDevicePanelButton = "devicePanelButton";
inline constexpr const char* kPageJumpDropdown = "pageJumpDropdown";
inline constexpr const char* kPopupMenu = "popupMenu";
inline constexpr const char* kPlaceholder = "placeholder";
}  // namespace brelo::ComponentTypes
