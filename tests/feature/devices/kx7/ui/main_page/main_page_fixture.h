#pragma once
// A device page controller over a temporary device store and a fake view
// that records what the page asked of its widgets.
#include <memory>
#include <optional>
#include <string>

#include <QStringList>

#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "data/device_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/pages/main_page_controller.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/storage/layout_store_fake.h"
#include "support/test_support.h"

namespace brelo::kx7::main_page_test {

class FakeView : public MainPageView {
 public:
  bool isShown() const override { return shown; }
  void rebuild() override {
    ++rebuilds;
    if (onRebuild) onRebuild();
  }
  void showMessage(const QString& text) override { messages << text; }
  void showReplacingMessage(const QString& text) override { bars << text; }
  QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(QString message, QString title) override {
    asked << title + "|" + message;
    co_return unsavedAnswer;
  }
  QCoro::Task<std::optional<bool>> askRestoreDraft(QString message) override {
    asked << "draft:" + message;
    co_return draftAnswer;
  }
  QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(QString message) override {
    asked << "conflict:" + message;
    co_return conflictAnswer;
  }
  QCoro::Task<std::optional<QString>> askPageName(QString currentName) override {
    asked << "rename:" + currentName;
    co_return nameAnswer;
  }
  QCoro::Task<std::optional<bool>> confirmPageDelete(qsizetype count, QString pageName) override {
    asked << QStringLiteral("delete:%1:%2").arg(pageName).arg(count);
    co_return deleteAnswer;
  }
  QCoro::Task<std::optional<ConfigurePagesDialogResult>> showConfigurePages(QString currentPageId) override {
    asked << "configure:" + currentPageId;
    co_return configureAnswer;
  }
  QCoro::Task<bool> showCanvasSettings(OperationPagePtr page) override {
    asked << "canvas:" + (page ? page->id : QString());
    if (canvasChange) canvasChange();
    co_return canvasAnswer;
  }
  QCoro::Task<bool> showFeedbackSettings() override {
    asked << "feedback";
    co_return feedbackAnswer;
  }
  QCoro::Task<RecoveryWizardReturn> openRecoveryWizard() override {
    asked << "recovery";
    if (wizardChange) wizardChange();
    co_return wizardAnswer;
  }
  void openConnectionManager() override { asked << "connections"; }
  void openHttpSessions() override { asked << "http"; }
  void showAbout() override { asked << "about"; }
  void showSyncOverlay(const QString& message) override {
    overlay = message;
    ++overlaysShown;
  }
  void removeSyncOverlay() override { overlay.reset(); }
  void applyDefaultZoomOnLivePages() override { ++zoomApplied; }
  bool focusComponentOnLivePage(const QString& pageKey, const std::optional<QString>& componentId) override {
    focused << pageKey + "/" + componentId.value_or(QString());
    return true;
  }

  bool shown = true;
  int rebuilds = 0;
  std::function<void()> onRebuild;
  QStringList messages;
  QStringList bars;
  QStringList asked;
  std::optional<UnsavedLayoutChoice> unsavedAnswer;
  std::optional<bool> draftAnswer;
  std::optional<LayoutConflictChoice> conflictAnswer;
  std::optional<QString> nameAnswer;
  std::optional<bool> deleteAnswer;
  std::optional<ConfigurePagesDialogResult> configureAnswer;
  std::function<void()> canvasChange;
  bool canvasAnswer = false;
  bool feedbackAnswer = false;
  std::function<void()> wizardChange;
  RecoveryWizardReturn wizardAnswer;
  std::optional<QString> overlay;
  int overlaysShown = 0;
  int zoomApplied = 0;
  QStringList focused;
};

inline constexpr int kDeviceId = 7;

inline QString text(const std::string& s) { return QString::fromStdString(s); }

// A layout document with the given pages ("id:name", ...) and extra members.
inline std::string layoutText(const QStringList& pages, qint64 epoch, const std::string& extra = {}) {
  std::string out = R"({"version":"1.0.0","name":"Panel","canvasWidth":1920,"canvasHeight":1080,"pages":[)";
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const QStringList parts = pages[i].split(':');
    if (i) out += ",";
    out += R"({"id":")" + parts[0].toStdString() + R"(","name":")" + parts.value(1).toStdString() +
           R"(","components":[]})";
  }
  out += "],\"lastModifiedEpochMs\":" + std::to_string(epoch);
  if (!extra.empty()) out += "," + extra;
  return out + "}";
}

class MainPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutStorage::resetForTests();
    LayoutStorage::setDebounceMs(20);
    DeviceData::resetForTests();
    CommandExecutor::resetForTests();
    PageLifecycle::resetForTests();
    // The device record itself (ports, settings) is written elsewhere; here
    // only layout writes count.
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    store = std::make_unique<brelo::test::LayoutStoreFake>();
  }
  void TearDown() override {
    for (auto& c : controllers) c.reset();
    brelo::test::run(LayoutStorage::flushAll());
    store.reset();
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    CommandExecutor::resetForTests();
    PageLifecycle::resetForTests();
  }

  DeviceItem putRecord(const QString& layoutData, int id = kDeviceId, const QString& data = {}) {
    // A page closed before writes its layout once more; let that land first.
    brelo::test::run(LayoutStorage::flushAll());
    DeviceItem d;
    d.id = id;
    d.kxId = "-2";
    d.tag = QStringLiteral("Panel %1").arg(id);
    d.ipaddr = QStringLiteral("127.0.0.1");
    d.layoutData = layoutData;
    d.data = data;
    for (DeviceItem& existing : DeviceData::allDevices())
      if (existing.id == id) {
        existing = d;
        return d;
      }
    DeviceData::allDevices().push_back(d);
    return d;
  }

  // Opens a page on the record and waits for its first load.
  MainPageController& open(const DeviceItem& record, FakeView& v, MainPageController::Options options = {}) {
    controllers.push_back(std::make_unique<MainPageController>(v, nullptr, std::move(options)));
    MainPageController& c = *controllers.back();
    DeviceRouteArgs args;
    args.deviceItem = record;
    c.start(args);
    EXPECT_TRUE(brelo::test::waitUntil([&] { return !c.isLoading(); }));
    return c;
  }
  MainPageController& open(const DeviceItem& record) { return open(record, view); }

  qsizetype writesOf(int id) const {
    qsizetype n = 0;
    for (const auto& w : store->attempts)
      if (w.id == id) ++n;
    return n;
  }

  brelo::test::TempAppDirs dirs;
  std::unique_ptr<brelo::test::LayoutStoreFake> store;
  FakeView view;
  std::vector<std::unique_ptr<MainPageController>> controllers;
};

}  // namespace brelo::kx7::main_page_test
