#pragma once
// The decoder scene hub's device: it logs in without traffic, owns one
// endpoint controller (a new one at every login, so the first apply re-opens
// every window), forwards the page's operations to it, saves the record after
// each edit and bumps `refresh` so that pages redraw.
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "common/device_driver.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"

namespace brelo::kx204 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX204"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override { return QString::fromLatin1(kKxId); }
  Json userLockableMap() const override;

  QCoro::Task<ConnResult> login(DeviceItem record) override;
  void resetController();
  Vi794EndpointController& controller();

  DesiredScene desired();
  std::optional<LastAppliedScene> lastApplied();
  QList<Vi794Source> sources();

  QCoro::Task<Vi794OpsResult> apply(bool forceRebind = false);
  QCoro::Task<Vi794OpsResult> clear();
  // Edits with their save; false when the store refused the record.
  QCoro::Task<bool> discardDesiredToLastApplied();
  QCoro::Task<bool> setDesiredFromPreset(Vi794ScenePreset preset);
  QCoro::Task<bool> assignSlot(int index, std::optional<QString> sourceId);
  QCoro::Task<bool> saveSources(QList<Vi794Source> list);
  QCoro::Task<bool> setDecoderChannel(QString channel);
  QCoro::Task<bool> upsertPreset(Vi794ScenePreset preset);
  QCoro::Task<bool> deletePreset(QString id);

  static bool isDemoIp(const QString& ip);

  // The controller's pauses and windows, and its transport for a real
  // address (tests point them at short waits and their own recorder).
  Vi794ControllerTiming timing;
  std::function<std::shared_ptr<Vi794EndpointTransport>()> transportFactory;

 private:
  std::unique_ptr<Vi794EndpointController> newController();
  std::unique_ptr<Vi794EndpointController> m_controller;
};

}  // namespace brelo::kx204
