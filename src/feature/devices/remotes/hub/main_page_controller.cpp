#include "feature/devices/remotes/hub/main_page_controller.h"

#include <algorithm>
#include <vector>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "feature/devices/remotes/hub/constants.h"
#include "feature/devices/remotes/hub/device.h"
#include "feature/devices/remotes/hub/remote_member_reachability.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_key_support.h"

namespace brelo::remotes::hub {

namespace {
constexpr const char* kHubKxId = "-13";
constexpr const char* kFactoryAdminUser = "admin";

QString plural(int n) { return n == 1 ? QString() : QStringLiteral("s"); }
QString labelOf(const DeviceItem& d) { return d.tag.isEmpty() ? d.displayName : d.tag; }
}  // namespace

MainPageController::MainPageController(QObject* parent) : QObject(parent), m_sendService(RemoteSendService::kDefaultWorkers) {}

MainPageController::~MainPageController() = default;

void MainPageController::start(const RouteArgs& args) {
  std::shared_ptr<Device> device = std::dynamic_pointer_cast<Device>(args.device);
  ReadLoggedInItem reader;
  if (device) reader = [device]() -> std::optional<DeviceItem> { return device->item; };
  m_hub = resolveRemoteDeviceItem(&args, reader)
              .value_or(placeholderRemoteItem(QString::fromUtf8(text::kHubPlaceholder), QString::fromLatin1(kHubKxId)));
  refreshHubFromStore();
  syncSelectionToMembers();
}

void MainPageController::close() { m_closed = true; }

OnlineState MainPageController::onlineOf(int id) const {
  auto it = m_online.find(id);
  if (it == m_online.end()) return OnlineState::checking;
  return it.value() ? OnlineState::online : OnlineState::offline;
}

QList<DeviceItem> MainPageController::members() const { return RemoteHubStore::membersOf(m_hub); }

QList<int> MainPageController::liveSelectedIds() const {
  QList<int> out;
  for (const DeviceItem& m : members())
    if (m_selected.contains(m.id) && !out.contains(m.id)) out << m.id;
  return out;
}

bool MainPageController::isAllSelected() const {
  const QList<DeviceItem> list = members();
  if (list.isEmpty()) return false;
  return std::all_of(list.begin(), list.end(), [&](const DeviceItem& m) { return m_selected.contains(m.id); });
}

QList<DeviceItem> MainPageController::targetPool() const {
  QList<DeviceItem> out;
  for (const DeviceItem& m : members())
    if (m_selected.contains(m.id)) out << m;
  return out;
}

QList<int> MainPageController::targetIds() const {
  QList<int> ids;
  for (const DeviceItem& m : targetPool())
    if (!ids.contains(m.id)) ids << m.id;
  return ids;
}

QList<RemoteHubGroup> MainPageController::visibleGroups() const { return RemoteHubStore::visibleGroupsOf(m_hub); }

std::optional<int> MainPageController::activeGroupId() const {
  const QList<int> live = liveSelectedIds();
  if (live.isEmpty() || isAllSelected()) return std::nullopt;
  const QSet<int> liveSet(live.begin(), live.end());
  for (const RemoteHubGroup& g : visibleGroups()) {
    const QSet<int> ids(g.memberIds.begin(), g.memberIds.end());
    if (!ids.isEmpty() && ids == liveSet) return g.id;
  }
  return std::nullopt;
}

bool MainPageController::canSaveAsGroup() const {
  return !targetPool().isEmpty() && !isAllSelected() && !activeGroupId();
}

QString MainPageController::subtitle() const {
  if (m_busy && m_progressTotal > 0) return QStringLiteral("Sending %1 of %2\u2026").arg(m_progressDone).arg(m_progressTotal);
  const int n = int(members().size());
  const int k = int(targetPool().size());
  if (k == 0) return QStringLiteral("%1 remote%2 \u00b7 none selected").arg(n).arg(plural(n));
  if (isAllSelected()) return QStringLiteral("%1 remote%2 \u00b7 all").arg(n).arg(plural(n));
  return QStringLiteral("%1 of %2 selected").arg(k).arg(n);
}

QString MainPageController::helpLine() const {
  return QString::fromUtf8(targetPool().isEmpty() ? text::kHelpNone : text::kHelpSelected);
}

QString MainPageController::onlineLabel(OnlineState state) {
  switch (state) {
    case OnlineState::online:
      return QStringLiteral("Online");
    case OnlineState::offline:
      return QStringLiteral("Offline");
    case OnlineState::checking:
      break;
  }
  return QStringLiteral("Checking");
}

QString MainPageController::onlineDotColor(OnlineState state) {
  switch (state) {
    case OnlineState::online:
      return QStringLiteral("green");
    case OnlineState::offline:
      return QStringLiteral("grey");
    case OnlineState::checking:
      break;
  }
  return QStringLiteral("orange");
}

QString MainPageController::brandColor(const QString& kxId) {
  static const QHash<QString, QString> colors = {
      {QStringLiteral("-10"), QStringLiteral("#6C2BD9")}, {QStringLiteral("-11"), QStringLiteral("#1428A0")},
      {QStringLiteral("-12"), QStringLiteral("#A50034")}, {QStringLiteral("-14"), QStringLiteral("#E65300")},
      {QStringLiteral("-16"), QStringLiteral("#1A73E8")}, {QStringLiteral("-17"), QStringLiteral("#555555")},
      {QStringLiteral("-18"), QStringLiteral("#1565C0")}, {QStringLiteral("-19"), QStringLiteral("#00695C")},
      {QStringLiteral("-20"), QStringLiteral("#00838F")},
  };
  return colors.value(kxId);  // empty: the theme's primary colour
}

void MainPageController::redraw() {
  if (!m_closed) Q_EMIT changed();
}

void MainPageController::say(const QString& text) {
  if (!m_closed && hooks.message) hooks.message(text);
}

// ---------------------------------------------------------------- selection

void MainPageController::refreshHubFromStore() {
  if (std::optional<DeviceItem> stored = RemoteHubStore::findById(m_hub.id)) m_hub = *stored;
}

void MainPageController::syncSelectionToMembers() {
  const QList<DeviceItem> list = members();
  QSet<int> ids;
  for (const DeviceItem& m : list) ids.insert(m.id);
  m_selected.intersect(ids);
  if (!m_selectionSeeded) {
    if (list.isEmpty()) return;
    m_selectionSeeded = true;
    m_followAll = true;
  }
  if (m_followAll) m_selected = ids;
}

void MainPageController::toggleSelected(int id) {
  if (m_busy) return;
  if (m_selected.contains(id)) m_selected.remove(id);
  else m_selected.insert(id);
  m_followAll = isAllSelected();
  redraw();
}

void MainPageController::selectAllMembers() {
  if (m_busy) return;
  m_followAll = true;
  m_selected.clear();
  for (const DeviceItem& m : members()) m_selected.insert(m.id);
  redraw();
}

void MainPageController::clearSelection() {
  if (m_busy) return;
  m_followAll = false;
  m_selected.clear();
  redraw();
}

void MainPageController::applyGroup(const RemoteHubGroup& group) {
  if (m_busy || m_closed) return;
  const QList<int> live = RemoteHubStore::liveMemberIds(group, m_hub);
  if (live.isEmpty()) {
    say(QStringLiteral("\u201c%1\u201d has no remotes on this hub").arg(group.name));
    return;
  }
  m_selected = QSet<int>(live.begin(), live.end());
  const QList<int> memberList = RemoteHubStore::memberIdsOf(m_hub);
  const QSet<int> memberSet(memberList.begin(), memberList.end());
  m_followAll = !memberSet.isEmpty() && live.size() == memberSet.size() &&
                std::all_of(live.begin(), live.end(), [&](int id) { return memberSet.contains(id); });
  redraw();
}

// ---------------------------------------------------------------- helpers

QCoro::Task<void> MainPageController::guarded(QCoro::Task<void> body) {
  QPointer<MainPageController> self(this);
  std::exception_ptr error;
  try {
    co_await std::move(body);
  } catch (...) {
    error = std::current_exception();
  }
  if (gone(self)) co_return;
  if (error) say(friendlyRemoteError(error));
  if (m_busy) endBusy();
}

void MainPageController::beginBusy(int total) {
  m_busy = true;
  m_progressDone = 0;
  m_progressTotal = total;
  redraw();
}

void MainPageController::endBusy() {
  m_busy = false;
  m_progressDone = 0;
  m_progressTotal = 0;
  redraw();
}

// The demo hub is read-only: adding to it only says so. The body starts only once the
// checks pass, as a task runs from the moment it is made.
QCoro::Task<void> MainPageController::guardedAdd(QCoro::Task<void> (MainPageController::*body)()) {
  if (m_busy) co_return;
  if (m_hub.isDemoRecord()) {
    say(QString::fromUtf8(text::kDemoReadOnly));
    co_return;
  }
  co_await guarded((this->*body)());
}

QCoro::Task<bool> MainPageController::saved(bool ok) {
  if (ok) co_return true;
  QPointer<MainPageController> self(this);
  say(QString::fromUtf8(text::kSaveFailed));
  refreshHubFromStore();
  syncSelectionToMembers();
  redraw();
  co_return false;
}

void MainPageController::countFailure(int id) {
  const int n = m_probeFailures.value(id, 0) + 1;
  m_probeFailures[id] = n;
  if (n >= RemoteHubSettings::probeFailureThreshold && m_online.value(id, true)) m_online[id] = false;
  else if (n >= RemoteHubSettings::probeFailureThreshold) m_online[id] = false;
}

// ---------------------------------------------------------------- probing

QCoro::Task<void> MainPageController::probeMembers(std::optional<QSet<int>> onlyIds) {
  QPointer<MainPageController> self(this);
  refreshHubFromStore();
  QList<DeviceItem> list;
  for (const DeviceItem& m : members())
    if (!onlyIds || onlyIds->contains(m.id)) list << m;
  if (m_closed || list.isEmpty()) co_return;
  const int pass = ++m_probeGeneration;
  const auto probe = hooks.probe ? hooks.probe : std::function<QCoro::Task<bool>(DeviceItem)>(&RemoteMemberReachability::probe);
  struct Pending {
    int id;
    QCoro::Task<bool> task;
  };
  std::vector<Pending> pending;
  for (const DeviceItem& m : list) pending.push_back(Pending{m.id, probe(m)});
  for (Pending& p : pending) {
    bool up = false;
    try {
      up = co_await std::move(p.task);
    } catch (...) {
      up = false;  // a probe that raises counts as a failed one
    }
    if (gone(self) || m_probeGeneration != pass) continue;
    if (up) {
      m_probeFailures[p.id] = 0;
      m_online[p.id] = true;
    } else {
      countFailure(p.id);
    }
    redraw();
  }
}

QCoro::Task<void> MainPageController::reload() {
  QPointer<MainPageController> self(this);
  refreshHubFromStore();
  syncSelectionToMembers();
  if (RemoteHubStore::pruneGroupsToMembers(m_hub)) {
    const bool ok = co_await RemoteHubStore::persistHub(m_hub);
    if (gone(self)) co_return;
    if (!ok) say(QString::fromUtf8(text::kSaveFailed));
  }
  redraw();
  co_await probeMembers();
}

// ---------------------------------------------------------------- sending

QString MainPageController::sendResultText(const RemoteSendAggregateResult& result) {
  QStringList skipped, failed;
  int sent = 0;
  for (const RemoteSendMemberResult& r : result.results) {
    if (r.skipped) skipped << (r.skipReason.isEmpty() ? r.label : r.label + QStringLiteral(": ") + r.skipReason);
    else if (!r.ok) failed << r.label;
    else ++sent;
  }
  if (skipped.isEmpty() && failed.isEmpty()) return result.summaryLine();
  QStringList parts;
  if (sent > 0) parts << QStringLiteral("Sent to %1").arg(sent);
  if (!skipped.isEmpty()) parts << QStringLiteral("skipped %1 (%2)").arg(skipped.size()).arg(skipped.join(QStringLiteral(", ")));
  if (!failed.isEmpty()) parts << QStringLiteral("failed %1 (%2)").arg(failed.size()).arg(failed.join(QStringLiteral(", ")));
  return parts.join(QStringLiteral(", "));
}

void MainPageController::onSendProgress(const RemoteSendMemberResult& result, int done, int total) {
  if (m_closed) return;
  m_progressDone = done;
  m_progressTotal = total;
  if (result.ok) {
    m_online[result.id] = true;
    m_probeFailures[result.id] = 0;
  } else if (!result.skipped) {
    countFailure(result.id);
  } else {
    m_online[result.id] = false;
    m_probeFailures[result.id] = RemoteHubSettings::probeFailureThreshold;
  }
  redraw();
}

QCoro::Task<void> MainPageController::fanOutKey(RemoteKey key) {
  if (m_busy) co_return;
  co_await guarded(fanOutKeyBody(key));
}

QCoro::Task<void> MainPageController::fanOutKeyBody(RemoteKey key) {
  QPointer<MainPageController> self(this);
  const QList<DeviceItem> targets = targetPool();
  if (targets.isEmpty()) {
    say(QString::fromUtf8(text::kNothingSelected));
    co_return;
  }
  const QList<DeviceItem> kept = RemoteKeySupport::membersSupporting(targets, key);
  if (kept.isEmpty()) {
    say(QString::fromUtf8(text::kNoSupport));
    co_return;
  }
  beginBusy(int(kept.size()));
  const RemoteSendService::Progress progress = [self](const RemoteSendMemberResult& r, int done, int total) {
    if (self) self->onSendProgress(r, done, total);
  };
  const RemoteSendAggregateResult result = co_await m_sendService.sendToMembers(kept, key, progress);
  if (gone(self)) co_return;
  say(sendResultText(result));
}

QCoro::Task<void> MainPageController::verifyAll() {
  if (m_busy) co_return;
  m_busy = true;
  redraw();
  co_await guarded(verifyBody());
}

QCoro::Task<void> MainPageController::verifyBody() {
  QPointer<MainPageController> self(this);
  co_await probeMembers();
  if (gone(self)) co_return;
  int ready = 0, pairing = 0, offline = 0, checking = 0;
  for (const DeviceItem& m : members()) {
    switch (onlineOf(m.id)) {
      case OnlineState::checking:
        ++checking;
        break;
      case OnlineState::offline:
        ++offline;
        break;
      case OnlineState::online:
        if (RemoteHubStore::requiresPairing(m) && !RemoteHubStore::hasPairingCredentials(m)) ++pairing;
        else ++ready;
        break;
    }
  }
  QStringList parts;
  if (ready) parts << QStringLiteral("%1 ready").arg(ready);
  if (pairing) parts << QStringLiteral("%1 need pairing").arg(pairing);
  if (offline) parts << QStringLiteral("%1 offline").arg(offline);
  if (checking) parts << QStringLiteral("%1 checking").arg(checking);
  say(parts.isEmpty() ? QString::fromUtf8(text::kNoMembersToVerify)
                      : QStringLiteral("Verified: ") + parts.join(QStringLiteral(", ")));
}

QCoro::Task<void> MainPageController::retryFailed() {
  if (m_busy) co_return;
  co_await guarded(retryBody());
}

QCoro::Task<void> MainPageController::retryBody() {
  QPointer<MainPageController> self(this);
  QList<int> ids;
  for (const DeviceItem& m : members())
    if (onlineOf(m.id) != OnlineState::online && !ids.contains(m.id)) ids << m.id;
  if (ids.isEmpty()) {
    say(QString::fromUtf8(text::kAllOnline));
    co_return;
  }
  m_busy = true;
  redraw();
  co_await probeMembers(QSet<int>(ids.begin(), ids.end()));
  if (gone(self)) co_return;
  int now = 0;
  for (int id : ids) now += onlineOf(id) == OnlineState::online;
  say(QStringLiteral("Retried %1 \u2014 %2 now online").arg(ids.size()).arg(now));
}

QCoro::Task<void> MainPageController::openPad(DeviceItem member) {
  if (m_busy) co_return;
  co_await guarded(openPadBody(member));
}

QCoro::Task<void> MainPageController::openPadBody(DeviceItem member) {
  QPointer<MainPageController> self(this);
  const std::optional<QString> route = RemoteHubStore::mainActivityForRemote(member);
  if (!route) co_return;
  m_busy = true;
  redraw();
  RemoteControllerPool& pool = RemoteControllerPool::instance();
  co_await pool.markPadActive(member.id);
  std::exception_ptr error;
  try {
    // Two awaits in one conditional expression lose the outcome under g++ 12.
    LoginOutcome login;
    if (hooks.login)
      login = co_await hooks.login(member);
    else
      login = co_await loginSwitch(member);
    if (login.result != ConnResult::success) {
      if (!gone(self)) say(QStringLiteral("Could not open %1").arg(member.tag));
    } else if (hooks.openRoute) {
      RouteArgs args;
      args.deviceItem = member;
      args.device = login.device;
      const QString name = *route;
      co_await hooks.openRoute(name, args);
      if (!gone(self)) co_await reload();
    }
  } catch (...) {
    error = std::current_exception();
  }
  // The lease is ours: it goes back whatever happened.
  co_await pool.clearPadActive(member.id);
  if (error) std::rethrow_exception(error);
}

// ---------------------------------------------------------------- adding

QCoro::Task<void> MainPageController::addExisting() { co_await guardedAdd(&MainPageController::addExistingBody); }

QCoro::Task<void> MainPageController::addExistingBody() {
  QPointer<MainPageController> self(this);
  const QList<DeviceItem> candidates = RemoteHubStore::unclaimedRemotes();
  if (candidates.isEmpty()) {
    say(QString::fromUtf8(text::kNoUnclaimed));
    co_return;
  }
  if (!hooks.pickExisting) co_return;
  const std::optional<QList<int>> picked = co_await hooks.pickExisting(candidates);
  if (gone(self) || !picked || picked->isEmpty()) co_return;
  m_busy = true;
  redraw();
  refreshHubFromStore();
  const bool ok = co_await RemoteHubStore::claimRemotes(m_hub, *picked);
  if (gone(self)) co_return;
  if (!co_await saved(ok)) co_return;
  co_await reload();
  if (gone(self)) co_return;
  say(QStringLiteral("Added %1 remote(s)").arg(picked->size()));
}

QCoro::Task<void> MainPageController::addNewAndClaim() { co_await guardedAdd(&MainPageController::addNewBody); }

QCoro::Task<void> MainPageController::addNewBody() {
  QPointer<MainPageController> self(this);
  if (!hooks.pickBrand) co_return;
  const std::optional<QString> kxId = co_await hooks.pickBrand();
  if (gone(self) || !kxId) co_return;
  std::optional<ProductItem> product;
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == *kxId) {
      product = p;
      break;
    }
  if (!product) co_return;
  DeviceItem record;
  record.id = -1;
  record.kxId = product->kxId;
  record.kxIdAlt = product->kxIdAlt;
  record.displayName = product->displayName;
  record.modelid = product->id;
  record.username = product->haspass ? QString::fromLatin1(kFactoryAdminUser) : QString();
  record.password = product->haspass ? StoredSecrets::defaultDevicePassword() : QString();
  RouteArgs args;
  args.item = record;
  args.product = product;
  args.mode = QStringLiteral("add");
  args.hasPass = product->haspass;
  args.extra.insert(QStringLiteral("returnToCaller"), true);
  RouteResult answer;
  if (hooks.openRoute) {
    const QString route = product->addActivity;
    answer = co_await hooks.openRoute(route, args);
  }
  if (gone(self)) co_return;
  m_busy = true;
  redraw();
  if (answer && answer->canConvert<DeviceItem>()) {
    const DeviceItem back = answer->value<DeviceItem>();
    int id = back.id;
    if (id < 0) {
      for (const DeviceItem& d : DeviceData::allDevices())
        if (d.kxId == back.kxId && d.tag == back.tag && d.ipaddr == back.ipaddr) id = std::max(id, d.id);
    }
    if (id >= 0) {
      refreshHubFromStore();
      const bool ok = co_await RemoteHubStore::claimRemote(m_hub, id);
      if (gone(self)) co_return;
      if (!co_await saved(ok)) co_return;
    }
  }
  co_await reload();
}

