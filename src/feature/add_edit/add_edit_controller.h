#pragma once
// The logic of every add and edit page: the working record built from the
// route arguments, the fields, validation, field locking by the user lock,
// Save, Test, Delete and Reset App Data, and the kind-specific parts (web
// link address, control-panel members and hub, remote hub members, remote
// pairing data and decoder channel). Pages are thin widgets over it.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_shell.h"
#include "common/device_driver.h"
#include "common/link_notes.h"
#include "data/device_item.h"
#include "data/product_data.h"
#include "feature/add_edit/member_selection.h"
#include "feature/add_edit/remote_services.h"

namespace brelo {

enum class AddEditKind { address, noIp, layout, remote, hub, dante, webLink };

// Field keys (also the user-lock function keys where they have one).
namespace add_edit_field {
inline constexpr const char* kTag = "tag";
inline constexpr const char* kIp = "ipaddr";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kLogin = "loginDetails";
inline constexpr const char* kWebUrl = "webUrl";
}  // namespace add_edit_field

// The reachability check of "Test".
class ReachabilityCheck {
 public:
  virtual ~ReachabilityCheck() = default;
  // Can a TCP connection be opened.
  virtual QCoro::Task<bool> reachable(QString host, quint16 port, int timeoutMs) = 0;
  // Does the device answer on the session its driver opens; by default the
  // plain connect on that port.
  virtual QCoro::Task<net::LinkFailure> probe(QString host, net::LinkProbe probe, int timeoutMs);
};

// The default check: the model's own port and protocol (an HTTP status line,
// a Telnet unit's first bytes, or the plain connect).
class TcpReachability : public ReachabilityCheck {
 public:
  QCoro::Task<bool> reachable(QString host, quint16 port, int timeoutMs) override;
  QCoro::Task<net::LinkFailure> probe(QString host, net::LinkProbe probe, int timeoutMs) override;
};

class AddEditController : public QObject {
  Q_OBJECT
 public:
  enum class Exit { home, returnRecord };

  explicit AddEditController(AddEditKind kind, QObject* parent = nullptr);
  ~AddEditController() override;

  // The page's context; messages go to its bar, and nothing is touched after
  // it is gone.
  void setContext(PageContext* context) { m_context = context; }
  // Reads the route arguments once (and, for remotes, the default password
  // setting) and fills the fields.
  QCoro::Task<void> start(RouteArgs args);

  // --- what the page shows ---
  AddEditKind kind() const { return m_kind; }
  bool isEdit() const { return m_edit; }
  bool hasPass() const { return m_hasPass; }
  const ProductItem& product() const { return m_product; }
  const DeviceItem& record() const { return m_record; }
  DeviceItem& record() { return m_record; }
  QString title() const;
  bool showsIpField() const;
  bool showsLoginFields() const;
  bool showsUserLockButton() const;
  bool showsTest() const { return m_kind == AddEditKind::address; }
  // Not before the record exists: resetting an unsaved record would store it.
  bool showsResetAppData() const;
  bool showsHelp() const;
  bool showsImageCard() const;
  bool userLocked() const { return m_userLocked; }
  // False while the lock is on and the function `lockKey` is locked.
  bool fieldEditable(const QString& lockKey) const;
  // The message under each field after the last validation.
  QMap<QString, QString> errors() const { return m_errors; }
  bool isDecoder() const;
  bool isVi794() const;
  bool showsWakeOnLan() const;
  // The decoder models the "Decoder model" drop-down offers.
  QList<ProductItem> decoderProducts() const;
  // The remote kinds' setup lines.
  QStringList setupSteps() const;

  // --- fields (the page writes them as the user types) ---
  QString tag, ip, username, password, webUrl, mac;
  bool wolEnabled = true;
  // Control panel: the member ids and the hub; remote hub: members and default.
  QList<int> memberIds;
  std::optional<int> hubId;
  std::optional<int> defaultMemberId;
  HubDeviceSelectionConfig memberConfig() const;
  // Hub id handed to the picker (the hub being edited, none in add mode).
  std::optional<int> pickerHubId() const;
  void applyMemberChange(const MemberChange& change);
  // Set by the page: the window is wider than tall.
  bool landscape = true;

