#include "feature/tools/av_bulk_provision/job/job_registry.h"

#include <QDateTime>

#include "common/async/async_serial.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "feature/tools/av_bulk_provision/job/job_text.h"

namespace brelo::avbp {

namespace {

AsyncSerial& queue() {
  static AsyncSerial q;
  return q;
}
int g_saveGeneration = 0;
std::function<void()>& afterWriteHook() {
  static std::function<void()> hook;
  return hook;
}
QString key() { return QString::fromLatin1(JobRegistry::kPreferenceKey); }

}  // namespace

int JobRegistry::saveGeneration() { return g_saveGeneration; }

void JobRegistry::invalidatePendingSaves() { ++g_saveGeneration; }

void JobRegistry::setAfterWriteHookForTests(std::function<void()> hook) { afterWriteHook() = std::move(hook); }

std::string JobRegistry::encodeForStorageUtf8(const ProvisionJob& job) {
  Json j = job.toJson(SwitchPasswordField::included);
  j["switchPassword"] = SecretStore::protect(job.switchPassword);
  return job_text::write(j);
}

QString JobRegistry::encodeForStorage(const ProvisionJob& job) { return QString::fromStdString(encodeForStorageUtf8(job)); }

namespace {

std::optional<ProvisionJob> jobFrom(std::optional<Json> parsed) {
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto pw = parsed->find("switchPassword");
  if (pw != parsed->end() && pw->is_string()) {
    const OpenedSecret opened = SecretStore::open(jsonString(*pw));
    if (opened.state == SecretState::unreadable) {
      // The rest of the job is still good: resume it and let the installer
      // type the password again.
      debugLog(QStringLiteral("[AvBulkProvision] switch password: ") + QString::fromLatin1(SecretStore::kKeyMissingMessage));
      *pw = std::string();
    } else {
      *pw = opened.value.toStdString();
    }
  }
  try {
    return ProvisionJob::fromJson(*parsed);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<ProvisionJob> JobRegistry::decodeStored(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QByteArray utf8 = text.toUtf8();
  return jobFrom(job_text::read(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

std::optional<ProvisionJob> JobRegistry::decodeStoredUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::optional<Json> parsed = job_text::read(text);
  // A text that is no JSON as it stands is read as the preference's text
  // form reads it (a damaged byte there becomes a replacement character).
  if (!parsed) return decodeStored(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return jobFrom(std::move(parsed));
}

QCoro::Task<void> JobRegistry::saveJob(ProvisionJob job, std::function<bool()> stillCurrent) {
  co_await queue().acquire();
  AsyncSerialGuard turn(queue());
  const int g = g_saveGeneration;
  std::string text = encodeForStorageUtf8(job);
  if (stillCurrent && !stillCurrent()) co_return;
  const QString k = key();
  co_await AppData::setUtf8(k, std::move(text));
  if (afterWriteHook()) afterWriteHook()();
  if (g_saveGeneration != g || (stillCurrent && !stillCurrent())) co_await AppData::remove(k);
}

QCoro::Task<std::optional<ProvisionJob>> JobRegistry::loadJob() {
  co_await queue().acquire();
  AsyncSerialGuard turn(queue());
  const QString k = key();
  const std::optional<std::string> stored = co_await AppData::getUtf8(k);
  if (!stored) co_return std::nullopt;
  co_return decodeStoredUtf8(*stored);
}

QCoro::Task<void> JobRegistry::clearSavedJob() {
  co_await queue().acquire();
  AsyncSerialGuard turn(queue());
  ++g_saveGeneration;
  const QString k = key();
  co_await AppData::remove(k);
}

Json JobRegistry::exportSnapshot(const ProvisionJob& job) {
  Json j = Json::object();
  j["exportedAt"] = jobTimestamp(QDateTime::currentDateTime());
  j["job"] = job.toJson(SwitchPasswordField::omitted);
  return j;
}

}  // namespace brelo::avbp
