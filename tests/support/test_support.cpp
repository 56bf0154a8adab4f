#include "support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "common/app_paths.h"
#include "common/debug_log.h"

namespace brelo::test {

TempAppDirs::TempAppDirs() {
  AppPaths::overrideRoot(m_dir.path());
  Assets::setRoot(checkoutAssets());
}

TempAppDirs::~TempAppDirs() { AppPaths::overrideRoot(QString()); }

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

}  // namespace brelo::test
