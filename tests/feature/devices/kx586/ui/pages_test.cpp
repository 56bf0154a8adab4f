// The KX-586 and KX-503 pages, clicked offscreen against the loopback
// matrix: the three tabs and their rows, a route from the video tab, the
// menu, and an app preset saved, loaded and replayed through the overlay
// (to its end, and cancelled).
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx503/ui/main_page.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx586/ui/main_page.h"
#include "support/fake_app_shell.h"
#include "support/theme_applied.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/sx_matrix/loading_dialog.h"
#include "widgets/sx_matrix/pages.h"
#include "widgets/sx_matrix/presets_modal.h"
#include "widgets/sx_matrix/underlined_item_delegate.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::sx_matrix;
using namespace std::chrono_literals;
using Fake = test::SxMatrixFake;

namespace pages_test {

namespace kx586_ui_test {

struct Bench {
  Bench(const char* address, bool kx503 = false) : fake(QString::fromLatin1(address), Fake::Dialect::kx586) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    listening = fake.listen();
    DeviceItem item;
    item.id = 58;
    item.kxId = QString::fromLatin1(kx503 ? "503" : "586");
    item.tag = QStringLiteral("Hall matrix");
    item.ipaddr = fake.address();
    nav = std::make_unique<Navigator>();
    nav->resize(QSize(720, 800));
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    if (kx503) page = new kx503::MainPage();
    else page = new kx586::MainPage();
    page->setLoadingPeriod(20ms);
    page->device()->changeHold = 20ms;
    page->device()->recordSaver = [](DeviceItem) -> QCoro::Task<bool> { co_return true; };
    RouteArgs args;
    args.deviceItem = item;
    startDetached(nav->pushPage(page, args), QStringLiteral("sx page"));
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  template <typename T>
  T* tab() {
    T* shown = nullptr;
    test::waitUntil([&] { return (shown = qobject_cast<T*>(page ? page->shownTab() : nullptr)) && shown->redraws() > 0; });
    return shown;
  }
  bool pickMenu(const QString& text) {
    page->menuButton()->click();
    if (!test::waitUntil([&] { return page->menu() && page->menu()->isVisible(); })) return false;
    for (QAction* a : page->menu()->actions())
      if (a->text() == text) {
        a->trigger();
        return true;
      }
    return false;
  }
  template <typename T>
  T* dialog() {
    T* d = nullptr;
    test::waitUntil([&] { return (d = qobject_cast<T*>(page->openDialog())) != nullptr; });
    return d;
  }
  // Saves the current status as app preset 9 and loads it back: the overlay opens.
  LoadingDialog* replay() {
    if (!pickMenu(QStringLiteral("App Presets"))) return nullptr;
    auto* presets = dialog<PresetsModal>();
    if (!presets) return nullptr;
    presets->setConfirm([](QString) -> QCoro::Task<bool> { co_return true; });
    // A preset's name is a borderless field on its row.
    if (!presets->nameField(0) || !presets->nameField(0)->styleSheet().contains(QLatin1String("border: none"))) return nullptr;
    presets->saveButton(0)->click();
    if (!test::waitUntil([&] { return sx_binary::presetHasData(*page->device(), 8) &&
                                      page->device()->modes()["9"]["data"].is_string(); }))
      return nullptr;
    presets->loadButton(0)->click();
    return dialog<LoadingDialog>();
  }

  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  std::unique_ptr<Navigator> nav;
  QPointer<BinaryMainPage> page;
};

}  // namespace kx586_ui_test
using namespace kx586_ui_test;

TEST(Kx586Pages, TheThreeTabsListEveryPortAndAnAllRow) {
  for (const bool kx503 : {false, true}) {
    SCOPED_TRACE(kx503 ? "503" : "586");
    Bench b(kx503 ? "127.0.231.100" : "127.0.231.101", kx503);
    ASSERT_TRUE(b.listening);
    ASSERT_EQ(b.page->tabButtons().size(), 3);
    VideoPage* video = b.tab<VideoPage>();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->rowCount(), 17);
    auto* source = qobject_cast<QComboBox*>(video->row(0).value(1));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 16);
    EXPECT_EQ(source->currentData().toInt(), 1);
    // The opened list: the current source white on blue, the others grey.
    EXPECT_EQ(source->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(source->itemData(0, Qt::BackgroundRole).value<QColor>(), theme::kPrimary);
    EXPECT_EQ(source->itemData(5, Qt::ForegroundRole).value<QColor>(), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_FALSE(source->itemData(5, Qt::BackgroundRole).isValid());
    auto* all = qobject_cast<QComboBox*>(video->row(16).value(1));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->currentIndex(), -1);
    EXPECT_EQ(all->placeholderText(), QStringLiteral("-"));
    source->activated(3);
    ASSERT_TRUE(test::waitUntil([&] { return !b.fake.commands["video_set"].isEmpty(); }));
    EXPECT_EQ(b.fake.commands["video_set"].value(0), QStringLiteral("video_d out0 source=3"));
    EXPECT_EQ(b.fake.routing[0], 4);

    b.page->tabButtons()[1]->click();
    AudioPage* audio = b.tab<AudioPage>();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->rowCount(), 17);
    EXPECT_EQ(audio->row(0).size(), kx503 ? 5 : 4) << "the KX-503 has the ARC column";
    auto* decSource = qobject_cast<QComboBox*>(audio->row(0).value(1));
    ASSERT_TRUE(decSource);
    EXPECT_EQ(decSource->count(), 17);
    EXPECT_EQ(decSource->itemText(16), QStringLiteral("Auto"));
    EXPECT_EQ(decSource->itemText(0), kx503 ? QStringLiteral("Input1") : QStringLiteral("HDMI1"));

