#pragma once
// Texts, routes, preference keys and log lines of the home page, each in one place.
#include "common/app_shell.h"

namespace brelo::home_text {

// Update groups the home views redraw on.
inline constexpr const char* kGroupMain = "Main";
inline constexpr const char* kGroupDeviceList = "MainDeviceList";

// Routes and assets.
inline constexpr const char* kRouteHome = "/";
inline constexpr const char* kRouteHomeAlias = "/home";
inline constexpr const char* kRouteCategory = kRouteCategoryPage;
inline constexpr const char* kRouteWebConfig = "/WebConfigPage";
inline constexpr const char* kRouteAppSettings = "/AppSettingsPage";
inline constexpr const char* kRouteTools = "/tools";
inline constexpr const char* kLogoAsset = "source/images/brelo_logo_white.png";
// The logo scaled to the app bar's icon (HomeLogo::kBarIconSize) at one
// device pixel per pixel, as the icon would scale the full one.
inline constexpr const char* kBarLogoAsset = "source/images/brelo_logo_white_bar.png";
inline constexpr const char* kBackgroundAsset = "source/images/wave_background_2.jpeg";
inline constexpr const char* kCatalogAsset = "source/pdf/catalog.pdf";
inline constexpr const char* kCatalogFile = "catalog.pdf";
inline constexpr const char* kCatalogTitle = "Brelo Catalog";

// Preferences.
inline constexpr const char* kPrefSingleDevice = "single_device_mode_enabled";
inline constexpr const char* kPrefDefaultDevice = "default_device_id";
// What each device showed when it was last opened, kept across restarts.
inline constexpr const char* kPrefLinkSeen = "home_link_seen";
inline constexpr const char* kLinkSeenReachable = "reachable";
inline constexpr const char* kLinkSeenFailed = "failed";

// Open flow.
inline constexpr const char* kWebLinkKxId = "-3";
inline constexpr const char* kConnecting = "Connecting...";
inline constexpr int kConnectingSeconds = 10;
inline constexpr const char* kConnectingCancel = "Cancel";
inline constexpr const char* kConnectingAgain = "Connecting... (second attempt)";
// The end of an open that reached nothing: kept until the user dismisses it.
inline constexpr const char* kUnreachableDismiss = "Dismiss";
inline constexpr const char* kEditMode = "edit";
inline constexpr const char* kNopass = "Nopass";

// What the user reads.
inline constexpr const char* kAbout = "About";
inline constexpr const char* kCatalog = "Catalog";
inline constexpr const char* kAddDevice = "Add device";
inline constexpr const char* kMenuAbout = "About";
inline constexpr const char* kMenuDemo = "Demo";
inline constexpr const char* kMenuNetworkTest = "Network Test";
inline constexpr const char* kMenuWebConfig = "Web Config";
inline constexpr const char* kMenuTools = "Tools";
inline constexpr const char* kMenuAppSettings = "App Settings";
inline constexpr const char* kLocalNetworkConnected = "Local network connected";
inline constexpr const char* kNetworkCheckSuccess = "success";
inline constexpr const char* kStorageFallback =
    "Device storage unavailable \u2014 devices are in memory only and will not persist this session.";
inline constexpr const char* kOpeningDevice = "Opening device\u2026";
inline constexpr const char* kDevicesHeader = "Devices";
inline constexpr const char* kEmptyAddDevice = "Add Device";
inline constexpr const char* kEmptyRunDemo = "Run Demo";
inline constexpr const char* kEmptyViewCatalog = "View Catalog";
inline constexpr const char* kEditDevice = "Edit device";
inline constexpr const char* kDetails = "Details";
inline constexpr const char* kDesignationPrefix = "KX-";
// The tile's indicator, in words.
inline constexpr const char* kLinkNeverTip = "Not opened on this computer yet";
inline constexpr const char* kLinkReachableTip = "Answered when last opened";
inline constexpr const char* kLinkFailedTip = "Could not be reached when last opened";

// Log lines.
inline constexpr const char* kLogInitFailed = "HomePageController._initBody failed: ";
inline constexpr const char* kLogLoggedIn = "logged in on attempt ";
inline constexpr const char* kLogOpenCancelled = "HomePageController.openDeviceFromHome: cancelled for kxId=";
inline constexpr const char* kLogOpenKxId = "HomePageController.openDeviceFromHome: kxId=";
inline constexpr const char* kLogOpenMainActivity = ", mainActivity=";
inline constexpr const char* kLogMainActivityEmpty = "HomePageController.openDeviceFromHome: mainActivity empty for kxId=";
inline constexpr const char* kLogNoProduct = "HomePageController.openDeviceFromHome: no product for kxId=";
inline constexpr const char* kLogKxIds = "HomePageController.openDeviceFromHome: kxIds: ";
inline constexpr const char* kLogOpenError = "HomePageController.openDeviceFromHome: ";
inline constexpr const char* kLogEditNoProduct = "HomePageController.onPressEdit: no product for kxId=";
inline constexpr const char* kLogAutoLaunchFailed = "home auto-launch failed: ";
inline constexpr const char* kLogRefreshFailed = "home _refreshDeviceList failed: ";
inline constexpr const char* kLogTileNoProduct = "ProductListTile: Product not found for KX ID: ";

}  // namespace brelo::home_text
