#include "feature/home_list/home_page_controller.h"

#include <memory>
#include <stdexcept>

#include <QElapsedTimer>
#include <QSet>

#include "common/app_shell.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/json.h"
#include "common/link_notes.h"
#include "common/model_registry.h"
#include "common/network_info.h"
#include "common/page_lifecycle.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "feature/home_list/home_constants.h"

namespace brelo {

namespace home_controller_detail {

bool allowedBy(const HomePageController::StillActive& stillActive) {
  if (!stillActive) return true;
  const std::optional<bool> answer = stillActive();
  return !answer.has_value() || *answer;
}


// The index of the one product with that model id; raises when there is none or more.
const ProductItem& singleProduct(const QList<ProductItem>& products, const QString& kxId) {
  const ProductItem* found = nullptr;
  int matches = 0;
  for (const ProductItem& p : products) {
    if (p.kxId != kxId) continue;
    ++matches;
    found = &p;
  }
  if (matches != 1)
    throw std::runtime_error(QStringLiteral("expected one product for kxId %1, found %2").arg(kxId).arg(matches).toStdString());
  return *found;
}

QString kxIdList(const QList<ProductItem>& products) {
  QStringList ids;
  for (const ProductItem& p : products) ids << p.kxId;
  return QStringLiteral("[") + ids.join(QStringLiteral(", ")) + QStringLiteral("]");
}

struct AutoLaunchRace {
  AsyncLatch done;
};

}  // namespace home_controller_detail

namespace home_controller_detail {
HomeShellHooks& installedHooks() {
  static HomeShellHooks hooks;
  return hooks;
}
}  // namespace home_controller_detail

void HomePageController::setShellHooks(HomeShellHooks hooks) { home_controller_detail::installedHooks() = std::move(hooks); }
const HomeShellHooks& HomePageController::shellHooks() { return home_controller_detail::installedHooks(); }

HomePageController::HomePageController(QObject* parent) : QObject(parent) {}

HomePageController::~HomePageController() = default;

void HomePageController::notifyAll() {
  Q_EMIT mainChanged();
  Q_EMIT deviceListChanged();
}

QCoro::Task<void> HomePageController::init() {
  QPointer<HomePageController> self(this);
  co_await m_initChain.acquire();
  if (!self) co_return;
  try {
    co_await initBody();
  } catch (...) {
    // Already logged inside; the chain goes on.
  }
  if (self) m_initChain.release();
}

QCoro::Task<void> HomePageController::initBody() {
  QPointer<HomePageController> self(this);
  try {
    if (!m_seenLoaded) {
      co_await loadLinkSeen();
      if (!self) co_return;
    }
    const bool devicesLoaded = co_await DeviceData::getAllDevice();
    if (!self) co_return;
    bool productsLoaded = false;
    try {
      productsLoaded = co_await ProductData::getAllProduct();
    } catch (const std::exception& e) {
      // A broken catalogue counts as not loaded: the devices still show.
      debugLog(QString::fromUtf8(home_text::kLogInitFailed) + QString::fromUtf8(e.what()) + QStringLiteral("\n") +
               QStringLiteral("(no stack trace)"));
    }
    if (!self) co_return;
    if (devicesLoaded && productsLoaded && !ProductData::allProducts().isEmpty()) {
      const QList<DeviceItem> stored = DeviceData::allDevices();
      const QList<ProductItem> products = ProductData::allProducts();
      co_await DeviceData::checkDbEntries(stored, products);
      if (!self) co_return;
      DeviceData::sortAllDevicesByListOrder();
      std::stable_sort(ProductData::allProducts().begin(), ProductData::allProducts().end(),
                       [](const ProductItem& a, const ProductItem& b) { return a.kxId < b.kxId; });
      devices = homeVisibleDevices(DeviceData::allDevices());
      visibleDevices = devices;
    } else if (devicesLoaded) {
      DeviceData::sortAllDevicesByListOrder();
      devices = homeVisibleDevices(DeviceData::allDevices());
      visibleDevices = devices;
    }
    if (productsLoaded) allProducts = ProductData::allProducts();
    notifyAll();
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(home_text::kLogInitFailed) + QString::fromUtf8(e.what()) + QStringLiteral("\n") +
             QStringLiteral("(no stack trace)"));
  } catch (...) {
    debugLog(QString::fromUtf8(home_text::kLogInitFailed) + QStringLiteral("unknown error\n(no stack trace)"));
  }
}

