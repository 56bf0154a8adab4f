#pragma once
// The special characters drivers refuse in port names. Drivers that refuse
// fewer or more start from a copy; this list itself never changes.
#include <array>

#include <QString>
#include <QStringList>

namespace brelo {

inline constexpr std::array<const char*, 29> kSymbols = {
    "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-", "_", "+", "=", "{",
    "}", "[", "]", "|", "\\", ":", ";", "<", ">", ",", ".", "?", "/", "\n"};

// A fresh copy of the list, for a driver's deniedInput.
inline QStringList symbols() {
  QStringList list;
  list.reserve(static_cast<qsizetype>(kSymbols.size()));
  for (const char* s : kSymbols) list.append(QString::fromLatin1(s));
  return list;
}

}  // namespace brelo
