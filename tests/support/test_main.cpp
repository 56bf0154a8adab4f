// Test entry point: a Qt application object for the event loop, quiet
// diagnostics unless BRELO_TEST_LOG is set.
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

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "support/test_support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
#ifdef BRELO_TEST_UI
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
#endif
  TestApp app(argc, argv);
  brelo::DebugLog::setEcho(qEnvironmentVariableIsSet("BRELO_TEST_LOG"));
  brelo::Assets::setRoot(brelo::test::checkoutAssets());
  return RUN_ALL_TESTS();
}
