// The mixer pages clicked offscreen against loopback mixers: a KX-371 and a
// KX-574 route inputs in both command sets, set levels, edit groups and
// poll, and the mixer ends as the pages show it; one opens from the home list.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/theme_applied.h"
#include "widgets/elided_label.h"

#include "app/home_list_tap.h"
#include "app/main_window.h"
#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/hmmx_mixer_fake.h"
#include "feature/devices/kx371/level_box.h"
#include "feature/devices/kx371/ui/group_edit_page.h"
#include "feature/devices/kx371/ui/group_page.h"
#include "feature/devices/kx371/ui/level_widgets.h"
#include "feature/devices/kx371/ui/main_page.h"
#include "feature/devices/kx371/ui/routing_page.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx371 {
namespace pages_test {

namespace {

using test::HmmxMixerFake;
using test::run;
using test::waitUntil;

struct PageBench {
  PageBench(const QString& address, const char* kxId, const char* cmdSet, int ports) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved = r;
      co_return true;
    });
    Device::statusReadOptions().readTimeout = std::chrono::seconds(3);
    fake = std::make_unique<HmmxMixerFake>(QStringList{address}, ports);
    fake->mixer().routing[0] = {{1, -4}};
    fake->mixer().levels[100] = -12;
    EXPECT_TRUE(fake->listenAll());
    DeviceItem item;
    item.id = 5;
    item.ipaddr = address;
    item.kxId = QString::fromLatin1(kxId);
    item.tag = QStringLiteral("Hall mixer");
    Json settings{{"settings", {{"cmdSet", cmdSet}, {"lastViewedPageIndex", 0}, {"autoRefresh", false}}}};
    item.savemodelist = jsonEncode(settings);
    nav = std::make_unique<Navigator>();
    nav->resize(1200, 800);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    QObject::connect(page->controller(), &MainPageController::firstReadDone, [this](bool ok) { firstRead = ok; });
    RouteArgs args;
    args.deviceItem = item;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx371 page"));
    EXPECT_TRUE(waitUntil([&] { return firstRead.has_value() && page->routingPage(); }));
  }
  ~PageBench() {
    nav.reset();
    // The saver captures this bench; later tests save through the store again.
    PageLifecycle::setRecordSaver({});
    PageLifecycle::resetForTests();
    Device::statusReadOptions() = StatusReadOptions{};
  }
  std::shared_ptr<Device> device() const { return page->controller()->device(); }
  RoutingPage* routing() const { return page->routingPage(); }
  void clickCell(int outputKey, int inputKey) {
    const int before = fake->mixer().commands.size();
    QPushButton* cell = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cell = routing()->cell(outputKey, inputKey)) && cell->isVisible(); }));
    cell->click();
    ASSERT_TRUE(fake->waitForCommands(0, before + 1));
    ASSERT_TRUE(waitUntil([&] { return !device()->pauseTimer; }));
  }
  void menu(KebabMenu value) {
    QSignalSpy done(page, &MainPage::menuHandled);
    page->handleMenu(value);
    if (value != KebabMenu::groupEdit && value != KebabMenu::cmdSetModal && value != KebabMenu::inputVolModal) {
      EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }));
    }
  }
  // The mixer's routing of output index `o`, sorted.
  QList<int> mixerInputs(int o) const {
    QList<int> out;
    for (const auto& r : fake->mixer().routing.value(o)) out << r.first;
    std::sort(out.begin(), out.end());
    return out;
  }

  std::unique_ptr<HmmxMixerFake> fake;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  std::optional<bool> firstRead;
  DeviceItem saved;
};

// The box of the pixels `w` draws, on a clear image.
QRect paintedBox(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
  return box;
}

// The input names stand across while the window is wider than high, and
// turned a quarter (taller than wide) while it is not.
TEST(Kx371Pages, InputNamesTurnAQuarterWhileTheWindowIsNotWiderThanHigh) {
  PageBench b(QStringLiteral("127.0.111.20"), "371", "tcp", 16);
  RoutingPage* r = b.routing();
  ASSERT_TRUE(waitUntil([&] { return !r->headers().isEmpty() && r->headers().first()->isVisible(); }));
  struct Case {
    QSize window;
    bool turned;
  };
  for (const Case& c : {Case{QSize(600, 900), true}, Case{QSize(1200, 800), false}, Case{QSize(800, 800), true}}) {
    b.nav->resize(c.window);
    ASSERT_TRUE(waitUntil([&] { return r->headersTurned() == c.turned && r->headers().first()->turned() == c.turned; }))
        << c.window.width() << "x" << c.window.height();
    QApplication::processEvents();
    for (InputHeader* h : r->headers()) {
      EXPECT_EQ(h->turned(), c.turned);
      EXPECT_EQ(h->shownText(), h->fullText()) << h->fullText().toStdString();
      const QRect ink = paintedBox(h);
      ASSERT_FALSE(ink.isEmpty()) << h->fullText().toStdString();
      if (c.turned)
        EXPECT_GT(ink.height(), ink.width()) << h->fullText().toStdString();
      else
        EXPECT_GT(ink.width(), ink.height()) << h->fullText().toStdString();
    }
  }
}

