#pragma once
// The texts a user sees for kit errors, each in one place.
#include <QtGlobal>

namespace brelo::kx7::kits {

inline constexpr const char* kUnsupportedVersion = "Unsupported breloLayoutKit version: %1 (expected 1)";
inline constexpr const char* kDefaultFolderName = "Imported kit";

inline constexpr const char* kIdRequired = "Kit \"id\" is required.";
inline constexpr const char* kTitleRequired = "Kit \"title\" is required.";
inline constexpr const char* kNeedsCommand = "Kit must contain at least one command.";
inline constexpr const char* kNeedsSlice = "Kit must contain at least one slice.";
inline constexpr const char* kCommandIdRequired = "Each command requires a non-empty \"id\".";
inline constexpr const char* kCommandNameRequired = "Command \"%1\" requires a non-empty \"name\".";
inline constexpr const char* kDuplicateCommandIds = "Duplicate command ids detected: ";
inline constexpr const char* kSliceNullCommand = "Slice \"%1\" has a null commandId. Only toggle edges may be null.";
inline constexpr const char* kSliceUnknownCommand = "Slice \"%1\" references unknown command id \"%2\".";
inline constexpr const char* kToggleShape =
    "Toggle slice \"%1\" needs stateLabels, stateValues, and commandIds of the same length (at least 2).";
inline constexpr const char* kToggleExpandNeedsCommand =
    "Toggle slice \"%1\" with expandSingleCommandToGrid needs at least one command.";
inline constexpr const char* kExpandNeedsOneCommand =
    "Slice \"%1\" with expandSingleCommandToGrid requires exactly one commandId.";
inline constexpr const char* kExpandNeedsRows = "Slice \"%1\" with expandSingleCommandToGrid requires grid.rows >= 1.";
// An expanding slice repeats its command rows x columns times; a group holds
// at most this many cells, as the editor's generators allow.
inline constexpr qint64 kMaxExpandedCells = 2000;
inline constexpr const char* kExpandTooManyCells =
    "Slice \"%1\" with expandSingleCommandToGrid allows at most %2 cells (grid.rows x grid.columns).";
inline constexpr const char* kDuplicateSliceIds = "Duplicate slice ids detected: ";
inline constexpr const char* kPackIdRequired = "Each pack requires a non-empty \"id\".";
inline constexpr const char* kDuplicatePackId = "Duplicate pack id \"%1\".";
inline constexpr const char* kPackUnknownCommand = "Pack \"%1\" references unknown command id \"%2\".";
inline constexpr const char* kModeUnknownSlice = "supportedImports.modes.%1 references unknown slice id \"%2\".";
inline constexpr const char* kModeListUnknownSlice = "unknown slice id \"%1\" in %2 import list";

// Importing a kit.
inline constexpr const char* kImportMissingRemap = "Slice \"%1\" references missing command \"%2\" after remap.";
inline constexpr const char* kImportMissingImported = "Missing imported command \"%1\" for slice \"%2\".";
inline constexpr const char* kImportMissingKitCommand = "Slice \"%1\" references missing kit command \"%2\".";
inline constexpr const char* kImportToggleNeedsCommand = "Toggle slice \"%1\" needs at least one command.";
inline constexpr const char* kImportExpandNeedsOne =
    "Slice \"%1\" expandSingleCommandToGrid requires one resolved command.";
inline constexpr const char* kImportMissingPage = "Page \"%1\" does not exist in this layout.";

// Reading a kit file's text.
inline constexpr const char* kNotAnObject = "Kit file must be a JSON object.";
inline constexpr const char* kTooLarge = "Kit file is larger than %1 bytes.";
inline constexpr const char* kTooLargeToRead = "Kit file is too large to read.";
inline constexpr const char* kTooDeep = "Kit file nests deeper than %1 levels.";

// Local kit ids: they become file names.
inline constexpr const char* kLocalIdRequired = "Local kit id is required.";
inline constexpr const char* kLocalIdWhitespace = "Invalid local kit id (whitespace): \"%1\"";
inline constexpr const char* kLocalIdInvalid = "Invalid local kit id: %1";
inline constexpr const char* kLocalIdReserved = "Invalid local kit id (reserved name): %1";

// Kit stores.
inline constexpr const char* kIndexNoKitsArray = "Kit index object must contain a \"kits\" array.";
inline constexpr const char* kIndexBadShape = "Kit index must be a JSON array or an object with \"kits\".";
inline constexpr const char* kIdMismatch = "Kit id \"%1\" does not match file \"%2\".";
inline constexpr const char* kLocalNotFound = "Local kit not found";
inline constexpr const char* kInvalidLocalAsset = "Invalid local kit asset URI.";
inline constexpr const char* kLocalQuarantined = "Local kit \"%1\" was invalid and was quarantined: %2";
inline constexpr const char* kLocalNotLoaded = "Local kit \"%1\" could not be loaded: %2";
inline constexpr const char* kNoFreeLocalId = "Could not allocate a unique local kit id from \"%1\".";

}  // namespace brelo::kx7::kits