    b.page->tabButtons()[2]->click();
    InputPage* input = b.tab<InputPage>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->rowCount(), 17);
    auto* video1 = qobject_cast<QCheckBox*>(input->row(15).value(1));
    ASSERT_TRUE(video1);
    video1->click();
    ASSERT_TRUE(test::waitUntil([&] { return !b.fake.commands["video.set"].isEmpty(); }));
    EXPECT_EQ(b.fake.commands["video.set"].value(0), QStringLiteral("video_d in15 onoff=0"));
  }
}

// In the "All" row's EDID list every item stands over a thin grey line; the
// inputs' own EDID lists are plain.
TEST(Kx586Pages, TheAllRowsEdidItemsAreUnderlined) {
  Bench b("127.0.231.120");
  ASSERT_TRUE(b.listening);
  b.page->tabButtons()[2]->click();
  InputPage* input = b.tab<InputPage>();
  ASSERT_TRUE(input);
  auto* all = qobject_cast<QComboBox*>(input->row(16).value(2));
  auto* first = qobject_cast<QComboBox*>(input->row(0).value(2));
  ASSERT_TRUE(all && first);
  EXPECT_EQ(all->count(), 24);
  auto* underlined = qobject_cast<UnderlinedItemDelegate*>(all->itemDelegate());
  ASSERT_NE(underlined, nullptr);
  EXPECT_EQ(qobject_cast<UnderlinedItemDelegate*>(first->itemDelegate()), nullptr);
  // An item drawn on black: its last pixel row is the grey line, the one
  // above it is not.
  QStyleOptionViewItem option;
  option.initFrom(all->view());
  option.rect = QRect(QPoint(0, 0), underlined->sizeHint(option, all->model()->index(3, 0)));
  QImage image(option.rect.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    underlined->paint(&painter, option, all->model()->index(3, 0));
  }
  const int bottom = image.height() - 1;
  EXPECT_EQ(QColor(image.pixel(image.width() / 2, bottom)), UnderlinedItemDelegate::kLineColor);
  EXPECT_EQ(QColor(image.pixel(image.width() - 2, bottom - 1)), QColor(Qt::black));
}

