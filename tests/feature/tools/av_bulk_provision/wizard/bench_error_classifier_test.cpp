#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"

namespace brelo::avbp {
namespace bench_error_classifier_test {

namespace {

using C = BenchFailureClass;

TEST(BenchErrorClassifier, FirstMatchingRowDecidesCaseSensitively) {
  const std::pair<const char*, C> cases[] = {
      {"IP pool exhausted (decoders)", C::poolExhausted},
      {"No free address in IP pool", C::poolExhausted},
      // The pool row comes before any answer row.
      {"IP pool: unit did not answer at 192.168.1.20", C::poolExhausted},
      {"No HTTP at 192.168.168.60", C::confirmFailed},
      {"No response at 192.168.0.20", C::confirmFailed},
      // The narrower answer row wins over "did not answer at".
      {"Unit did not answer at its new IP 192.168.1.20", C::confirmFailed},
      {"Last unit did not answer", C::confirmFailed},
      {"Unit silent at new IP", C::confirmFailed},
      {"Device did not answer at 192.168.1.20 after telnet LAN apply. Check the cable.", C::provisionFailed},
      {"LAN apply rejected", C::provisionFailed},
      {"Device not detected on the bench", C::provisionFailed},
      {"Provisioning failed: timeout", C::provisionFailed},
      // "did not answer HTTP at" is no "did not answer at".
      {"Device did not answer HTTP at 192.168.168.55", C::unknown},
      {"ip pool exhausted", C::unknown},
      {"provisioning failed", C::unknown},
      {"", C::unknown},
  };
  const ProvisionJob job = ProvisionJob::create();
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(BenchErrorClassifier::classify(QString::fromUtf8(text), &job), expected) << text;
    EXPECT_EQ(BenchErrorClassifier::classify(QString::fromUtf8(text)), expected) << text << " (no job)";
  }
  EXPECT_EQ(BenchErrorClassifier::classify(std::nullopt), C::unknown);
}

TEST(BenchErrorClassifier, EachClassHasItsHeadline) {
  const std::pair<C, const char*> cases[] = {
      {C::provisionFailed, "Provisioning failed"},
      {C::confirmFailed, "Unit silent at new IP"},
      {C::poolExhausted, "IP pool full"},
      {C::unknown, "Bench paused"},
  };
  for (const auto& [c, headline] : cases) EXPECT_EQ(BenchErrorClassifier::headline(c), QString::fromUtf8(headline));
}

}  // namespace
}  // namespace bench_error_classifier_test
}  // namespace brelo::avbp
