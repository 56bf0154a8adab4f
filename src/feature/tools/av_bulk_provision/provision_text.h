#pragma once
// The provisioning tool's texts are written as UTF-8 literals (dashes,
// arrows); these turn one into a QString, with a port number for its "%1".
#include <QString>

namespace brelo::avbp {

inline QString provisionText(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString provisionText(const char* utf8, int port) { return QString::fromUtf8(utf8).arg(port); }

}  // namespace brelo::avbp
