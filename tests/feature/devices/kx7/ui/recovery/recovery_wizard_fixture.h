#pragma once
// A damaged layout, a KX-7 device with built-in commands and a host that
// answers the wizard's dialogs as a test tells it, for the recovery wizard
// tests.
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/recovery/recovery_test_util.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_wizard_controller.h"

namespace brelo::kx7::recovery_wizard_test {

using recovery_test::comp;
using recovery_test::doc;

class FakeRecoveryHost : public LayoutRecoveryWizardHost {
 public:
  bool shown = true;
  QStringList messages;
  QStringList clipboard;
  QList<RecoveryConfirmation> confirmations;
  bool confirmAnswer = true;
  std::optional<QString> pickAnswer;
  QList<QList<RecoveryPickItem>> pickLists;
  QStringList pickTitles;
  std::optional<QString> folderAnswer;
  QStringList folderSuggestions;
  std::optional<QString> rawAnswer;
  QStringList rawStarts;
  QList<LayoutRecoveryWizardResult> closed;

  bool isShown() const override { return shown; }
  void showMessage(const QString& text) override { messages.append(text); }
  void copyToClipboard(const QString& text) override { clipboard.append(text); }
  QCoro::Task<bool> confirm(RecoveryConfirmation c) override {
    confirmations.append(c);
    co_return confirmAnswer;
  }
  QCoro::Task<std::optional<QString>> pickFromList(QList<RecoveryPickItem> items, QString, QString title) override {
    pickLists.append(items);
    pickTitles.append(title);
    co_return pickAnswer;
  }
  QCoro::Task<std::optional<QString>> askFolderName(QString, QString suggested) override {
    folderSuggestions.append(suggested);
    co_return folderAnswer;
  }
  QCoro::Task<std::optional<QString>> editRawJson(QString start) override {
    rawStarts.append(start);
    co_return rawAnswer;
  }
  void close(LayoutRecoveryWizardResult result) override { closed.append(result); }
  QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
};

// Page p1 with a dangling command, variables, a page jump, orphan index
// values; a command with a missing folder and re-login command; stale order
// entries; a group with a missing member and shared command; a macro whose
// steps name a missing command and page.
inline std::string damagedLayoutText() {
  return doc(comp("button", "b1", R"("text":"B1","commandId":"gone_cmd")") + "," +
                 comp("text", "t1", R"("variableId":"gv")") + "," +
                 comp("radioGroup", "r1", R"("variableId":"rv")") + "," +
                 comp("pageJumpButton", "j1", R"("text":"J","targetPageId":"gp")") + "," +
                 comp("button", "o1", R"("text":"O","groupIndexValues":{"index":1})"),
             R"("commands":[{"id":"c1","name":"Power","type":"custom","protocol":"tcp","folderId":"nofolder",)"
             R"("reauthCommandId":"nologin"}],)"
             R"("commandOrder":["c:c1","c:zz","f:ff"],)"
             R"("buttonGroups":[{"id":"g1","name":"G","componentIds":["b1","missing1"],"commandTemplate":"",)"
             R"("sharedCommandId":"gsc"}],)"
             R"("macros":[{"id":"m1","name":"M","steps":[{"stepType":"command","commandId":"gc2"},)"
             R"({"stepType":"pageJump","targetPageId":"gp2"}]}],)"
             R"("variables":[{"id":"v1","name":"Volume","type":"string","value":""}])");
}

inline std::shared_ptr<LayoutModel> loadShared(const std::string& text) {
  return std::shared_ptr<LayoutModel>(recovery_test::load(text).release());
}

class RecoveryWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = new Device();
    device->item.tag = QStringLiteral("Lobby");
    device->tcp()["power"] = Json::object();
  }
  void TearDown() override {
    controller.reset();
    delete device;
  }

  LayoutRecoveryWizardController& open(std::shared_ptr<LayoutModel> model, LayoutRecoveryWizardArgs extra = {}) {
    layout = std::move(model);
    extra.layout = layout;
    extra.device = device;
    extra.onLayoutChanged = [this] { ++layoutChanges; };
    controller = std::make_unique<LayoutRecoveryWizardController>(std::move(extra), &host);
    return *controller;
  }
  LayoutRecoveryWizardController& openDamaged() { return open(loadShared(damagedLayoutText())); }

  // The first listed issue whose message holds `part`.
  std::optional<LayoutIssue> issueWith(const QString& part) const {
    for (const auto& issue : controller->issues())
      if (issue.message().contains(part)) return issue;
    return std::nullopt;
  }
  LayoutIssue requireIssue(const char* part) const {
    const auto issue = issueWith(QString::fromUtf8(part));
    if (!issue) ADD_FAILURE() << "no issue about " << part;
    return issue.value_or(LayoutIssue::parse(LayoutIssueCategory::skippedModelEntry, QString()));
  }
  bool listed(const char* part) const { return issueWith(QString::fromUtf8(part)).has_value(); }

  Device* device = nullptr;
  FakeRecoveryHost host;
  std::shared_ptr<LayoutModel> layout;
  std::unique_ptr<LayoutRecoveryWizardController> controller;
  int layoutChanges = 0;
};

}  // namespace brelo::kx7::recovery_wizard_test
