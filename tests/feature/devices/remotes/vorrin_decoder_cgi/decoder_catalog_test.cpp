// The decoder entries of the product catalogue.
#include <gtest/gtest.h>

#include "feature/devices/remotes/vorrin_decoder_catalog.h"

namespace brelo {
namespace decoder_catalog_test {

namespace {

ProductItem product(const char* kxId, const char* name) {
  ProductItem p;
  p.kxId = QString::fromLatin1(kxId);
  p.modelName = QString::fromLatin1(name);
  return p;
}

TEST(VorrinCatalog, ProductsInModelOrderSkippingMissingIds) {
  const QList<ProductItem> saved = ProductData::allProducts();
  ProductData::allProducts() = {product("-20", "857 first"), product("519", "switch"), product("-20", "857 again")};
  QList<ProductItem> found = VorrinDecoderCatalog::products();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].modelName, "857 first");

  ProductData::allProducts().append(product("-19", "4716"));
  found = VorrinDecoderCatalog::products();
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].modelName, "4716");
  EXPECT_EQ(found[1].modelName, "857 first");
  EXPECT_FALSE(VorrinDecoderCatalog::isDecoderKxId(QStringLiteral("-18")));
  ProductData::allProducts() = saved;
}

}  // namespace
}  // namespace decoder_catalog_test
}  // namespace brelo
