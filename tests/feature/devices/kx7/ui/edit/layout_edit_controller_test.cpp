#include "feature/devices/kx7/pages/layout_edit_controller.h"

#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "common/address_markers.h"
#include "common/app_shell.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_edit_controller_test {

namespace {

using test::LayoutStoreFake;
using brelo::test::run;
using brelo::test::waitUntil;
using Outcome = LayoutStoreFake::Outcome;

class FakeHost : public LayoutEditHost {
 public:
  bool isShown() const override { return shown; }
  void rebuild() override { ++rebuilds; }
  void showMessage(const QString& text) override { messages << text; }
  QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(const QString& message,
                                                                          const QString& title) override {
    asked << title + "|" + message;
    if (dialogGate) co_await dialogGate->wait();
    co_return answer;
  }
  bool isDevicePanelOpen() const override { return panelOpen; }
  QCoro::Task<void> closeDevicePanel() override {
    ++panelCloses;
    panelOpen = false;
    co_return;
  }
  void detachVariableListeners() override { events << "detach"; }
  void attachVariableListeners() override { events << "attach"; }
  void rebuildScheduledMacros(bool force) override { events << (force ? "macros forced" : "macros"); }
  QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(const QString& message) override {
    asked << "conflict|" + message;
    co_return conflictAnswer;
  }
  QCoro::Task<bool> replaceWithStoredLayout() override {
    events << "stored layout taken";
    co_return true;
  }

  bool shown = true;
  int rebuilds = 0;
  QStringList messages;
  QStringList asked;
  QStringList events;
  std::optional<UnsavedLayoutChoice> answer;
  std::optional<LayoutConflictChoice> conflictAnswer;
  std::shared_ptr<AsyncLatch> dialogGate;
  bool panelOpen = false;
  int panelCloses = 0;
};

QString nameIn(const QString& text) {
  if (text.isEmpty()) return {};
  const Json j = Json::parse(text.toStdString());
  return QString::fromStdString(j.value("name", std::string()));
}

class LayoutEditControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loops of cases start over here: a fresh host and edit mode off.
    controller.reset();
    host = FakeHost();
    editMode.exitEditMode();
    LayoutStorage::resetForTests();
    LayoutStorage::setDebounceMs(20);
    DeviceData::resetForTests();
    store = std::make_unique<LayoutStoreFake>();
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
    layout->name = QStringLiteral("before");
    DeviceItem d;
    d.id = 7;
    d.kxId = "-2";
    d.tag = "Panel 7";
    d.layoutData = jsonEncode(layout->toJson());
    DeviceData::allDevices().push_back(d);
    storedGuard.loaded(loadLayoutOutcomeFromText(d.layoutData));
    controller = std::make_unique<LayoutEditController>(d, host, editMode, storedGuard);
    controller->setLayout(layout);
  }
  void TearDown() override {
    // A discard's write runs on its own; let it land before the store is reset.
    run(LayoutStorage::flushAll());
    controller.reset();
    store.reset();
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
  }
  QString storedName() const {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == 7) return nameIn(d.layoutData);
    return {};
  }
  // An edit in place, reported as the layout pages do.
  void edit(const QString& name) {
    controller->ensureEditSession();
    layout->name = name;
    controller->markLayoutDirty();
  }

  test::TempAppDirs dirs;
  std::unique_ptr<LayoutStoreFake> store;
  FakeHost host;
  GlobalEditModeController editMode;
  StoredLayoutGuard storedGuard;
  std::shared_ptr<LayoutModel> layout;
  std::unique_ptr<LayoutEditController> controller;
};

TEST_F(LayoutEditControllerTest, LeavingEditModeWithoutChangesAsksNothingAndEndsTheSession) {
  EXPECT_EQ(controller->editToggleTooltip(), layout_edit_texts::kEnterEditTooltip);
  host.panelOpen = true;
  controller->onEditModeEntered();
  EXPECT_TRUE(editMode.value());
  EXPECT_TRUE(controller->session().isActive());
  EXPECT_FALSE(controller->showsSaveButton());
  EXPECT_EQ(host.panelCloses, 1);  // entering edit mode closes the side panel
  EXPECT_EQ(controller->editToggleTooltip(), layout_edit_texts::kExitEditTooltip);

  run(controller->toggleEditMode());
  EXPECT_TRUE(host.asked.isEmpty());
  EXPECT_FALSE(editMode.value());
  EXPECT_FALSE(controller->session().isActive());
  EXPECT_TRUE(store->attempts.isEmpty());
}

