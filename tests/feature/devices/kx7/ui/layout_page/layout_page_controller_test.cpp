// The layout page's state without a window: applying and following the
// layout, the command executor's registrations, loading with the recovery
// question, zoom and fit, recovery focus and the edit callbacks.
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/editor/layout_editor_chrome.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/pages/layout_page_controller.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_page_controller_test {

namespace {

Json sampleLayout() {
  return Json::parse(R"({"version":"1.0.0","canvasWidth":1000,"canvasHeight":700,
    "variables":[{"id":"v1","name":"One","type":"string","value":"a"}],
    "commands":[{"id":"tcp_power","name":"Own power","type":"custom","protocol":"tcp","payloadString":"MINE"},
                {"id":"lc","name":"Layout","type":"custom","protocol":"tcp","payloadString":"LC"}],
    "macros":[{"id":"m1","name":"M","steps":[]}],
    "buttonGroups":[{"id":"g","name":"Sources","componentIds":["s0","s1"],"commandTemplate":"",
                     "indexMappings":[]}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":1000,"canvasHeight":700,"components":[
      {"type":"button","id":"b","text":"B","x":0,"y":0,"width":20,"height":20},
      {"type":"button","id":"s0","text":"S0","x":100,"y":0,"width":50,"height":40},
      {"type":"button","id":"s1","text":"S1","x":160,"y":0,"width":50,"height":40},
      {"type":"rtsp","id":"cam","x":300,"y":0,"width":160,"height":90,"sourceWidth":0}]},
     {"id":"p2","name":"Other","components":[
      {"type":"button","id":"far","text":"F","x":0,"y":0,"width":20,"height":20}]}]})");
}

std::shared_ptr<LayoutModel> makeLayout(const Json& doc = sampleLayout()) {
  return std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
}

class FakePageHost : public LayoutPageHost {
 public:
  bool isShown() const override { return shown; }
  QSizeF screenSize() const override { return screen; }
  void afterFrame(std::function<void()> step) override { frames.push_back(std::move(step)); }
  QCoro::Task<void> waitForFrame() override { co_return; }
  QCoro::Task<bool> askOpenRecovery(QString title, QString text) override {
    questions << title + QStringLiteral("|") + text;
    co_return openRecovery;
  }
  QCoro::Task<std::optional<LayoutRecoveryFocusTarget>> openRecoveryWizard(LayoutRecoveryRequest request) override {
    wizardRequests.push_back(request);
    if (wizardEdit) wizardEdit(*request.layout);
    co_return wizardTarget;
  }
  QCoro::Task<bool> confirm(QString, QString, QString) override { co_return true; }
  void showPlacementMessage(const QString& message, bool offerFit) override {
    messages.push_back({message, offerFit});
  }
  void runFrames() {
    auto steps = std::move(frames);
    frames.clear();
    for (auto& s : steps) s();
  }

  bool shown = true;
  QSizeF screen{1920, 1080};
  std::vector<std::function<void()>> frames;
  QStringList questions;
  bool openRecovery = false;
  std::vector<LayoutRecoveryRequest> wizardRequests;
  std::function<void(LayoutModel&)> wizardEdit;
  std::optional<LayoutRecoveryFocusTarget> wizardTarget;
  std::vector<std::pair<QString, bool>> messages;
};

class LayoutPageControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    device = std::make_shared<Device>();
    device->item.id = 41;
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    device->tcp() = Json::parse(R"({"power":{"cmd":"PWR"},"mute":{"cmd":"MUTE"}})");
  }
  void TearDown() override { CommandExecutor::resetForTests(); }

  LayoutPageArgs argsFor(std::shared_ptr<LayoutModel> layout, const QString& pageId = QStringLiteral("p1")) {
    LayoutPageArgs a;
    a.device = device;
    a.pageId = pageId;
    a.globalEditController = &edit;
    a.layout = std::move(layout);
    a.onMarkLayoutDirty = [this] { ++dirty; };
    a.onRebuildScheduledMacros = [this](bool force) { rebuilds.push_back(force); };
    a.onFocusLayoutEditor = [this](const LayoutRecoveryFocusTarget& t) { focused.push_back(t); };
    a.onPageJump = [](const QString&) { return true; };
    return a;
  }
  std::unique_ptr<LayoutPageController> make(LayoutPageArgs a, LayoutPageController::Options o = {}) {
    if (!o.checkUserLock) o.checkUserLock = [this](const DeviceItem&, const QString& key) {
      locksAsked << key;
      return recoveryAllowed;
    };
    if (!o.findRecord) o.findRecord = [](int) { return std::optional<DeviceItem>(); };
    auto c = std::make_unique<LayoutPageController>(std::move(a), host, std::move(o));
    c->start();
    return c;
  }
  static LayoutPageController::LayoutLoader loaderFromText(QString text) {
    return [text](DeviceItem) -> QCoro::Task<LayoutLoadOutcome> { co_return loadLayoutOutcomeFromText(text); };
  }

  FakePageHost host;
  GlobalEditModeController edit;
  std::shared_ptr<Device> device;
  int dirty = 0;
  std::vector<bool> rebuilds;
  std::vector<LayoutRecoveryFocusTarget> focused;
  QStringList locksAsked;
  bool recoveryAllowed = true;
};

TEST_F(LayoutPageControllerTest, ApplyingFillsTheStoreAndMapsAndRegistersThePage) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  ASSERT_EQ(page->layout(), layout);
  EXPECT_EQ(page->currentPage()->id, QStringLiteral("p1"));
  EXPECT_FALSE(page->isLoading());
  ASSERT_TRUE(page->variableManager());
  EXPECT_EQ(page->variableManager()->getVariable(QStringLiteral("v1")), layout->variables->first());
  // Built-in commands first, then the layout's: its "tcp_power" replaces the device's.
  EXPECT_TRUE(page->commandsMap().contains(QStringLiteral("tcp_mute")));
  ASSERT_TRUE(page->commandsMap().contains(QStringLiteral("tcp_power")));
  EXPECT_EQ(page->commandsMap().value(QStringLiteral("tcp_power"))->name, QStringLiteral("Own power"));
  EXPECT_TRUE(page->commandsMap().contains(QStringLiteral("lc")));
  EXPECT_TRUE(page->macrosMap().contains(QStringLiteral("m1")));
  ASSERT_TRUE(page->macroEngine());
  EXPECT_TRUE(page->macroEngine()->commands().contains(QStringLiteral("lc")));
  EXPECT_EQ(rebuilds, std::vector<bool>{false});
  EXPECT_EQ(CommandExecutor::pageHooks().liveVariables, page->variableManager());
  EXPECT_EQ(CommandExecutor::pageHooks().activeLayoutDeviceId, std::optional<int>(41));
  EXPECT_EQ(dirty, 0);

  // An unknown page id shows the first page.
  auto fallback = make(argsFor(makeLayout(), QStringLiteral("nope")));
  EXPECT_EQ(fallback->currentPage()->id, QStringLiteral("p1"));
}

TEST_F(LayoutPageControllerTest, AClosedPageClearsOnlyItsOwnRegistrations) {
  auto first = make(argsFor(makeLayout()));
  auto otherDevice = std::make_shared<Device>();
  otherDevice->item.id = 77;
  LayoutPageArgs a = argsFor(makeLayout());
  a.device = otherDevice;
  auto second = make(std::move(a));
  const auto secondStore = second->variableManager();
  ASSERT_EQ(CommandExecutor::pageHooks().liveVariables, secondStore);

  first.reset();
  EXPECT_EQ(CommandExecutor::pageHooks().liveVariables, secondStore);
  EXPECT_EQ(CommandExecutor::pageHooks().activeLayoutDeviceId, std::optional<int>(77));

  second.reset();
  EXPECT_FALSE(CommandExecutor::pageHooks().liveVariables);
  EXPECT_FALSE(CommandExecutor::pageHooks().activeLayoutDeviceId);
  EXPECT_TRUE(secondStore->isDisposed());
}

