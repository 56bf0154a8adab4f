#pragma once
// The texts of the "Commands" tab, its dialogs and its messages.
#include "common/count_text.h"

namespace brelo::kx7::command_library_texts {

// Counts read "1 command" and "7 commands"; the texts below take the whole
// count as %1 or after it.
inline constexpr char kCommandOne[] = "command";
inline constexpr char kCommandMany[] = "commands";
inline constexpr char kSelectedCommandOne[] = "selected command";
inline constexpr char kSelectedCommandMany[] = "selected commands";
inline QString commandCount(qsizetype n) { return countText(n, kCommandOne, kCommandMany); }
inline QString selectedCommandCount(qsizetype n) { return countText(n, kSelectedCommandOne, kSelectedCommandMany); }

inline constexpr char kCommandPrefix[] = "c:";
inline constexpr char kFolderPrefix[] = "f:";

// Page shell.
inline constexpr char kTitle[] = "Command Library";
inline constexpr char kSelect[] = "Select";
inline constexpr char kDone[] = "Done";
inline constexpr char kView[] = "View";
inline constexpr char kViewTooltip[] = "View and list layout";
inline constexpr char kInsertOnLayout[] = "Insert on layout\u2026";
inline constexpr char kInsertOnLayoutTooltip[] =
    "Uses commands checked in Select mode (folders/commands). Or insert an entire folder via its \u22ee menu.";
inline constexpr char kNewFolder[] = "New Folder";
inline constexpr char kNewCommand[] = "New Command";
inline constexpr char kFilterHint[] = "Filter by command name\u2026";
inline constexpr char kClearFilter[] = "Clear filter";
inline constexpr char kErrorLoading[] = "Error loading command library";
inline constexpr char kNoCommands[] = "No commands available";
inline constexpr char kNoMatch[] = "No commands match filter";
inline constexpr char kLogLoadError[] = "Error loading command library: ";

// View menu.
inline constexpr char kMenuListLayout[] = "LIST LAYOUT";
inline constexpr char kMenuCompact[] = "Compact";
inline constexpr char kMenuCompactSub[] = "One line per command";
inline constexpr char kMenuSummary[] = "Summary";
inline constexpr char kMenuSummarySub[] = "Name and one line of metadata";
inline constexpr char kMenuDetails[] = "Details";
inline constexpr char kMenuDetailsSub[] = "Full block per command (tap row) or expand all";
inline constexpr char kMenuFolderSections[] = "FOLDER SECTIONS";
inline constexpr char kMenuCollapseFolders[] = "Minimize (collapse all)";
inline constexpr char kMenuExpandAll[] = "Expand all";
inline constexpr char kMenuDetailBlocks[] = "DETAIL BLOCKS (Details layout only)";
inline constexpr char kMenuCollapseDetails[] = "Minimize (hide all blocks)";
inline constexpr char kMenuSwitchFirst[] = "Switch to Details layout first";

// Sections.
inline constexpr char kOrphanedTitle[] = "Invalid folder reference";
inline constexpr char kUncategorizedTitle[] = "Uncategorized";
inline constexpr char kMatchingSuffix[] = " matching filter";
// In the user's words, not the field's.
inline constexpr char kOrphanedSub[] =
    " \u2014 their folder is missing from this layout. Use \u201cMove to folder\u201d to fix.";
inline constexpr char kOrphanedMatchingSub[] = " matching filter \u2014 their folder is missing from this layout.";
inline constexpr char kEmptyFolder[] = "No commands in this folder";
inline constexpr char kOrphanNote[] = "folderId \"%1\" has no matching folder in this layout.";

// Rows.
inline constexpr char kMore[] = "More";
inline constexpr char kMoveToFolder[] = "Move to folder";
inline constexpr char kEdit[] = "Edit";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kNoFolder[] = "No folder";
inline constexpr char kDuplicateCommand[] = "Duplicate command";
inline constexpr char kViewJson[] = "View / copy JSON";
inline constexpr char kReplaceFromJson[] = "Replace from JSON";
inline constexpr char kIdLabel[] = "ID: ";
inline constexpr char kProtocolLabel[] = "Protocol: ";
inline constexpr char kTargetLabel[] = "Target: ";
inline constexpr char kPayloadLabel[] = "Payload: ";
inline constexpr char kDeviceCommand[] = "Device Command";
inline constexpr char kCommandCopySuffix[] = " (copy)";
inline constexpr char kCommandCopyBlank[] = "Command (copy)";
inline constexpr char kFolderCopyBlank[] = "Folder (copy)";
inline constexpr char kCommandDuplicated[] = "Command duplicated";
inline constexpr char kDeleteCommandTitle[] = "Delete Command";
inline constexpr char kDeleteCommandText[] = "Are you sure you want to delete \"%1\"?";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kSelectPrefix[] = "Select ";

// Folders.
inline constexpr char kFolderActions[] = "Folder actions";
inline constexpr char kEditFolder[] = "Edit Folder";
inline constexpr char kDuplicateFolder[] = "Duplicate folder";
inline constexpr char kInsertFolder[] = "Insert folder on layout\u2026";
inline constexpr char kGenerateFromTemplate[] = "Generate from template\u2026";
inline constexpr char kCopyFolderJson[] = "Copy folder JSON";
inline constexpr char kReplaceFolderJson[] = "Replace folder from JSON";
inline constexpr char kRenameFolder[] = "Rename Folder";
inline constexpr char kDeleteFolder[] = "Delete Folder";
inline constexpr char kDeleteFolderWithCommands[] = "Delete Folder + Commands";
inline constexpr char kFolderNameLabel[] = "Folder name";
inline constexpr char kCreate[] = "Create";
inline constexpr char kSave[] = "Save";
inline constexpr char kDeleteFolderText[] =
    "Delete folder \"%1\"? Commands in this folder will become uncategorized.";
inline constexpr char kDeleteFolderWithCommandsText[] =
    "Delete folder \"%1\" and all commands in it? This cannot be undone.";
inline constexpr char kFolderDuplicated[] = "Folder duplicated with %1";
inline constexpr char kFolderDuplicatedEmpty[] = "Folder duplicated (empty)";
inline constexpr char kBatchEditTitle[] = "Batch edit: ";
inline constexpr char kBatchEditChoose[] = "Choose commands to open in the batch editor (%1/%2).";
inline constexpr char kSelectAll[] = "Select all";
inline constexpr char kClearAll[] = "Clear all";
inline constexpr char kCustomCommand[] = "Custom command";
inline constexpr char kDeviceCommandRow[] = "Device command";
inline constexpr char kNoCommandsInFolderDot[] = "No commands in this folder.";
inline constexpr char kEditSelected[] = "Edit selected\u2026";

// Select mode.
inline constexpr char kSelectAllFiltered[] = "Select all (filtered)";
inline constexpr char kClearSelection[] = "Clear selection";
inline constexpr char kMoveSelected[] = "Move to folder\u2026";
inline constexpr char kDeleteSelected[] = "Delete selected\u2026";
inline constexpr char kSelectedCount[] = "%1 selected";
inline constexpr char kSelectFolderLabel[] = "Select all commands matching filter in folder ";
inline constexpr char kSelectUncategorizedLabel[] = "Select all commands matching filter in uncategorized section";
inline constexpr char kSelectOrphanedLabel[] = "Select all commands matching filter in invalid folder reference section";
inline constexpr char kMoveTitle[] = "Move %1 to\u2026";
inline QString moveTitle(qsizetype n) { return QString::fromUtf8(kMoveTitle).arg(commandCount(n)); }
inline constexpr char kMoveNoFolder[] = "No folder (uncategorized)";
inline constexpr char kUncategorizedLabel[] = "uncategorized";
inline constexpr char kConfirmMove[] = "Confirm move";
inline constexpr char kConfirmMoveText[] = "Move %1 to \"%2\"?";
inline constexpr char kMove[] = "Move";
inline constexpr char kMoved[] = "Moved %1 to \"%2\"";
inline constexpr char kDeleteSelectedTitle[] = "Delete selected commands";
inline constexpr char kDeleteSelectedText[] = "Delete %1?";
inline constexpr char kDeleteSelectedFoot[] = "This only removes commands (not folders).";
inline constexpr char kDeletedSelected[] = "Deleted %1";

// JSON view and paste.
inline constexpr char kCommandJsonTitle[] = "Command JSON: ";
inline constexpr char kFolderJsonTitle[] = "Folder JSON: ";
inline constexpr char kReplaceCommandTitle[] = "Replace command from JSON";
inline constexpr char kReplaceCommandHint[] =
    "The command id in JSON must match \"%1\". Folder membership is kept from the current command.";
inline constexpr char kIdMismatch[] = "JSON command id \"%1\" must match \"%2\"";
inline constexpr char kReplaceFolderConfirmTitle[] = "Replace folder from JSON?";
inline constexpr char kReplaceFolderConfirmText[] =
    "This removes %1 in \"%2\" and replaces them with the pasted bundle. Button groups that reference "
    "removed command ids may need fixing in the layout editor.";
inline constexpr char kContinue[] = "Continue";
inline constexpr char kPasteFolderTitle[] = "Paste folder JSON";
inline constexpr char kPasteFolderHint[] =
    "Paste a breloCommandFolderBundle object. Command ids must not conflict with commands outside this folder.";

// Generation.
inline constexpr char kGenerated[] = "Added %1 to \"%2\"";

// Insertion on a layout.
inline constexpr char kSelectForInsert[] =
    "Select one or more commands (tap Select, then use the checkboxes next to folders or commands). Or use a "
    "folder\u2019s \u22ee menu \u2192 Insert folder on layout.";
inline constexpr char kNoFolderCommands[] = "No commands in folder \"%1\"";
inline constexpr char kMatchingCurrentFilter[] = " matching the current filter";
inline constexpr char kAddedControls[] = "Added %1 controls to \"%2\"";

// Message durations (ms).
inline constexpr int kShortMessageMs = 2000;
inline constexpr int kMessageMs = 4000;

}  // namespace brelo::kx7::command_library_texts
