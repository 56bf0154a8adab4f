#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/canvas_settings_form.h"

namespace brelo::kx7 {
namespace canvas_settings_form_test {

namespace {

// Two pages of 1023.6 x 700.2 on a layout of 1000 x 600; `metadata` is the
// layout's metadata member (omitted when empty).
std::unique_ptr<LayoutModel> csLayout(const std::string& metadata = "") {
  std::string text =
      R"({"canvasWidth":1000,"canvasHeight":600,"pages":[)"
      R"({"id":"p1","name":"A","components":[],"canvasWidth":1023.6,"canvasHeight":700.2},)"
      R"({"id":"p2","name":"B","components":[],"canvasWidth":1023.6,"canvasHeight":700.2}])";
  if (!metadata.empty()) text += R"(,"metadata":)" + metadata;
  text += "}";
  return LayoutModel::fromJson(Json::parse(text));
}

TEST(CanvasSettingsForm, OpensWithDefaultsWithoutMetadata) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->first());
  EXPECT_EQ(form.zoomText(), QStringLiteral("100%"));
  EXPECT_FALSE(form.zoom().wheelZoomEnabled());
  EXPECT_TRUE(form.guides().showRuler());
  EXPECT_TRUE(form.guides().enabledDeviceIds().isEmpty());
  EXPECT_EQ(form.designTarget(), nullptr);
  EXPECT_EQ(form.sizeButtonText(), QString());
  EXPECT_EQ(form.widthText(), QStringLiteral("1024"));
  EXPECT_EQ(form.heightText(), QStringLiteral("700"));
}

struct TargetCase {
  const char* metadata;
  const char* expectedId;  // nullptr: none
};

TEST(CanvasSettingsForm, ReadsTheStoredDesignTarget) {
  const QList<TargetCase> cases = {
      {R"({"designTarget":"pc_1080"})", "pc_1080"},
      {R"({"designTarget":{"id":"ipad_air","label":"x","width":1,"height":2}})", "ipad_air"},
      {R"({"designTarget":"unknown"})", nullptr},
      {R"({"designTarget":""})", nullptr},
      {R"({"designTarget":{"id":5}})", nullptr},
      {R"({"designTarget":42})", nullptr},
      {R"({"canvasZoom":"bad","canvasGuides":[1]})", nullptr},
  };
  for (const TargetCase& c : cases) {
    auto layout = csLayout(c.metadata);
    CanvasSettingsForm form(*layout, layout->pages->first());
    if (c.expectedId) {
      ASSERT_NE(form.designTarget(), nullptr) << c.metadata;
      EXPECT_EQ(form.designTarget()->id, QString::fromLatin1(c.expectedId));
    } else {
      EXPECT_EQ(form.designTarget(), nullptr) << c.metadata;
    }
  }
}

TEST(CanvasSettingsForm, TargetMenuGroupsByClass) {
  const auto items = CanvasSettingsForm::buildTargetMenuItems();
  QStringList seq;
  for (const auto& i : items) seq << (i.heading ? QStringLiteral("#") + i.text : i.id);
  EXPECT_EQ(seq, (QStringList{"#Tablet", "ipad_9_7", "ipad_10_2", "ipad_air", "ipad_mini", "ipad_pro_11",
                               "ipad_pro_12_9", "tablet_portrait", "#Phone", "phone_portrait", "phone_portrait_small",
                               "phone_landscape", "#Pc", "pc_720", "pc_1080", "pc_1440"}));
  const auto pc1080 = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.id == "pc_1080"; });
  EXPECT_EQ(pc1080->text, QStringLiteral("PC 1080p (1920×1080)"));
}

TEST(CanvasSettingsForm, DeviceFrameRows) {
  auto layout = csLayout(R"({"canvasGuides":{"showRuler":false,"deviceIds":["phone_portrait","nope"]}})");
  CanvasSettingsForm form(*layout, layout->pages->first());
  EXPECT_FALSE(form.guides().showRuler());
  const auto rows = form.buildDeviceFrameCheckboxes();
  ASSERT_EQ(rows.size(), 16);
  EXPECT_TRUE(rows[0].caption);
  EXPECT_EQ(rows[0].title, QStringLiteral("Tablet"));
  const auto phone = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == "phone_portrait"; });
  EXPECT_EQ(phone->title, QStringLiteral("Phone Portrait"));
  EXPECT_EQ(phone->subtitle, QStringLiteral("390 × 844 · portrait"));
  EXPECT_TRUE(phone->checked);
  const auto pc = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == "pc_720"; });
  EXPECT_EQ(pc->subtitle, QStringLiteral("1280 × 720"));
  EXPECT_FALSE(pc->checked);
}