QCoro::Task<void> MainPageController::addBatch() { co_await guardedAdd(&MainPageController::addBatchBody); }

QCoro::Task<void> MainPageController::addBatchBody() {
  QPointer<MainPageController> self(this);
  if (!hooks.batchAdd) co_return;
  const std::optional<BatchAddResult> batch = co_await hooks.batchAdd();
  if (gone(self) || !batch) co_return;
  const auto make = [&] { return RemoteHubStore::createRemotesForHub(m_hub, batch->addresses, batch->kxId); };
  const auto [n, error] = co_await createRemotes(make);
  if (gone(self)) co_return;
  if (error) {
    say(QString::fromUtf8(text::kBatchFailed) + friendlyRemoteError(error));
    co_return;
  }
  const int m = int(batch->addresses.size());
  if (n > 0 && n == m) say(QStringLiteral("Added %1 remote(s) \u2014 open each to complete pairing").arg(n));
  else if (n > 0) say(QStringLiteral("Added %1 of %2 remote(s)").arg(n).arg(m));
  else say(QString::fromUtf8(text::kCouldNotAdd));
}

// Makes remotes for the hub and reloads; how many the store made, or what it raised.
QCoro::Task<MainPageController::Created> MainPageController::createRemotes(
    std::function<QCoro::Task<QList<DeviceItem>>()> make) {
  QPointer<MainPageController> self(this);
  m_busy = true;
  redraw();
  Created out;
  try {
    refreshHubFromStore();
    const QList<DeviceItem> made = co_await make();
    for (const DeviceItem& d : made) out.count += d.id >= 0;
    if (!gone(self)) co_await reload();
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

QCoro::Task<void> MainPageController::findAndAddVi794() { co_await guardedAdd(&MainPageController::findBody); }

QCoro::Task<void> MainPageController::findBody() {
  QPointer<MainPageController> self(this);
  if (!hooks.findVi794) co_return;
  const std::optional<QList<Vi794MemberEntry>> units = co_await hooks.findVi794();
  if (gone(self) || !units || units->isEmpty()) co_return;
  const auto make = [&] { return RemoteHubStore::createVi794RemotesForHub(m_hub, *units); };
  const auto [n, error] = co_await createRemotes(make);
  if (gone(self)) co_return;
  if (error) {
    say(QString::fromUtf8(text::kFindFailed) + friendlyRemoteError(error));
    co_return;
  }
  say(n > 0 ? QStringLiteral("Claimed %1 KX-VI794TR unit(s) \u2014 set sources below").arg(n)
            : QString::fromUtf8(text::kNoVi794Claimed));
}

// ---------------------------------------------------------------- membership

QCoro::Task<void> MainPageController::removeSelected() {
  if (m_busy) co_return;
  co_await guarded(removeSelectedBody());
}

QCoro::Task<void> MainPageController::removeSelectedBody() {
  QPointer<MainPageController> self(this);
  const QList<int> ids = targetIds();
  if (ids.isEmpty()) co_return;
  m_busy = true;
  redraw();
  refreshHubFromStore();
  for (int id : ids) {
    co_await RemoteControllerPool::instance().release(id);
    if (gone(self)) co_return;
    m_probeFailures.remove(id);
    m_online.remove(id);
  }
  const bool ok = co_await RemoteHubStore::removeMembers(m_hub, ids);
  if (gone(self)) co_return;
  if (!co_await saved(ok)) co_return;
  say(QStringLiteral("Removed %1 remote(s) from hub").arg(ids.size()));
  m_followAll = false;
  m_selected.clear();
  refreshHubFromStore();
  syncSelectionToMembers();
  redraw();
}

QCoro::Task<void> MainPageController::remove(DeviceItem member) {
  if (m_busy) co_return;
  co_await guarded(removeBody(member));
}

QCoro::Task<void> MainPageController::removeBody(DeviceItem member) {
  QPointer<MainPageController> self(this);
  m_busy = true;
  redraw();
  co_await RemoteControllerPool::instance().release(member.id);
  if (gone(self)) co_return;
  const bool ok = co_await RemoteHubStore::removeMember(m_hub, member.id);
  if (gone(self)) co_return;
  m_probeFailures.remove(member.id);
  m_online.remove(member.id);
  m_selected.remove(member.id);
  if (!co_await saved(ok)) co_return;
  refreshHubFromStore();
  syncSelectionToMembers();
}

QCoro::Task<void> MainPageController::forgetPairing(DeviceItem member) {
  if (m_busy) co_return;
  co_await guarded(forgetBody(member));
}

QCoro::Task<void> MainPageController::forgetBody(DeviceItem member) {
  QPointer<MainPageController> self(this);
  const QString question = QString::fromUtf8(text::kForgetQuestion).arg(labelOf(member));
  bool yes = false;
  if (hooks.confirm) {
    const QString title = QString::fromUtf8(text::kForgetTitle);
    const QString action = QString::fromUtf8(text::kForgetAction);
    yes = co_await hooks.confirm(title, question, action);
  }
  if (gone(self) || !yes) co_return;
  m_busy = true;
  redraw();
  const QList<int> ids{member.id};
  const bool ok = co_await RemoteHubStore::clearPairingFor(ids);
  if (gone(self)) co_return;
  if (!co_await saved(ok)) co_return;
  say(QStringLiteral("Pairing cleared for %1").arg(member.tag));
}

QCoro::Task<void> MainPageController::setDefault(DeviceItem member) {
  if (m_busy) co_return;
  co_await guarded(setDefaultBody(member));
}

QCoro::Task<void> MainPageController::setDefaultBody(DeviceItem member) {
  QPointer<MainPageController> self(this);
  m_busy = true;
  redraw();
  const bool ok = co_await RemoteHubStore::setDefaultMember(m_hub, member.id);
  if (gone(self)) co_return;
  if (!co_await saved(ok)) co_return;
  refreshHubFromStore();
}

// ---------------------------------------------------------------- groups and tuning

QCoro::Task<void> MainPageController::saveSelectionAsGroup() {
  if (m_busy) co_return;
  co_await guarded(saveGroupBody());
}

QCoro::Task<void> MainPageController::saveGroupBody() {
  QPointer<MainPageController> self(this);
  const QList<int> ids = targetIds();
  if (ids.isEmpty() || !hooks.saveSelectionAsGroup) co_return;
  const std::optional<RemoteHubGroup> group = co_await hooks.saveSelectionAsGroup(ids);
  if (gone(self) || !group) co_return;
  refreshHubFromStore();
  applyGroup(*group);
  say(QStringLiteral("Saved group \u201c%1\u201d").arg(group->name));
}

QCoro::Task<void> MainPageController::openManageGroups() {
  if (m_busy) co_return;
  co_await guarded(manageGroupsBody());
}

QCoro::Task<void> MainPageController::manageGroupsBody() {
  QPointer<MainPageController> self(this);
  if (!hooks.manageGroups) co_return;
  co_await hooks.manageGroups();
  if (gone(self)) co_return;
  co_await reload();
}

QCoro::Task<void> MainPageController::openTuning() {
  if (hooks.tuning) co_await guarded(hooks.tuning());
}

QCoro::Task<void> MainPageController::saveHub() {
  QPointer<MainPageController> self(this);
  const bool ok = co_await RemoteHubStore::persistHub(m_hub);
  if (gone(self)) co_return;
  co_await saved(ok);
  redraw();
}

// ---------------------------------------------------------------- scene fan-out

QCoro::Task<void> MainPageController::fanOutVi794(
    QString label, std::function<QCoro::Task<QList<Vi794HubMemberResult>>(
                       Vi794HubSceneSendService&, QList<DeviceItem>, Vi794HubSceneSendService::OnResult)>
                       run) {
  if (m_busy) co_return;
  QPointer<MainPageController> self(this);
  const QList<DeviceItem> targets = Vi794HubSceneSendService::vi794Members(targetPool());
  if (targets.isEmpty()) {
    say(QString::fromUtf8(text::kNoVi794Selected));
    co_return;
  }
  beginBusy(int(targets.size()));
  Vi794HubSceneSendService service(sceneFactory);
  const Vi794HubSceneSendService::OnResult each = [self](const Vi794HubMemberResult&) {
    if (!self || self->m_closed) return;
    ++self->m_progressDone;
    self->redraw();
  };
  std::exception_ptr error;
  QList<Vi794HubMemberResult> results;
  try {
    results = co_await run(service, targets, each);
  } catch (...) {
    error = std::current_exception();
  }
  if (gone(self)) co_return;
  if (error) {
    say(friendlyRemoteError(error));
  } else {
    const int n = int(results.size());
    int ok = 0;
    for (const Vi794HubMemberResult& r : results) ok += r.ok;
    say(ok == n ? QStringLiteral("%1: ok on %2").arg(label).arg(ok)
                : QStringLiteral("%1: %2 ok, %3 failed").arg(label).arg(ok).arg(n - ok));
  }
  endBusy();
}

QCoro::Task<void> MainPageController::fanOutVi794Scene(SceneRecipe recipe) {
  const auto run = [recipe](Vi794HubSceneSendService& s, QList<DeviceItem> members,
                            Vi794HubSceneSendService::OnResult each) {
    return s.applySceneToMembers(std::move(members), std::move(each), recipe);
  };
  co_await fanOutVi794(QStringLiteral("Apply scene"), run);
}

QCoro::Task<void> MainPageController::fanOutVi794Clear() {
  const auto run = [](Vi794HubSceneSendService& s, QList<DeviceItem> members,
                      Vi794HubSceneSendService::OnResult each) {
    return s.clearMembers(std::move(members), std::move(each));
  };
  co_await fanOutVi794(QStringLiteral("Clear"), run);
}

QCoro::Task<void> MainPageController::fanOutVi794Canvas(Vi794Canvas canvas) {
  const auto run = [canvas](Vi794HubSceneSendService& s, QList<DeviceItem> members,
                            Vi794HubSceneSendService::OnResult each) {
    return s.setCanvasOnMembers(canvas, std::move(members), std::move(each));
  };
  co_await fanOutVi794(QStringLiteral("Set canvas"), run);
}

}  // namespace brelo::remotes::hub
