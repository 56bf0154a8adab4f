#pragma once
// Kit texts of the tests: a small valid kit, and readers that give the
// definition or the first message.
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"

namespace brelo::kx7::kittest {

inline Json J(const std::string& text) { return Json::parse(text); }

inline constexpr const char* kOneCommand = R"([{"id":"a","name":"A"}])";
inline constexpr const char* kOneSlice = R"([{"id":"s","commandIds":["a"]}])";

// A kit of version 1 with id "k" and title "T", the given command and slice
// arrays and further top-level members.
inline std::string kit(const std::string& commands = kOneCommand, const std::string& slices = kOneSlice,
                       const std::string& members = {}) {
  std::string text = R"({"breloLayoutKit":1,"id":"k","title":"T","commands":)" + commands + R"(,"slices":)" + slices;
  if (!members.empty()) text += "," + members;
  return text + "}";
}

inline LayoutKitDefinitionPtr readKit(const std::string& text) {
  LayoutKitReadResult r = readLayoutKitText(text, false);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  return r.definition;
}

// The message of the first failure of reading and validating, "" when the kit passes.
inline std::string firstMessage(const std::string& text) {
  LayoutKitReadResult r = readLayoutKitText(text);
  return r.ok() ? std::string() : r.error.toStdString();
}

}  // namespace brelo::kx7::kittest