  // --- actions ---
  QMap<QString, QString> validate();
  // The user changed the field `key`: a message under it goes once its cause
  // has gone (or changes with it); a field showing none gets none while typing.
  void recheckField(const QString& key);
  // Footer Save: true when the page is left.
  QCoro::Task<bool> save();
  // Enter in the password field: stores; in edit mode the page stays.
  QCoro::Task<bool> savePasswordEnter();
  QCoro::Task<void> test();
  QCoro::Task<void> remove();
  QCoro::Task<void> resetAppData();
  // The unlock dialog is needed before the editor opens.
  bool needsUnlock() const { return m_userLocked; }
  // The entry matches the lock password stored in the record.
  bool checkUnlock(const QString& entry) const;
  // The editor closed: with the new data text, or none (Cancel).
  void takeEditorResult(const std::optional<QString>& dataText);
  void selectDecoderModel(const ProductItem& product);

  // --- finding remotes and preparing decoder units ---
  // The kind has Find and a discovery service is installed.
  bool supportsFind() const;
  bool offersAdvanced() const;
  bool busy() const { return scanning || enablingStreaming || reclaiming; }
  QList<RemoteDiscoveredHost> hosts;
  bool scanning = false;
  // The unit's discovery section: closed until its first Find, then it keeps
  // the interface picker beside its own Find.
  bool vi794DiscoveryOpen = false;
  bool enablingStreaming = false;
  bool reclaiming = false;
  std::optional<QString> discoveryError;
  std::optional<QString> discoveryStatus;
  QCoro::Task<void> loadSeed();
  QCoro::Task<void> findOnNetwork();
  void applyHost(const RemoteDiscoveredHost& host);
  QCoro::Task<void> enableStreaming();
  QCoro::Task<void> reclaimDecoder();
  // Asked before a unit is claimed or reset, with the question's title, text
  // and confirming button (beside "Cancel"): true only for that button. The
  // page sets it; without it nothing is reset.
  std::function<QCoro::Task<bool>(QString title, QString text, QString confirm)> confirmReclaim;

  // --- parameters (tests shorten them) ---
  static void setReachability(ReachabilityCheck* check);
  // The port "Test" connects to for a model id (the driver's port unless set).
  static void setReachPort(const QString& kxId, quint16 port);
  static void resetReachPorts();
  int reachTimeoutMs;
  int settleMs;

 Q_SIGNALS:
  void changed();
  void errorsChanged();
  // The page closes: to the home list, or back to its opener with the record.
  void leave(AddEditController::Exit exit, const DeviceItem& record);

 private:
  void message(const QString& text);
  // Whether a decoder action has a usable address and channel; says which is
  // missing when not.
  bool decoderTargetUsable(const QString& address, const QString& channel);
  // A decoder set up anew forgets the setup last applied to it; a stored
  // record is saved so.
  QCoro::Task<void> forgetLastApplied();
  // How a decoder action's answer reads: unconfirmed, done, and the prefix of
  // a failure.
  struct DecoderActionTexts {
    std::function<QString(const DecoderSetupResult&)> notConfirmed;
    std::function<QString(const DecoderSetupResult&)> ready;
    const char* failed;
  };
  // Runs a decoder action with `running` on while it lasts, then tells its
  // answer; a confirmed one forgets the setup last applied.
  QCoro::Task<void> runDecoderAction(bool AddEditController::*running,
                                     std::function<QCoro::Task<DecoderSetupResult>(QString name)> act,
                                     DecoderActionTexts texts);
  bool nameInUse(const QString& name) const;
  std::optional<QString> nameError(const QString& name) const;
  void writeFields();
  QCoro::Task<bool> store();
  bool recordDataLocked() const;
  void readLockData();
  QString resetLogPrefix() const;

  AddEditKind m_kind;
  QPointer<PageContext> m_context;
  bool m_edit = false;
  bool m_hasPass = false;
  bool m_returnToCaller = false;
  ProductItem m_product;
  DeviceItem m_record;
  QString m_originalIp;
  std::unique_ptr<RemoteBrandDiscovery> m_discovery;
  int m_findGeneration = 0;
  int m_testGeneration = 0;  // a Cancel moves it on
  QString m_defaultPassword;
  QString m_lockData;  // the form's working user-lock data (JSON text)
  bool m_userLocked = false;
  QMap<QString, QString> m_errors;
  QMap<QString, QString> currentErrors() const;
};

}  // namespace brelo