TEST_F(LayoutPageControllerTest, AnUpdateAppliesOnlyANewRevisionOrANotOlderLayout) {
  auto layout = makeLayout();
  layout->lastModifiedEpochMs = 1000;
  auto page = make(argsFor(layout));
  struct Case {
    const char* name;
    bool sameObject;
    qint64 epoch;
    int revisionStep;
    bool applies;
  };
  const Case cases[] = {
      {"same object, same revision", true, 1000, 0, false},
      {"same object, raised revision", true, 1000, 1, true},
      {"other object, older epoch", false, 999, 0, false},
      {"other object, same epoch", false, 1000, 0, true},
      {"other object, older epoch, raised revision", false, 10, 1, true},
  };
  int revision = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto next = c.sameObject ? page->layout() : makeLayout();
    next->lastModifiedEpochMs = c.epoch;
    if (c.sameObject) next->lastModifiedEpochMs = page->layout()->lastModifiedEpochMs;
    revision += c.revisionStep;
    LayoutPageArgs a = argsFor(next);
    a.layoutRevision = revision;
    const auto storeBefore = page->variableManager();
    const auto layoutBefore = page->layout();
    page->updateArgs(std::move(a));
    EXPECT_EQ(page->variableManager() != storeBefore, c.applies);
    EXPECT_EQ(page->layout(), c.applies ? next : layoutBefore);
    // Back to a known applied layout at epoch 1000 for the next case.
    page->layout()->lastModifiedEpochMs = 1000;
  }
}

TEST_F(LayoutPageControllerTest, AnotherTargetRegistersTheNewDeviceAndLoadsWhenGivenNoLayout) {
  LayoutPageController::Options o;
  o.loadLayout = loaderFromText(QString());
  auto page = make(argsFor(makeLayout()), o);
  auto other = std::make_shared<Device>();
  other->item.id = 9;
  LayoutPageArgs a = argsFor(nullptr);
  a.device = other;
  bool loaded = false;
  page->updateArgs(std::move(a));
  EXPECT_EQ(CommandExecutor::pageHooks().activeLayoutDeviceId, std::optional<int>(9));
  // The store's answer for an empty record: the empty layout with "Page 1".
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->isLoading(); }));
  loaded = page->layout() && page->layout()->pages->size() == 1;
  EXPECT_TRUE(loaded);
}

TEST_F(LayoutPageControllerTest, LeavingEditModePicksUpNewCommandsAndRealignsNextTime) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  host.runFrames();
  edit.enterEditMode();
  EXPECT_TRUE(page->editController().isEditMode());
  host.runFrames();
  EXPECT_TRUE(page->editViewportAligned());
  EXPECT_EQ(page->panZoomController().panOffset(), QPointF(200, 12));

  layout->commands->append(std::make_shared<LayoutCommand>(*layout->commands->first()));
  layout->commands->last()->id = QStringLiteral("added");
  rebuilds.clear();
  edit.exitEditMode();
  EXPECT_FALSE(page->editController().isEditMode());
  EXPECT_TRUE(page->commandsMap().contains(QStringLiteral("added")));
  EXPECT_TRUE(page->macroEngine()->commands().contains(QStringLiteral("added")));
  EXPECT_EQ(rebuilds, std::vector<bool>{false});
  EXPECT_FALSE(page->editViewportAligned());
}

TEST_F(LayoutPageControllerTest, AnEmptyRecordOpensOnPageOneWithoutAQuestion) {
  LayoutPageController::Options o;
  o.loadLayout = loaderFromText(QString());
  auto page = make(argsFor(nullptr), o);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->isLoading(); }));
  ASSERT_TRUE(page->currentPage());
  EXPECT_EQ(page->currentPage()->name, QStringLiteral("Page 1"));
  EXPECT_TRUE(page->currentPage()->components.isEmpty());
  EXPECT_TRUE(host.questions.isEmpty());
  EXPECT_EQ(dirty, 0);
}

