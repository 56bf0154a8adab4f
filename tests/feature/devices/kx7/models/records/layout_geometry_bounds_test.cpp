// Reading a stored layout holds its canvas sides, positions and sizes to what
// a screen can use; values inside the bounds stay exactly as stored.
#include <gtest/gtest.h>

#include <QRectF>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

namespace brelo::kx7 {
namespace layout_geometry_bounds_test {

namespace {

const char* kFarLayout = R"({"version":"1.0.0","canvasWidth":1e308,"canvasHeight":-5,
  "buttonGroups":[{"id":"g","name":"G","componentIds":["far"],"commandTemplate":"","indexMappings":[],
                   "originalLayouts":{"far":{"x":1e308,"y":3,"width":40,"height":-1e300},"near":{"x":1,"y":2}}}],
  "pages":[{"id":"p","name":"P","canvasWidth":1280.5,"canvasHeight":1e9,"components":[
    {"type":"button","id":"far","text":"F","x":1e308,"y":-1e308,"width":1e300,"height":-2e5},
    {"type":"button","id":"near","text":"N","x":-100000,"y":99999.5,"width":0,"height":-3}]}]})";

TEST(LayoutGeometryBounds, AFarLayoutIsReadBoundedAndAnInBoundsOneAsStored) {
  const LayoutLoadOutcome far = loadLayoutOutcomeFromText(QString::fromUtf8(kFarLayout));
  ASSERT_TRUE(far.model);
  EXPECT_TRUE(far.geometryBounded);
  EXPECT_FALSE(far.storedTextUnreadable);
  EXPECT_EQ(far.storedJson, QString::fromUtf8(kFarLayout));  // the text itself is never changed
  const LayoutModel& m = *far.model;
  EXPECT_EQ(m.canvasWidth, kMaxLayoutCanvasSide);
  EXPECT_EQ(m.canvasHeight, -5);  // not positive: keeps meaning "no size"
  const OperationPage& page = *m.pages->first();
  EXPECT_EQ(page.canvasWidth, 1280.5);
  EXPECT_EQ(page.canvasHeight, kMaxLayoutCanvasSide);
  const UIComponent& c = *page.components[0];
  EXPECT_EQ(QRectF(c.x, c.y, c.width, c.height),
            QRectF(kMaxLayoutCoordinate, -kMaxLayoutCoordinate, kMaxLayoutComponentSide, -kMaxLayoutComponentSide));
  const UIComponent& n = *page.components[1];
  EXPECT_EQ(QRectF(n.x, n.y, n.width, n.height), QRectF(-100000, 99999.5, 0, -3));
  const Json boxes = *m.buttonGroups->first()->originalLayouts;
  EXPECT_EQ(boxes["far"], Json::parse(R"({"x":100000.0,"y":3.0,"width":40.0,"height":-100000.0})"));
  EXPECT_EQ(boxes["near"], Json::parse(R"({"x":1.0,"y":2.0})"));
  EXPECT_EQ(m.boundedOnLoad.canvases, 2);
  EXPECT_EQ(m.boundedOnLoad.components, 1);
  EXPECT_EQ(m.boundedOnLoad.groupBoxes, 1);
  // Written back, the document holds only bounded numbers.
  const std::string written = m.toJson().dump();
  EXPECT_EQ(written.find("e+308"), std::string::npos) << written;

  const LayoutLoadOutcome plain = loadLayoutOutcomeFromText(QStringLiteral(
      R"({"version":"1.0.0","canvasWidth":100000,"canvasHeight":1080,"pages":[{"id":"p","name":"P",
          "canvasWidth":100000,"canvasHeight":1080,"components":[
          {"type":"button","id":"b","text":"B","x":-100000,"y":100000,"width":100000,"height":0.25}]}]})"));
  ASSERT_TRUE(plain.model);
  EXPECT_FALSE(plain.geometryBounded);
  EXPECT_FALSE(plain.model->boundedOnLoad.any());
  const UIComponent& b = *plain.model->pages->first()->components[0];
  EXPECT_EQ(QRectF(b.x, b.y, b.width, b.height), QRectF(-100000, 100000, 100000, 0.25));
}

TEST(LayoutGeometryBounds, TheNoticeNamesWhatWasBounded) {
  LayoutGeometryBounding b;
  b.canvases = 1;
  b.groupBoxes = 2;
  EXPECT_EQ(layoutGeometryBoundedNotice(b),
            QStringLiteral("This layout holds sizes or positions beyond what a screen can use; they are shown bounded "
                           "(canvas sides up to 100000, positions and sizes within \u00b1100000): 1 canvas side(s), "
                           "2 remembered group position(s). The stored layout keeps its values until you save."));
}

}  // namespace
}  // namespace layout_geometry_bounds_test
}  // namespace brelo::kx7
