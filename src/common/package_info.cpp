#include "common/package_info.h"

#include <QCoreApplication>

#ifndef BRELO_VERSION
#define BRELO_VERSION "0.0.0"
#endif

namespace brelo {

QCoro::Task<QString> getPackageInfo() {
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = buildVersion();
  co_return version;
}

QString buildVersion() { return QStringLiteral(BRELO_VERSION); }

}  // namespace brelo
