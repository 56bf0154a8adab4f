#include "feature/devices/kx7/models/slider_value_mapping.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/json.h"
#include "feature/devices/kx7/models/components/slider_component.h"

namespace brelo::kx7 {
namespace slider_value_mapping_test {

namespace {

using Svm = SliderValueMapping;

SliderComponent svmtSlider(double min, double max, double step,
                           SliderValueMode mode = SliderValueMode::linear,
                           SliderCurveType curve = SliderCurveType::logarithmic) {
  SliderComponent s("s", 0, 0, 200, 40);
  s.min = min;
  s.max = max;
  s.step = step;
  s.valueMode = mode;
  s.curveType = curve;
  return s;
}

const QStringList kSvmtDbLevels{"-100", "-80", "-60", "-40", "-20", "-10", "0", "6", "12"};

TEST(SliderValueMappingTest, TrackCoordinatesByMode) {
  struct Case {
    const char* name;
    SliderComponent slider;
    double trackMin, trackMax;
    std::optional<int> divisions;
  };
  auto discrete = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  discrete.levels = kSvmtDbLevels;
  auto oneLevel = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  oneLevel.levels = {"5"};
  const Case cases[] = {
      {"linear step 1", svmtSlider(0, 100, 1), 0, 100, 100},
      {"linear step 0.3", svmtSlider(0, 1, 0.3), 0, 1, 3},
      {"linear inverted", svmtSlider(100, 0, 1), 0, 100, 100},
      {"linear no step", svmtSlider(0, 10, 0), 0, 10, std::nullopt},
      {"linear empty range", svmtSlider(5, 5, 1), 5, 5, std::nullopt},
      {"linear step above span", svmtSlider(0, 1, 3), 0, 1, std::nullopt},
      {"curved dB", svmtSlider(-72, 12, 0.5, SliderValueMode::curved), 0, 1, 168},
      {"curved empty range", svmtSlider(3, 3, 1, SliderValueMode::curved), 0, 1, 120},
      {"curved no step", svmtSlider(0, 10, -1, SliderValueMode::curved), 0, 1, 120},
      {"curved capped", svmtSlider(0, 1000, 1, SliderValueMode::curved), 0, 1, 240},
      {"curved at least one", svmtSlider(0, 1, 5, SliderValueMode::curved), 0, 1, 1},
      {"discrete", discrete, 0, 8, 8},
      {"one level is linear", oneLevel, 0, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(Svm::trackMin(c.slider), c.trackMin);
    EXPECT_DOUBLE_EQ(Svm::trackMax(c.slider), c.trackMax);
    EXPECT_EQ(Svm::trackDivisions(c.slider), c.divisions);
  }
}

TEST(SliderValueMappingTest, TrackToDomainAndCommandText) {
  struct Case {
    const char* name;
    SliderComponent slider;
    double track;
    double domain;
    const char* command;
  };
  auto discrete = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  discrete.levels = kSvmtDbLevels;
  auto decimals = svmtSlider(0, 1, 0.25);
  decimals.valueDecimals = 2;
  auto tooManyDecimals = svmtSlider(0, 1, 0.25);
  tooManyDecimals.valueDecimals = 99;
  auto negativeDecimals = svmtSlider(0, 1, 0.25);
  negativeDecimals.valueDecimals = -3;
  const auto log = svmtSlider(-72, 12, 0.5, SliderValueMode::curved);
  const auto root = svmtSlider(0, 100, 1, SliderValueMode::curved, SliderCurveType::squareRoot);
  const Case cases[] = {
      {"linear 42", svmtSlider(0, 100, 1), 42, 42, "42"},
      {"linear snaps to step", svmtSlider(0, 100, 1), 41.6, 42, "42"},
      {"top is the last whole step", svmtSlider(0, 1, 0.3), 1, 0.9, "0.9"},
      {"below range", svmtSlider(0, 100, 1), -5, 0, "0"},
      {"inverted range", svmtSlider(100, 0, 1), 30, 30, "30"},
      {"one decimal", svmtSlider(0, 1, 0.25), 0.25, 0.25, "0.3"},
      {"trailing .0 dropped", svmtSlider(0, 2, 0.5), 1, 1, "1"},
      {"valueDecimals", decimals, 0.25, 0.25, "0.25"},
      {"valueDecimals above 20 clamped", tooManyDecimals, 0.5, 0.5, "0.50000000000000000000"},
      {"valueDecimals below 0 clamped", negativeDecimals, 0.75, 0.75, "1"},
      {"no step keeps the value", svmtSlider(0, 10, 0), 3.3, 3.3, "3.3"},
      {"empty range", svmtSlider(5, 5, 1), 9, 5, "5"},
      {"log bottom", log, 0, -72, "-72"},
      {"log quarter", log, 0.25, 0, "0"},
      {"log half", log, 0.5, 6, "6"},
      {"log top", log, 1, 12, "12"},
      {"log beyond top", log, 3, 12, "12"},
      {"root quarter", root, 0.25, 50, "50"},
      {"root half", root, 0.5, 71, "71"},
      {"curved empty range", svmtSlider(3, 3, 1, SliderValueMode::curved), 0.7, 3, "3"},
      {"discrete position 3", discrete, 3, -40, "-40"},
      {"discrete rounds", discrete, 6.5, 6, "6"},
      {"discrete beyond end", discrete, 20, 12, "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double domain = Svm::trackToDomain(c.slider, c.track);
    EXPECT_NEAR(domain, c.domain, 1e-9);
    EXPECT_EQ(Svm::formatDomainForCommand(c.slider, domain), QString::fromUtf8(c.command));
  }
}

TEST(SliderValueMappingTest, DomainToTrack) {
  const auto log = svmtSlider(-72, 12, 0.5, SliderValueMode::curved);
  EXPECT_NEAR(Svm::domainToTrack(log, 0), 0.2511, 1e-4);
  EXPECT_NEAR(Svm::domainToTrack(log, -20), 0.0251, 1e-4);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(log, -200), 0.0);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(log, 50), 1.0);
  const auto root = svmtSlider(0, 100, 1, SliderValueMode::curved, SliderCurveType::squareRoot);
  EXPECT_NEAR(Svm::domainToTrack(root, 50), 0.25, 1e-12);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(svmtSlider(4, 4, 1, SliderValueMode::curved), 4), 0.0);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(svmtSlider(4, 4, 1, SliderValueMode::curved, SliderCurveType::squareRoot), 4),
                   0.0);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(svmtSlider(100, 0, 1), 42.4), 42.0);
  auto discrete = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  discrete.levels = kSvmtDbLevels;
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(discrete, -35), 3.0);
  EXPECT_DOUBLE_EQ(Svm::domainToTrack(discrete, -30), 3.0);  // equally near -40 and -20: the first
}