TEST_F(LayoutPageControllerTest, BrokenJsonOffersRecoveryAndMarksDirtyOnlyForAChange) {
  struct Case {
    const char* name;
    bool allowed;
    bool open;
    bool wizardChanges;
    bool focus;
    int questions;
    int wizards;
    int dirty;
  };
  const Case cases[] = {
      {"locked", false, true, true, false, 0, 0, 0},
      {"not now", true, false, true, false, 1, 0, 0},
      {"wizard without changes", true, true, false, false, 1, 1, 0},
      {"wizard with a change", true, true, true, true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakePageHost{};
    dirty = 0;
    focused.clear();
    recoveryAllowed = c.allowed;
    host.openRecovery = c.open;
    if (c.wizardChanges) host.wizardEdit = [](LayoutModel& l) { l.name = QStringLiteral("Repaired"); };
    if (c.focus) host.wizardTarget = LayoutRecoveryFocusTarget{QStringLiteral("p1"), QStringLiteral("b")};
    LayoutPageController::Options o;
    o.loadLayout = loaderFromText(QStringLiteral("{not json"));
    auto page = make(argsFor(nullptr), o);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->isLoading(); }));
    // The page's steps after the load run on the event loop.
    brelo::test::waitUntil([&] { return int(host.wizardRequests.size()) == c.wizards && host.questions.size() == c.questions; },
                    std::chrono::milliseconds(200));
    EXPECT_EQ(host.questions.size(), c.questions);
    if (!host.questions.isEmpty()) {
      EXPECT_TRUE(host.questions[0].startsWith(QStringLiteral("Layout issues detected|This layout has ")));
      EXPECT_TRUE(host.questions[0].endsWith(
          QStringLiteral(" issue(s) (broken references or recovered JSON). Open the recovery checklist?")));
    }
    ASSERT_EQ(int(host.wizardRequests.size()), c.wizards);
    if (c.wizards) {
      EXPECT_TRUE(host.wizardRequests[0].usedLenientLoader);
      EXPECT_EQ(host.wizardRequests[0].rawStoredJson, std::optional<QString>(QStringLiteral("{not json")));
      EXPECT_EQ(host.wizardRequests[0].layout, page->layout());
    }
    EXPECT_EQ(dirty, c.dirty);
    EXPECT_EQ(focused.size(), c.focus ? 1u : 0u);
  }
}

TEST_F(LayoutPageControllerTest, FitMeasuresFromTheOriginWithAMarginAndAMinimum) {
  Json doc = sampleLayout();
  doc["pages"][0]["components"] = Json::parse(R"([{"type":"button","id":"b","text":"B","x":0,"y":0,"width":20,"height":20}])");
  auto page = make(argsFor(makeLayout(doc)));
  // A free area of 50 x 250: a 100 x 100 content fits at 0.5 (70 x 70 would give 0.71).
  host.screen = QSizeF(550, 310);
  page->fitCanvasToContent();
  EXPECT_DOUBLE_EQ(page->panZoomController().zoomLevel(), 0.5);
}

TEST_F(LayoutPageControllerTest, FitOnAnEmptyPageResetsAlignsAndAppliesTheDefaultZoom) {
  Json doc = sampleLayout();
  doc["pages"][0]["components"] = Json::array();
  doc["metadata"] = Json::parse(R"({"canvasZoom":{"defaultZoom":0.8,"wheelZoomEnabled":false}})");
  auto page = make(argsFor(makeLayout(doc)));
  page->panZoomController().setZoom(2.0);
  page->panZoomController().setPan(QPointF(1, 1));
  page->fitCanvasToContent();
  EXPECT_DOUBLE_EQ(page->panZoomController().zoomLevel(), 0.8);
  EXPECT_EQ(page->panZoomController().panOffset(), QPointF(200, 12));
}

TEST_F(LayoutPageControllerTest, ACanvasSizeChangeGoesToThePageAndTheLayout) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  page->onCanvasSizeChanged(2400, 1500);
  EXPECT_EQ(page->currentPage()->canvasWidth, 2400);
  EXPECT_EQ(page->currentPage()->canvasHeight, 1500);
  EXPECT_EQ(layout->canvasWidth, 2400);
  EXPECT_EQ(layout->canvasHeight, 1500);
  EXPECT_EQ(dirty, 1);
}

TEST_F(LayoutPageControllerTest, RecoveryFocusSelectsTheWholeGroupWithTheMemberIsolated) {
  auto page = make(argsFor(makeLayout()));
  page->focusComponentForRecovery(QStringLiteral("far"));  // on the other page
  EXPECT_FALSE(edit.value());
  EXPECT_EQ(page->editController().selectedCount(), 0);
  page->focusComponentForRecovery(std::nullopt);
  EXPECT_FALSE(edit.value());

  page->focusComponentForRecovery(QStringLiteral("s1"));
  EXPECT_TRUE(edit.value());
  EXPECT_EQ(page->editController().selectedGroupId(), std::optional<QString>(QStringLiteral("g")));
  EXPECT_EQ(page->editController().singleSelectedInGroupId(), std::optional<QString>(QStringLiteral("s1")));
  EXPECT_EQ(page->editController().selectedComponentIds(), (QStringList{"s0", "s1"}));

  page->focusComponentForRecovery(QStringLiteral("b"));
  EXPECT_FALSE(page->editController().selectedGroupId());
  EXPECT_EQ(page->editController().selectedComponentIds(), QStringList{"b"});
}