QList<DeviceItem> HomePageController::homeVisibleDevices(const QList<DeviceItem>& records) {
  const QSet<int> claimed = RemoteHubStore::claimedRemoteIds(records);
  if (claimed.isEmpty()) return records;
  QList<DeviceItem> out;
  out.reserve(records.size());
  for (const DeviceItem& d : records)
    if (!claimed.contains(d.id)) out.push_back(d);
  return out;
}

QList<DeviceItem> HomePageController::dedupeDevicesById(const QList<DeviceItem>& records) {
  QSet<int> seen;
  QList<DeviceItem> out;
  out.reserve(records.size());
  for (const DeviceItem& d : records) {
    if (seen.contains(d.id)) continue;
    seen.insert(d.id);
    out.push_back(d);
  }
  return out;
}

QCoro::Task<void> HomePageController::openDeviceFromHome(QPointer<PageContext> context, DeviceItem device,
                                                         StillActive stillActive) {
  using namespace home_controller_detail;
  // One open at a time, counted from the request (not only from the end of its
  // first reload): a second tap meanwhile would otherwise open the device twice.
  if (m_openInFlight) co_return;
  m_openInFlight = true;
  const quint64 generation = ++m_openGeneration;
  QPointer<HomePageController> self(this);
  // A cancelled open has handed the flags (and the global bar) back already;
  // it must not touch them again, a newer open may own them by now.
  const auto cancelled = [&self, generation] { return !self || self->m_openGeneration != generation; };
  struct InFlightReset {
    QPointer<HomePageController> self;
    quint64 generation;
    ~InFlightReset() {
      if (self && self->m_openGeneration == generation) {
        self->m_openInFlight = false;
        self->isOpening = false;
      }
    }
  } inFlightReset{self, generation};

  co_await init();
  if (cancelled()) co_return;
  const auto allowed = [&stillActive] { return allowedBy(stillActive); };
  if (!allowed() || !isMounted(context)) co_return;

  isOpening = true;
  deviceItem = device;

  if (device.kxId == QLatin1String(home_text::kWebLinkKxId)) {
    if (allowed()) {
      closeAllSnackbars();
      co_await WebLinkLauncher::openDevice(context, device);
      if (!self) co_return;
      Q_EMIT mainChanged();
    }
    co_return;
  }
  if (!allowed()) co_return;

  // From the first second the user reads what is tried and for how long.
  const net::LinkProbe probe = linkProbeFor(device.kxId);
  const QString where = device.ipaddr.isEmpty() ? device.tag : device.ipaddr;
  const quint64 linkMark = net::LinkNotes::mark();
  const auto showConnecting = [self, generation](const char* message, const QString& detail) {
    showLoadingOverlay(home_text::kConnectingSeconds, QString::fromUtf8(message), detail,
                       QString::fromUtf8(home_text::kConnectingCancel), [self, generation] {
                         if (self && self->m_openGeneration == generation) self->cancelOpening();
                       });
  };
  // Each attempt runs as long as its driver's own time-outs let it (a device
  // that answers late still opens). While nothing has answered the overlay
  // says how long the connects wait; once the device accepted one, how long
  // the login may still take.
  const QString trying = net::linkTryingText(where, probe, net::silentWaitOf(probe));
  showConnecting(home_text::kConnecting, trying);
  struct AttemptWatch {
    QElapsedTimer clock;
    bool running = false;
    bool accepted = false;
  };
  const auto watchState = std::make_shared<AttemptWatch>();
  const QString host = device.ipaddr;
  struct Unwatch {
    QMetaObject::Connection connection;
    ~Unwatch() { QObject::disconnect(connection); }
  } unwatch{QObject::connect(&net::LinkEvents::instance(), &net::LinkEvents::opened, this,
                             [self, generation, watchState, host, where, probe](const QString& opened) {
                               if (!self || self->m_openGeneration != generation) return;
                               if (!watchState->running || watchState->accepted || !net::LinkEvents::sameHost(opened, host))
                                 return;
                               watchState->accepted = true;
                               const std::chrono::milliseconds spent(watchState->clock.elapsed());
                               updateLoadingOverlayDetail(net::linkAcceptedText(where, probe, probe.attemptWait - spent));
                             })};

  QList<LoginOutcome> attempts;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (cancelled()) co_return;
    if (!allowed()) {
      closeAllSnackbars();
      co_return;
    }
    if (attempt > 0) {
      const std::chrono::milliseconds pause = loginRetryDelay;
      co_await preciseSleep(pause);
      if (cancelled()) co_return;
      if (!allowed()) {
        closeAllSnackbars();
        co_return;
      }
      // The first wait may have used up the overlay: the user sees the retry.
      showConnecting(home_text::kConnectingAgain, trying);
    }
    const DeviceItem target = device;
    watchState->clock.start();
    watchState->accepted = false;
    watchState->running = true;
    const LoginOutcome outcome = co_await loginSwitch(target);
    watchState->running = false;
    if (cancelled()) co_return;
    loginResult = outcome;
    attempts.push_back(outcome);
    if (outcome.result == ConnResult::success) {
      debugLog(QString::fromUtf8(home_text::kLogLoggedIn) + QString::number(attempt));
      break;
    }
    // A stored password that cannot be read stays unreadable on a second try.
    if (!outcome.error.isEmpty()) break;
  }
  if (!allowed()) {
    closeAllSnackbars();
    co_return;
  }
  for (const LoginOutcome& a : attempts) {
    if (a.result == ConnResult::success) {
      loginResult = LoginOutcome{ConnResult::success, a.device};
      break;
    }
  }
  noteAnswered(device, loginResult.result);
  if (isMounted(context)) {
    closeAllSnackbars();
    if (!loginResult.error.isEmpty())
      context->showMessage(loginResult.error);
    else if (connResultMessage(loginResult.result) == QString::fromUtf8(kMsgNetworkError))
      reportUnreachable(device, net::LinkNotes::since(device.ipaddr, linkMark));
    else
      checkConnResult(context.data(), loginResult.result);
  }

  if (loginResult.result == ConnResult::success) {
    try {
      const ProductItem product = singleProduct(allProducts, device.kxId);
      debugLog(QString::fromUtf8(home_text::kLogOpenKxId) + device.kxId + QString::fromUtf8(home_text::kLogOpenMainActivity) +
               product.mainActivity);
      if (product.mainActivity.isEmpty()) {
        debugLog(QString::fromUtf8(home_text::kLogMainActivityEmpty) + device.kxId);
        co_return;
      }
      if (!allowed() || !isMounted(context)) co_return;
      RouteArgs args;
      args.deviceItem = deviceItem;
      args.device = loginResult.device;
      if (AppShell* shell = AppShell::instance()) {
        const QString route = product.mainActivity;
        co_await shell->pushNamed(route, args);
      }
      if (!self) co_return;
      co_await awaitPendingStandardDisposeWrite();
      if (!self) co_return;
      co_await init();
      if (!self) co_return;
    } catch (const std::exception& e) {
      if (!self) co_return;
      debugLog(QString::fromUtf8(home_text::kLogNoProduct) + device.kxId);
      debugLog(QString::fromUtf8(home_text::kLogKxIds) + kxIdList(allProducts));
      debugLog(QString::fromUtf8(home_text::kLogOpenError) + QString::fromUtf8(e.what()));
    }
  }
  Q_EMIT mainChanged();
}

