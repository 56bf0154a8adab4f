#pragma once
// Sends one scene, a canvas change or a clear to the scene hub members of a
// remote hub, at most four members at a time, each through a controller of
// its own made for that call. One member's failure never stops the others.
#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"

namespace brelo {

struct Vi794HubMemberResult {
  int memberId = -1;
  bool ok = false;
  QString message;
};

class Vi794HubSceneSendService {
 public:
  using ControllerFactory = std::function<std::unique_ptr<Vi794EndpointController>(const DeviceItem&)>;
  using Operation = std::function<QCoro::Task<Vi794OpsResult>(Vi794EndpointController&)>;
  using OnResult = std::function<void(const Vi794HubMemberResult&)>;

  // The default factory: a controller over the member's own record (copied),
  // saving it itself.
  explicit Vi794HubSceneSendService(ControllerFactory factory = {}, int concurrency = kx204::kHubConcurrency);

  static QList<DeviceItem> vi794Members(const QList<DeviceItem>& devices);

  QCoro::Task<QList<Vi794HubMemberResult>> applySceneToMembers(QList<DeviceItem> members, OnResult onResult,
                                                               SceneRecipe recipe);
  QCoro::Task<QList<Vi794HubMemberResult>> clearMembers(QList<DeviceItem> members, OnResult onResult);
  QCoro::Task<QList<Vi794HubMemberResult>> setCanvasOnMembers(Vi794Canvas canvas, QList<DeviceItem> members,
                                                              OnResult onResult);
  // The common engine; answers in completion order.
  QCoro::Task<QList<Vi794HubMemberResult>> fanOut(QList<DeviceItem> members, OnResult onResult, Operation operation);

  int concurrency() const { return m_concurrency; }

 private:
  ControllerFactory m_factory;
  int m_concurrency;
};

}  // namespace brelo
