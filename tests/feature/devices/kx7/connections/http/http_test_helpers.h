#pragma once
// Shared pieces of the managed HTTP endpoint tests.
#include <map>
#include <optional>

#include <QString>

#include "feature/devices/kx7/connections/endpoint_credential_store.h"

namespace brelo::kx7::test {

// An in-memory credential store that records what it holds.
class MemoryCredentialStore : public EndpointCredentialStore {
 public:
  std::optional<QString> read(const QString& name) override {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void write(const QString& name, const QString& value) override { values[name] = value; }
  void remove(const QString& name) override { values.erase(name); }

  std::map<QString, QString> values;
};

}  // namespace brelo::kx7::test