// An output name cut to the 100-pixel name column fits inside its button,
// ellipsis included, with the application's look (the button's padding and
// font come from the style sheet).
TEST(Kx371Pages, ACutOutputNameStaysInsideItsButton) {
  const QPalette palette = qApp->palette();
  const QFont font = qApp->font();
  const QString sheet = qApp->styleSheet();
  theme::applyTheme(*qApp);
  {
    auto d = std::make_shared<Device>();
    d->item.kxId = QStringLiteral("574");
    d->item.ipaddr = QString::fromLatin1(net::kDemoAddress);
    d->initSettings();
    const char* names[] = {"Main L", "Hearing loop", "Stream out", "Overflow room north"};
    for (int o = 0; o < 4; ++o) {
      d->ports()["inputs"][std::to_string(o + 1)]["name"] = "In";
      d->ports()["outputs"][std::to_string(o + 1)]["name"] = names[o];
    }
    d->ports() = d->parsePorts(d->settings());
    RoutingPage page(d, nullptr);
    page.resize(600, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.outputNameButtons().isEmpty() && page.outputNameButtons().first()->isVisible(); }));
    QApplication::processEvents();
    int cut = 0;
    for (QPushButton* button : page.outputNameButtons()) {
      EXPECT_EQ(button->width(), 100);
      QStyleOptionButton option;
      option.initFrom(button);
      option.features = QStyleOptionButton::Flat;
      option.text = button->text();
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width()) << button->toolTip().toStdString();
      EXPECT_GE(room.left(), 0);
      if (button->text().endsWith(QChar(0x2026)))
        ++cut;
      else
        EXPECT_EQ(button->text(), button->toolTip());
    }
    EXPECT_GE(cut, 2) << "the long names end in an ellipsis";
  }
  qApp->setStyleSheet(sheet);
  qApp->setFont(font);
  qApp->setPalette(palette);
}

// Cells, strip levels and a poll on both models in both command sets.
TEST(Kx371Pages, TheMatrixRoutesAndSetsLevelsAndTheMixerEndsAsThePageShows) {
  struct Case {
    const char* address;
    const char* kxId;
    const char* set;
    int ports;
  };
  const Case cases[] = {{"127.0.111.1", "371", "tcp", 16},
                        {"127.0.111.2", "371", "rs232", 16},
                        {"127.0.111.3", "574", "tcp", 8},
                        {"127.0.111.4", "574", "rs232", 8}};
  for (const Case& c : cases) {
    PageBench bench(QString::fromLatin1(c.address), c.kxId, c.set, c.ports);
    ASSERT_TRUE(bench.routing()) << c.address;
    EXPECT_EQ(bench.routing()->rowCount(), c.ports);
    EXPECT_EQ(bench.routing()->columnCount(), c.ports);
    // The first read showed the mixer's route.
    EXPECT_TRUE(bench.routing()->cell(1, 2)->property("routed").toBool()) << c.address;
    bench.clickCell(1, 2);  // out again
    bench.clickCell(3, 1);
    bench.clickCell(3, c.ports);
    bench.clickCell(c.ports, 4);
    EXPECT_FALSE(bench.routing()->cell(1, 2)->property("routed").toBool());
    EXPECT_TRUE(bench.routing()->cell(3, c.ports)->property("routed").toBool());
    // An output level typed into the strip.
    VolumeSliderVertical* strip = bench.routing()->strip().value(1);
    ASSERT_TRUE(strip);
    strip->box()->setFocus();
    strip->box()->clear();
    QTest::keyClicks(strip->box(), QStringLiteral("-25"));
    QTest::keyClick(strip->box(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return bench.fake->mixer().levels.value(101) == -25; })) << c.address;
    // A poll keeps what the mixer now holds.
    bench.menu(KebabMenu::refreshManual);
    for (int o = 0; o < c.ports; ++o) {
      QList<int> shown;
      for (int i = 1; i <= c.ports; ++i)
        if (bench.routing()->cell(o + 1, i)->property("routed").toBool()) shown << i - 1;
      EXPECT_EQ(shown, bench.mixerInputs(o)) << c.address << " output " << o;
    }
    EXPECT_EQ(bench.device()->ports()["outputs"]["2"]["vol"][1], -25);
  }
}

