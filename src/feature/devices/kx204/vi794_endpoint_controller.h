#pragma once
// Turns the scene kept in a scene hub record into windows on its decoder:
// reads desired and last applied scenes, closes and opens only what changed
// (everything on the first apply of a controller), and writes back what the
// decoder now shows. Also clears, changes the canvas, applies the remote
// hub's scene recipes, probes the decoder and finds encoders on the LAN.
#include <chrono>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/vi794_scene.h"
#include "feature/devices/kx204/vi794_transport.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo {

struct Vi794OpsResult {
  bool ok = false;
  QString message;
  static Vi794OpsResult success(const QString& message) { return {true, message}; }
  static Vi794OpsResult failure(const QString& message) { return {false, message}; }
};

enum class Vi794LiveStatusKind { unsupported, inconclusive };
struct Vi794LiveStatusResult {
  Vi794LiveStatusKind kind = Vi794LiveStatusKind::unsupported;
  QString message;
};

class Vi794LiveStatus {
 public:
  static QCoro::Task<Vi794LiveStatusResult> probe(QString channel, QString ip, Vi794EndpointTransport& transport,
                                                  std::chrono::milliseconds window = kx204::kProbeWindow);
};

struct Vi794FoundEncoder {
  QString channelId;
  QString address;
  std::optional<QString> name;
  std::optional<QString> model;
  QString label() const;
};

class Vi794EncoderFind {
 public:
  // The presence scan from the client the bind preference makes; `network`
  // and the window only matter to tests.
  static QCoro::Task<QList<Vi794FoundEncoder>> scan(Vi794Network network = {},
                                                   std::chrono::milliseconds listenFor = kx204::kEncoderScanWindow);
  // Encoder channels with an address, one per channel, by address text.
  static QList<Vi794FoundEncoder> fromCandidates(const QList<Vi794ScanCandidate>& candidates);
};

// The pauses and windows of one controller (tests and the benchmark shorten them).
struct Vi794ControllerTiming {
  std::chrono::milliseconds pacing = kx204::kPacing;
  std::chrono::milliseconds echoWindow = kx204::kEchoWindow;
  std::chrono::milliseconds probeWindow = kx204::kProbeWindow;
};

class Vi794EndpointController {
 public:
  using Timing = Vi794ControllerTiming;

  // Works on the caller's record, which must outlive the controller.
  explicit Vi794EndpointController(DeviceItem& item, bool persist = true,
                                   std::shared_ptr<Vi794EndpointTransport> transport = nullptr, Timing timing = {});
  // Works on its own copy of the record (the hub's fan-out).
  static std::unique_ptr<Vi794EndpointController> owning(DeviceItem item, bool persist = true,
                                                         std::shared_ptr<Vi794EndpointTransport> transport = nullptr,
                                                         Timing timing = {});

  DeviceItem& item() { return *m_item; }
  Vi794EndpointTransport& transport() { return *m_transport; }
  const Timing& timing() const { return m_timing; }
  bool firstApply() const { return m_firstApply; }

  DesiredScene desired() const;
  std::optional<LastAppliedScene> lastApplied() const;
  QList<Vi794Source> sources() const;
  QString decoderIp() const;
  QString decoderChannel() const;

  QCoro::Task<Vi794OpsResult> apply(bool forceRebind = false);
  QCoro::Task<Vi794OpsResult> clear();
  QCoro::Task<Vi794OpsResult> setCanvas(Vi794Canvas canvas);
  QCoro::Task<Vi794OpsResult> applyScene(SceneRecipe recipe);
  QCoro::Task<Vi794LiveStatusResult> refreshFromGlass();

  // Edits without traffic and without saving.
  void assignSlot(int index, std::optional<QString> sourceId);
  void setDesiredFromPreset(const Vi794ScenePreset& preset);
  void setSourceLibrary(const QList<Vi794Source>& list);
  void upsertSources(const QList<Vi794Source>& list);
  void discardDesiredToLastApplied();

 private:
  QCoro::Task<Vi794OpsResult> applyNow(bool forceRebind);
  QCoro::Task<Vi794OpsResult> clearNow();
  QCoro::Task<Vi794SendOutcome> send(Json body, QString host, int port, bool listen);
  // The pause between sends; callers skip it when there is none, so an
  // unpaced run starts no waits at all.
  bool paced() const { return m_timing.pacing.count() > 0; }
  QCoro::Task<void> pause();
  QCoro::Task<void> save();
  Vi794OpsResult finish(Vi794OpsResult result);

  std::unique_ptr<DeviceItem> m_owned;
  DeviceItem* m_item;
  bool m_persist;
  std::shared_ptr<Vi794EndpointTransport> m_transport;
  Timing m_timing;
  bool m_firstApply = true;
  bool m_saveFailed = false;
};

}  // namespace brelo
