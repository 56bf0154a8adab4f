#pragma once
// Where the secrets of managed HTTP endpoints live (basic-auth passwords,
// pinned server certificates): never in the layout document. The default
// store is one owner-only file in the support folder whose values are sealed
// with SecretStore; tests substitute their own.
#include <memory>
#include <optional>

#include <QString>

namespace brelo::kx7 {

class EndpointCredentialStore {
 public:
  virtual ~EndpointCredentialStore() = default;
  virtual std::optional<QString> read(const QString& name) = 0;
  virtual void write(const QString& name, const QString& value) = 0;
  virtual void remove(const QString& name) = 0;
};

// Values sealed with SecretStore in AppPaths::supportDir() + "/" + kFileName
// (mode 0600). The file is read on every call, so a redirected support
// folder is picked up at once.
class FileEndpointCredentialStore : public EndpointCredentialStore {
 public:
  static constexpr const char* kFileName = "http_endpoint_credentials.json";

  std::optional<QString> read(const QString& name) override;
  void write(const QString& name, const QString& value) override;
  void remove(const QString& name) override;
};

}  // namespace brelo::kx7
