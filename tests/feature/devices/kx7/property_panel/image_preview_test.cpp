#include "feature/devices/kx7/editor/property_panel/ui/image_preview.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/components/image_component.h"

namespace brelo::kx7 {
namespace image_preview_test {

namespace {

// The image card with its preview, written back as the layout page does.
class ImageCardPreview : public ::testing::Test {
 protected:
  void SetUp() override { panel.show(); }
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = {c};
    in.onComponentUpdated = [this](const ComponentPtr& u) { show(u); };
    panel.setInputs(in);
  }
  ImagePreview* preview() { return panel.findChild<ImagePreview*>(); }
  PropertyPanel panel;
};

TEST_F(ImageCardPreview, FollowsTheAddressAsItIsTypedAndHidesWithoutOne) {
  // Addresses that are no http(s) address: the preview draws its placeholder and fetches nothing.
  show(std::make_shared<ImageComponent>("img", 0, 0, 200, 100, QStringLiteral("ftp://127.0.0.1/a.png"), false));
  ASSERT_TRUE(preview());
  EXPECT_TRUE(preview()->isVisibleTo(&panel));
  EXPECT_EQ(preview()->height(), ImagePreview::kHeight);
  ASSERT_TRUE(preview()->content());
  EXPECT_EQ(preview()->content()->message(), QString::fromUtf8(image_text::kEnterHttpsUrl));
  auto* url = panel.findChild<QPlainTextEdit*>("img_url");
  ASSERT_TRUE(url);
  url->selectAll();
  QTest::keyClicks(url, "lobby");
  EXPECT_EQ(preview()->content()->component().imagePath, "lobby");
  url->selectAll();
  QTest::keyClick(url, Qt::Key_Delete);
  EXPECT_FALSE(preview()->isVisibleTo(&panel));
  EXPECT_FALSE(preview()->content());
}

}  // namespace
}  // namespace image_preview_test
}  // namespace brelo::kx7
