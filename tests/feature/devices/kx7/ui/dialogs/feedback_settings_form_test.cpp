#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/feedback_settings_form.h"

namespace brelo::kx7 {
namespace feedback_settings_form_test {

namespace {

std::unique_ptr<LayoutModel> fbLayout(const std::string& metadata = "") {
  std::string text = R"({"pages":[{"id":"p1","name":"A","components":[]}])";
  if (!metadata.empty()) text += R"(,"metadata":)" + metadata;
  return LayoutModel::fromJson(Json::parse(text + "}"));
}

TEST(FeedbackSettingsForm, ReadsOnlyAStoredTrueAsOn) {
  const QList<QPair<const char*, bool>> cases = {
      {"", false},
      {R"({})", false},
      {R"({"showFeedbackBubbles":true})", true},
      {R"({"showFeedbackBubbles":false})", false},
      {R"({"showFeedbackBubbles":"true"})", false},
      {R"({"showFeedbackBubbles":1})", false},
  };
  for (const auto& [metadata, on] : cases) {
    auto layout = fbLayout(metadata);
    FeedbackSettingsForm form(*layout);
    EXPECT_EQ(form.showBubbles(), on) << metadata;
  }
}

TEST(FeedbackSettingsForm, SaveCreatesMetadataAndWritesTheFlag) {
  auto layout = fbLayout();
  ASSERT_FALSE(layout->metadata);
  FeedbackSettingsForm form(*layout);
  form.save();
  ASSERT_TRUE(layout->metadata);
  EXPECT_EQ(layout->metadata->dump(), R"({"showFeedbackBubbles":false})");
}

TEST(FeedbackSettingsForm, SaveKeepsOtherKeys) {
  auto layout = fbLayout(R"({"canvasZoom":{"defaultZoom":1.2},"showFeedbackBubbles":true})");
  FeedbackSettingsForm form(*layout);
  form.save();
  EXPECT_EQ(layout->metadata->dump(), R"({"canvasZoom":{"defaultZoom":1.2},"showFeedbackBubbles":true})");
  form.setShowBubbles(false);
  form.save();
  EXPECT_FALSE((*layout->metadata)["showFeedbackBubbles"].get<bool>());
}

TEST(FeedbackSettingsForm, UnsavedToggleChangesNothing) {
  auto layout = fbLayout(R"({"showFeedbackBubbles":false})");
  {
    FeedbackSettingsForm form(*layout);
    form.setShowBubbles(true);
  }
  EXPECT_FALSE(layoutShowsFeedbackBubbles(*layout));
}

}  // namespace
}  // namespace feedback_settings_form_test
}  // namespace brelo::kx7