// A crosspoint tapped low in a scrolled matrix: the grid does not jump, the
// input names stay in view and the focus stays on the tapped cell, never in
// a level box of the strip.
TEST(Kx371Pages, TogglingACrosspointKeepsTheViewAndTheFocus) {
  PageBench bench(QStringLiteral("127.0.111.21"), "371", "tcp", 16);
  bench.nav->resize(700, 560);
  RoutingPage* r = bench.routing();
  QPushButton* cell = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (cell = r->cell(12, 14)) && cell->isVisible(); }));
  QScrollArea* area = nullptr;
  for (QWidget* w = cell->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
  ASSERT_TRUE(area);
  QScrollBar* down = area->verticalScrollBar();
  QScrollBar* across = area->horizontalScrollBar();
  ASSERT_GT(down->maximum(), 0);
  down->setValue(down->maximum() / 2);
  if (across->maximum() > 0) across->setValue(across->maximum() / 2);
  area->ensureWidgetVisible(cell, 0, 0);
  const int downAt = down->value();
  const int acrossAt = across->value();
  const QPointer<QPushButton> tapped(cell);
  const QPointer<InputHeader> header(r->headers().value(0));
  ASSERT_TRUE(header);
  const bool routed = cell->property("routed").toBool();

  const int before = bench.fake->mixer().commands.size();
  QTest::mouseClick(cell, Qt::LeftButton);
  ASSERT_TRUE(bench.fake->waitForCommands(0, before + 1));
  ASSERT_TRUE(waitUntil([&] { return !bench.device()->pauseTimer; }));
  QApplication::processEvents();

  ASSERT_TRUE(tapped);  // the same button, drawn anew in place
  EXPECT_EQ(r->cell(12, 14), tapped.data());
  EXPECT_EQ(tapped->property("routed").toBool(), !routed);
  EXPECT_EQ(down->value(), downAt);
  EXPECT_EQ(across->value(), acrossAt);
  EXPECT_TRUE(header);
  EXPECT_EQ(QApplication::focusWidget(), tapped.data());
  for (VolumeSliderVertical* v : r->strip()) EXPECT_FALSE(v->box()->hasFocus());
  // Tapped again, it goes back: the cell's own drawn state decides.
  QTest::mouseClick(tapped, Qt::LeftButton);
  ASSERT_TRUE(bench.fake->waitForCommands(0, before + 2));
  ASSERT_TRUE(waitUntil([&] { return !bench.device()->pauseTimer; }));
  EXPECT_EQ(tapped->property("routed").toBool(), routed);
  EXPECT_EQ(down->value(), downAt);
}

// Every level box shows the level its slider stands at: the strip after the
// first read and after a poll, and an input volume control after a redraw.
TEST(Kx371Pages, ALevelBoxAndItsSliderShowTheSameLevel) {
  PageBench bench(QStringLiteral("127.0.111.22"), "574", "tcp", 8);
  RoutingPage* r = bench.routing();
  ASSERT_TRUE(waitUntil([&] { return !r->strip().isEmpty(); }));
  VolumeSliderVertical* first = r->strip().first();
  EXPECT_EQ(first->slider()->value(), -12);  // the mixer's level for output 1
  EXPECT_EQ(first->box()->text(), "-12");
  // A poll brings a level changed at the mixer.
  bench.fake->mixer().levels[100] = -30;
  bench.fake->mixer().levels[103] = 6;
  bench.menu(KebabMenu::refreshManual);
  ASSERT_TRUE(waitUntil([&] { return first->slider()->value() == -30; }));
  for (VolumeSliderVertical* v : r->strip())
    EXPECT_EQ(v->box()->text(), QString::number(v->slider()->value())) << v->objectName().toStdString();
  EXPECT_EQ(r->strip()[3]->box()->text(), "6");
  // While a box is typed in, it keeps what is typed.
  VolumeSliderVertical* second = r->strip()[1];
  second->box()->setFocus();
  ASSERT_TRUE(waitUntil([&] { return second->control()->focused(); }));
  second->box()->clear();
  QTest::keyClicks(second->box(), QStringLiteral("-"));
  bench.fake->mixer().levels[101] = -8;
  bench.menu(KebabMenu::refreshManual);
  ASSERT_TRUE(waitUntil([&] { return second->slider()->value() == -8; }));
  EXPECT_EQ(second->box()->text(), "-");

  InputVolumeControl input(bench.device(), QStringLiteral("2"), nullptr);
  EXPECT_EQ(input.box()->text(), QString::number(input.slider()->value()));
  bench.device()->ports()["inputs"]["2"]["vol"][1] = -44;
  bench.device()->refresh.increment();
  EXPECT_EQ(input.slider()->value(), -44);
  EXPECT_EQ(input.box()->text(), "-44");
}

