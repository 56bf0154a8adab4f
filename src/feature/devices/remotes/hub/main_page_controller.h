#pragma once
// The state and operations of the remote hub page, without a window: the hub
// record, the selection with its all-members mode, the members' online
// states and failure counts, the busy flag with the fan-out progress, and
// every action of the page. Dialogs, confirmations, logins and route pushes
// come in as hooks, so tests drive the page logic without widgets. Actions
// catch what the store, the pool or a probe raises and show it; nothing
// escapes to a slot.
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "common/app_shell.h"
#include "common/login_switch.h"
#include "data/device_item.h"
#include "feature/devices/kx204/vi794_hub_scene_send_service.h"
#include "feature/devices/remotes/hub/hub_dialog_logic.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/remote_send_service.h"

namespace brelo::remotes::hub {

enum class OnlineState { checking, online, offline };

struct HubPageHooks {
  // A page message bar, queued behind the one showing.
  std::function<void(const QString&)> message;
  std::function<QCoro::Task<std::optional<QList<int>>>(QList<DeviceItem>)> pickExisting;
  std::function<QCoro::Task<std::optional<BatchAddResult>>()> batchAdd;
  std::function<QCoro::Task<std::optional<QList<Vi794MemberEntry>>>()> findVi794;
  std::function<QCoro::Task<std::optional<QString>>()> pickBrand;
  // A yes/no question: title, text, the confirming button.
  std::function<QCoro::Task<bool>(QString, QString, QString)> confirm;
  std::function<QCoro::Task<RouteResult>(QString, RouteArgs)> openRoute;
  std::function<QCoro::Task<LoginOutcome>(DeviceItem)> login;
  std::function<QCoro::Task<void>()> tuning;
  std::function<QCoro::Task<void>()> manageGroups;
  std::function<QCoro::Task<std::optional<RemoteHubGroup>>(QList<int>)> saveSelectionAsGroup;
  std::function<QCoro::Task<bool>(DeviceItem)> probe;  // default: RemoteMemberReachability
};

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  HubPageHooks hooks;
  Vi794HubSceneSendService::ControllerFactory sceneFactory;

  // The route's hub record (or the record of its hub device); a placeholder
  // without either. Seeds the selection.
  void start(const RouteArgs& args);
  // The page is gone: later steps of running actions stop silently.
  void close();
  bool shown() const { return !m_closed; }

  // --- state ---
  const DeviceItem& hub() const { return m_hub; }
  // The page's hub record, for in-memory writes saved by saveHub.
  DeviceItem& hubRecord() { return m_hub; }
  bool busy() const { return m_busy; }
  int progressDone() const { return m_progressDone; }
  int progressTotal() const { return m_progressTotal; }
  const QSet<int>& selected() const { return m_selected; }
  bool followAll() const { return m_followAll; }
  int probeGeneration() const { return m_probeGeneration; }
  OnlineState onlineOf(int id) const;
  int probeFailuresOf(int id) const { return m_probeFailures.value(id, 0); }

  // --- derived, read at each redraw ---
  QList<DeviceItem> members() const;
  QList<int> liveSelectedIds() const;
  bool isAllSelected() const;
  QList<DeviceItem> targetPool() const;
  QList<RemoteHubGroup> visibleGroups() const;
  std::optional<int> activeGroupId() const;
  bool canSaveAsGroup() const;
  QString subtitle() const;
  QString helpLine() const;
  static QString onlineLabel(OnlineState state);
  static QString brandColor(const QString& kxId);
  // "orange", "green" or "grey" shade names of the theme.
  static QString onlineDotColor(OnlineState state);

  // --- selection ---
  void refreshHubFromStore();
  void syncSelectionToMembers();
  void toggleSelected(int id);
  void selectAllMembers();
  void clearSelection();
  void applyGroup(const RemoteHubGroup& group);

  // --- operations ---
  QCoro::Task<void> probeMembers(std::optional<QSet<int>> onlyIds = std::nullopt);
  QCoro::Task<void> reload();
  QCoro::Task<void> fanOutKey(RemoteKey key);
  QCoro::Task<void> verifyAll();
  QCoro::Task<void> retryFailed();
  QCoro::Task<void> openPad(DeviceItem member);
  QCoro::Task<void> addExisting();
  QCoro::Task<void> addNewAndClaim();
  QCoro::Task<void> addBatch();
  QCoro::Task<void> findAndAddVi794();
  QCoro::Task<void> removeSelected();
  QCoro::Task<void> remove(DeviceItem member);
  QCoro::Task<void> forgetPairing(DeviceItem member);
  QCoro::Task<void> setDefault(DeviceItem member);
  QCoro::Task<void> saveSelectionAsGroup();
  QCoro::Task<void> openManageGroups();
  QCoro::Task<void> openTuning();
  QCoro::Task<void> fanOutVi794Scene(SceneRecipe recipe);
  QCoro::Task<void> fanOutVi794Clear();
  QCoro::Task<void> fanOutVi794Canvas(Vi794Canvas canvas);
  // The scene panel's library was saved into the hub record.
  QCoro::Task<void> saveHub();

  // The message of a send, as the page shows it.
  static QString sendResultText(const RemoteSendAggregateResult& result);

 Q_SIGNALS:
  void changed();

 private:
  // Awaits an action body; shows what it raises and clears the busy flag.
  QCoro::Task<void> guarded(QCoro::Task<void> body);
  QCoro::Task<void> guardedAdd(QCoro::Task<void> (MainPageController::*body)());
  struct Created {
    int count = 0;
    std::exception_ptr error;
  };
  QCoro::Task<Created> createRemotes(std::function<QCoro::Task<QList<DeviceItem>>()> make);
  void beginBusy(int total);
  void endBusy();
  QList<int> targetIds() const;
  bool gone(const QPointer<MainPageController>& self) const { return !self || self->m_closed; }
  QCoro::Task<void> verifyBody();
  QCoro::Task<void> retryBody();
  QCoro::Task<void> openPadBody(DeviceItem member);
  QCoro::Task<void> addExistingBody();
  QCoro::Task<void> addNewBody();
  QCoro::Task<void> addBatchBody();
  QCoro::Task<void> findBody();
  QCoro::Task<void> removeSelectedBody();
  QCoro::Task<void> removeBody(DeviceItem member);
  QCoro::Task<void> forgetBody(DeviceItem member);
  QCoro::Task<void> setDefaultBody(DeviceItem member);
  QCoro::Task<void> saveGroupBody();
  QCoro::Task<void> manageGroupsBody();
  QCoro::Task<void> fanOutKeyBody(RemoteKey key);
  void redraw();
  void say(const QString& text);
  // Shows the save failure and reloads; false when `ok` was false.
  QCoro::Task<bool> saved(bool ok);
  void onSendProgress(const RemoteSendMemberResult& result, int done, int total);
  void countFailure(int id);
  QCoro::Task<void> fanOutVi794(QString label,
                                std::function<QCoro::Task<QList<Vi794HubMemberResult>>(
                                    Vi794HubSceneSendService&, QList<DeviceItem>,
                                    Vi794HubSceneSendService::OnResult)>
                                    run);

  DeviceItem m_hub;
  RemoteSendService m_sendService;
  bool m_closed = false;
  bool m_busy = false;
  QSet<int> m_selected;
  bool m_selectionSeeded = false;
  bool m_followAll = true;
  QHash<int, bool> m_online;
  QHash<int, int> m_probeFailures;
  int m_progressDone = 0;
  int m_progressTotal = 0;
  int m_probeGeneration = 0;
};

}  // namespace brelo::remotes::hub
