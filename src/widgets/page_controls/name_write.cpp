#include "widgets/page_controls/name_write.h"

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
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

NameChangeControllerBase::NameChangeControllerBase(DriverPtr driver, QPointer<PageContext> context, QObject* parent)
    : QObject(parent), m_driver(std::move(driver)), m_context(std::move(context)) {}

NameChangeControllerBase::~NameChangeControllerBase() = default;

std::optional<Json> NameChangeControllerBase::result() const {
  if (!m_result) return std::nullopt;
  return *m_result;
}

QCoro::Task<bool> NameChangeControllerBase::askReset(const char* question) {
  if (m_busy || !m_driver) co_return false;
  m_busy = true;
  QPointer<NameChangeControllerBase> self(this);
  const bool yes = co_await confirmReset(QString::fromLatin1(question));
  if (!self) co_return false;
  m_busy = false;
  co_return yes && m_shown;
}

}  // namespace brelo
