#pragma once
// Texts of the raw configuration export and import pages.
namespace brelo::raw_config {

// --- export ---
inline constexpr const char* kExportTitle = "Raw configuration";
inline constexpr const char* kFilterKeyLabel = "Filter key";
inline constexpr const char* kFilterValueLabel = "Filter value (contains)";
inline constexpr const char* kClearFilter = "Clear filter";
inline constexpr const char* kHintPending = "Updating scope after you pause typing…";
inline constexpr const char* kHintApplies = "Applies to export, copy, and raw JSON";
inline constexpr const char* kCurrentScope = "Current scope";
inline constexpr const char* kScopeNote =
    "Export and Copy use this scope without rendering JSON. Open raw JSON only if you need to inspect the text.";
inline constexpr const char* kShowRaw = "Show raw JSON";
inline constexpr const char* kEncoding = "Encoding…";
inline constexpr const char* kExportScope = "Export scope";
inline constexpr const char* kNoDevicesInScope = "No devices in scope";
inline constexpr const char* kMatchingDevices = "Matching devices";
inline constexpr const char* kAdjustFilter = "Adjust the filter or add devices first.";
inline constexpr const char* kBackToSummary = "Back to summary";
inline constexpr const char* kSelectAll = "Select all";
inline constexpr const char* kCopyAll = "Copy full filtered JSON";
inline constexpr const char* kExportAll = "Export full filtered JSON to file";
inline constexpr const char* kNoDevicesInCurrentScope = "No devices in current scope";
inline constexpr const char* kOpenRawFirst = "Open raw JSON view first, or use Export / Copy";
inline constexpr const char* kNothingToCopy = "Nothing to copy — scope is empty";
inline constexpr const char* kNothingToExport = "Nothing to export — scope is empty";
inline constexpr const char* kLargeCopyTitle = "Large clipboard copy";
inline constexpr const char* kLargeCopyText =
    "This filtered JSON is %1 characters across %2 device(s). Copying may be slow or fail on some devices. Prefer "
    "Export to file.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kCopyAnyway = "Copy anyway";
inline constexpr const char* kFilePrefix = "brelo-raw-config-";
inline constexpr int kLargeCopyChars = 400000;
inline constexpr int kListLines = 40;
inline constexpr int kFilterDebounceMs = 1000;
inline constexpr int kExportSavedSeconds = 6;
// The file and the clipboard hold every stored password unless left out.
inline constexpr const char* kPasswordWarning =
    "The exported file and the copied text hold every device password in the clear.";
inline constexpr const char* kOmitPasswords = "Omit passwords";

// --- import ---
inline constexpr const char* kImportTitle = "Load raw configuration";
inline constexpr const char* kImportIntro =
    "Paste a JSON array/object of devices. You can filter by key/value to apply to one/many specific devices.";
inline constexpr const char* kApplyModeLabel = "Apply mode (no filter)";
inline constexpr const char* kReplaceWarning =
    "Warning: this mode wipes all existing devices and writes only the pasted set.";
inline constexpr const char* kImportFilterKeyLabel = "Filter key (optional)";
inline constexpr const char* kApply = "Apply configuration";
inline constexpr const char* kPasteJson = "Paste JSON configuration";
inline constexpr const char* kInvalidRoot = "Invalid: root must be a JSON array or object";
inline constexpr const char* kInvalidJson = "Invalid JSON";
inline constexpr const char* kNoMatch = "No devices matched the current filter";
// A replace of which some devices hold a layout that cannot be stored.
inline constexpr const char* kReplaceRefused = "Not applied: %1. Nothing was changed.";
inline constexpr const char* kPreviewEmpty = "Preview: paste JSON to estimate matched devices";
inline constexpr const char* kPreviewInvalidRoot = "Preview: invalid root (must be array or object)";
inline constexpr const char* kPreviewInvalidJson = "Preview: invalid JSON";
inline constexpr const char* kUpsertMatchedOnly = "upsert matched only";
}  // namespace brelo::raw_config
