#pragma once
// Helpers of the component tests: read a map given as JSON text, write it
// back as compact text.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>
#include <string>

#include "common/json.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::test {

inline Json parseMap(const std::string& text) { return jsonParseStrict(text); }

// Factory read, then compact write.
inline std::string roundTrip(const std::string& text) {
  return jsonEncodeUtf8(createComponentFromJson(parseMap(text))->toJson());
}

template <typename T>
std::shared_ptr<T> readAs(const std::string& text) {
  auto c = std::dynamic_pointer_cast<T>(createComponentFromJson(parseMap(text)));
  if (!c) throw std::runtime_error("wrong component class");
  return c;
}

// A component map: the given type, a fixed box and the extra entries
// (without a leading comma), e.g. box("button", R"("text":"Go")").
inline std::string box(const std::string& type, const std::string& extra = {}) {
  std::string s = R"({"id":"c1","type":")" + type + R"(","x":1,"y":2,"width":30,"height":40)";
  if (!extra.empty()) s += "," + extra;
  return s + "}";
}

// The eight common keys as written for box().
inline std::string commonOut(const std::string& type, const std::string& style = "null") {
  return R"({"id":"c1","type":")" + type + R"(","x":1.0,"y":2.0,"width":30.0,"height":40.0,"zIndex":0,"style":)" +
         style;
}

// One read-then-write case: `out` is the golden compact text, or "FAIL" when
// the read must raise a reader error.
struct GoldenCase {
  const char* name;
  std::string in;
  std::string out;
};

inline void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

inline std::string goldenName(const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; }

inline void checkGolden(const GoldenCase& c) {
  if (c.out == "FAIL") {
    EXPECT_THROW(roundTrip(c.in), ComponentError) << c.name;
  } else {
    std::string got;
    EXPECT_NO_THROW(got = roundTrip(c.in)) << c.name;
    EXPECT_EQ(got, c.out) << c.name;
    // Writing is stable: the golden text reads back to itself.
    if (got == c.out) {
      EXPECT_EQ(roundTrip(c.out), c.out) << c.name << " (second trip)";
    }
  }
}

}  // namespace brelo::test
