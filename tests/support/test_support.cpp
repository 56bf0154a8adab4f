#include "support/test_support.h"

#include "common/async/start_detached.h"
#include "common/page_lifecycle.h"
#include "data/device_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "common/app_paths.h"
#include "common/debug_log.h"

namespace brelo::test {

TempAppDirs::TempAppDirs() : m_previousRoot(AppPaths::overriddenRoot()) {
  AppPaths::overrideRoot(m_dir.path());
  Assets::setRoot(checkoutAssets());
}

TempAppDirs::~TempAppDirs() { AppPaths::overrideRoot(m_previousRoot); }

QString TempAppDirs::documents() const { return AppPaths::documentsDir(); }
QString TempAppDirs::support() const { return AppPaths::supportDir(); }

bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (!cond()) {
    if (deadline.hasExpired()) return cond();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

QString checkoutAssets() { return QStringLiteral(BRELO_SOURCE_ASSETS); }

void resetProcessWide(bool waitForDetachedWork) {
  kx7::CommandExecutor::resetForTests();
  kx7::ConnectionManager::resetForTests();
  kx7::TelnetConnectionManager::resetForTests();
  kx7::HttpConnectionManager::resetForTests();
  PageLifecycle::resetForTests();
  LayoutStorage::resetForTests();
  kx7::LayoutImageStore::instance().resetForTests();
  if (waitForDetachedWork) waitUntil([] { return detachedTasksRunning() == 0; }, std::chrono::seconds(2));
  DeviceData::resetForTests();
}

}  // namespace brelo::test
