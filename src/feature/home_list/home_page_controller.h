#pragma once
// The home page's state and operations: loading the devices and the
// catalogue, choosing what the home list shows, opening a device (login with
// one retry, the outcome in a message bar, then the kind's main page), the
// edit and add pages, and the single-device auto-launch. Views redraw on the
// "Main" and "MainDeviceList" signals.
#include <chrono>
#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QCoroTask>

#include "common/async/async_serial.h"
#include "common/device_driver.h"
#include "common/link_notes.h"
#include "common/login_switch.h"
#include "data/device_item.h"
#include "data/product_data.h"
#include "feature/home_list/product_tile_state.h"

namespace brelo {

// What the home body shows below the banner.
enum class HomeListGate { none, spinner, emptyState };
enum class HomePagePopupMenu { about, demo, notification, webConfig, tools, appSettings };

// What the home page needs from the layers above it (route guard, start-up);
// the application installs them. Each is optional.
struct HomeShellHooks {
  // After the app settings page has closed: the device route guard re-reads its state.
  std::function<QCoro::Task<void>()> refreshRouteGuard;
  // Whether single-device mode was on when the application started.
  std::function<bool()> singleDeviceModeAtLaunch;
};

class HomePageController : public QObject {
  Q_OBJECT
 public:
  enum class Mode { control };
  // Answers false when the open flow is no longer wanted; no value counts as wanted.
  using StillActive = std::function<std::optional<bool>()>;

  explicit HomePageController(QObject* parent = nullptr);
  ~HomePageController() override;

  // --- state ---
  QList<DeviceItem> devices;
  QList<DeviceItem> visibleDevices;
  QList<ProductItem> allProducts;
  DeviceItem deviceItem;
  Mode mode = Mode::control;
  bool isOpening = false;
  LoginOutcome loginResult;

  // Home page state (the page reads it to choose its body).
  bool obscureHomeForSingleDeviceEntry = false;
  bool autoLaunchAttempted = false;
  bool autoLaunchTimedOut = false;
  bool initialLoadDone = false;
  std::optional<QString> lastDeviceSignature;

  // Waits the tests shorten.
  std::chrono::milliseconds loginRetryDelay{500};
  std::chrono::milliseconds autoLaunchTimeout{20000};

  static void setShellHooks(HomeShellHooks hooks);
  static const HomeShellHooks& shellHooks();

  // --- operations ---
  // Queues one reload behind the previous ones; completes when it has run. Never raises.
  QCoro::Task<void> init();
  static QList<DeviceItem> homeVisibleDevices(const QList<DeviceItem>& records);
  static QList<DeviceItem> dedupeDevicesById(const QList<DeviceItem>& records);
  // The open flow; an exception leaves it with isOpening reset.
  QCoro::Task<void> openDeviceFromHome(QPointer<PageContext> context, DeviceItem device, StillActive stillActive = {});
  // A tile's tap: ignored while another open is under way.
  QCoro::Task<void> onLogin(QPointer<PageContext> context, DeviceItem device);
  // The "Cancel" of the connecting overlay: the open under way stops at once
  // for the user (overlay gone, taps accepted again) and, once its running
  // login returns, tries nothing more, reports nothing and opens nothing.
  void cancelOpening();
  QCoro::Task<void> onPressEdit(DeviceItem device);
  QCoro::Task<void> onPressAdd();
  void setMode();
  QCoro::Task<void> onPressDemo();
  // Whether a tile shows its online indicator; sends nothing.
  QCoro::Task<bool> refreshOnlineStatus(DeviceItem device);
  static bool onlineStatusFor(const DeviceItem& device);
  // True only for a device whose last open here (in this or an earlier run)
  // answered; a device never opened, or one that did not answer, shows no
  // reachable look until it answers (a new address is a new device).
  bool onlineStatus(const DeviceItem& device) const;
  // What the indicator shows: none for kinds without one (onlineStatusFor).
  LinkSeen linkSeen(const DeviceItem& device) const;
  // The message that ends an open that reached nothing: what happened
  // (no route, refused, silent) on the session the model's driver opens.
  static QString unreachableMessage(const DeviceItem& device);
  static QString unreachableMessage(const DeviceItem& device, net::LinkFailure failure);

  // --- the home page ---
  // The page's start: listens to the device store and runs the first load
  // and the auto-launch (not awaited; `context` is the page's).
  void startHome(QPointer<PageContext> context, bool singleDeviceModeAtLaunch);
  QCoro::Task<void> initialLoad(QPointer<PageContext> context);
  QCoro::Task<void> singleDeviceAutoLaunch(QPointer<PageContext> context);
  // After a store change: re-reads the list; true when it redrew.
  bool refreshDeviceList();
  static QString deviceSignature(const QList<DeviceItem>& records);
  HomeListGate listGate() const;
  // Whether the app bar offers the catalogue and the add button.
  bool showsListActions() const { return !visibleDevices.isEmpty(); }

  // The app bar, the menu and the empty home page.
  QCoro::Task<void> showAbout();
  // Copies the catalogue out of the assets and, while the page is shown, opens it.
  QCoro::Task<void> openCatalog(QPointer<PageContext> context);
  QCoro::Task<void> onMenu(HomePagePopupMenu entry, QPointer<PageContext> context);
  // The local-network check of "Network Test" (answers "success" when reachable,
  // "failure" when this computer is on no local network).
  std::function<QCoro::Task<QString>()> localNetworkCheck;
  // Shows the no-network-access bar after a failed check.
  std::function<QCoro::Task<void>(QPointer<PageContext> context)> networkFailureBar;

  // Reorders the home list at once (both lists), redraws and stores the order.
  QCoro::Task<void> applyReorder(QList<DeviceItem> rows);

  // What a home-mode ProductListTile is given: open, edit, the online
  // status and the list's long-press action.
  TileActions tileActions(std::function<void()> onLongPress = {});

  // True from an open flow's start to its end (also before its first reload).
  bool openInFlight() const { return m_openInFlight; }

 Q_SIGNALS:
  // "Main": the page; "MainDeviceList": the list.
  void mainChanged();
  void deviceListChanged();
  // The online indicator of that device has to be worked out again.
  void onlineStatusChanged(int deviceId);
  // The user gave up the open under way.
  void openingCancelled();

 private:
  QCoro::Task<void> initBody();
  void notifyAll();
  // Remembers whether the device answered the open that just ended.
  void noteAnswered(const DeviceItem& device, ConnResult result);
  void reportUnreachable(const DeviceItem& device, net::LinkFailure failure);
  QCoro::Task<void> loadLinkSeen();
  void storeLinkSeen();

  AsyncSerial m_initChain;
  bool m_openInFlight = false;
  // Raised by each open and by its cancel: an open whose number is no longer
  // current was cancelled.
  quint64 m_openGeneration = 0;
  // Online-status key -> what its last open saw (reachable or failed).
  QHash<QString, LinkSeen> m_seen;
  bool m_seenLoaded = false;
  bool m_started = false;
};

}  // namespace brelo
