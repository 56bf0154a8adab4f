#pragma once
// Generated control-panel layouts for the benchmarks: a deterministic
// document of the given size, every record valid for the strict reader.
#include <string>

#include "common/json_fwd.h"

namespace brelo::bench {

struct LayoutGeneratorOptions {
  int pages = 20;
  int components = 2000;  // spread evenly over the pages, all fifteen types but the placeholder mixed
  int commands = 500;
  int variables = 200;
  int groups = 50;
  int macros = 50;
  int folders = 10;
  // Percentage of the references between entries (component commands,
  // variables and page targets, group members and shared commands, macro
  // step commands and variables, command folders, command-order entries)
  // that name an id which does not exist; spread evenly over the document.
  int brokenReferencePercent = 0;
};

Json generateLayoutJson(const LayoutGeneratorOptions& options = {});
// Compact text, as the layout store keeps it.
std::string generateLayoutText(const LayoutGeneratorOptions& options = {});
// For benchmarks that run the layout: every address becomes a loopback one,
// stream and picture addresses are dropped, timer macros stay manual.
void keepGeneratedLayoutOnLoopback(Json& node);

}  // namespace brelo::bench
