#pragma once
// The texts of the layout recovery wizard, each in one place.
namespace brelo::kx7::recovery_text {

inline constexpr const char* kTitle = "Layout recovery";
inline constexpr const char* kRefreshTooltip = "Refresh checklist";
inline constexpr const char* kMenuExport = "Copy issue report";
inline constexpr const char* kMenuUndo = "Undo last bulk edit";
inline constexpr const char* kMenuRaw = "Edit layout JSON (strict)…";
inline constexpr const char* kClose = "Close";

inline constexpr const char* kBannerStrictFailed = "Strict load failed; showing recovered layout. (%1)";
inline constexpr const char* kBannerLenient = "Some JSON used the lenient loader.";
inline constexpr const char* kBannerCopy = "Copy stored JSON";

inline constexpr const char* kSummary = "%1 issue(s) \u00B7 %2 fixable";
inline constexpr const char* kApplyAllSafe = "Apply all safe fixes";
inline constexpr const char* kApplyAllSafeTooltip =
    "Removes stale commandOrder lines, invalid command folder assignments on commands, and missing component ids "
    "from button groups. Does not remap references.";
inline constexpr const char* kClearAllCommands = "Clear all missing command refs";
inline constexpr const char* kClearAllPages = "Clear all missing page refs";
inline constexpr const char* kRemoveAllPlaceholders = "Remove all placeholders";
inline constexpr const char* kSelectAllFixable = "Select all fixable";
inline constexpr const char* kClearSelection = "Clear selection";
inline constexpr const char* kCopyStored = "Copy stored raw JSON";
inline constexpr const char* kCopyCurrent = "Copy current layout JSON";
inline constexpr const char* kScrap = "Scrap layout (reset blank)";
inline constexpr const char* kNoIssues = "No open issues. You can close this screen.";
inline constexpr const char* kSelectedOfFixable = "%1 of %2 fixable selected";
inline constexpr const char* kApplySelected = "Apply selected fixes";

inline constexpr const char* kCardTitle = "%1 (%2)";
inline constexpr const char* kCardAllFixable = "%1 fixable";
inline constexpr const char* kCardSomeFixable = "%1 of %2 fixable";
inline constexpr const char* kSelectAllInCategory = "Select all fixable in category";
inline constexpr const char* kClearCategorySelection = "Clear category selection";

inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kRemove = "Remove";
inline constexpr const char* kReset = "Reset";

inline constexpr const char* kConfirmClearCommandsTitle = "Clear all missing command references?";
inline constexpr const char* kConfirmClearCommandsText =
    "Clears command ids on components, group shared commands, and macro steps when the id is not in the merged "
    "command library. This does not remove macros or variables. Pruning stale commandOrder lines is separate (use "
    "safe fixes).";
inline constexpr const char* kConfirmClearPagesTitle = "Clear all missing page references?";
inline constexpr const char* kConfirmClearPagesText =
    "Clears stale target page ids on page-jump buttons, page lists on page-jump dropdowns, and pageJump steps in "
    "macros when the page no longer exists. This does not remap to another page.";
inline constexpr const char* kConfirmRemovePlaceholdersTitle = "Remove all placeholder components?";
inline constexpr const char* kConfirmRemovePlaceholdersText =
    "Deletes every lenient placeholder from all pages (same as removing each component).";
inline constexpr const char* kConfirmResetTitle = "Reset layout?";
inline constexpr const char* kConfirmResetText =
    "This replaces the in-memory layout with a blank one. Save from the layout editor to persist. This cannot be "
    "undone except by reloading from device if you have not saved.";

inline constexpr const char* kNoSafeFixes = "No safe fixes needed.";
inline constexpr const char* kAppliedSafeFixes = "Applied %1 safe fix(es) (pruned order/folders/groups). %2 issue(s) remain.";
inline constexpr const char* kNoMissingCommands = "No missing command refs found.";
inline constexpr const char* kClearedCommands = "Cleared missing command refs in %1 place(s). %2 issue(s) remain.";
inline constexpr const char* kNoMissingPages = "No missing page refs found.";
inline constexpr const char* kClearedPages = "Cleared missing page refs in %1 place(s). %2 issue(s) remain.";
inline constexpr const char* kNoPlaceholders = "No placeholders to remove.";
inline constexpr const char* kRemovedPlaceholders = "Removed %1 placeholder(s). %2 issue(s) remain.";
inline constexpr const char* kNothingSelected = "No selected issues can be fixed (or nothing selected).";
inline constexpr const char* kNoBatchChanges = "No changes (issues may already be resolved).";
inline constexpr const char* kAppliedBatch = "Applied %1 batch fix operation(s). %2 issue(s) remain.";
inline constexpr const char* kNoRawJson = "No raw JSON available.";
inline constexpr const char* kCopiedRaw = "Copied raw layout JSON to clipboard.";
inline constexpr const char* kCopiedCurrent = "Copied current layout JSON to clipboard.";
inline constexpr const char* kLayoutCleared = "Layout cleared. Save when ready.";
inline constexpr const char* kAppliedFix = "Applied fix.";
inline constexpr const char* kNewPageName = "Page 1";

// Issue rows.
inline constexpr const char* kFix = "Fix";
inline constexpr const char* kRemap = "Remap…";
inline constexpr const char* kOpenInEditor = "Open in editor";
inline constexpr const char* kCreateVariable = "Create variable";
inline constexpr const char* kCreateFolder = "Create folder…";
inline constexpr const char* kRemoveFromOrder = "Remove from order";
inline constexpr const char* kCreatedVariable = "Created variable \"%1\".";
inline constexpr const char* kRemapped = "Remapped reference.";
inline constexpr const char* kVariableName = "Variable %1";
inline constexpr const char* kRecoveredFolderName = "Recovered (%1)";

// Remapping.
inline constexpr const char* kRemapCommandTitle = "Remap to command";
inline constexpr const char* kRemapCommandPrompt = "Choose a command id from the merged library.";
inline constexpr const char* kRemapMacroTitle = "Remap to macro";
inline constexpr const char* kRemapMacroPrompt = "Choose a macro defined in this layout.";
inline constexpr const char* kRemapVariableTitle = "Remap to variable";
inline constexpr const char* kRemapVariablePrompt = "Choose a layout variable.";
inline constexpr const char* kNotACommand = "Selected id is not a known command.";
inline constexpr const char* kNotAMacro = "Selected id is not a macro in this layout.";
inline constexpr const char* kNotAVariable = "Selected id is not a layout variable.";
inline constexpr const char* kPickLabel = "%1 (%2)";
inline constexpr const char* kFilterHint = "Filter…";

// Folder prompt.
inline constexpr const char* kCreateFolderTitle = "Create command folder";
inline constexpr const char* kFolderIdLine = "Folder id: %1";
inline constexpr const char* kDisplayName = "Display name";
inline constexpr const char* kCreate = "Create";
inline constexpr const char* kFolderNotCreated = "No change (folder id may already exist in this layout).";

// Editor jump.
inline constexpr const char* kNoFocusTarget = "No canvas component to open for this issue.";

// Raw JSON editor.
inline constexpr const char* kRawTitle = "Layout JSON (strict parse)";
inline constexpr const char* kRawIntro =
    "Edit JSON, then apply strict deserialize. Invalid JSON or schema errors will be reported.";
inline constexpr const char* kRawApply = "Apply strict parse";
inline constexpr const char* kRawReplaced = "Replaced layout from strict JSON parse.";
inline constexpr const char* kRawFailed = "Strict parse failed: %1";
inline constexpr const char* kRawNotObject = "The JSON value is not an object.";

// Undo and report.
inline constexpr const char* kUndoRestored = "Restored layout from undo snapshot.";
inline constexpr const char* kUndoFailed = "Undo failed: %1";
inline constexpr const char* kReportHeader = "Layout recovery report (%1 issues)";
inline constexpr const char* kReportDevice = "Device: %1";
inline constexpr const char* kReportDetail = "  detail: %1";
inline constexpr const char* kReportCopied = "Issue report copied to clipboard.";

}  // namespace brelo::kx7::recovery_text