void HomePageController::cancelOpening() {
  if (!m_openInFlight) return;
  // The running login cannot be taken back; its answer is dropped when it comes.
  ++m_openGeneration;
  m_openInFlight = false;
  isOpening = false;
  debugLog(QString::fromUtf8(home_text::kLogOpenCancelled) + deviceItem.kxId);
  closeAllSnackbars();
  Q_EMIT openingCancelled();
  Q_EMIT mainChanged();
}

void HomePageController::noteAnswered(const DeviceItem& device, ConnResult result) {
  // A refused password is an answer; anything else but success is not.
  const bool answered = result == ConnResult::success || result == ConnResult::nameOrPassError;
  const LinkSeen now = answered ? LinkSeen::reachable : LinkSeen::failed;
  const QString key = onlineStatusKey(device);
  if (m_seen.value(key, LinkSeen::never) == now) return;
  m_seen.insert(key, now);
  storeLinkSeen();
  Q_EMIT onlineStatusChanged(device.id);
}

QCoro::Task<void> HomePageController::loadLinkSeen() {
  QPointer<HomePageController> self(this);
  const QString key = QString::fromUtf8(home_text::kPrefLinkSeen);
  std::optional<QString> text;
  try {
    text = co_await AppData::get(key);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("home link seen: not read: ") + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  m_seenLoaded = true;
  if (!text || text->isEmpty()) co_return;
  try {
    const Json stored = jsonDecode(*text);
    if (!stored.is_object()) co_return;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      if (!it->is_string()) continue;
      const std::string& v = it->get_ref<const std::string&>();
      const QString id = QString::fromStdString(it.key());
      // What this run has seen already counts over the stored look.
      if (m_seen.contains(id)) continue;
      if (v == home_text::kLinkSeenReachable) m_seen.insert(id, LinkSeen::reachable);
      else if (v == home_text::kLinkSeenFailed) m_seen.insert(id, LinkSeen::failed);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("home link seen: unreadable, ignored: ") + QString::fromUtf8(e.what()));
  }
}