TEST(Kx371Pages, AGroupPageRoutesTheSelectedOutputAndItsSliderSetsTheLevel) {
  PageBench bench(QStringLiteral("127.0.111.10"), "574", "tcp", 8);
  bench.device()->settings()["groups"]["1"] =
      Json{{"id", 1}, {"name", "Stage"}, {"inputs", Json{2, 3, 4, 5, 6}}, {"outputs", Json{2, 4}}};
  bench.page->controller()->setCurrentIndex(2);
  GroupPage* group = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (group = bench.page->groupPage()) != nullptr; }));
  ASSERT_EQ(group->outputs().size(), 2);
  ASSERT_EQ(group->inputButtons().size(), 5);
  EXPECT_EQ(bench.page->tabs().size(), 3);
  VolumeSliderHorizontal* out4 = group->outputs()[1];
  QTest::mouseClick(out4, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(group->selectedOutputId(), 4);
  group->inputButtons()[2]->click();  // input 4
  ASSERT_TRUE(bench.fake->waitForCommands(0, 1));
  EXPECT_EQ(bench.fake->mixer().commands.last(), "<HMmx no=\"103\"><In no=\"3\">0</In></HMmx>");
  ASSERT_TRUE(waitUntil([&] { return group->inputButtons().size() == 5 && group->inputButtons()[2]->property("routed").toBool(); }));
  // A routed input's button on the primary colour, the others on the primary container.
  const auto fill = [](QPushButton* b) { return b->grab().toImage().pixelColor(b->width() / 2, 3); };
  EXPECT_EQ(fill(group->inputButtons()[2]), theme::kPrimary);
  EXPECT_EQ(fill(group->inputButtons()[0]), theme::kPrimaryContainer);
  // The slider: dragged and released, sent at once and again after the wait.
  LevelSlider* slider = out4->slider();
  ASSERT_TRUE(slider);
  out4->control()->debounce = std::chrono::milliseconds(100);
  slider->setSliderDown(true);
  slider->setSliderPosition(-40);
  slider->setSliderDown(false);
  ASSERT_TRUE(bench.fake->waitForCommands(0, 3));
  EXPECT_EQ(bench.fake->mixer().commands.mid(1),
            (QStringList{"<HLevCtrl no=\"103\">-40</HLevCtrl>", "<HLevCtrl no=\"103\">-40</HLevCtrl>"}));
  EXPECT_EQ(out4->box()->text(), "-40");
  // Tapping the selected card again selects none.
  QTest::mouseClick(out4, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(group->selectedOutputId().has_value());
}

// On a wide window each output card has room for its whole name beside the
// level box: the name is cut only where the card is too narrow for it.
TEST(Kx371Pages, AnOutputNameIsWholeWhereItsCardHasRoom) {
  test::ThemeApplied theme;
  PageBench bench(QStringLiteral("127.0.111.12"), "574", "tcp", 8);
  bench.nav->resize(1600, 900);
  bench.page->controller()->setCurrentIndex(1);
  GroupPage* group = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (group = bench.page->groupPage()) != nullptr && !group->outputs().isEmpty(); }));
  for (VolumeSliderHorizontal* out : group->outputs()) {
    auto* name = out->findChild<ElidedLabel*>();
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(waitUntil([&] { return name->isVisible() && name->width() > 0; }));
    SCOPED_TRACE(name->fullText().toStdString());
    EXPECT_EQ(name->text(), name->fullText()) << "cut at a card " << out->width() << " wide";
    EXPECT_GE(name->width(), 70);
  }
}

