#pragma once
// The application shell as controllers see it, without widgets: named routes
// with their arguments, the global message bar (the loading overlay is one)
// and the few pages that open as objects rather than by name. The window
// installs the real shell; tests install a fake. With none installed every
// call is a logged no-op.
#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QCoroTask>

#include "common/page_lifecycle.h"
#include "data/device_item.h"
#include "data/product_data.h"

namespace brelo {

// Route arguments: the two shapes in use, typed, plus any further keys a page
// reads. A page checks what it needs and says so when it is missing.
struct RouteArgs {
  // Device main pages.
  std::optional<DeviceItem> deviceItem;
  DriverPtr device;
  // Add and edit pages.
  std::optional<DeviceItem> item;
  std::optional<int> modelid;
  std::optional<ProductItem> product;
  QString mode;  // "add" or "edit"
  std::optional<bool> hasPass;
  // "deviceList", "layout", "returnToCaller", ...
  QVariantMap extra;

  DeviceRouteArgs deviceArgs() const { return {deviceItem, device}; }
};

// "MainPageKX-7" and "/MainPageKX-7" name one route.
QString normalizedRouteName(const QString& name);

// What a closed route answered (none when it was left without a result).
using RouteResult = std::optional<QVariant>;

class AppShell {
 public:
  virtual ~AppShell() = default;

  // --- navigation ---
  // Opens the route and completes when it is closed. A name that is not in the
  // route table, or an empty one, opens nothing: logged, completes at once.
  virtual QCoro::Task<RouteResult> pushNamed(QString name, RouteArgs args) = 0;
  // Closes the topmost route with `result` (as its back button would).
  virtual void pop(RouteResult result) = 0;
  // The name of the route in front ("/" for the home list; "" when the page
  // in front was pushed as an object).
  virtual QString currentRouteName() const = 0;

  // Pages opened as objects; each completes when the page is closed.
  virtual QCoro::Task<void> openPdfViewer(QString path, QString title) = 0;
  virtual QCoro::Task<void> openDemoHome() = 0;
  virtual QCoro::Task<void> showAbout() = 0;
  // A yes/no question in the standard confirmation dialog: true for
  // "Continue", false for "Cancel" or a dialog closed any other way.
  virtual QCoro::Task<bool> confirm(QString message) = 0;
  // The same question for someone waiting on the far end: closed as a
  // "Cancel" when nobody has answered within `closeAfter`, when that side
  // stops waiting anyway.
  virtual QCoro::Task<bool> confirmWithin(QString message, std::chrono::milliseconds closeAfter) = 0;

  // --- the global message bar (one at a time) ---
  struct GlobalBar {
    QString text;
    int durationMs = 3000;
    bool loadingOverlay = false;  // spinner, blur and dim; not dismissible
    // A titled bar with an action button (the permission bar): `title` above
    // the text; a tap on the bar or its button closes it and runs `onTap`.
    QString title;
    QString actionText;
    std::function<void()> onTap;
    QString icon;  // kBarIconWifiOff or none
    // Stays until the user taps it (or another bar replaces it); `durationMs` is ignored.
    bool untilDismissed = false;
    // Belongs to the page it was shown on: moving to another page closes it.
    bool closesWithPage = false;
    // The overlay: a smaller line under `text` saying what the wait is doing.
    QString detail{};
  };
  virtual bool globalBarShowing() const = 0;
  virtual void cancelGlobalBars() = 0;
  virtual void showGlobalBar(GlobalBar bar) = 0;
  // The loading overlay showing now says `detail` under its message; its
  // time, message and button stay. Nothing when no overlay shows.
  virtual void setOverlayDetail(const QString& detail) { (void)detail; }

  static AppShell* instance();
  // The window installs itself; nullptr uninstalls.
  static void setInstance(AppShell* shell);
};

// The first page of adding a device (the catalogue's categories).
inline constexpr const char* kRouteCategoryPage = "/CategoryPage";

// The icon of the permission bar.
inline constexpr const char* kBarIconWifiOff = "wifi_off";

// --- message bars, as every page calls them ---
inline constexpr int kDefaultBarSeconds = 3;
// The overlay's default message, which counts as none.
inline constexpr const char* kOverlayNoMessage = "message";

// The page bar: replaces the page's bar by one showing `text` for 3 s; nothing
// when the page is gone.
void showNSnackbar(PageContext* context, const QString& text);
void showSnackbar(const QString& text, PageContext* context);
void clearNSnackBar(PageContext* context);
// The global bar: true when one was showing and was closed.
bool closeAllSnackbars();
void showRSnackbar(const QString& text, int durationSeconds = kDefaultBarSeconds);
void showLoadingOverlay(int durationSeconds = kDefaultBarSeconds, const QString& message = kOverlayNoMessage);
// The overlay with one button under its message (a wait the user may give
// up): pressing it closes the overlay and runs `onAction`.
void showLoadingOverlay(int durationSeconds, const QString& message, const QString& actionText,
                        std::function<void()> onAction);
// The same with a line under the message saying what is being tried.
void showLoadingOverlay(int durationSeconds, const QString& message, const QString& detail, const QString& actionText,
                        std::function<void()> onAction);

// The line under the message of the overlay showing now (see AppShell::setOverlayDetail).
void updateLoadingOverlayDetail(const QString& detail);

// The global bar saying that the model has no manual to open.
void showNoManual();

}  // namespace brelo
