#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"

#include <array>
#include <utility>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

namespace bench_error_classifier_detail {

// In the order they are tested: "did not answer at its new IP" must be seen
// before the broader "did not answer at".
constexpr std::array<std::pair<const char*, BenchFailureClass>, 11> kRules{{
    {"IP pool exhausted", BenchFailureClass::poolExhausted},
    {"IP pool", BenchFailureClass::poolExhausted},
    {"No HTTP at", BenchFailureClass::confirmFailed},
    {"No response at", BenchFailureClass::confirmFailed},
    {"did not answer at its new IP", BenchFailureClass::confirmFailed},
    {"Last unit did not answer", BenchFailureClass::confirmFailed},
    {"Unit silent at new IP", BenchFailureClass::confirmFailed},
    {"did not answer at", BenchFailureClass::provisionFailed},
    {"LAN apply rejected", BenchFailureClass::provisionFailed},
    {"Device not detected", BenchFailureClass::provisionFailed},
    {"Provisioning failed", BenchFailureClass::provisionFailed},
}};

}  // namespace bench_error_classifier_detail

BenchFailureClass BenchErrorClassifier::classify(const std::optional<QString>& errorText, const ProvisionJob*) {
  const QString text = errorText.value_or(QString());
  for (const auto& [needle, failureClass] : bench_error_classifier_detail::kRules)
    if (text.contains(QString::fromUtf8(needle), Qt::CaseSensitive)) return failureClass;
  return BenchFailureClass::unknown;
}

QString BenchErrorClassifier::headline(BenchFailureClass failureClass) {
  switch (failureClass) {
    case BenchFailureClass::provisionFailed:
      return QString::fromUtf8(bench_error_text::kHeadlineProvisionFailed);
    case BenchFailureClass::confirmFailed:
      return QString::fromUtf8(bench_error_text::kHeadlineConfirmFailed);
    case BenchFailureClass::poolExhausted:
      return QString::fromUtf8(bench_error_text::kHeadlinePoolExhausted);
    case BenchFailureClass::unknown:
      break;
  }
  return QString::fromUtf8(bench_error_text::kHeadlineUnknown);
}

QString BenchErrorClassifier::headlineForError(const std::optional<QString>& errorText) {
  return headline(classify(errorText));
}

std::optional<DeviceRegistryEntry> BenchErrorClassifier::latestFailed(const ProvisionJob& job) {
  for (auto it = job.registry.crbegin(); it != job.registry.crend(); ++it)
    if (it->status == ProvisioningStatus::failed) return *it;
  return std::nullopt;
}

}  // namespace brelo::avbp