void HomePageController::storeLinkSeen() {
  // Only the stored devices' entries are kept, so the map does not grow with
  // every address a device ever had.
  QSet<QString> current;
  for (const DeviceItem& d : DeviceData::allDevices()) current.insert(onlineStatusKey(d));
  Json out = Json::object();
  for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
    if (!current.contains(it.key())) continue;
    out[it.key().toStdString()] =
        it.value() == LinkSeen::reachable ? home_text::kLinkSeenReachable : home_text::kLinkSeenFailed;
  }
  const QString key = QString::fromUtf8(home_text::kPrefLinkSeen);
  const QString value = jsonEncode(out);
  startDetached(AppData::set(key, value), QStringLiteral("home link seen store"));
}

QString HomePageController::unreachableMessage(const DeviceItem& device) {
  return unreachableMessage(device, net::LinkFailure::noRoute);
}

QString HomePageController::unreachableMessage(const DeviceItem& device, net::LinkFailure failure) {
  const QString where = device.ipaddr.isEmpty() ? device.tag : device.ipaddr;
  return net::linkAdviceText(failure, where, linkProbeFor(device.kxId));
}

void HomePageController::reportUnreachable(const DeviceItem& device, net::LinkFailure failure) {
  AppShell::GlobalBar bar;
  bar.title = QString::fromUtf8(kMsgNetworkError);
  bar.text = unreachableMessage(device, failure);
  bar.actionText = QString::fromUtf8(home_text::kUnreachableDismiss);
  bar.untilDismissed = true;
  // What one device's open ran into: not for the pages the user goes on to.
  bar.closesWithPage = true;
  if (AppShell* shell = AppShell::instance()) shell->showGlobalBar(std::move(bar));
}

QCoro::Task<void> HomePageController::onLogin(QPointer<PageContext> context, DeviceItem device) {
  if (isOpening || m_openInFlight) co_return;
  co_await openDeviceFromHome(context, device);
}

