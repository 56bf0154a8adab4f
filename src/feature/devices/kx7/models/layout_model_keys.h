#pragma once
// JSON keys and defaults of the layout document and its pages, shared by the
// strict and the lenient reader.
namespace brelo::kx7::LayoutModelKeys {
inline constexpr const char* kModelRecord = "LayoutModel";
inline constexpr const char* kPageRecord = "OperationPage";

inline constexpr const char* kVersion = "version";
inline constexpr const char* kName = "name";
inline constexpr const char* kCanvasWidth = "canvasWidth";
inline constexpr const char* kCanvasHeight = "canvasHeight";
inline constexpr const char* kPages = "pages";
inline constexpr const char* kVariables = "variables";
inline constexpr const char* kCommands = "commands";
inline constexpr const char* kMacros = "macros";
inline constexpr const char* kButtonGroups = "buttonGroups";
inline constexpr const char* kCommandFolders = "commandFolders";
inline constexpr const char* kCommandOrder = "commandOrder";
inline constexpr const char* kMetadata = "metadata";
inline constexpr const char* kInfiniteCanvasMode = "infiniteCanvasMode";
inline constexpr const char* kLastModifiedEpochMs = "lastModifiedEpochMs";

inline constexpr const char* kPageId = "id";
inline constexpr const char* kPageName = "name";
inline constexpr const char* kPageComponents = "components";

inline constexpr double kDefaultCanvasWidth = 1920.0;
inline constexpr double kDefaultCanvasHeight = 1080.0;
// The name of the page made for a document without pages.
inline constexpr const char* kDefaultPageName = "Page 1";
}  // namespace brelo::kx7::LayoutModelKeys