QList<ComponentPtr> buttonGrid(int rows, int columns, double w, double h, double gap, QPointF origin) {
  QList<ComponentPtr> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      cells << std::make_shared<ButtonComponent>(QStringLiteral("c%1_%2").arg(r).arg(c), QStringLiteral("X"),
                                                 origin.x() + c * (w + gap), origin.y() + r * (h + gap), w, h);
  return cells;
}

TEST_F(LayoutPageControllerTest, AGeneratedGridLandsAtTheTopLeftOfTheCanvasAndIsAnnounced) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  const QList<ComponentPtr> grid = buttonGrid(8, 8, 100, 50, 10, QPointF(333, 444));
  auto group = std::make_shared<ButtonGroup>(*layout->buttonGroups->first());
  group->id = QStringLiteral("ng");
  group->name = QStringLiteral("Grid group");
  auto command = std::make_shared<LayoutCommand>(*layout->commands->last());
  command->id = QStringLiteral("gridcmd");
  const QList<ComponentPtr> before = page->currentPage()->components;
  page->onMultipleComponentsAdded(grid, group, command, QStringLiteral(" Button grid "));

  EXPECT_EQ(page->currentPage()->components.size(), before.size() + 64);
  // The whole set moves by one offset, its shape kept.
  EXPECT_EQ(QPointF(grid.first()->x, grid.first()->y), QPointF(12, 12));
  EXPECT_EQ(QPointF(grid.last()->x, grid.last()->y), QPointF(12 + 7 * 110, 12 + 7 * 60));
  EXPECT_EQ(layout->getGroupById(QStringLiteral("ng")), group);
  EXPECT_EQ(layout->commands->last(), command);
  EXPECT_TRUE(page->commandsMap().contains(QStringLiteral("gridcmd")));
  EXPECT_TRUE(page->macroEngine()->commands().contains(QStringLiteral("gridcmd")));
  EXPECT_EQ(dirty, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first,
            QStringLiteral("Placed Button grid at (12, 12) — 870×470 px. Collapse sidebars or tap Fit if clipped."));
  EXPECT_FALSE(host.messages[0].second);  // 870 wide on 1920: fits

  // Without a label the group's name; without both the count. Every set
  // lands at the same spot, whatever the page already holds there.
  const QList<ComponentPtr> second = buttonGrid(1, 2, 40, 40, 5, QPointF(700, -30));
  page->onMultipleComponentsAdded(second, group, nullptr, std::nullopt);
  EXPECT_EQ(host.messages[1].first,
            QStringLiteral("Placed Grid group at (12, 12) — 85×40 px. Collapse sidebars or tap Fit if clipped."));
  const QList<ComponentPtr> third = buttonGrid(1, 3, 40, 40, 5, QPointF(12.004, 11.995));
  page->onMultipleComponentsAdded(third, nullptr, nullptr, std::nullopt);
  EXPECT_TRUE(host.messages[2].first.startsWith(QStringLiteral("Placed 3 controls at (12, 11)")));
  EXPECT_DOUBLE_EQ(third.first()->x, 12.004);  // within 0.01 of the spot: not moved
}

TEST_F(LayoutPageControllerTest, ASetDroppedOnTheCanvasStartsWhereItWasDropped) {
  auto page = make(argsFor(makeLayout()));
  // Over the existing controls, since the user put it there.
  const QList<ComponentPtr> row = buttonGrid(1, 3, 100, 50, 10, QPointF(500, 500));
  page->onMultipleComponentsAdded(row, nullptr, nullptr, QStringLiteral("Button row"), QPointF(90, 10));
  EXPECT_EQ(QPointF(row[0]->x, row[0]->y), QPointF(90, 10));
  EXPECT_EQ(QPointF(row[2]->x, row[2]->y), QPointF(310, 10));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].first.startsWith(QStringLiteral("Placed Button row at (90, 10)")));
}

