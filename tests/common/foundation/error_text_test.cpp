#include <gtest/gtest.h>

#include <stdexcept>

#include "common/error_text.h"

namespace brelo {
namespace error_text_test {

namespace {

std::exception_ptr caught(auto raise) {
  try {
    raise();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(ExceptionMessage, AStandardFailureReadsAsItsTextAnythingElseAsTheCallersWord) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    QString expected;
  };
  const QString word = QStringLiteral("Unknown error");
  const Case cases[] = {
      {"standard", caught([] { throw std::runtime_error("port 3 refused"); }), QStringLiteral("port 3 refused")},
      {"not standard", caught([] { throw 42; }), word},
      {"none", nullptr, word},
  };
  for (const Case& c : cases) EXPECT_EQ(exceptionMessage(c.error, word), c.expected) << c.name;
}

TEST(ExceptionMessage, WithoutAWordAnythingButAStandardFailureIsAnUnknownError) {
  EXPECT_EQ(exceptionMessage(caught([] { throw 42; })), QStringLiteral("unknown error"));
  EXPECT_EQ(exceptionMessage(nullptr), QStringLiteral("unknown error"));
  EXPECT_EQ(exceptionMessage(caught([] { throw std::logic_error("bad"); })), QStringLiteral("bad"));
}

}  // namespace

}  // namespace error_text_test
}  // namespace brelo