QCoro::Task<void> HomePageController::onPressEdit(DeviceItem device) {
  QPointer<HomePageController> self(this);
  co_await init();
  if (!self) co_return;
  std::optional<DeviceItem> record;
  for (const DeviceItem& d : devices) {
    if (d.id == device.id) {
      record = d;
      break;
    }
  }
  if (!record) co_return;
  const ProductItem* product = nullptr;
  for (const ProductItem& p : allProducts) {
    if (p.kxId == record->kxId) {
      product = &p;
      break;
    }
  }
  if (!product) {
    debugLog(QString::fromUtf8(home_text::kLogEditNoProduct) + record->kxId);
    co_return;
  }
  deviceItem = *record;
  RouteArgs args;
  args.item = *record;
  args.modelid = record->id;
  args.product = *product;
  args.mode = QString::fromUtf8(home_text::kEditMode);
  args.hasPass = !product->editActivity.contains(QLatin1String(home_text::kNopass));
  const QString route = product->addActivity;
  if (AppShell* shell = AppShell::instance()) co_await shell->pushNamed(route, args);
  if (!self) co_return;
  startDetached(init(), QStringLiteral("home init after edit"));
}

QCoro::Task<void> HomePageController::onPressAdd() {
  QPointer<HomePageController> self(this);
  if (AppShell* shell = AppShell::instance()) {
    const QString route = QString::fromUtf8(home_text::kRouteCategory);
    const RouteArgs none;
    co_await shell->pushNamed(route, none);
  }
  if (self) setMode();
}

void HomePageController::setMode() {
  mode = Mode::control;
  startDetached(init(), QStringLiteral("home setMode"));
}

QCoro::Task<void> HomePageController::onPressDemo() {
  if (AppShell* shell = AppShell::instance()) co_await shell->openDemoHome();
}

bool HomePageController::onlineStatusFor(const DeviceItem& device) {
  static const QSet<int> withIndicator{-10, -11, -12, -14, -16, -17, -18};
  bool ok = false;
  const int model = device.kxId.trimmed().toInt(&ok);
  if (ok && model < 0 && !withIndicator.contains(model)) return false;
  if (device.ipaddr.isEmpty()) return false;
  return true;
}

LinkSeen HomePageController::linkSeen(const DeviceItem& device) const {
  if (!onlineStatusFor(device)) return LinkSeen::none;
  return m_seen.value(onlineStatusKey(device), LinkSeen::never);
}

bool HomePageController::onlineStatus(const DeviceItem& device) const { return linkSeen(device) == LinkSeen::reachable; }

QCoro::Task<bool> HomePageController::refreshOnlineStatus(DeviceItem device) { co_return onlineStatus(device); }

// --- the home page ---

void HomePageController::startHome(QPointer<PageContext> context, bool singleDeviceModeAtLaunch) {
  obscureHomeForSingleDeviceEntry = singleDeviceModeAtLaunch;
  mode = Mode::control;
  if (!m_started) {
    m_started = true;
    connect(&DeviceData::deviceListVersion(), &IntNotifier::changed, this, [this] { refreshDeviceList(); });
    connect(&DeviceData::storageFallbackMode(), &BoolNotifier::changed, this, [this] { Q_EMIT mainChanged(); });
  }
  // After the page's first frame (its spinner or placeholder), not inside the push.
  QTimer::singleShot(0, this, [this, context] { startDetached(initialLoad(context), QStringLiteral("home initial load")); });
}

QCoro::Task<void> HomePageController::initialLoad(QPointer<PageContext> context) {
  QPointer<HomePageController> self(this);
  co_await init();
  if (!self || !isMounted(context)) co_return;
  const QString key = QString::fromUtf8(home_text::kPrefSingleDevice);
  const bool single = co_await AppData::getBool(key);
  if (!self || !isMounted(context)) co_return;
  if (single != obscureHomeForSingleDeviceEntry) {
    obscureHomeForSingleDeviceEntry = single;
    Q_EMIT mainChanged();
  }
  co_await singleDeviceAutoLaunch(context);
  if (!self || !isMounted(context)) co_return;
  obscureHomeForSingleDeviceEntry = false;
  initialLoadDone = true;
  Q_EMIT mainChanged();
}

