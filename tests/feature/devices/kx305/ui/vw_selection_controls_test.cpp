// The wall's selection controls with names longer than their boxes: the
// wall's name, each decoder's name and the presets' heading read smaller and
// whole, the controls stay as narrow as with short names, and a tap on a
// name still picks its box.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/ui/vw_selection_controls.h"
#include "widgets/scale_down_label.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx305;

namespace vw_selection_controls_test {

namespace {

struct WallBench {
  explicit WallBench(const QStringList& names, const char* wallName) {
    device = std::make_shared<Device>();
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    wall = Json::object({{"videoWallName", wallName}, {"wallHandle", "01"},
                         {"rx", Json::array({Json::array({"DEC-001", "DEC-002"}), Json::array({"DEC-003", "DEC-004"})})}});
    Json rows = Json::array();
    for (int r = 0; r < 2; ++r) {
      Json row = Json::array();
      for (int c = 0; c < 2; ++c) row.push_back(Json::object({{"aliasName", names[r * 2 + c].toStdString()}}));
      rows.push_back(row);
    }
    selection = Json::array({Json::object({{"name", wallName}, {"type", "videoWall"}})});
    controls = std::make_unique<VwSelectionControls>(device, &wall, QString(), rows, &selection);
  }
  std::shared_ptr<Device> device;
  Json wall;
  Json selection;
  std::unique_ptr<VwSelectionControls> controls;
};

const QStringList kShort{"A", "B", "C", "D"};
const QStringList kLong{"Lobby Display by the main entrance", "Conference room projector", "Boardroom left panel",
                        "Boardroom right panel"};

// What a name needs at the size it is drawn: within its box.
void expectWhole(const ScaleDownLabel* label) {
  ASSERT_TRUE(label);
  const QSizeF need = label->textSize(label->fittedFont(), label->contentsRect().width());
  ASSERT_TRUE(need.isValid()) << label->text().toStdString();
  EXPECT_LE(need.height(), label->contentsRect().height() + 0.01) << label->text().toStdString();
}

TEST(Kx305WallSelection, LongNamesNeitherWidenTheControlsNorGetCut) {
  WallBench shortNames(kShort, "Wall-01");
  WallBench longNames(kLong, "HQ_Boardroom North Video Wall");
  EXPECT_EQ(longNames.controls->minimumSizeHint().width(), shortNames.controls->minimumSizeHint().width());

  VwSelectionControls& vw = *longNames.controls;
  vw.resize(420, 240);
  vw.show();
  QApplication::processEvents();
  EXPECT_EQ(vw.grid()->wholeWallName()->text(), "Boardroom North Video Wall");
  EXPECT_EQ(vw.grid()->wholeWallName()->maxLines(), 2);
  expectWhole(vw.grid()->wholeWallName());
  int smaller = 0;
  for (const auto& row : vw.grid()->cells()) {
    for (QPushButton* cell : row) {
      const ScaleDownLabel* name = VideoWallOutputSelectionGrid::cellName(cell);
      ASSERT_TRUE(name);
      EXPECT_TRUE(name->alignment() & Qt::AlignHCenter);
      expectWhole(name);
      if (name->fittedFont().pointSizeF() < name->font().pointSizeF()) ++smaller;
    }
  }
  EXPECT_GT(smaller, 0) << "the longest names are drawn smaller in a box this size";

  // The heading keeps its 16 where the column has room, and reads smaller,
  // whole, where it has not.
  ScaleDownLabel* heading = vw.presets()->heading();
  EXPECT_EQ(heading->font().pointSizeF(), theme::font(theme::kTitleMedium).pointSizeF());
  EXPECT_EQ(heading->fittedFont().pointSizeF(), heading->font().pointSizeF());
  vw.resize(150, 240);
  QApplication::processEvents();
  EXPECT_LT(heading->fittedFont().pointSizeF(), heading->font().pointSizeF());
  expectWhole(heading);
}

TEST(Kx305WallSelection, ATapOnADecodersNamePicksItsBox) {
  WallBench b(kLong, "Wall-01");
  b.controls->resize(420, 240);
  b.controls->show();
  QPushButton* cell = b.controls->grid()->cells()[1][0];
  QTest::mouseClick(VideoWallOutputSelectionGrid::cellName(cell), Qt::LeftButton);
  EXPECT_EQ(b.selection, Json::array({Json::object({{"name", "Boardroom left panel"}, {"type", "decoder"}})}));
}

}  // namespace
}  // namespace vw_selection_controls_test
