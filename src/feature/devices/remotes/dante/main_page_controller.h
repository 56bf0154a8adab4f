#pragma once
// The Dante page's state and operations, without a window: discovery and the
// device list, favourites and the filter, manual devices, the dialect, the
// framing probe, the routing grid with its single-row actions, bulk runs,
// route sheets, presets and the snapshot diff. The page is a thin view over
// it; dialogs and the clipboard come through DantePageDialogs so tests can
// answer them.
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
#include <QStringList>
#include <QCoroTask>

#include "common/app_shell.h"
#include "feature/devices/remotes/dante/dante_models.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"
#include "feature/devices/remotes/dante/dante_routing_model.h"
#include "feature/devices/remotes/dante/dante_session_store.h"
#include "feature/devices/remotes/dante/device.h"

namespace brelo::remotes::dante {

// What the preset picker answers: apply or delete, and which preset. A
// preset whose own name starts with "__delete__:" is still applied.
struct DantePresetChoice {
  enum class Action { apply, remove };
  Action action = Action::apply;
  DanteRoutePreset preset;
};

struct DanteManualEntry {
  QString name;
  QString ip;
};

class DantePageDialogs {
 public:
  virtual ~DantePageDialogs() = default;
  virtual QCoro::Task<std::optional<DanteManualEntry>> addDevice() = 0;
  // The clipboard's text (trimmed) starts the field; the trimmed answer or none.
  virtual QCoro::Task<std::optional<QString>> pasteRouteSheet(QString initial) = 0;
  // "json", "csv" or none.
  virtual QCoro::Task<std::optional<QString>> exportFormat() = 0;
  virtual QCoro::Task<std::optional<DantePresetChoice>> pickPreset(QList<DanteRoutePreset> presets) = 0;
  virtual QCoro::Task<std::optional<QString>> presetName() = 0;
  virtual QCoro::Task<bool> confirm(QString title, QString text, QString okLabel) = 0;
  // "load", "apply" or none.
  virtual QCoro::Task<std::optional<QString>> importChoice(QString title) = 0;
  virtual QCoro::Task<void> showDiff(DanteRouteDiff diff) = 0;
  virtual QString clipboardText() = 0;
  virtual void setClipboardText(const QString& text) = 0;
};

class DanteMainPageController : public QObject {
  Q_OBJECT
 public:
  // The device of the arguments when it is a Dante device; else a new one
  // over the arguments' record (a placeholder when there is none), made with
  // `browsers`.
  DanteMainPageController(const RouteArgs* args, DantePageDialogs* dialogs, mdns::MdnsBrowserFactory browsers = {},
                          QObject* parent = nullptr);
  ~DanteMainPageController() override;

  Device* device() const { return m_device.get(); }
  DanteSessionStore& store() { return *m_store; }
  QString title() const;

  // After the first frame: the corrupt warning, then discovery starts.
  void afterFirstFrame();
  void setMounted(bool on) { m_mounted = on; }
  bool mounted() const { return m_mounted; }

  // State.
  const QList<DanteDiscoveredDevice>& devices() const { return m_devices; }
  DanteDiscoveryPhase phase() const { return m_phase; }
  std::optional<QString> phaseError() const { return m_phaseError; }
  QString filterText() const { return m_filter; }
  const QSet<QString>& favorites() const { return m_favorites; }
  const DanteSubscriptionMap& optimisticSubs() const { return m_optimistic; }
  const DanteSubscriptionMap& lastKnownSubs() const { return m_lastKnown; }
  const QList<DanteRoutePreset>& routePresets() const { return m_presets; }
  DanteProtocolVersion version() const { return m_version; }
  bool userPickedVersion() const { return m_userPickedVersion; }
  bool showArcDebug() const { return m_showArcDebug; }
  QString arcDebug(const QString& key) const { return m_arcDebug.value(key); }
  bool actionBusy() const { return m_actionBusy; }
  std::optional<QString> busyKey() const { return m_busyKey; }
  std::optional<QString> bulkLabel() const { return m_bulkLabel; }
  bool stopRequested() const { return m_stopRequested; }
  // Every message shown, in order.
  const QStringList& messages() const { return m_messages; }

