#include "common/package_info.h"

#include <QCoreApplication>

#ifndef BRELO_VERSION
#define BRELO_VERSION "0.0.0"
#endif

namespace brelo {

QCoro::Task<QString> getPackageInfo() {
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QStringLiteral(BRELO_VERSION);
  co_return version;
}

}  // namespace brelo