TEST(CanvasSettingsForm, SaveWritesTheTargetMapOrRemovesIt) {
  auto layout = csLayout(R"({"designTarget":"pc_1080","other":1})");
  CanvasSettingsForm form(*layout, layout->pages->first());
  ASSERT_TRUE(form.save());
  EXPECT_EQ((*layout->metadata)["designTarget"].dump(),
            R"({"id":"pc_1080","label":"PC 1080p","width":1920.0,"height":1080.0})");
  EXPECT_EQ((*layout->metadata)["other"], 1);

  CanvasSettingsForm again(*layout, layout->pages->first());
  again.chooseDesignTarget(QString());
  ASSERT_TRUE(again.save());
  EXPECT_FALSE(layout->metadata->contains("designTarget"));
}

TEST(CanvasSettingsForm, UntouchedOrSameRoundedSizeWritesNoSize) {
  for (const char* typed : {"", "1024"}) {
    auto layout = csLayout();
    CanvasSettingsForm form(*layout, layout->pages->first());
    if (*typed) form.setWidthText(QString::fromLatin1(typed));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(layout->pages->first()->canvasWidth, 1023.6) << typed;
    EXPECT_EQ(layout->canvasWidth, 1000.0);
  }
}

TEST(CanvasSettingsForm, ChangedSizeGoesToLayoutAndOpenPage) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->at(1));
  form.setWidthText(QStringLiteral(" 1280.5 "));
  ASSERT_TRUE(form.save());
  EXPECT_EQ(layout->canvasWidth, 1280.5);
  EXPECT_EQ(layout->canvasHeight, 700.0);
  EXPECT_EQ(layout->pages->at(1)->canvasWidth, 1280.5);
  EXPECT_EQ(layout->pages->at(0)->canvasWidth, 1023.6);
}

TEST(CanvasSettingsForm, WithoutPageSizeGoesToLayoutAndEveryPage) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, nullptr);
  EXPECT_EQ(form.widthText(), QStringLiteral("1000"));
  form.setHeightText(QStringLiteral("2000"));
  ASSERT_TRUE(form.save());
  EXPECT_EQ(layout->canvasHeight, 2000.0);
  for (const auto& p : *layout->pages) EXPECT_EQ(p->canvasHeight, 2000.0);
}

TEST(CanvasSettingsForm, PagelessLayoutTakesTheSizeAlone) {
  auto layout = LayoutModel::fromJson(Json::parse(R"({"canvasWidth":800,"canvasHeight":600,"pages":[]})"));
  layout->pages->clear();
  ASSERT_TRUE(layout->pages->isEmpty());
  CanvasSettingsForm form(*layout, nullptr);
  form.setWidthText(QStringLiteral("640"));
  ASSERT_TRUE(form.save());
  EXPECT_EQ(layout->canvasWidth, 640.0);
  EXPECT_EQ(layout->canvasHeight, 600.0);
}

TEST(CanvasSettingsForm, InvalidSizeStopsTheSave) {
  for (const char* w : {"", "abc", "0", "-5", "inf", "nan", "1e400"}) {
    auto layout = csLayout();
    const std::string before = layout->toJson().dump();
    CanvasSettingsForm form(*layout, layout->pages->first());
    form.setInfiniteCanvasMode(true);
    form.setWidthText(QString::fromLatin1(w));
    EXPECT_FALSE(form.save()) << w;
    EXPECT_EQ(form.sizeError().value_or(QString()),
              QStringLiteral("Enter positive width and height (document size)."));
    EXPECT_EQ(layout->toJson().dump(), before) << w;
    form.setHeightText(QStringLiteral("10"));
    EXPECT_FALSE(form.sizeError().has_value());
  }
}

