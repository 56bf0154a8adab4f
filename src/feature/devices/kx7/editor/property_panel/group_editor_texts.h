#pragma once
// The texts of the group card's sections, each in one place.
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"

namespace brelo::kx7::group_editor_text {
// Index mappings.
inline constexpr char kPlaceholderName[] = "Placeholder name (use in template as {{name}})";
inline constexpr char kLabelPlaceholderName[] = "Placeholder name (use in label template as {{name}})";
inline constexpr char kValueSource[] = "Value source";
inline constexpr char kSourceDirect[] = "Direct (0, 1, 2, ...)";
inline constexpr char kSourceOffset[] = "Index + Offset (start index)";
inline constexpr char kSourceList[] = "List (pipe-separated values)";
inline constexpr char kSourceLookup[] = "Lookup (from variable list)";
inline constexpr char kSourceMultiply[] = "Multiply";
inline constexpr char kSourceExpression[] = "Expression";
inline constexpr char kStartIndex[] = "Start index";
inline constexpr char kListValues[] = "Values (pipe-separated)";
inline constexpr char kLookupVariable[] = "Variable (list)";
inline constexpr char kMultiplier[] = "Multiplier";
inline constexpr char kExpressionField[] = "Expression (use \"index\")";
inline constexpr char kRowAxis[] = "Row (Y) Axis: ";
inline constexpr char kColumnAxis[] = "Column (X) Axis: ";
inline constexpr char kIndexTitle[] = "Index: ";
inline constexpr char kLabelRow[] = "Label Row (Y): ";
inline constexpr char kLabelColumn[] = "Label Column (X): ";
inline constexpr char kLabelLinear[] = "Label (linear index): ";
inline constexpr char kLabelTitle[] = "Label: ";
inline constexpr char kRemoveLabelMapping[] = "Remove this label mapping";
inline constexpr char kLabelIndexMappings[] = "Label Index Mappings";
inline constexpr char kLabelMappingsHelpDropdown[] =
    "For grids: use {{rowIndex}}/{{colIndex}} for position (e.g. R0 C1) or {{index}} for linear numbering (e.g. "
    "1\u201316). Same value source options as command axes.";
inline constexpr char kLabelMappingsHelpButton[] =
    "Use in Group Label Template (e.g. {{rowLabelIndex}}, {{colLabelIndex}} \u2192 \"Input 1\", \"Input 2\"). Same "
    "value source options as command axes.";
inline constexpr char kAddLabelIndexMapping[] = "Add Label Index Mapping";

// Label template and dropdown options.
inline constexpr char kGroupLabelTemplate[] = "Group Label Template";
inline constexpr char kAvailableForLabels[] = "Available for labels: ";
inline constexpr char kLabelHintGrid[] = "Use {{rowIndex}}, {{colIndex}} or add Label Index Mappings below";
inline constexpr char kLabelHintRow[] = "Use {{index}} or add Label Index Mappings below";
inline constexpr char kLabelTemplateField[] = "Label Template";
inline constexpr char kCustomLabelsSuffix[] = " cell(s) have custom labels (preserved)";
inline constexpr char kApplyTemplate[] = "Apply Template";
inline constexpr char kPreviewHeading[] = "Preview (index=0):";
inline constexpr char kDropdownOptions[] = "Dropdown Options";
inline constexpr char kOptionsField[] = "Options (pipe-separated)";
inline constexpr char kDisplayLabelsField[] = "Display labels (pipe-separated, optional)";

// Cells, style, command, variable and template.
inline constexpr char kCells[] = "Cells (row / grid)";
inline constexpr char kCellsNote[] =
    "Add or remove cells. Shrinking removes the bottom rows and right-hand columns first (cells and their variables "
    "are deleted).";
inline constexpr char kNumberOfCells[] = "Number of cells";
inline constexpr char kApplyRowLength[] = "Apply row length";
inline constexpr char kRows[] = "Rows";
inline constexpr char kColumns[] = "Columns";
inline constexpr char kApplyGridSize[] = "Apply grid size";
inline constexpr char kGroupDefaultStyle[] = "Group Default Style";
inline constexpr char kGroupDefaultStyleNote[] =
    "Applies to all cells in this group. You can still override individual cells in their own properties.";
inline constexpr char kBackground[] = "Background: ";
inline constexpr char kMix[] = "Mix";
inline constexpr char kClearGroupBackground[] = "Clear group background";
inline constexpr char kGroupCommand[] = "Group command";
inline constexpr char kUdpFrame[] = "UDP Frame";
inline constexpr char kUdpFrameMvtp[] = "mvTp";
inline constexpr char kUdpFrameMvtpValue[] = "mvtp";
inline constexpr char kUdpFrameNote[] = "Used when rebuilding from group template";
inline constexpr char kAppendCrlf[] = "Append CRLF";
inline constexpr char kAppendCrlfSubtitle[] = "Unset = leave command default";
inline constexpr char kMacro[] = "Macro";
inline constexpr char kVariableSection[] = "Variable (selected/ready)";
inline constexpr char kVariableSectionNote[] =
    "Buttons in this group show selected when variable value equals their selection value (default: index 0, 1, "
    "2\u2026). On tap, variable is set to that value.";
inline constexpr char kVariable[] = "Variable";
inline constexpr char kVisualFeedback[] = "Visual feedback";
inline constexpr char kVisualFeedbackSubtitle[] = "Show selected highlight when variable value matches";
inline constexpr char kCommandTemplate[] = "Command Template";
inline constexpr char kEditCommandInTab[] = "Edit command in Commands tab";
inline constexpr char kCommandTemplateNote[] =
    "Template here is used for this group. For target, URL, and full command body edit in Commands tab.";
inline constexpr char kCommandNotInList[] = "PropertyPanel: group command id not in list (";
inline constexpr char kCustomValueMappings[] = "Custom Value Mappings";
inline constexpr char kGroupMappingsHelpButton[] =
    "Add placeholder name and value. Edit the name, then press Enter or tap away. Use in templates as {{name}}. Set "
    "selectedValue to pin {{selectedValue}} when reusing dropdown-style commands.";
inline constexpr char kGroupMappingsHelpDropdown[] =
    "Add placeholder name and value. Edit the name, then press Enter or tap away. Use in templates as {{name}} (e.g. "
    "{{value1}}). selectedValue is filled live from this control and cannot be set here.";
// The mapping rows speak as the panel's other mapping rows do.
using property_panel_text::kAddValueMapping;
using property_panel_text::kNoMappings;
using property_panel_text::kRemoveMapping;
inline constexpr const char* kMappingName = property_panel_text::kPlaceholderName;
inline constexpr const char* kMappingValue = property_panel_text::kValue;
}  // namespace brelo::kx7::group_editor_text
