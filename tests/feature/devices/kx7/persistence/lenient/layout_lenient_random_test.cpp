// Randomized lenient loading: damaged layouts (truncated text, wrong kinds,
// duplicate ids, dangling references, huge and non-finite numbers) never
// crash the reader, never change the input, give up only with the reader's
// own error, account for every dropped or replaced entry with exactly one
// issue, and give a document that reads strictly once written back; deep
// values anywhere give a clean outcome at every depth.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iterator>
#include <random>
#include <vector>

#include "common/json_read.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "lenient_random_util.h"
#include "lenient_test_util.h"

namespace brelo::kx7 {
namespace layout_lenient_random_test {

namespace {

using lenient_test::compact;
using lenient_test::J;
using lenient_test::LenientRandom;
using lenient_test::randomSeedLayout;

// Would the page entry pass the lenient page rules (wrong kinds fail it)?
bool lenientPageShouldLoad(const Json& element) {
  if (!element.is_object()) return true;
  const auto ok = [&](const char* key, bool (Json::*kind)() const noexcept) {
    const auto it = element.find(key);
    return it == element.end() || it->is_null() || ((*it).*kind)();
  };
  return ok("id", &Json::is_string) && ok("name", &Json::is_string) && ok("components", &Json::is_array) &&
         ok("canvasWidth", &Json::is_number) && ok("canvasHeight", &Json::is_number);
}

qsizetype countMessagesStarting(const LayoutIssueList& issues, const char* prefix) {
  qsizetype n = 0;
  for (const auto& i : issues) n += i.message().startsWith(QLatin1String(prefix)) ? 1 : 0;
  return n;
}

struct RandomTally {
  int loaded = 0;
  int refused = 0;
  int withIssues = 0;
};

void checkLenientLoad(const Json& doc, const std::string& label, RandomTally& tally) {
  // Compared as text: NaN is not equal to itself.
  const std::string before = doc.dump();
  LayoutIssueList issues;
  std::unique_ptr<LayoutModel> model;
  try {
    model = layoutModelFromJsonLenient(doc, issues);
  } catch (const LayoutFormatError&) {
    ++tally.refused;
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": unexpected error kind: " << e.what();
  }
  EXPECT_EQ(doc.dump(), before) << label << ": the input changed";
  // The strict-then-lenient entry point agrees on success and raises only
  // the reader's own error.
  try {
    LayoutIssueList viaStrict;
    auto again = deserializeStrictThenLenient(doc, &viaStrict);
    EXPECT_TRUE(model) << label;
    if (!viaStrict.isEmpty()) {
      EXPECT_EQ(viaStrict.size(), issues.size() + 1) << label;
    }
  } catch (const LayoutFormatError&) {
    EXPECT_FALSE(model) << label;
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": unexpected error kind: " << e.what();
  }
  if (!model) return;
  ++tally.loaded;
  if (!issues.isEmpty()) ++tally.withIssues;

  // Every dropped entry of a top-level list made exactly one issue.
  struct ListRule {
    const char* key;
    qsizetype kept;
    const char* prefix;
  };
  const ListRule lists[] = {
      {"variables", model->variables->size(), "Skipped invalid variable: "},
      {"commands", model->commands->size(), "Skipped invalid custom command: "},
      {"macros", model->macros->size(), "Skipped invalid macro: "},
      {"buttonGroups", model->buttonGroups->size(), "Skipped invalid button group: "},
      {"commandFolders", model->commandFolders->size(), "Skipped invalid command folder: "},
  };
  qsizetype accounted = 0;
  for (const auto& rule : lists) {
    const auto it = doc.find(rule.key);
    const qsizetype given = it != doc.end() && it->is_array() ? static_cast<qsizetype>(it->size()) : 0;
    const qsizetype skipped = countMessagesStarting(issues, rule.prefix);
    EXPECT_EQ(given, rule.kept + skipped) << label << ": " << rule.key;
    accounted += skipped;
  }

  // Pages: the kept ones in order, each component kept or replaced with one issue.
  const auto pagesIt = doc.find("pages");
  const bool pageList = pagesIt != doc.end() && pagesIt->is_array() && !pagesIt->empty();
  qsizetype expectedComponentIssues = 0;
  if (pageList) {
    qsizetype out = 0;
    for (const Json& element : *pagesIt) {
      if (!lenientPageShouldLoad(element)) continue;
      if (out >= model->pages->size()) break;
      const auto& page = model->pages->at(out++);
      const auto comps = element.is_object() ? element.find("components") : element.end();
      qsizetype maps = 0;
      if (element.is_object() && comps != element.end() && comps->is_array()) {
        for (const Json& c : *comps) {
          if (!c.is_object()) continue;
          if (maps >= page->components.size()) break;
          const auto& read = page->components.at(maps++);
          const auto type = c.find("type");
          const bool givenPlaceholder = type != c.end() && type->is_string() && *type == "placeholder";
          // A stored placeholder reads its common keys strictly: a broken one is
          // wrapped in a new placeholder with its issue, like any other type.
          bool storedPlaceholderReads = false;
          if (givenPlaceholder) {
            try {
              PlaceholderComponent::fromJson(c);
              storedPlaceholderReads = true;
            } catch (const std::exception&) {
            }
          }
          if (read->type == QLatin1String("placeholder") && !storedPlaceholderReads) {
            ++expectedComponentIssues;
          } else {
            EXPECT_TRUE(type != c.end() && type->is_string() && read->type == QString::fromStdString(*type)) << label;
          }
        }
      }
      EXPECT_EQ(maps, page->components.size()) << label << ": components of " << page->id.toStdString();
    }
    EXPECT_EQ(out, model->pages->size()) << label;
    const qsizetype pageIssues = countMessagesStarting(issues, "Skipped a page that failed to load: ");
    EXPECT_EQ(static_cast<qsizetype>(pagesIt->size()), model->pages->size() + pageIssues) << label;
    accounted += pageIssues;
  } else {
    EXPECT_EQ(model->pages->size(), 1) << label;
  }
  EXPECT_EQ(issues.size(), accounted + expectedComponentIssues) << label << ": issues beyond the dropped entries";

  // What loaded writes back as a layout the strict reader takes, and that
  // write is stable.
  try {
    const Json written = model->toJson();
    auto strict = LayoutSerializer::deserialize(written);
    // dump, not the store's encoder: non-finite numbers (which no decoded
    // text holds) have no JSON form.
    EXPECT_EQ(strict->toJson().dump(), written.dump()) << label;
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": recovered layout does not read strictly: " << e.what();
  }
}

TEST(LenientRandom, MutatedLayouts) {
  const Json seed = randomSeedLayout();
  {
    LayoutIssueList issues;
    ASSERT_NO_THROW(LayoutSerializer::deserialize(seed));
    ASSERT_NO_THROW(layoutModelFromJsonLenient(seed, issues));
    ASSERT_TRUE(issues.isEmpty());
  }
  LenientRandom random(20261215);
  RandomTally tally;
  constexpr int kCases = 3000;
  for (int i = 0; i < kCases; ++i) {
    Json doc = seed;
    for (int m = 1 + random.below(4); m > 0; --m) random.mutate(doc);
    if (!doc.is_object()) continue;  // the store refuses non-objects before reading
    checkLenientLoad(doc, "case " + std::to_string(i), tally);
  }
  // Both outcomes must be exercised.
  EXPECT_GT(tally.withIssues, kCases / 10);
  EXPECT_GT(tally.refused, 0);
}

TEST(LenientRandom, TruncatedAndCorruptedText) {
  const std::string text = compact(randomSeedLayout());
  LenientRandom random(7);
  RandomTally tally;
  int notJson = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string damaged = text;
    if (i % 3 == 0) {
      damaged.resize(static_cast<size_t>(random.below(static_cast<int>(text.size()))));
    } else {
      for (int k = 1 + random.below(3); k > 0; --k) {
        static const char kBytes[] = "{}[],:\"0e-.\\ xn";
        damaged[static_cast<size_t>(random.below(static_cast<int>(damaged.size())))] =
            kBytes[random.below(static_cast<int>(sizeof kBytes - 1))];
      }
    }
    Json doc;
    try {
      doc = jsonParseStrict(damaged);
    } catch (const JsonError&) {
      ++notJson;
      continue;
    }
    if (doc.is_object()) checkLenientLoad(doc, "text case " + std::to_string(i), tally);
  }
  EXPECT_GT(notJson, 0);
  EXPECT_GT(tally.loaded, 0);
}

// Positions just after each '{' of a non-empty object outside strings.
std::vector<size_t> objectStarts(const std::string& text) {
  std::vector<size_t> out;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] != '}') {
      out.push_back(i + 1);  // a member and a comma fit before the next one
    }
  }
  return out;
}

