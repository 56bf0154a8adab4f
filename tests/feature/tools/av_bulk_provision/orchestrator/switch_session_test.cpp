// The lazy switch session of a job.
#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/orchestrator/switch_session.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace switch_session_test {

namespace {

using brelo::test::run;
using test::errorOf;
using test::RecordedWaits;

TEST(SwitchSession, ConnectsOnceReusesItsApiAndWritesTheJobsLog) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000002");
  init.switchModel = SwitchModel::kx519;
  init.portCount = 4;
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("127.0.188.9");
  RecordedWaits waits;
  int built = 0;
  SwitchApiFactory factory{[&](SwitchModel model, SwitchApiOptions options) {
    ++built;
    options.delay = waits.delay();
    return SwitchApi::forModel(model, std::move(options));
  }};
  SwitchSession session(job, factory);
  EXPECT_EQ(QString::fromStdString([&] {
              try {
                session.requireConnected();
              } catch (const std::exception& e) {
                return std::string(e.what());
              }
              return std::string("no error");
            }()),
            SwitchSession::kNotConnected);
  run(session.disconnect());  // harmless before any connect
  SwitchApi* first = run(session.connect());
  SwitchApi* again = run(session.connect());
  EXPECT_EQ(first, again);
  EXPECT_EQ(&session.requireConnected(), first);
  run(session.disconnect());
  EXPECT_FALSE(session.isConnected());
  EXPECT_EQ(run(session.connect()), first);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(waits.waits.size(), 2U);  // two connects, not three
  ASSERT_EQ(job.switchMutationLog.entries.size(), 3);
  EXPECT_EQ(job.switchMutationLog.entries[0].detail, job.switchIp);
  EXPECT_EQ(run(session.connect())->log().entries.size(), 3);

  job.switchModel.reset();
  SwitchSession none(job, factory);
  EXPECT_EQ(run(errorOf(none.connect())), QString::fromLatin1(kNoSwitchModel));
}

}  // namespace
}  // namespace switch_session_test
}  // namespace brelo::avbp