TEST_F(LayoutPageControllerTest, FitIsOfferedForTallOrWideSetsOnly) {
  struct Case {
    const char* name;
    int rows, columns;
    double w, h;
    double screenWidth;
    bool fit;
  };
  const Case cases[] = {
      {"a single tall control", 1, 1, 100, 900, 1920, false},
      {"two controls taller than 600", 2, 1, 100, 300, 4000, true},
      {"wider than 1207 on 1920", 1, 2, 600, 40, 1920, true},
      {"just under 1207 on 1920", 1, 2, 598, 40, 1920, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakePageHost{};
    host.screen = QSizeF(c.screenWidth, 1080);
    auto page = make(argsFor(makeLayout()));
    page->onMultipleComponentsAdded(buttonGrid(c.rows, c.columns, c.w, c.h, 10, QPointF()), nullptr, nullptr,
                                    std::nullopt);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, c.fit);
  }
}

TEST_F(LayoutPageControllerTest, AChangedComponentRefreshesThePanelOnlyWhenItIsShownThere) {
  auto page = make(argsFor(makeLayout()));
  QStringList bumped;
  QObject::connect(page.get(), &LayoutPageController::contentBumped, [&](const QString& id) { bumped << id; });
  auto changed = std::make_shared<ButtonComponent>(QStringLiteral("b"), QStringLiteral("New"), 0, 0, 30, 30);
  page->onComponentUpdated(changed);
  EXPECT_EQ(page->currentPage()->components.first(), changed);
  EXPECT_EQ(bumped, QStringList{"b"});
  EXPECT_EQ(page->panelRefresh(), 0);
  EXPECT_EQ(dirty, 1);

  page->editController().setEditMode(true);
  page->editController().selectComponent(QStringLiteral("b"));
  page->onComponentUpdated(std::make_shared<ButtonComponent>(QStringLiteral("b"), QStringLiteral("N2"), 0, 0, 30, 30));
  EXPECT_EQ(page->panelRefresh(), 1);

  // An id the page does not hold: nothing replaced, still dirty.
  page->onComponentUpdated(std::make_shared<ButtonComponent>(QStringLiteral("zz"), QStringLiteral("Z"), 0, 0, 1, 1));
  EXPECT_EQ(page->currentPage()->components.size(), 4);
  EXPECT_EQ(dirty, 3);
}

TEST_F(LayoutPageControllerTest, AGeometryCommitTicksThePanelWhenItMovedWhatThePanelShows) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  auto& e = page->editController();
  e.setEditMode(true);
  const auto& comps = page->currentPage()->components;
  const ComponentPtr b = comps[0], s0 = comps[1];

  page->onComponentsGeometryCommitted({b});
  EXPECT_EQ(page->panelTick(), 0);
  e.selectComponent(QStringLiteral("b"));
  page->onComponentsGeometryCommitted({b});
  EXPECT_EQ(page->panelTick(), 1);
  e.selectGroup(layout->getGroupById(QStringLiteral("g")));
  page->onComponentsGeometryCommitted({b});
  EXPECT_EQ(page->panelTick(), 1);
  page->onComponentsGeometryCommitted({s0});
  EXPECT_EQ(page->panelTick(), 2);
  EXPECT_EQ(dirty, 4);
  page->onComponentsGeometryCommitted({});
  EXPECT_EQ(dirty, 4);
}

TEST_F(LayoutPageControllerTest, AStreamRecordsItsFirstPictureSizeOnce) {
  auto page = make(argsFor(makeLayout()));
  page->onStreamPictureSize(QStringLiteral("cam"), 1280, 720);
  auto stream = std::dynamic_pointer_cast<RTSPComponent>(page->currentPage()->components[3]);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->sourceWidth, std::optional<double>(1280));
  EXPECT_EQ(stream->sourceHeight, std::optional<double>(720));
  EXPECT_EQ(dirty, 1);
  page->onStreamPictureSize(QStringLiteral("cam"), 640, 480);
  EXPECT_EQ(std::dynamic_pointer_cast<RTSPComponent>(page->currentPage()->components[3])->sourceWidth,
            std::optional<double>(1280));
  EXPECT_EQ(dirty, 1);
  page->onStreamPictureSize(QStringLiteral("b"), 640, 480);  // not a stream
  EXPECT_EQ(dirty, 1);
}

