#pragma once
// Serves the built-in layout kits (assets) and the kits the user saved.
namespace brelo {
class LayoutKitCatalogRepository {
 public:
  LayoutKitCatalogRepository() = default;
};
}  // namespace brelo