TEST_F(LayoutEditControllerTest, EditModeEnteredElsewhereStillOpensASessionAndClosesThePanel) {
  host.panelOpen = true;
  editMode.enterEditMode();  // as a layout page focusing a component does
  EXPECT_TRUE(controller->session().isActive());
  EXPECT_EQ(host.panelCloses, 1);
  editMode.exitEditMode();
  EXPECT_EQ(host.panelCloses, 1);
  EXPECT_TRUE(controller->session().isActive());  // only the guarded exit ends it
}

TEST_F(LayoutEditControllerTest, MarkingDirtyOpensASessionDropsPendingSavesAndRebuildsOnce) {
  LayoutStorage::saveLayout(DeviceData::allDevices().front(), layout, {QStringLiteral("v")});  // a run-time save in flight
  ASSERT_TRUE(LayoutStorage::hasPendingSaves());
  layout->name = QStringLiteral("from the command library");
  controller->markLayoutDirty();  // outside edit mode
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  EXPECT_FALSE(editMode.value());
  EXPECT_TRUE(controller->showsSaveButton());
  EXPECT_EQ(nameIn(*controller->session().snapshotJson()), "from the command library");
  EXPECT_EQ(host.rebuilds, 1);
  controller->markLayoutDirty();
  EXPECT_EQ(host.rebuilds, 1);  // already dirty: no second rebuild
  EXPECT_FALSE(controller->canLeaveDirectly());

  // Without a layout nothing happens.
  LayoutEditController idle(DeviceData::allDevices().front(), host, editMode, storedGuard);
  idle.markLayoutDirty();
  EXPECT_FALSE(idle.isDirty());
  EXPECT_FALSE(run(idle.persistLayout()));
}

TEST_F(LayoutEditControllerTest, SavingReportsTheStoreResultAndOnlySuccessCleansTheSession) {
  struct Case {
    const char* name;
    std::optional<Outcome> failure;
    bool showSnackBar;
    bool saved;
    QStringList messages;
  };
  const std::vector<Case> cases = {
      {"written", std::nullopt, true, true, {layout_edit_texts::kLayoutSaved}},
      {"written quietly", std::nullopt, false, true, {}},
      {"store refused", Outcome::refuse, true, false, {layout_edit_texts::kErrorSavingLayout}},
      {"write raised", Outcome::raise, true, false, {layout_edit_texts::kErrorSavingLayout}},  // the store turns it into false
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    controller->onEditModeEntered();
    edit(QStringLiteral("after"));
    const int rebuildsBefore = host.rebuilds;
    if (c.failure) store->failNext(*c.failure);
    EXPECT_EQ(run(controller->persistLayout(c.showSnackBar)), c.saved) << c.name;
    EXPECT_EQ(host.messages, c.messages) << c.name;
    EXPECT_EQ(controller->isDirty(), !c.saved) << c.name;
    EXPECT_TRUE(editMode.value()) << c.name;  // saving never leaves edit mode
    EXPECT_EQ(storedName(), c.saved ? "after" : "before") << c.name;
    EXPECT_EQ(host.rebuilds, rebuildsBefore + (c.saved ? 1 : 0)) << c.name;
    if (c.saved) {
      EXPECT_EQ(nameIn(*controller->session().snapshotJson()), "after") << c.name;
    }
  }
}

TEST_F(LayoutEditControllerTest, EditingADemoLayoutKeepsTheQueuedSavesOfTheStoredDeviceOfItsId) {
  auto stored = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  stored->variables->push_back(
      std::make_shared<LayoutVariable>("v", "Value", VariableType::string, makeJsonPtr(Json("old value"))));
  DeviceData::allDevices().front().layoutData = jsonEncode(stored->toJson());
  stored->variables->at(0)->setValue(Json("stored runtime"));
  LayoutStorage::saveLayout(DeviceData::allDevices().front(), stored, {QStringLiteral("v")});  // the stored panel's run-time save
  ASSERT_TRUE(LayoutStorage::hasPendingSaves());
  DeviceItem demo = DeviceData::allDevices().front();
  demo.ipaddr = QString::fromLatin1(net::kDemoAddress);
  controller = std::make_unique<LayoutEditController>(demo, host, editMode, storedGuard);
  controller->setLayout(layout);
  edit(QStringLiteral("tried in the demo"));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  run(LayoutStorage::flushAll());
  const Json written = Json::parse(DeviceData::allDevices().front().layoutData.toStdString());
  EXPECT_EQ(written["variables"][0]["value"], "stored runtime");
}

