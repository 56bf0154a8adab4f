#pragma once
// Every wait of the provisioning engine (settles, polls, the switch's request
// gap) goes through one of these, so tests run them at once and read which
// waits were asked for.
#include <chrono>
#include <functional>

#include <QCoroTask>

namespace brelo::avbp {

using ProvisionDelay = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
// The application's delay: a precise sleep, never shorter than asked.
ProvisionDelay preciseProvisionDelay();

}  // namespace brelo::avbp
