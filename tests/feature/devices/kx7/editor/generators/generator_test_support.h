#pragma once
// Exact ids for generator tests: "c1", "c2", ... in the order they are asked for.
#include <functional>
#include <memory>

#include <QString>

namespace brelo::kx7::gentest {

inline std::function<QString()> countingIds(const QString& prefix = QStringLiteral("c")) {
  auto n = std::make_shared<int>(0);
  return [n, prefix] { return prefix + QString::number(++*n); };
}

}  // namespace brelo::kx7::gentest