TEST(CanvasSettingsForm, TargetSizeButtonFillsTheFields) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->first());
  form.setWidthText(QStringLiteral("x"));
  EXPECT_FALSE(form.save());
  form.chooseDesignTarget(QStringLiteral("pc_1440"));
  EXPECT_EQ(form.sizeButtonText(), QStringLiteral("Set document size to 2560×1440"));
  const bool mode = form.infiniteCanvasMode();
  form.applyDesignTargetSize();
  EXPECT_EQ(form.widthText(), QStringLiteral("2560"));
  EXPECT_EQ(form.heightText(), QStringLiteral("1440"));
  EXPECT_FALSE(form.sizeError().has_value());
  EXPECT_EQ(form.infiniteCanvasMode(), mode);
  EXPECT_EQ(layout->pages->first()->canvasWidth, 1023.6);  // until save
}

TEST(CanvasSettingsForm, GuidesZoomAndModeAreWritten) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->first());
  form.toggleDevice(QStringLiteral("pc_1080"), true);
  form.toggleDevice(QStringLiteral("ipad_air"), true);
  form.toggleDevice(QStringLiteral("pc_720"), true);
  form.toggleDevice(QStringLiteral("pc_720"), false);
  form.setShowRuler(false);
  form.setDefaultZoom(1.5);
  EXPECT_EQ(form.zoomText(), QStringLiteral("150%"));
  form.setWheelZoomEnabled(true);
  form.setInfiniteCanvasMode(true);
  ASSERT_TRUE(form.save());
  const Json& m = *layout->metadata;
  EXPECT_EQ(m["canvasGuides"].dump(), R"({"showRuler":false,"deviceIds":["ipad_air","pc_1080"]})");
  EXPECT_EQ(m["canvasZoom"]["defaultZoom"].get<double>(), 1.5);
  EXPECT_TRUE(m["canvasZoom"]["wheelZoomEnabled"].get<bool>());
  EXPECT_TRUE(layout->infiniteCanvasMode);
}

TEST(CanvasSettingsForm, ZoomIsHeldInRangeInHundredths) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->first());
  form.setDefaultZoom(2.0);
  EXPECT_EQ(form.zoom().defaultZoom(), 1.5);
  form.setDefaultZoom(0.1);
  EXPECT_EQ(form.zoom().defaultZoom(), 0.5);
  form.setDefaultZoom(0.756);
  EXPECT_EQ(form.zoomText(), QStringLiteral("76%"));
}

TEST(CanvasSettingsForm, ModeTextsFollowTheSwitch) {
  auto layout = csLayout();
  CanvasSettingsForm form(*layout, layout->pages->first());
  form.setInfiniteCanvasMode(false);
  EXPECT_EQ(form.canvasModeSwitchTitle(), QStringLiteral("Defined canvas"));
  EXPECT_EQ(form.canvasModeSwitchSubtitle(), QStringLiteral("Switch on for an open workspace"));
  EXPECT_TRUE(form.sizeHint().startsWith(QStringLiteral("Defined mode: grid ends here.")));
  form.setInfiniteCanvasMode(true);
  EXPECT_EQ(form.canvasModeSwitchTitle(), QStringLiteral("Infinite canvas"));
  EXPECT_EQ(form.canvasModeDescription(),
            QString::fromUtf8("Infinite — grid follows the view; canvas size is not a bound."));
  EXPECT_TRUE(form.sizeHint().startsWith(QStringLiteral("Optional hint in infinite mode")));
}

TEST(CanvasSettingsForm, UnsavedEditsLeaveTheLayoutAlone) {
  auto layout = csLayout(R"({"designTarget":"pc_1080"})");
  const std::string before = layout->toJson().dump();
  {
    CanvasSettingsForm form(*layout, layout->pages->first());
    form.setDefaultZoom(0.5);
    form.toggleDevice(QStringLiteral("pc_720"), true);
    form.setInfiniteCanvasMode(!layout->infiniteCanvasMode);
    form.chooseDesignTarget(QString());
    form.setWidthText(QStringLiteral("99"));
  }
  EXPECT_EQ(layout->toJson().dump(), before);
}

}  // namespace
}  // namespace canvas_settings_form_test
}  // namespace brelo::kx7
