#pragma once
// One mixer command on a fresh connection to the message port. The mixer
// rarely answers a command, so silence is success; a connection that could
// not be made or an address that is no address is a failure the page shows.
#include <QList>
#include <QString>
#include <QCoroTask>

namespace brelo::kx371 {

// True for sendTCP's results that mean the command did not reach the mixer.
bool isSendFailure(const QList<int>& result);
// Sends `command` (ASCII) to `ipaddr`; false when it did not reach the mixer.
QCoro::Task<bool> sendMixerCommand(QString ipaddr, QString command);

}  // namespace brelo::kx371
