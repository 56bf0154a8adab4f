#pragma once
// "http://<address><path>": the URL of a page of a device's web API, the path
// starting with its slash.
#include <QString>

namespace brelo {

inline QString httpUrl(const QString& address, const char* path) {
  return QStringLiteral("http://") + address + QString::fromLatin1(path);
}

}  // namespace brelo
