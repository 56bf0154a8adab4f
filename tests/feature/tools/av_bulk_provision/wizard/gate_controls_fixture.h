#pragma once
// The loopback bench of the wizard's run tests, set up for the hand controls
// and the review watch: a live switch-automated job of five working ports
// (port 6 is the uplink), the isolation session's switch requests passing a
// hook that may refuse one of them, and a short switch timeout so a switch
// that takes requests and never answers fails within the test.
#include <functional>
#include <memory>

#include "run_fixture.h"
#include "services/shared_http_service.h"

namespace brelo::avbp::test {

class GateControlsBench : public WizardRunBench {
 protected:
  static constexpr std::chrono::milliseconds kSwitchTimeout{400};

  void SetUp() override {
    WizardRunBench::SetUp();
    // Neither unit at a factory address until a test puts one there.
    m_units.placeUnit(0, parking());
    m_units.placeUnit(1, decoderAddress());
  }

  // Ports 1 and 4 encoders, 2 and 5 decoders, 3 a skip entry (visited, role
  // open), 6 the uplink.
  static ProvisionJob benchJob() {
    ProvisionJob job = liveJob();
    job.portCount = 6;
    job.criticalPorts = QList<int>{6};
    job.portPlan = port_plan::defaultPortPlan(6);
    job.portPlan[0].role = PortPlanRole::encoder;
    job.portPlan[1].role = PortPlanRole::decoder;
    job.portPlan[3].role = PortPlanRole::encoder;
    job.portPlan[4].role = PortPlanRole::decoder;
    return job;
  }

  AvBulkProvisionControllerOptions gateOptions() {
    using namespace std::chrono_literals;
    AvBulkProvisionControllerOptions o = options();
    o.orchestrator.switchApiFactory = {[this](SwitchModel model, SwitchApiOptions options) {
      ++m_apisMade;
      options.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
      options.kx266HttpGet = [this](QString url) -> QCoro::Task<QString> {
        if (m_beforeSwitchGet) m_beforeSwitchGet(url);
        HttpOptions http;
        http.connectTimeout = kSwitchTimeout;
        http.receiveTimeout = kSwitchTimeout;
        const HttpResponse response = co_await SharedHttpService::get(url, http);
        co_return response.text;
      };
      return SwitchApi::forModel(model, std::move(options));
    }};
    return o;
  }

  std::unique_ptr<AvBulkProvisionController> make(ProvisionJob job = benchJob()) {
    auto c = std::make_unique<AvBulkProvisionController>(gateOptions());
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }

  // The PVID the switch fake holds for a port now.
  int pvid(int port) { return m_switch.port(0, port).pvid; }
  // "cmd=set" requests the switch took for this port.
  int setsFor(int port) {
    int n = 0;
    for (const QString& q : m_switch.unit(0).sets)
      if (q.contains(QStringLiteral("target=ports&select=%1&").arg(port))) ++n;
    return n;
  }
  // Parks ports on the switch the way an isolation leaves them.
  void parkOnSwitch(const QList<int>& ports) {
    for (int p : ports) m_switch.port(0, p).pvid = 3800 + p;
  }

  int m_apisMade = 0;
  // Sees every request of the isolation session before it is sent; throwing
  // fails that request as the switch's answer would.
  std::function<void(const QString& url)> m_beforeSwitchGet;
};

}  // namespace brelo::avbp::test
