#include "widgets/page_controls/name_write.h"

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "data/device_data.h"

namespace brelo {

QCoro::Task<NameWriteOutcome> sendNamesThenStore(std::function<QCoro::Task<bool>()> send, DeviceItem& record) {
  NameWriteOutcome outcome;
  outcome.sent = true;
  if (send) {
    try {
      QCoro::Task<bool> request = send();
      outcome.sent = co_await std::move(request);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("name change: device request failed: ") + QString::fromUtf8(e.what()));
      outcome.sent = false;
    }
  }
  if (!outcome.sent) co_return outcome;
  const int id = record.id;
  outcome.stored = co_await DeviceData::updateDevice(id, record);
  co_return outcome;
}

QCoro::Task<bool> confirmReset(QString question) {
  AppShell* shell = AppShell::instance();
  if (!shell) co_return false;
  co_return co_await shell->confirm(question);
}

}  // namespace brelo
