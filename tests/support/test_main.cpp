// Test entry point: a Qt application object for the event loop, quiet
// diagnostics unless BRELO_TEST_LOG is set, the driver registry installed,
// and application folders of the process's own.
#include <QtGlobal>
#ifdef BRELO_TEST_UI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "startup/device_store_hooks.h"

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/kx305/demo_data.h"
#include "support/test_support.h"

namespace {

// The demo maps the KX-305 demo devices of a run share: every test begins
// with the demo's own.
class FreshDemoMaps : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { brelo::kx305::resetDemoMaps(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
#ifdef BRELO_TEST_UI
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
#endif
  TestApp app(argc, argv);
  // Every test process keeps its files in a folder of its own, never in the
  // user's application data and never beside another test process running
  // at the same time; a test that needs a fresh folder takes a TempAppDirs.
  brelo::test::TempAppDirs processDirs;
  // The device store is wired to the stores above it as at start-up.
  brelo::installDeviceStoreHooks();
  brelo::DebugLog::setEcho(qEnvironmentVariableIsSet("BRELO_TEST_LOG"));
  brelo::Assets::setRoot(brelo::test::checkoutAssets());
  // As at application start: the dispatch, the user lock and the hub read it.
  brelo::installDriverRegistry();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDemoMaps);
  return RUN_ALL_TESTS();
}
