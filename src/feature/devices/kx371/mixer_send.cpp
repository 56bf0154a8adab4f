#include "feature/devices/kx371/mixer_send.h"

#include "common/tcp.h"
#include "feature/devices/kx371/device.h"

namespace brelo::kx371 {

bool isSendFailure(const QList<int>& result) {
  if (!isTcpStatusResult(result)) return false;
  const int code = result.first();
  return code == TcpStatus::kError || code == TcpStatus::kInvalidAddress;
}

QCoro::Task<bool> sendMixerCommand(QString ipaddr, QString command) {
  const QByteArray bytes = command.toLatin1();
  const int port = Device::statusReadOptions().port;
  const QList<int> result = co_await sendTCP(ipaddr, port, bytes);
  co_return !isSendFailure(result);
}

}  // namespace brelo::kx371