TEST_F(LayoutPageControllerTest, ASavedCommandReplacesInPlaceOrIsAppended) {
  auto layout = makeLayout();
  auto page = make(argsFor(layout));
  auto edited = std::make_shared<LayoutCommand>(*layout->commands->first());
  edited->name = QStringLiteral("Edited");
  page->onCommandSaved(edited);
  EXPECT_EQ(layout->commands->first(), edited);
  EXPECT_EQ(layout->commands->size(), 2);
  auto fresh = std::make_shared<LayoutCommand>(*layout->commands->first());
  fresh->id = QStringLiteral("fresh");
  page->onCommandSaved(fresh);
  EXPECT_EQ(layout->commands->last(), fresh);
  EXPECT_EQ(page->commandsMap().value(QStringLiteral("tcp_power")), edited);
  EXPECT_TRUE(page->macroEngine()->commands().contains(QStringLiteral("fresh")));
  EXPECT_EQ(dirty, 2);
}

TEST_F(LayoutPageControllerTest, AKitResultIsSummarisedByItsCounts) {
  struct Case {
    LayoutKitSelectionSyncResult result;
    const char* message;
  };
  const Case cases[] = {
      {{0, 0, 0, {}, QStringLiteral("Kit A")}, "Kit \"Kit A\" updated (selection unchanged)"},
      {{2, 1, 3, {}, QStringLiteral("K")}, "Kit \"K\" updated (+2 added, \u22121 removed, 3 forks kept)"},
      {{0, 4, 0, {}, QStringLiteral("K")}, "Kit \"K\" updated (\u22124 removed)"},
  };
  auto page = make(argsFor(makeLayout()));
  for (const Case& c : cases) {
    host.messages.clear();
    page->onLayoutKitCatalogClosed(c.result);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, QString::fromUtf8(c.message));
    EXPECT_FALSE(host.messages[0].second);
  }
  host.messages.clear();
  const int before = dirty;
  page->onLayoutKitCatalogClosed(std::nullopt);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(dirty, before);
}

// A stored page 1e308 wide with a button out at 1e308 opens bounded; the
// editor says so once, and only in edit mode.
TEST_F(LayoutPageControllerTest, AStoredLayoutBeyondTheGeometryBoundsOpensBoundedWithANotice) {
  const QString stored = QStringLiteral(R"({"version":"1.0.0","canvasWidth":1e308,"canvasHeight":1080,
    "pages":[{"id":"p1","name":"Main","canvasWidth":1e308,"canvasHeight":1080,"components":[
      {"type":"button","id":"b","text":"B","x":1e308,"y":-1e308,"width":80,"height":1e9},
      {"type":"button","id":"ok","text":"OK","x":-50,"y":10.5,"width":80,"height":40}]}]})");
  LayoutPageController::Options o;
  o.loadLayout = loaderFromText(stored);
  auto page = make(argsFor(nullptr), o);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !page->isLoading(); }));
  ASSERT_TRUE(page->currentPage());
  EXPECT_EQ(page->currentPage()->canvasWidth, kMaxLayoutCanvasSide);
  EXPECT_EQ(page->currentPage()->canvasHeight, 1080);
  const auto& components = page->currentPage()->components;
  ASSERT_EQ(components.size(), 2);
  EXPECT_EQ(components[0]->x, kMaxLayoutCoordinate);
  EXPECT_EQ(components[0]->y, -kMaxLayoutCoordinate);
  EXPECT_EQ(components[0]->height, kMaxLayoutComponentSide);
  EXPECT_EQ(components[1]->x, -50);
  EXPECT_EQ(components[1]->y, 10.5);
  // Run mode says nothing; the editor tells what it bounded, once.
  EXPECT_TRUE(host.messages.empty());
  edit.enterEditMode();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, layoutGeometryBoundedNotice(page->layout()->boundedOnLoad));
  EXPECT_TRUE(host.messages[0].first.contains(QStringLiteral("2 canvas side(s), 1 component(s)")))
      << host.messages[0].first.toStdString();
  edit.exitEditMode();
  edit.enterEditMode();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(dirty, 0);
}

}  // namespace
}  // namespace layout_page_controller_test
}  // namespace brelo::kx7