  // Derived texts and lists.
  QList<DanteDiscoveredDevice> filtered() const;
  QString phaseLabel() const;
  QString bannerLine() const;
  QString countLine() const;
  QString emptyDevicesText() const;
  static QString deviceSubtitle(const DanteDiscoveredDevice& d);
  DanteRoutingModel routingModel() const;  // over the filtered devices with an IP
  QString routingInfoLine() const;
  QStringList routingEmptyLines() const;  // when there is no RX endpoint
  static QString confidenceWord(DanteSubConfidence c);

  // Operations (menu values: dispatchMenu).
  QCoro::Task<void> dispatchMenu(QString value);
  QCoro::Task<void> startDiscovery();
  QCoro::Task<void> stopDiscovery();
  QCoro::Task<void> refreshDiscovery();
  QCoro::Task<void> addManual();
  QCoro::Task<void> removeDevice(DanteDiscoveredDevice device);
  QCoro::Task<void> toggleFavorite(QString name);
  QCoro::Task<void> setFilter(QString text);
  QCoro::Task<void> setVersion(DanteProtocolVersion v);
  void toggleArcDebug();
  QCoro::Task<void> probeArcFraming();
  void requestStop();

  QCoro::Task<void> subscribeRow(DanteRxEndpoint rx, DanteTxEndpoint tx);
  QCoro::Task<void> clearRow(DanteRxEndpoint rx);
  QCoro::Task<void> reverifyRow(DanteRxEndpoint rx);

  QCoro::Task<void> clearAllVisibleRx();
  QCoro::Task<void> reapplyCurrentSheet();
  QCoro::Task<void> importRoutes();
  QCoro::Task<void> exportRoutes();
  QCoro::Task<void> applyPresetFlow();
  QCoro::Task<void> savePresetFromCurrent();
  QCoro::Task<void> snapshotLastKnown();
  QCoro::Task<void> showDiffVsLastKnown();

  // The dialect a make or clear to `rxDevice` uses now.
  DanteProtocolVersion versionFor(const QString& rxDevice) const;

 Q_SIGNALS:
  void changed();
  // Only the bulk run's progress moved (its label in the routing line).
  void progressChanged();
  void message(const QString& text);

 private:
  using BulkRun = std::function<QCoro::Task<DanteRouteApplyResult>(DanteOnProgress, DanteIsCancelled)>;
  // A row's action: the row shows busy until it ends; a failure is said with the action's prefix.
  void beginRowAction(const QString& key);
  void endRowAction(const QString& failedPrefix, std::exception_ptr failure);
  QCoro::Task<bool> keepRowState(QString key, std::optional<DanteSubscription> sub, QString debug);
  QCoro::Task<void> runBulk(bool isClear, QString label, BulkRun run);
  QCoro::Task<void> mergeApplyResult(DanteRouteApplyResult result, bool isClear);
  void maybeAutoDialect(const QList<DanteDiscoveredDevice>& list);
  QCoro::Task<void> persistManuals();
  void snack(const QString& text);
  void redraw() { Q_EMIT changed(); }
  std::optional<QString> ipOf(const DanteDiscoveredDevice& d) const;

  DantePageDialogs* m_dialogs;
  std::shared_ptr<Device> m_device;
  std::unique_ptr<DanteSessionStore> m_store;
  bool m_mounted = true;

  QList<DanteDiscoveredDevice> m_devices;
  DanteDiscoveryPhase m_phase = DanteDiscoveryPhase::idle;
  std::optional<QString> m_phaseError;
  QString m_filter;
  QSet<QString> m_favorites;
  DanteSubscriptionMap m_optimistic;
  DanteSubscriptionMap m_lastKnown;
  QList<DanteRoutePreset> m_presets;
  DanteProtocolVersion m_version = DanteProtocolVersion::v4_4_1_3;
  bool m_userPickedVersion = false;
  bool m_autoDialectDone = false;
  bool m_showArcDebug = false;
  QHash<QString, QString> m_arcDebug;
  bool m_actionBusy = false;
  std::optional<QString> m_busyKey;
  std::optional<QString> m_bulkLabel;
  bool m_stopRequested = false;
  QStringList m_messages;
};

}  // namespace brelo::remotes::dante