QCoro::Task<void> HomePageController::singleDeviceAutoLaunch(QPointer<PageContext> context) {
  using namespace home_controller_detail;
  QPointer<HomePageController> self(this);
  if (autoLaunchAttempted) co_return;
  const QString singleKey = QString::fromUtf8(home_text::kPrefSingleDevice);
  const bool single = co_await AppData::getBool(singleKey);
  if (!self || !single || !isMounted(context)) co_return;
  const QString idKey = QString::fromUtf8(home_text::kPrefDefaultDevice);
  const std::optional<QString> idText = co_await AppData::get(idKey);
  if (!self || !idText || idText->isEmpty() || !isMounted(context)) co_return;
  bool ok = false;
  const int id = idText->trimmed().toInt(&ok);
  if (!ok) co_return;
  co_await init();
  if (!self) co_return;
  std::optional<DeviceItem> record;
  for (const DeviceItem& d : devices) {
    if (d.id == id) {
      record = d;
      break;
    }
  }
  if (!record || !isMounted(context)) co_return;
  autoLaunchAttempted = true;
  autoLaunchTimedOut = false;

  auto race = std::make_shared<AutoLaunchRace>();
  StillActive stillActive = [self, context]() -> std::optional<bool> {
    return self && isMounted(context) && !self->autoLaunchTimedOut;
  };
  auto flow = [](QPointer<HomePageController> owner, QPointer<PageContext> ctx, DeviceItem item, StillActive active,
                 std::shared_ptr<AutoLaunchRace> state) -> QCoro::Task<void> {
    try {
      if (owner) co_await owner->openDeviceFromHome(ctx, item, active);
    } catch (...) {
      debugLog(QString::fromUtf8(home_text::kLogAutoLaunchFailed) + exceptionMessage(std::current_exception()));
    }
    state->done.open();
  };
  startDetached(flow(self, context, *record, stillActive, race), QStringLiteral("home auto-launch"));
  QPointer<QTimer> timer = PreciseTimer::singleShot(this);
  connect(timer, &QTimer::timeout, this, [this, race] {
    autoLaunchTimedOut = true;
    race->done.open();
  });
  // A cancelled open ends the wait too: the list shows at once.
  connect(this, &HomePageController::openingCancelled, timer, [race] { race->done.open(); });
  timer->start(static_cast<int>(autoLaunchTimeout.count()));
  if (!race->done.isOpen()) co_await race->done.wait();
  // Whichever came first, the timer has nothing left to do.
  if (timer) timer->deleteLater();
}

bool HomePageController::refreshDeviceList() {
  QList<DeviceItem> rows;
  try {
    DeviceData::sortAllDevicesByListOrder();
    rows = homeVisibleDevices(DeviceData::allDevices());
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(home_text::kLogRefreshFailed) + QString::fromUtf8(e.what()));
    return false;
  }
  devices = rows;
  visibleDevices = rows;
  const QString signature = deviceSignature(rows);
  if (lastDeviceSignature && *lastDeviceSignature == signature) return false;
  lastDeviceSignature = signature;
  notifyAll();
  return true;
}

QString HomePageController::deviceSignature(const QList<DeviceItem>& records) {
  QStringList parts;
  parts.reserve(records.size());
  for (const DeviceItem& d : records)
    parts << QString::number(d.id) + QLatin1Char('|') + d.tag + QLatin1Char('|') + d.displayName + QLatin1Char('|') +
                 QString::number(d.listorder);
  return parts.join(QLatin1Char(','));
}