TEST(Kx371Pages, TheGroupEditorAddsAGroupThatTheBottomBarThenShows) {
  PageBench bench(QStringLiteral("127.0.111.11"), "371", "tcp", 16);
  bench.menu(KebabMenu::groupEdit);
  GroupEditPage* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = qobject_cast<GroupEditPage*>(bench.nav->currentPage())) != nullptr; }));
  EXPECT_TRUE(bench.device()->pauseTimer);
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  editor->addButton()->click();
  ASSERT_EQ(editor->nameFields().size(), 2);
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  QLineEdit* name = editor->nameFields()[1];
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("Balcony"));
  // The port dialog: two inputs and one output.
  startDetached(editor->editPorts(1), QStringLiteral("ports"));
  EditGroupPortsModal* ports = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (ports = qobject_cast<EditGroupPortsModal*>(editor->openDialog().data())) != nullptr; }));
  ports->boxes("inputs")[0]->setChecked(true);
  ports->boxes("inputs")[4]->setChecked(true);
  ports->boxes("outputs")[2]->setChecked(true);
  ports->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->controller().cards()[1].group["inputs"] == (Json{1, 5}); }));
  editor->saveButton()->click();
  EXPECT_EQ(bench.device()->settings()["groups"]["1"]["name"], "Balcony");
  EXPECT_EQ(bench.device()->settings()["groups"]["1"]["outputs"], Json{3});
  startDetached(bench.nav->pop(), QStringLiteral("leave the editor"));
  ASSERT_TRUE(waitUntil([&] { return !bench.device()->pauseTimer && bench.page->tabs().size() == 3; }));
  EXPECT_EQ(bench.page->tabs()[2]->text(), "Balcony");
  bench.page->tabs()[2]->click();
  ASSERT_TRUE(waitUntil([&] { return bench.page->groupPage() != nullptr; }));
  EXPECT_EQ(bench.page->groupPage()->outputs().size(), 1);
  EXPECT_EQ(bench.page->groupPage()->inputButtons().size(), 2);
  // The bottom bar: every item has its icon; only the current one is marked.
  const auto tabs = bench.page->tabs();
  for (auto* tab : tabs) EXPECT_FALSE(tab->icon().isNull()) << tab->text().toStdString();
  EXPECT_TRUE(tabs[2]->isChecked());
  EXPECT_TRUE(tabs[2]->font().bold());
  EXPECT_FALSE(tabs[0]->isChecked());
  EXPECT_FALSE(tabs[0]->font().bold());
}

TEST(Kx371Pages, TheCommandSetDialogSwitchesTheFormOfTheNextRoute) {
  PageBench bench(QStringLiteral("127.0.111.12"), "574", "tcp", 8);
  bench.menu(KebabMenu::cmdSetModal);
  CmdSetModal* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = qobject_cast<CmdSetModal*>(bench.page->openDialog())) != nullptr; }));
  EXPECT_TRUE(dialog->toggle()->isChecked());
  EXPECT_TRUE(bench.device()->pauseTimer);
  dialog->toggle()->setChecked(false);
  EXPECT_EQ(bench.device()->settings()["settings"]["cmdSet"], "rs232");
  dialog->reject();
  ASSERT_TRUE(waitUntil([&] { return !bench.device()->pauseTimer; }));
  bench.clickCell(2, 3);
  EXPECT_EQ(bench.fake->mixer().commands.last(), "s out 2 hit in 3 lvl 0!");
}

TEST(Kx371Pages, AStoredMixerOpensFromTheHomeListAndReadsItsStatus) {
  test::TempAppDirs dirs;
  test::resetProcessWide();
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  auto& login = Device::loginOptions();
  login.settle = std::chrono::milliseconds(10);
  HmmxMixerFake fake({QStringLiteral("127.0.111.50")}, 8);
  fake.mixer().routing[2] = {{5, -1}};
  ASSERT_TRUE(fake.listenAll());
  const ProductItem* product = nullptr;
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == QLatin1String("574")) product = &p;
  ASSERT_TRUE(product);
  DeviceItem d;
  d.modelid = product->id;
  d.kxId = product->kxId;
  d.displayName = product->displayName;
  d.tag = QStringLiteral("Foyer mixer");
  d.ipaddr = fake.address(0);
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  {
    MainWindow window;
    window.resize(900, 640);
    window.show();
    window.openHome();
    auto* page = qobject_cast<MainPage*>(test::tapHomeTile(window, d.tag, QStringLiteral("/MainPageKX574")));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->device()->ports()["outputs"]["3"]["in"] == Json{5}; }));
    EXPECT_EQ(page->controller()->device()->inputCount, 8);
    window.pop(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return window.currentRouteName() == QLatin1String("/"); }));
  }
  Device::loginOptions() = LoginOptions{};
  test::resetProcessWide();
}

}  // namespace
}  // namespace pages_test
}  // namespace brelo::kx371
