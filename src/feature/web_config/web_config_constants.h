#pragma once
// Texts, keys and routes of the web configuration server and page.
namespace brelo::web_config {

inline constexpr const char* kClientUi = "ui";
inline constexpr const char* kClientMcp = "mcp";
inline constexpr int kDefaultPort = 8080;

// URL text states.
inline constexpr const char* kFailedToStart = "Failed to start server";
inline constexpr const char* kServerStopped = "Server stopped";
// The address announced when this computer has no LAN address.
inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// Routes.
inline constexpr const char* kRouteHome = "/";
inline constexpr const char* kRouteDevices = "/devices";
inline constexpr const char* kRouteDownload = "/download";
inline constexpr const char* kRouteAddDevice = "/add-device";
inline constexpr const char* kRouteSubmit = "/submit";
inline constexpr const char* kRouteStatus = "/status";

inline constexpr const char* kHtmlType = "text/html; charset=utf-8";
inline constexpr const char* kJsonType = "application/json; charset=utf-8";
inline constexpr const char* kPlainType = "text/plain; charset=utf-8";
inline constexpr const char* kFormType = "application/x-www-form-urlencoded";
inline constexpr const char* kDownloadDisposition = "attachment; filename=\"devices.json\"";
inline constexpr const char* kNotFound = "Not Found";
inline constexpr const char* kForbidden = "Forbidden";

inline constexpr const char* kFallbackPage =
    "<html><body><h1>Brelo Web Config</h1><p>Server running. Use /devices JSON API.</p></body></html>";

inline constexpr const char* kDeviceAdded = "Device added successfully.";
inline constexpr const char* kDatabaseUpdated = "Database updated successfully.";

// The per-start access token: in the page's URL, then in a cookie.
inline constexpr const char* kTokenQuery = "token";
inline constexpr const char* kTokenCookie = "brelo_webcfg";

// Masked values in the device documents.
inline constexpr const char* kMasked = "***";
inline constexpr const char* kHasPassword = "has_password";

// Device map defaults for "/add-device".
inline constexpr const char* kDemoAddress = "999.999.999.999";
inline constexpr const char* kDefaultUser = "admin";

// Errors of the two POST routes.
inline constexpr const char* kNoSuchProduct = "No product with kxid \"%1\"";
inline constexpr const char* kNotAList = "Expected a JSON array of device objects";
inline constexpr const char* kStoreUnavailable = "The device store is not available";
inline constexpr const char* kNotUtf8 = "The request body is not valid UTF-8";
// A row whose layout was read before a later save of that layout.
inline constexpr const char* kStaleLayout =
    "Device %1 (\"%2\"): its layout was saved after this list was read (stored version %3, this list's %4).";
inline constexpr const char* kStaleLayoutHint =
    "Nothing was stored: download the device list again and make the change there.";

}  // namespace brelo::web_config
