// HTTPS of managed endpoints: verified, with a self-signed device certificate
// pinned on first use for its host and port.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "fakes/http_test_run.h"
#include "fakes/tls_http_fake.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "http_test_helpers.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace https_pinning_test {

namespace {

using brelo::test::errorOf;
using brelo::test::runOk;
using brelo::test::TlsHttpFake;

class HttpsPinningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpConnectionManager::resetForTests();
    HttpConnectionManager::instance().setCredentialStore(m_store);
    ASSERT_TRUE(m_fake.listen());
  }
  void TearDown() override { HttpConnectionManager::resetForTests(); }

  std::shared_ptr<ManagedHttpClient> client() {
    return runOk(HttpConnectionManager::instance().getOrCreateConnection(m_fake.host(), m_fake.port()));
  }
  QString pinEntry() const {
    return QStringLiteral("http:%1:%2:certificateSha256").arg(m_fake.host()).arg(m_fake.port());
  }

  brelo::test::TempAppDirs m_dirs;
  std::shared_ptr<test::MemoryCredentialStore> m_store = std::make_shared<test::MemoryCredentialStore>();
  TlsHttpFake m_fake;
};

TEST_F(HttpsPinningTest, SelfSignedCertificateIsPinnedOnFirstUseThenHeldTo) {
  EXPECT_EQ(runOk(client()->get(m_fake.url())).text, QStringLiteral("secure"));
  ASSERT_EQ(m_store->values.count(pinEntry()), 1u);
  EXPECT_EQ(m_store->values[pinEntry()], ManagedHttpClient::certificateFingerprint(m_fake.certificate().toDer()));

  // A new client (and process) trusts the pinned certificate.
  HttpConnectionManager::resetForTests();
  HttpConnectionManager::instance().setCredentialStore(m_store);
  EXPECT_EQ(runOk(client()->get(m_fake.url())).statusCode, 200);

  // Another certificate on the same host and port is refused, the pin stays.
  const QString pin = m_store->values[pinEntry()];
  m_fake.regenerateCertificate();
  HttpConnectionManager::resetForTests();
  HttpConnectionManager::instance().setCredentialStore(m_store);
  const int before = m_fake.requestCount();
  const auto refused = errorOf(client()->get(m_fake.url()));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind(), HttpErrorKind::connectionError);
  EXPECT_EQ(m_fake.requestCount(), before);
  EXPECT_EQ(m_store->values[pinEntry()], pin);

  // Forgetting the endpoint forgets its pin.
  brelo::test::run(HttpConnectionManager::instance().removeConnection(m_fake.host(), m_fake.port()));
  EXPECT_EQ(m_store->values.count(pinEntry()), 0u);
}

}  // namespace
}  // namespace https_pinning_test
}  // namespace brelo::kx7