TEST(LenientRandom, DeepValuesAnywhereGiveACleanOutcome) {
  const std::string text = compact(randomSeedLayout());
  const std::vector<size_t> starts = objectStarts(text);
  ASSERT_GT(starts.size(), 20u);
  LenientRandom random(512);
  // Around both limits and far beyond them.
  const int depths[] = {1, 100, 250, 255, 256, 300, 505, 511, 512, 2000, 60000};
  int read = 0;
  int refused = 0;
  int notJson = 0;
  for (int i = 0; i < 300; ++i) {
    const int depth = depths[random.below(int(std::size(depths)))];
    const bool lists = random.below(2) == 0;
    std::string deep;
    for (int d = 0; d < depth; ++d) deep += lists ? "[" : "{\"d\":";
    deep += "0";
    deep += std::string(size_t(depth), lists ? ']' : '}');
    std::string damaged = text;
    damaged.insert(starts[size_t(random.below(int(starts.size())))], "\"deep\":" + deep + ",");
    const std::string label = "deep case " + std::to_string(i);
    const LayoutLoadOutcome out = loadLayoutOutcomeFromText(QString::fromStdString(damaged));
    ASSERT_TRUE(out.model) << label;
    if (jsonTextNestsDeeperThan(damaged, kJsonMaxDepth)) {
      ++notJson;
      EXPECT_TRUE(out.invalidJson) << label;
    } else if (jsonTextNestsDeeperThan(damaged, kJsonMaxRecordDepth)) {
      ++refused;
      EXPECT_TRUE(out.usedLenientRecovery) << label;
      ASSERT_FALSE(out.issues.isEmpty()) << label;
      EXPECT_EQ(out.issues.back().message(), QLatin1String(kNoPagesRecoveredMessage)) << label;
    } else {
      ++read;
      EXPECT_FALSE(out.invalidJson) << label;
      EXPECT_FALSE(out.strictErrorText && out.strictErrorText->contains("nested deeper")) << label;
      // What was read writes back (the writer takes it) and reads strictly again.
      EXPECT_NO_THROW(LayoutSerializer::deserialize(jsonParseStrict(jsonEncodeUtf8(out.model->toJson())))) << label;
    }
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(notJson, 0);
}

}  // namespace
}  // namespace layout_lenient_random_test
}  // namespace brelo::kx7
