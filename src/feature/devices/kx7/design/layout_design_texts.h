#pragma once
// Rule ids, messages and fix texts of the design review. Messages are
// templates: %1 to %9 are filled in one pass, so an id holding "%1" stays
// as it is. The kx7_* names are the MCP layout tools that repair a finding.

namespace brelo::kx7::design_texts {

// Rule ids.
inline constexpr const char* kCanvasOverflow = "canvasOverflow";
inline constexpr const char* kComponentOverlap = "componentOverlap";
inline constexpr const char* kInteractiveCollision = "interactiveCollision";
inline constexpr const char* kBrokenControl = "brokenControl";
inline constexpr const char* kSubMinSizeComponent = "subMinSizeComponent";
inline constexpr const char* kMarginViolation = "marginViolation";
inline constexpr const char* kSparseCanvas = "sparseCanvas";
inline constexpr const char* kOffPaletteColor = "offPaletteColor";
inline constexpr const char* kMissingDisplayLabels = "missingDisplayLabels";
inline constexpr const char* kVariableOptionMismatch = "variableOptionMismatch";
inline constexpr const char* kTextMayClip = "textMayClip";
inline constexpr const char* kMissingCommand = "missingCommand";
inline constexpr const char* kMissingMacro = "missingMacro";
inline constexpr const char* kMissingVariable = "missingVariable";
inline constexpr const char* kMissingPage = "missingPage";
inline constexpr const char* kOrphanGroupMembership = "orphanGroupMembership";
inline constexpr const char* kButtonGroupStaleComponentIds = "buttonGroupStaleComponentIds";
inline constexpr const char* kButtonGroupMissingSharedCommand = "buttonGroupMissingSharedCommand";
inline constexpr const char* kTargetMismatch = "targetMismatch";

// Fix keys shared by the rules.
inline constexpr const char* kSuggestion = "suggestion";
inline constexpr const char* kPatchExample = "patchExample";
inline constexpr const char* kPatchComponentId = "component_id";
inline constexpr const char* kPatch = "patch";
inline constexpr const char* kKind = "kind";
inline constexpr const char* kGroupId = "groupId";

// Target.
inline constexpr const char* kTargetMismatchMessage =
    "No design target specified. Using inferred target %1 (%2). Consider setting a design target for better "
    "guidance.";
inline constexpr const char* kTargetMismatchSuggestion = "Set metadata['designTarget'] = {'id': '%1'}";

// Reference integrity.
inline constexpr const char* kMissingCommandMessage =
    "%1 references missing command id \"%2\"%3. (Checked against layout commands%4.)";
inline constexpr const char* kMissingRefMessage = "%1 references missing %2 id \"%3\"%4.";
inline constexpr const char* kOnComponent = " on \"%1\"";
inline constexpr const char* kDeviceLibrary = " + device library";
inline constexpr const char* kKindMacro = "macro";
inline constexpr const char* kKindVariable = "variable";
inline constexpr const char* kKindPage = "page";
inline constexpr const char* kMissingCommandSuggestion =
    "Add the command with kx7_add_command, or clear the reference.";
inline constexpr const char* kMissingMacroSuggestion = "Add the macro or clear the reference.";
inline constexpr const char* kMissingVariableSuggestion = "Create the variable (add/seed tools) or clear variableId.";
inline constexpr const char* kMissingPageSuggestion = "Point at an existing page_id or add the page.";
inline constexpr const char* kActionLabel = "%1 action %2";
inline constexpr const char* kOrphanMessage = "Component \"%1\" has groupIndexValues but is not in any button group.";
inline constexpr const char* kOrphanSuggestion =
    "Add it to a group or clear groupIndexValues via kx7_update_component.";
inline constexpr const char* kUnnamedGroup = "?";
inline constexpr const char* kStaleMessage = "Button group \"%1\" lists missing component id(s): %2.";
inline constexpr const char* kStaleSuggestion = "kx7_update_group to drop stale ids, or restore components.";
inline constexpr const char* kGroupCommandMessage =
    "Button group \"%1\" sharedCommandId \"%2\" is not in the layout command library.";
inline constexpr const char* kGroupCommandSuggestion = "kx7_add_command or kx7_update_group to clear sharedCommandId.";
inline constexpr const char* kGroupMacroMessage =
    "Button group \"%1\" sharedMacroId \"%2\" is not in the macro library.";
inline constexpr const char* kGroupMacroSuggestion = "Add the macro or clear sharedMacroId on the group.";
inline constexpr const char* kGroupVariableMessage = "Button group \"%1\" sharedVariableId \"%2\" is not defined.";
inline constexpr const char* kGroupVariableSuggestion = "Seed/create the variable or clear sharedVariableId.";

// Text fit.
inline constexpr const char* kHeuristic = " Heuristic (Latin metrics); not exact layout.";
// The runtime row that scales toggle segments down to fit.
inline constexpr const char* kScaleDownContainer = "scale-down row";
inline constexpr const char* kSliderMessage = "Slider \"%1\" label \"%2\" may ellipsis at width %3.%4";
inline constexpr const char* kSliderBound = " Bound value text may also overflow when showValue is set.";
inline constexpr const char* kSliderSuggestion = "Widen the slider or shorten the label.";
inline constexpr const char* kRadioMessage =
    "Radio group \"%1\" option label(s) may ellipsis in each %2×%3 cell (e.g. \"%4\").";
inline constexpr const char* kRadioSuggestion = "Widen the group, use fewer options, or shorten option labels.";
inline constexpr const char* kToggleGroupMessage =
    "Toggle group \"%1\" labels (%2) would scale to ~%3% in width %4 (%5). May become hard to read.";
inline constexpr const char* kToggleGroupSuggestion =
    "Widen the group or shorten segment labels so text stays readable.";
inline constexpr const char* kToggleButtonMessage =
    "Toggle button \"%1\" state \"%2\" would scale to ~%3% in width %4 (%5). May become hard to read.";
inline constexpr const char* kToggleButtonSuggestion =
    "Widen the toggle or shorten stateLabels so text stays readable.";
inline constexpr const char* kEmDash = "—";
inline constexpr const char* kDropdownMessage = "Dropdown \"%1\" value (e.g. \"%2\") may ellipsis in %3×%4.";
inline constexpr const char* kDropdownSuggestion = "Widen the dropdown or shorten display labels.";
inline constexpr const char* kMenuHint = "Menu";
inline constexpr const char* kPopupMessage = "Popup menu \"%1\" hint \"%2\" may ellipsis in %3×%4.";
inline constexpr const char* kPopupSuggestion = "Widen the control or shorten the menu label.";
inline constexpr const char* kButtonMessage =
    "Button \"%1\" label \"%2\" may ellipsis/clip in %3×%4 (single-line ~14px).%5";
inline constexpr const char* kButtonBound = " Bound variable may change the visible label.";
inline constexpr const char* kButtonSuggestion = "Widen/heighten or shorten the label.";
inline constexpr const char* kEllipsis = "…";
inline constexpr const char* kDefaultLabel = "Label";
inline constexpr const char* kTwoRowTooShort =
    "height %1px is too short for two rows (label ~11px + value ~12px; need ≥29px, default 50)";
inline constexpr const char* kTwoRowLabelClip = "label \"%1\" may ellipsis at width %2";
inline constexpr const char* kTwoRowValueClip = "value row (e.g. \"%1\") may ellipsis at width %2";
inline constexpr const char* kTwoRowMessage = "Dropdown button \"%1\" shows two rows (label + current value). %2.";
inline constexpr const char* kTwoRowSuggestion =
    "Use at least ~100×50 (factory default), or widen/heighten so both rows fit without ellipsis.";
inline constexpr const char* kDefaultText = "Text";
inline constexpr const char* kTextMessage =
    "Text \"%1\" (~%2 line(s) at fontSize=%3) may be clipped by %4×%5 (fits ~%6 line(s)). Preview: \"%7\".%8";
inline constexpr const char* kTextBound = " Bound to a variable — live values may differ.";
inline constexpr const char* kTextSuggestion = "Widen, heighten, shorten the copy, or reduce fontSize.";
inline constexpr const char* kTextPaddingMessage =
    "Text \"%1\" box is too small for padding (width=%2, height=%3). Content will be clipped.";
inline constexpr const char* kTextPaddingSuggestion = "Increase width and height (at least ~fontSize+4).";
inline constexpr const char* kPageJumpMessage = "Page-jump dropdown \"%1\" %2. Size %3×%4 may ellipsis/clip.";
inline constexpr const char* kPageJumpWithLabel = "uses a label row + page value row";
inline constexpr const char* kPageJumpWithoutLabel = "shows a page value";
inline constexpr const char* kPageJumpSuggestion = "Widen/heighten so label and page name fit.";

// Geometry, style and control health.
inline constexpr const char* kNegativeOrigin = "negative origin (x=%1, y=%2)";
inline constexpr const char* kPastRight = "extends %1px past right edge";
inline constexpr const char* kPastBottom = "extends %1px past bottom edge";
inline constexpr const char* kOverflowMessage =
    "Component %1 (canvas %2x%3). Scrolling UX may handle overflow; clamp patch available via kx7_apply_review_fixes "
    "include_geometry.";
inline constexpr const char* kOverflowSuggestion = "Clamp into canvas: x=%1, y=%2, width=%3, height=%4";
inline constexpr const char* kOverlapMessage = "Components \"%1\" (%2) and \"%3\" (%4) overlap by ~%5×%6px. ";
inline constexpr const char* kOverlapInteractive = "Interactive controls should not share the same hit area. ";
inline constexpr const char* kOverlapBackgrounds =
    "Edge-touching (no area overlap) is OK. image/rtsp/placeholder overlaps are ignored (backgrounds).";
inline constexpr const char* kOverlapPassive =
    " Passive componentOverlap is suggestion-only — gate on rule=interactiveCollision / hasInteractiveCollisions.";
inline constexpr const char* kOverlapInteractiveSuggestion =
    "Move \"%1\" to x>=%2 or y>=%3 (or shrink/reflow the grid).";
inline constexpr const char* kOverlapPassiveSuggestion =
    "Separate the bounds, or leave as-is if stacking is intentional.";
inline constexpr const char* kBrokenLabel = "Broken: %1";
inline constexpr const char* kBrokenControlLabel = "Broken control";
inline constexpr const char* kBrokenMessage =
    "Component \"%1\" renders as \"%2\" (type=placeholder). The control failed to deserialize%3 Remove it or recreate "
    "a valid component from preserved raw JSON.";
inline constexpr const char* kExistingPlaceholder = "existingPlaceholder";
inline constexpr const char* kRemoveTool = "kx7_remove_component";
inline constexpr const char* kAddTool = "kx7_add_component";
inline constexpr const char* kRemoveNote = "Deletes the orange stub and cleans group membership.";
inline constexpr const char* kRecreateStepRemove = "kx7_remove_component the placeholder";
inline constexpr const char* kRecreateStepAdd = "kx7_add_component with component below (fix invalid fields first)";
inline constexpr const char* kRecreateNote =
    "No recoverable originalType — author a new component at the same x/y/width/height, then kx7_remove_component "
    "\"%1\".";
inline constexpr const char* kMinTouchMessage =
    "Interactive component is %1px (min dimension), below recommended %2px for %3. May be hard to tap on small "
    "screens.";
inline constexpr const char* kMinTouchSuggestion = "Increase width/height to at least %1px";
inline constexpr const char* kMarginLeftMessage =
    "Component is %1px from left edge, within %2px safe margin. May be hard to reach or see.";
inline constexpr const char* kMarginTopMessage =
    "Component is %1px from top edge, within %2px safe margin. May be hard to reach or see.";
inline constexpr const char* kMarginRightMessage =
    "Component right edge is %1px from right canvas edge, within %2px safe margin. May be hard to reach or see.";
inline constexpr const char* kMarginBottomMessage =
    "Component bottom edge is %1px from bottom canvas edge, within %2px safe margin. May be hard to reach or see.";
inline constexpr const char* kMarginLeftSuggestion = "Move to x >= %1";
inline constexpr const char* kMarginTopSuggestion = "Move to y >= %1";
inline constexpr const char* kMarginRightSuggestion = "Move left so right edge <= %1";
inline constexpr const char* kMarginBottomSuggestion = "Move up so bottom edge <= %1";
inline constexpr const char* kEmptyPageMessage = "Page has no components. Canvas is 100% blank.";
inline constexpr const char* kEmptyPageSuggestion = "Add components to the page";
inline constexpr const char* kSparseMessage =
    "Page is %1% blank (content area %2×%3 vs canvas %4×%5). Could be more compact.";
inline constexpr const char* kSparseSuggestion = "Consider reducing canvas size or adding more components";
inline constexpr const char* kOffPaletteMessage =
    "Component %1 is off-palette (0x%2). Prefer kDesignRuntimeTheme (dark canvas) colors for live UI.";
inline constexpr const char* kOffPaletteSuggestion =
    "Use a color from kDesignRuntimeTheme (or kDesignColorScale for print/export only)";
inline constexpr const char* kNoDisplayLabelsMessage =
    "Dropdown has options but no displayLabels (cell) or optionsDisplayLabels (group). The menu will show raw wire "
    "values.";
inline constexpr const char* kNoDisplayLabelsSuggestion =
    "Set displayLabels on the component or optionsDisplayLabels on the group (same length as options).";
inline constexpr const char* kDisplayLabelsCountMessage =
    "Dropdown display labels length (%1) does not match options (%2).";
inline constexpr const char* kDisplayLabelsCountSuggestion =
    "Provide displayLabels / optionsDisplayLabels with the same length as options.";
inline constexpr const char* kMissingBoundVariableMessage =
    "Dropdown binds variableId \"%1\" but that variable is missing from the layout.";
inline constexpr const char* kMissingBoundVariableSuggestion =
    "Create the variable or use kx7_seed_dropdown_selection.";
inline constexpr const char* kNonNumericOptionsMessage =
    "Variable \"%1\" is type number but options are not all numeric (%2).";
inline constexpr const char* kNonNumericOptionsSuggestion = "Set variable type to string or use numeric options.";
inline constexpr const char* kEmptyValueMessage = "Variable \"%1\" value is empty — no option is selected.";
inline constexpr const char* kUnmatchedValueMessage = "Variable \"%1\" value \"%2\" does not match any option in %3.";
inline constexpr const char* kSeedSelectionSuggestion =
    "Call kx7_seed_dropdown_selection with a valid option or option_index.";

}  // namespace brelo::kx7::design_texts
