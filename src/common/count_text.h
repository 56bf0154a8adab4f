#pragma once
// A count in plain words: "1 command", "7 commands", "0 commands".
#include <QString>

namespace brelo {

inline QString countText(qsizetype n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

}  // namespace brelo
