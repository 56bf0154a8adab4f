#include "feature/devices/kx204/vi794_hub_scene_send_service.h"

#include <deque>
#include <exception>

#include "common/async/async_latch.h"
#include "common/async/start_detached.h"

namespace brelo {

namespace {

struct FanOutState {
  std::deque<DeviceItem> queue;
  QList<Vi794HubMemberResult> results;
  int running = 0;
  // Opened whenever a member finishes; the loop then makes a fresh one.
  std::unique_ptr<AsyncLatch> finished = std::make_unique<AsyncLatch>();
};

QCoro::Task<void> runMember(std::shared_ptr<FanOutState> state, DeviceItem member,
                            Vi794HubSceneSendService::ControllerFactory factory,
                            Vi794HubSceneSendService::Operation operation, Vi794HubSceneSendService::OnResult onResult) {
  Vi794HubMemberResult result;
  result.memberId = member.id;
  std::exception_ptr error;
  try {
    std::unique_ptr<Vi794EndpointController> controller = factory(member);
    QCoro::Task<Vi794OpsResult> task = operation(*controller);
    const Vi794OpsResult r = co_await std::move(task);
    result.ok = r.ok;
    result.message = r.message;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    result.ok = false;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      result.message = QString::fromUtf8(e.what());
    } catch (...) {
      result.message = QStringLiteral("unknown error");
    }
  }
  state->results << result;
  if (onResult) onResult(result);
  --state->running;
  state->finished->open();
}

}  // namespace

Vi794HubSceneSendService::Vi794HubSceneSendService(ControllerFactory factory, int concurrency)
    : m_factory(std::move(factory)), m_concurrency(std::max(1, concurrency)) {
  if (!m_factory)
    m_factory = [](const DeviceItem& member) { return Vi794EndpointController::owning(member); };
}

QList<DeviceItem> Vi794HubSceneSendService::vi794Members(const QList<DeviceItem>& devices) {
  QList<DeviceItem> out;
  for (const DeviceItem& d : devices)
    if (d.kxId == QLatin1String(kx204::kKxId)) out << d;
  return out;
}

QCoro::Task<QList<Vi794HubMemberResult>> Vi794HubSceneSendService::fanOut(QList<DeviceItem> members, OnResult onResult,
                                                                          Operation operation) {
  if (members.isEmpty()) co_return QList<Vi794HubMemberResult>{};
  // The frame keeps its own copies: the service may go with its page.
  const ControllerFactory factory = m_factory;
  const int limit = m_concurrency;
  auto state = std::make_shared<FanOutState>();
  for (const DeviceItem& m : members) state->queue.push_back(m);
  while (!state->queue.empty() || state->running > 0) {
    while (!state->queue.empty() && state->running < limit) {
      DeviceItem next = std::move(state->queue.front());
      state->queue.pop_front();
      ++state->running;
      startDetached(runMember(state, std::move(next), factory, operation, onResult), QStringLiteral("vi794 hub member"));
    }
    if (state->running > 0) {
      if (!state->finished->isOpen()) co_await state->finished->wait();
      state->finished = std::make_unique<AsyncLatch>();
    }
  }
  co_return QList<Vi794HubMemberResult>(state->results);
}

QCoro::Task<QList<Vi794HubMemberResult>> Vi794HubSceneSendService::applySceneToMembers(QList<DeviceItem> members,
                                                                                       OnResult onResult,
                                                                                       SceneRecipe recipe) {
  Operation op = [recipe](Vi794EndpointController& c) { return c.applyScene(recipe); };
  QList<DeviceItem> targets = vi794Members(members);
  const QList<Vi794HubMemberResult> r = co_await fanOut(std::move(targets), std::move(onResult), std::move(op));
  co_return r;
}

QCoro::Task<QList<Vi794HubMemberResult>> Vi794HubSceneSendService::clearMembers(QList<DeviceItem> members,
                                                                                OnResult onResult) {
  Operation op = [](Vi794EndpointController& c) { return c.clear(); };
  QList<DeviceItem> targets = vi794Members(members);
  const QList<Vi794HubMemberResult> r = co_await fanOut(std::move(targets), std::move(onResult), std::move(op));
  co_return r;
}

QCoro::Task<QList<Vi794HubMemberResult>> Vi794HubSceneSendService::setCanvasOnMembers(Vi794Canvas canvas,
                                                                                      QList<DeviceItem> members,
                                                                                      OnResult onResult) {
  Operation op = [canvas](Vi794EndpointController& c) { return c.setCanvas(canvas); };
  QList<DeviceItem> targets = vi794Members(members);
  const QList<Vi794HubMemberResult> r = co_await fanOut(std::move(targets), std::move(onResult), std::move(op));
  co_return r;
}

}  // namespace brelo