TEST_F(LayoutEditControllerTest, SavingADemoLayoutSaysItIsNotKeptAndOffersARealDevice) {
  test::FakeAppShell shell;
  // The demo list's record: its id may well be that of a stored device.
  DeviceItem demo = DeviceData::allDevices().front();
  demo.ipaddr = QString::fromLatin1(net::kDemoAddress);
  controller = std::make_unique<LayoutEditController>(demo, host, editMode, storedGuard);
  controller->setLayout(layout);
  controller->onEditModeEntered();
  edit(QStringLiteral("tried in the demo"));
  ASSERT_TRUE(controller->showsSaveButton());
  const int rebuildsBefore = host.rebuilds;

  EXPECT_TRUE(run(controller->persistLayout(true)));
  EXPECT_TRUE(store->attempts.isEmpty());
  EXPECT_EQ(storedName(), "before") << "the stored device of that id is left alone";
  EXPECT_TRUE(host.messages.isEmpty()) << "no \"Error saving layout\"";
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars[0].text, QString::fromUtf8(layout_edit_texts::kDemoLayoutNotKept));
  EXPECT_EQ(shell.bars[0].actionText, QString::fromUtf8(layout_edit_texts::kDemoAddDevice));
  // The edits stay for the visit, and nothing holds the user on the page.
  EXPECT_FALSE(controller->showsSaveButton());
  EXPECT_TRUE(controller->canLeaveDirectly());
  EXPECT_EQ(layout->name, "tried in the demo");
  EXPECT_EQ(host.rebuilds, rebuildsBefore + 1);

  ASSERT_TRUE(shell.bars[0].onTap);
  shell.autoClose = true;
  shell.bars[0].onTap();
  ASSERT_TRUE(waitUntil([&] { return !shell.pushes.isEmpty(); }));
  EXPECT_EQ(shell.pushes[0].name, QString::fromUtf8(kRouteCategoryPage));

  // Leaving with unsaved demo edits and choosing "Save" lets the user go.
  edit(QStringLiteral("again"));
  host.answer = UnsavedLayoutChoice::save;
  EXPECT_TRUE(run(controller->requestLeave()));
  EXPECT_TRUE(store->attempts.isEmpty());
}

