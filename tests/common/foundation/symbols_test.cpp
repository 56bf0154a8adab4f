#include <gtest/gtest.h>

#include "common/symbols.h"

namespace brelo {
namespace symbols_test {

namespace {

TEST(Symbols, TwentyNineFromBangToLineFeed) {
  const QStringList list = symbols();
  ASSERT_EQ(list.size(), 29);
  EXPECT_EQ(list.first(), QStringLiteral("!"));
  EXPECT_EQ(list.last(), QStringLiteral("\n"));
  EXPECT_EQ(list.at(19), QStringLiteral("\\"));
  QStringList unique = list;
  EXPECT_EQ(unique.removeDuplicates(), 0);
  for (const QString& s : list) EXPECT_EQ(s.size(), 1) << s.toStdString();
}

TEST(Symbols, ACopyWithoutUnderscorePlusBlankLeavesTheListAlone) {
  // A matrix driver's denied list: no "_", a blank appended.
  QStringList denied = symbols();
  denied.removeAll(QStringLiteral("_"));
  denied.append(QStringLiteral(" "));
  EXPECT_EQ(denied.size(), 29);
  EXPECT_EQ(denied.last(), QStringLiteral(" "));
  EXPECT_TRUE(symbols().contains(QStringLiteral("_")));
  EXPECT_EQ(symbols().size(), 29);
}

}  // namespace
}  // namespace symbols_test
}  // namespace brelo
