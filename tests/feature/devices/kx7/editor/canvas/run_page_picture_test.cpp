// The run page draws its still controls as one picture. Whatever changes on
// the page shows in the very next frame, exactly as the scene would paint
// it without the picture; a repaint with nothing changed reuses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/components/ui/layout_page_scene.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace run_page_picture_test {

namespace {

Json pictureLayout() {
  return Json::parse(R"({"version":"1.0.0","canvasWidth":500,"canvasHeight":300,
    "variables":[{"id":"lv","name":"Level","type":"number","value":10},
                 {"id":"tv","name":"Title","type":"string","value":"Hall"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":500,"canvasHeight":300,"components":[
      {"type":"button","id":"b","text":"Power","x":10,"y":10,"width":120,"height":50},
      {"type":"button","id":"over","text":"Over","x":90,"y":40,"width":120,"height":50,"zIndex":2},
      {"type":"slider","id":"s","x":10,"y":120,"width":300,"height":64,"variableId":"lv"},
      {"type":"text","id":"t","text":"{{tv}}","x":330,"y":10,"width":150,"height":40,"variableId":"tv"},
      {"type":"button","id":"h","text":"Hide me","x":330,"y":200,"width":150,"height":50}
    ]},{"id":"p2","name":"Other","components":[
      {"type":"button","id":"o","text":"Elsewhere","x":200,"y":200,"width":200,"height":60}
    ]}]})");
}

// Equal but for the rounding of edges blended onto the opaque picture
// rather than onto a control's own transparent cache (at most 2 of 255).
bool looksTheSame(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(qRed(pa[x]) - qRed(pb[x])) > 2 || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > 2 ||
          std::abs(qBlue(pa[x]) - qBlue(pb[x])) > 2)
        return false;
    }
  }
  return true;
}

class RunPagePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(pictureLayout()).release());
    auto env = ControlEnvironment::forLayout(model);
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    variables = env->variableManager;
    scene = std::make_unique<LayoutPageScene>(env, model->pages->first()->components);
    scene->setSceneRect(0, 0, 500, 300);
    view = std::make_unique<QGraphicsView>(scene.get());
    LayoutPageScene::configureView(*view);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(500, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_NE(scene->pageLayer(), nullptr);
  }

  // What the screen shows after the next frame.
  QImage frame() {
    view->viewport()->repaint();
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The same frame with every control painted by the scene itself.
  QImage framePaintedByTheScene() {
    scene->pageLayer()->setSuspended(true);
    QImage image = frame();
    scene->pageLayer()->setSuspended(false);
    return image;
  }
  RuntimeControlItem* control(const char* id) { return scene->host(QString::fromLatin1(id))->control(); }
  QPoint at(const char* id) { return view->mapFromScene(control(id)->sceneBoundingRect().center()); }

  std::shared_ptr<LayoutModel> model;
  std::shared_ptr<VariableManager> variables;
  std::unique_ptr<LayoutPageScene> scene;
  std::unique_ptr<QGraphicsView> view;
};

TEST_F(RunPagePictureTest, EveryKindOfChangeShowsInTheNextFrame) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Case> cases = {
      {"a variable's value", [&] { variables->setVariableValue(QStringLiteral("lv"), Json(80)); }},
      {"a press held on a button", [&] { QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at("b")); }},
      {"its release", [&] { QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at("b")); }},
      {"a hidden control", [&] { scene->host(QStringLiteral("h"))->setVisible(false); }},
      {"a moved control",
       [&] {
         const ComponentPtr c = scene->host(QStringLiteral("b"))->component();
         c->x += 40;
         scene->syncGeometry(c->id);
       }},
      {"another page", [&] { scene->syncComponents(model->pages->at(1)->components); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const QImage before = frame();
    c.apply();
    const QImage after = frame();
    EXPECT_FALSE(looksTheSame(after, before));
    EXPECT_TRUE(looksTheSame(after, framePaintedByTheScene()));
  }
}

TEST_F(RunPagePictureTest, ARepaintWithNothingChangedReusesThePicture) {
  frame();
  const int builds = scene->pageLayer()->buildCount();
  ASSERT_GT(builds, 0);
  frame();
  frame();
  EXPECT_EQ(scene->pageLayer()->buildCount(), builds);
  variables->setVariableValue(QStringLiteral("lv"), Json(55));
  frame();
  frame();
  EXPECT_EQ(scene->pageLayer()->buildCount(), builds + 1);
}

TEST_F(RunPagePictureTest, AHeldControlRedrawsOverThePictureAndTheOneAboveItStaysOnTop) {
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at("b"));
  frame();
  EXPECT_FALSE(control("b")->isPaintedByPage());
  EXPECT_FALSE(control("over")->isPaintedByPage());  // overlaps the held one from above
  EXPECT_TRUE(control("s")->isPaintedByPage());
  const int builds = scene->pageLayer()->buildCount();
  control("b")->update();
  const QImage held = frame();
  EXPECT_EQ(scene->pageLayer()->buildCount(), builds);
  EXPECT_TRUE(looksTheSame(held, framePaintedByTheScene()));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at("b"));
  frame();
  EXPECT_TRUE(control("b")->isPaintedByPage());
  EXPECT_TRUE(control("over")->isPaintedByPage());
}

}  // namespace
}  // namespace run_page_picture_test
}  // namespace brelo::kx7