TEST_F(LayoutEditControllerTest, TheUnsavedQuestionWhenLeavingEditModeHonoursEachAnswer) {
  struct Case {
    const char* name;
    std::optional<UnsavedLayoutChoice> answer;
    bool saveFails;
    bool leavesEditMode;
    const char* inMemory;
    const char* stored;
  };
  const std::vector<Case> cases = {
      {"save", UnsavedLayoutChoice::save, false, true, "after", "after"},
      {"save that fails", UnsavedLayoutChoice::save, true, false, "after", "before"},
      {"discard", UnsavedLayoutChoice::discard, false, true, "before", "before"},
      {"cancel", UnsavedLayoutChoice::cancel, false, false, "after", "before"},
      {"closed without an answer", std::nullopt, false, false, "after", "before"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    controller->onEditModeEntered();
    edit(QStringLiteral("after"));
    host.answer = c.answer;
    if (c.saveFails) store->failNext();
    run(controller->onEditModeExitRequested());
    ASSERT_EQ(host.asked, QStringList{QString(layout_edit_texts::kExitEditTitle) + "|" + layout_edit_texts::kExitEditMessage}) << c.name;
    EXPECT_EQ(editMode.value(), !c.leavesEditMode) << c.name;
    EXPECT_EQ(layout->name, c.inMemory) << c.name;
    EXPECT_EQ(controller->session().isActive(), !c.leavesEditMode) << c.name;
    EXPECT_EQ(controller->isDirty(), !c.leavesEditMode) << c.name;
    ASSERT_TRUE(waitUntil([&] { return !LayoutStorage::hasPendingSaves() && store->inFlight == 0; })) << c.name;
    EXPECT_EQ(storedName(), c.stored) << c.name;
  }
}

TEST_F(LayoutEditControllerTest, DiscardRestoresTheSnapshotWritesItAndKeepsTheSessionOpen) {
  controller->onEditModeEntered();
  edit(QStringLiteral("after"));
  run(controller->persistLayout());  // "after" becomes the snapshot
  edit(QStringLiteral("later"));
  const int revision = controller->layoutRevision();
  ASSERT_TRUE(controller->discardLayoutEdits());
  EXPECT_EQ(layout->name, "after");
  EXPECT_FALSE(controller->isDirty());
  EXPECT_TRUE(controller->session().isActive());
  EXPECT_EQ(controller->layoutRevision(), revision + 1);
  EXPECT_EQ(host.events, (QStringList{"detach", "attach", "macros forced"}));
  ASSERT_TRUE(waitUntil([&] { return store->landed.size() == 2; }));
  EXPECT_EQ(nameIn(store->landed.back().text), "after");
}

TEST_F(LayoutEditControllerTest, ADiscardThatCannotReadTheSnapshotKeepsTheEditsAndEditMode) {
  controller->onEditModeEntered();
  edit(QStringLiteral("after"));
  // A snapshot neither reader accepts (cut off mid-text).
  const_cast<std::optional<QString>&>(controller->session().snapshotJson()) = QStringLiteral("{\"version\": ");
  host.answer = UnsavedLayoutChoice::discard;
  run(controller->onEditModeExitRequested());
  EXPECT_EQ(layout->name, "after");
  EXPECT_TRUE(controller->isDirty());
  EXPECT_TRUE(editMode.value());
  EXPECT_EQ(host.events, (QStringList{"detach", "attach"}));  // listeners are back, nothing else ran
  EXPECT_TRUE(store->attempts.isEmpty());
}

TEST_F(LayoutEditControllerTest, ASubstituteLayoutIsWrittenOnlyByAnExplicitSave) {
  storedGuard.loaded(loadLayoutOutcomeFromText(QStringLiteral("{\"version\": ")));
  ASSERT_FALSE(storedGuard.mayWriteAutomatically());
  controller->onEditModeEntered();
  edit(QStringLiteral("after"));
  host.answer = UnsavedLayoutChoice::discard;
  run(controller->onEditModeExitRequested());
  EXPECT_FALSE(editMode.value());
  EXPECT_EQ(layout->name, "before");
  ASSERT_TRUE(waitUntil([&] { return store->inFlight == 0; }));
  EXPECT_TRUE(store->attempts.isEmpty());  // the discard did not write the substitute

  edit(QStringLiteral("chosen"));
  EXPECT_TRUE(run(controller->persistLayout()));
  EXPECT_TRUE(storedGuard.mayWriteAutomatically());
  EXPECT_EQ(storedName(), "chosen");
  edit(QStringLiteral("later"));
  ASSERT_TRUE(controller->discardLayoutEdits());
  ASSERT_TRUE(waitUntil([&] { return store->attempts.size() == 2; }));  // written once the user saved
  EXPECT_EQ(nameIn(store->attempts.back().text), "chosen");
}

TEST_F(LayoutEditControllerTest, BackWithThePanelOpenClosesItOnlyThenAsksAboutUnsavedEdits) {
  layout->name = QStringLiteral("after");
  controller->markLayoutDirty();  // a library change outside edit mode
  host.panelOpen = true;
  EXPECT_FALSE(controller->canLeaveDirectly());
  EXPECT_FALSE(run(controller->requestLeave()));
  EXPECT_EQ(host.panelCloses, 1);
  EXPECT_TRUE(host.asked.isEmpty());

  host.answer = UnsavedLayoutChoice::cancel;
  EXPECT_FALSE(run(controller->requestLeave()));
  EXPECT_EQ(host.asked, QStringList{QString(layout_edit_texts::kLeaveLayoutTitle) + "|" + layout_edit_texts::kLeaveLayoutMessage});
  EXPECT_TRUE(controller->isDirty());

  host.answer = UnsavedLayoutChoice::save;
  EXPECT_TRUE(run(controller->requestLeave()));
  EXPECT_FALSE(controller->session().isActive());
  EXPECT_EQ(storedName(), "after");
  EXPECT_TRUE(controller->canLeaveDirectly());
}

TEST_F(LayoutEditControllerTest, AnAnswerAfterThePageClosedChangesNothing) {
  controller->onEditModeEntered();
  edit(QStringLiteral("after"));
  host.dialogGate = std::make_shared<AsyncLatch>();
  host.answer = UnsavedLayoutChoice::discard;
  bool done = false;
  // Parameters, not captures: the closure is gone once the coroutine suspends.
  auto waiting = [](LayoutEditController* c, bool* finished) -> QCoro::Task<void> {
    co_await c->onEditModeExitRequested();
    *finished = true;
  }(controller.get(), &done);
  ASSERT_EQ(host.asked.size(), 1);
  host.shown = false;
  host.dialogGate->open();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(layout->name, "after");
  EXPECT_TRUE(controller->isDirty());
  EXPECT_TRUE(editMode.value());
  EXPECT_TRUE(store->attempts.isEmpty());
}

}  // namespace
}  // namespace layout_edit_controller_test
}  // namespace brelo::kx7