// The heights of the runs of pixel rows that hold text (anything brighter
// than the list's dark fill) in the left part of a list's picture, top down.
std::vector<int> textRuns(const QImage& shot, int width) {
  std::vector<int> runs;
  int run = 0;
  for (int y = 0; y < shot.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < std::min(width, shot.width()) && !ink; ++x) ink = QColor(shot.pixel(x, y)).value() > 0x60;
    if (ink) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// Both EDID lists open in the small type of an input's closed face: the
// second line of the first item ("EDID1", capitals and digits) stands as
// high as the small type's capitals.
TEST(Kx586Pages, TheEdidListsOpenInSmallType) {
  test::ThemeApplied themed;
  Bench b("127.0.231.122");
  ASSERT_TRUE(b.listening);
  b.page->tabButtons()[2]->click();
  InputPage* input = b.tab<InputPage>();
  ASSERT_TRUE(input);
  const QFont small = theme::font(theme::kBodySmall);
  auto* face = qobject_cast<QComboBox*>(input->row(0).value(2));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->font().pointSizeF(), small.pointSizeF());
  const int capitals = QFontMetrics(small).capHeight();
  for (const int row : {0, 16}) {
    SCOPED_TRACE(row);
    auto* edid = qobject_cast<QComboBox*>(input->row(row).value(2));
    ASSERT_TRUE(edid);
    edid->showPopup();
    ASSERT_TRUE(test::waitUntil([&] { return edid->view()->isVisible(); }));
    edid->view()->scrollToTop();
    const std::vector<int> runs = textRuns(edid->view()->viewport()->grab().toImage(), 80);
    edid->hidePopup();
    ASSERT_GE(runs.size(), 2U);
    EXPECT_NEAR(runs[1], capitals, 1);
  }
}

// An output whose source is not known shows an empty box, and its opened
// list still marks input 1 white on blue.
TEST(Kx586Pages, AnOutputWithoutASourceMarksInputOne) {
  auto d = std::make_shared<kx586::Device>();
  d->item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->settings() = sx_binary::defaultStatus(kx586::model());
  d->parsePorts(d->settings());
  d->ports()["outputs"]["2"].erase("in");
  VideoPage page(d);
  ASSERT_TRUE(test::waitUntil([&] { return page.rowCount() == 17; }));
  auto* source = qobject_cast<QComboBox*>(page.row(1).value(1));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->currentIndex(), -1);
  EXPECT_EQ(source->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(source->itemData(0, Qt::BackgroundRole).value<QColor>(), theme::kPrimary);
  EXPECT_EQ(source->itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(0x9E, 0x9E, 0x9E));
  EXPECT_FALSE(source->itemData(1, Qt::BackgroundRole).isValid());
}

TEST(Kx586Pages, TheMenuInItsOrder) {
  Bench b("127.0.231.102");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.pickMenu(QStringLiteral("About")));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Input/Output Setup", "Device Presets", "App Presets", "About"}));
  EXPECT_TRUE(test::waitUntil([&] { return b.shell.aboutShown == 1; }));
}

TEST(Kx586Pages, AnAppPresetIsReplayedOneOutputAtATimeThroughTheOverlay) {
  Bench b("127.0.231.103");
  ASSERT_TRUE(b.listening);
  for (int k = 0; k < 16; ++k) b.page->device()->settings()["source_mx"][k] = 15 - k;
  LoadingDialog* overlay = b.replay();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }, 5s)) << "the overlay closes itself";
  const QList<QByteArray> sent = b.fake.bodies["video_set"];
  ASSERT_EQ(sent.size(), 16);
  EXPECT_EQ(sent.first(), QByteArray("#video_d out0 source=15"));
  EXPECT_EQ(sent.last(), QByteArray("#video_d out15 source=0"));
  EXPECT_EQ(b.fake.routing[15], 1);
  EXPECT_FALSE(b.page->device()->pauseTimer);
}

TEST(Kx586Pages, ACancelStopsTheReplay) {
  Bench b("127.0.231.104");
  ASSERT_TRUE(b.listening);
  b.page->setLoadingPeriod(60ms);
  LoadingDialog* overlay = b.replay();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(test::waitUntil([&] { return overlay->greenDots() >= 3; }));
  overlay->cancelButton()->click();
  const int sent = overlay->greenDots();
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));
  EXPECT_LE(b.fake.bodies["video_set"].size(), sent + 1);
  EXPECT_LT(b.fake.bodies["video_set"].size(), 16);
  EXPECT_FALSE(b.page->device()->pauseTimer);
}

}  // namespace pages_test