TEST(SliderValueMappingTest, DiscreteLevelSearches) {
  const QStringList withJunk{"loud", " -20 ", "x", "6"};
  EXPECT_EQ(Svm::discreteIndexForValue({}, 3), 0);
  EXPECT_EQ(Svm::discreteIndexForValue({"a", "b"}, 3), 0);
  EXPECT_EQ(Svm::discreteIndexForValue(withJunk, 0), 3);
  EXPECT_EQ(Svm::discreteIndexForValue(withJunk, -7), 1);  // equally near: the first
  EXPECT_DOUBLE_EQ(Svm::nearestDiscreteLevel({}, 3.5), 3.5);
  EXPECT_DOUBLE_EQ(Svm::nearestDiscreteLevel({"a", "b"}, 3.5), 3.5);
  EXPECT_DOUBLE_EQ(Svm::nearestDiscreteLevel(withJunk, -100), -20);

  const Json exactText("loud");
  const Json paddedText("  x ");
  const Json number(5.0);
  const Json junk("quiet");
  EXPECT_EQ(Svm::discreteIndexForRaw(&exactText, {}), 0);
  EXPECT_EQ(Svm::discreteIndexForRaw(&exactText, withJunk), 0);
  EXPECT_EQ(Svm::discreteIndexForRaw(&paddedText, withJunk), 2);
  EXPECT_EQ(Svm::discreteIndexForRaw(&number, withJunk), 3);
  EXPECT_EQ(Svm::discreteIndexForRaw(&junk, withJunk), 0);
  EXPECT_EQ(Svm::discreteIndexForRaw(nullptr, withJunk), 0);
}

TEST(SliderValueMappingTest, ParseDomainValue) {
  const auto linear = svmtSlider(0, 100, 1);
  auto discrete = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  discrete.levels = {"off", "-20", "6"};
  const Json null;
  const Json text(" 41.7 ");
  const Json real(150.0);
  const Json junk("loud");
  const Json level("off");
  const Json near(4);
  EXPECT_EQ(Svm::parseDomainValue(linear, nullptr), std::nullopt);
  EXPECT_EQ(Svm::parseDomainValue(linear, &null), std::nullopt);
  EXPECT_EQ(Svm::parseDomainValue(linear, &text), 42.0);
  EXPECT_EQ(Svm::parseDomainValue(linear, &real), 100.0);
  EXPECT_EQ(Svm::parseDomainValue(linear, &junk), std::nullopt);
  EXPECT_EQ(Svm::parseDomainValue(discrete, &level), 0.0);  // a level without a number gives its index
  EXPECT_EQ(Svm::parseDomainValue(discrete, &near), 6.0);
  EXPECT_EQ(Svm::parseDomainValue(discrete, &null), std::nullopt);
}

TEST(SliderValueMappingTest, DefaultDomainAndDisplay) {
  auto discrete = svmtSlider(0, 100, 1, SliderValueMode::discrete);
  discrete.levels = kSvmtDbLevels;
  auto junkFirst = discrete;
  junkFirst.levels = {"off", "6"};
  EXPECT_DOUBLE_EQ(Svm::defaultDomain(svmtSlider(40, -20, 7)), -20.0);
  EXPECT_DOUBLE_EQ(Svm::defaultDomain(discrete), -100.0);
  EXPECT_DOUBLE_EQ(Svm::defaultDomain(junkFirst), 0.0);
  auto padded = discrete;
  padded.levels = {" -6 ", "0"};
  EXPECT_EQ(Svm::formatDomainForCommand(padded, -5), " -6 ");  // a level's text, exactly as stored

  auto withSuffix = svmtSlider(0, 100, 1);
  withSuffix.valueSuffix = " %";
  EXPECT_EQ(Svm::formatDomainForDisplay(withSuffix, 42), "42 %");
  withSuffix.valueSuffix = QString();
  EXPECT_EQ(Svm::formatDomainForDisplay(withSuffix, 42), "42");
}

// The slider variable's starting value is the slider's default domain.
}  // namespace
}  // namespace slider_value_mapping_test
}  // namespace brelo::kx7
