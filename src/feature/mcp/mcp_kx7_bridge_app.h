#pragma once
// The application side of the layout tools.
namespace brelo {

namespace kx7 {
class LayoutKitCatalogRepository;
}

class AppKx7McpBridge {
 public:
  explicit AppKx7McpBridge(const kx7::LayoutKitCatalogRepository& kits) : m_kits(&kits) {}
  const kx7::LayoutKitCatalogRepository& kits() const { return *m_kits; }

 private:
  const kx7::LayoutKitCatalogRepository* m_kits;
};

}  // namespace brelo