HomeListGate HomePageController::listGate() const {
  if (obscureHomeForSingleDeviceEntry) return HomeListGate::none;
  if (initialLoadDone) return visibleDevices.isEmpty() ? HomeListGate::emptyState : HomeListGate::none;
  return (!visibleDevices.isEmpty() && !allProducts.isEmpty()) ? HomeListGate::none : HomeListGate::spinner;
}

TileActions HomePageController::tileActions(std::function<void()> onLongPress) {
  QPointer<HomePageController> self(this);
  TileActions actions;
  actions.onLogin = [self](QPointer<PageContext> context, DeviceItem device) -> QCoro::Task<void> {
    if (!self) return []() -> QCoro::Task<void> { co_return; }();
    return self->onLogin(context, std::move(device));
  };
  actions.onPressEdit = [self](DeviceItem device) {
    if (self) startDetached(self->onPressEdit(std::move(device)), QStringLiteral("home edit device"));
  };
  actions.onlineStatus = [self](DeviceItem device) -> QCoro::Task<bool> {
    if (!self) return []() -> QCoro::Task<bool> { co_return false; }();
    return self->refreshOnlineStatus(std::move(device));
  };
  actions.onLongPress = std::move(onLongPress);
  actions.linkSeen = [self](const DeviceItem& device) { return self ? self->linkSeen(device) : LinkSeen::none; };
  return actions;
}

QCoro::Task<void> HomePageController::showAbout() {
  if (AppShell* shell = AppShell::instance()) co_await shell->showAbout();
}

QCoro::Task<void> HomePageController::openCatalog(QPointer<PageContext> context) {
  const QString asset = QString::fromUtf8(home_text::kCatalogAsset);
  const QString file = QString::fromUtf8(home_text::kCatalogFile);
  const std::optional<QString> path = co_await fromAsset(asset, file);
  if (!path || !isMounted(context)) co_return;
  if (AppShell* shell = AppShell::instance()) {
    const QString title = QString::fromUtf8(home_text::kCatalogTitle);
    co_await shell->openPdfViewer(*path, title);
  }
}

QCoro::Task<void> HomePageController::onMenu(HomePagePopupMenu entry, QPointer<PageContext> context) {
  QPointer<HomePageController> self(this);
  AppShell* shell = AppShell::instance();
  const auto pushAndWait = [shell](const char* name) -> QCoro::Task<void> {
    if (!shell) co_return;
    const QString route = QString::fromUtf8(name);
    const RouteArgs none;
    co_await shell->pushNamed(route, none);
  };
  switch (entry) {
    case HomePagePopupMenu::about:
      co_await showAbout();
      break;
    case HomePagePopupMenu::demo:
      co_await onPressDemo();
      break;
    case HomePagePopupMenu::notification: {
      if (!localNetworkCheck) co_return;
      const QString answer = co_await localNetworkCheck();
      if (!self) co_return;
      if (!isMounted(context)) break;
      if (answer == QLatin1String(home_text::kNetworkCheckSuccess))
        showNSnackbar(context.data(), QString::fromUtf8(home_text::kLocalNetworkConnected));
      else if (answer == QLatin1String(kPermissionFailure) && networkFailureBar)
        co_await networkFailureBar(context);
      break;
    }
    case HomePagePopupMenu::webConfig:
      co_await pushAndWait(home_text::kRouteWebConfig);
      if (self) co_await init();
      break;
    case HomePagePopupMenu::appSettings:
      co_await pushAndWait(home_text::kRouteAppSettings);
      if (!self) co_return;
      if (const auto& refresh = shellHooks().refreshRouteGuard) co_await refresh();
      if (self) co_await init();
      break;
    case HomePagePopupMenu::tools:
      co_await pushAndWait(home_text::kRouteTools);
      if (self) co_await init();
      break;
  }
}

QCoro::Task<void> HomePageController::applyReorder(QList<DeviceItem> rows) {
  devices = rows;
  visibleDevices = rows;
  Q_EMIT deviceListChanged();
  co_await DeviceData::applyManualHomeOrder(rows);
}

}  // namespace brelo
