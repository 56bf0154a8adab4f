#pragma once
// The texts of the kit catalogue and kit management pages, each in one place.
namespace brelo::kx7::kit_pages {

// Catalogue.
inline constexpr const char* kCatalogTitle = "Layout kits";
inline constexpr const char* kPasteTooltip = "Paste kit JSON";
inline constexpr const char* kClearAllTooltip = "Clear all local kits";
inline constexpr const char* kShownOfTotal = "%1 of %2";
inline constexpr const char* kSearchHint = "Search title, model, vendor…";
inline constexpr const char* kInThisLayout = "In this layout";
inline constexpr const char* kVendorHint = "Vendor";
inline constexpr const char* kAllVendors = "All vendors";
inline constexpr const char* kSourceAll = "All sources";
inline constexpr const char* kSourceHand = "Hand";
inline constexpr const char* kSourceDcc = "DCC";
inline constexpr const char* kSourceLocal = "Local";
inline constexpr const char* kSizeAny = "Any size";
inline constexpr const char* kSizeLight = "Light (<40)";
inline constexpr const char* kSizeMedium = "Medium";
inline constexpr const char* kSizeHeavy = "Heavy (80+)";
inline constexpr const char* kSortTitle = "Sort: title";
inline constexpr const char* kSortDesc = "Sort: cmds ↓";
inline constexpr const char* kSortAsc = "Sort: cmds ↑";
inline constexpr const char* kFamily = "Family";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kNoLocalKits = "No local kits on this device.";
inline constexpr const char* kPasteKitJson = "Paste kit JSON";
inline constexpr const char* kNoMatch = "No kits match these filters.";
inline constexpr const char* kClearFilters = "Clear filters";
inline constexpr const char* kFooter =
    "Open a kit to cherry-pick packs and commands. Paste JSON to add a local kit on this device only.";
inline constexpr const char* kSectionHeading = "%1 (%2)";
inline constexpr const char* kChipInLayout = "In layout";
inline constexpr const char* kChipHeavy = "Heavy";
inline constexpr const char* kRowCommands = "%1 cmds";
inline constexpr const char* kRowMinimal = "min %1";
inline constexpr const char* kJoin = " · ";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kRemovedOne = "Removed invalid local kit \"%1\"";
inline constexpr const char* kRemovedMany = "Removed %1 invalid local kit(s)";
inline constexpr const char* kCouldNotOpen = "Could not open kit: %1";
inline constexpr const char* kDeleteTitle = "Delete local kit?";
inline constexpr const char* kDeleteText = "Remove \"%1\" (%2) from this device?";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kDeleted = "Deleted local kit \"%1\"";
inline constexpr const char* kClearTitle = "Clear all local kits?";
inline constexpr const char* kClearText =
    "Delete every pasted local layout kit on this device? Built-in kits are not affected.";
inline constexpr const char* kClearAll = "Clear all";
inline constexpr const char* kCleared = "Cleared all local kits";
inline constexpr const char* kPasteTitle = "Paste layout kit JSON";
inline constexpr const char* kPasteDescription = "Paste a full breloLayoutKit (version 1) JSON object.";
inline constexpr const char* kPasteNotObject = "Kit JSON must be an object.";
inline constexpr const char* kReplaceTitle = "Replace local kit?";
inline constexpr const char* kReplaceText =
    "\"%1\" (%2) is already saved on this device.\n\nReplace the existing local kit with the pasted JSON?";
inline constexpr const char* kKeepExisting = "Keep existing";
inline constexpr const char* kReplace = "Replace";
inline constexpr const char* kReservedSaved = "Built-in id \"%1\" is reserved; saved as \"%2\"";
inline constexpr const char* kReplaced = "Local kit replaced";
inline constexpr const char* kSaved = "Local kit saved";
inline constexpr const char* kCouldNotSave = "Could not save local kit: %1";
inline constexpr int kMessageMs = 4000;

// Management page.
inline constexpr const char* kDiscard = "Discard";
inline constexpr const char* kSaveCount = "Save (%1)";
inline constexpr const char* kVersionNotice =
    "Kit updated (layout had v%1, catalog is v%2). Wire changes may show as custom forks until you re-check them.";
inline constexpr const char* kSlices = "%1 slices";
inline constexpr const char* kPacks = "%1 packs";
inline constexpr const char* kVersion = "v%1";
inline constexpr const char* kManageSearchLabel = "Search packs & commands";
inline constexpr const char* kManageSearchHint = "route, preset, volume, CEC…";
inline constexpr const char* kSeedSelection = "Seed selection";
inline constexpr const char* kHideExpansions = "Hide expansions";
inline constexpr const char* kClearExpansions = "Clear expansions";
inline constexpr const char* kSeedNote = "Seeds set starting checks. Hide expansions to focus on daily packs.";
inline constexpr const char* kPacksHeading = "Packs (%1)";
inline constexpr const char* kPacksHint = "Expand a pack to see (and toggle) its commands.";
inline constexpr const char* kNoPacks = "No packs match this search/filter.";
inline constexpr const char* kNCommands = "%1 commands";
inline constexpr const char* kExpansion = "expansion";
inline constexpr const char* kNSelected = "%1 selected";
inline constexpr const char* kAllMatching = "All matching commands";
inline constexpr const char* kScopeAll = "All";
inline constexpr const char* kScopeSelected = "Selected";
inline constexpr const char* kScopeAvailable = "Available";
inline constexpr const char* kScopeInLayout = "In layout";
inline constexpr const char* kScopeForks = "Forks";
inline constexpr const char* kFlatList = "Flat command list";
inline constexpr const char* kFlatListHint = "Also opens automatically when searching";
inline constexpr const char* kForksHeading = "Custom forks (kept on deselect)";
inline constexpr const char* kForksNote = "%1 edited kit command(s) stay in your library when unchecked.";
inline constexpr const char* kAdd = "+%1 add";
inline constexpr const char* kRemove = "\u2212%1 remove";
inline constexpr const char* kNoLibraryChange = "no library change";
inline constexpr const char* kForks = "%1 forks";
inline constexpr const char* kHandRolled = "hand-rolled never removed";
inline constexpr const char* kRowInLayout = "in layout";
inline constexpr const char* kRowFork = "custom fork";
inline constexpr const char* kReplaceSelectionTitle = "Replace selection?";
inline constexpr const char* kReplaceSelectionText =
    "Apply the %1 seed and replace your current %2 checked command(s)?";
inline constexpr const char* kKeptTitle = "Some commands stay selected";
inline constexpr const char* kKeptText =
    "These are still used by the layout (canvas, groups, or macros) and were not removed:";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kSaveFailed = "Save failed: %1";
inline constexpr int kKeptShown = 12;

}  // namespace brelo::kx7::kit_pages
