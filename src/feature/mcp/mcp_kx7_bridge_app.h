#pragma once
// The application side of the layout tools.
namespace brelo {

class LayoutKitCatalogRepository;

class AppKx7McpBridge {
 public:
  explicit AppKx7McpBridge(const LayoutKitCatalogRepository& kits) : m_kits(&kits) {}
  const LayoutKitCatalogRepository& kits() const { return *m_kits; }

 private:
  const LayoutKitCatalogRepository* m_kits;
};

}  // namespace brelo
