// The switch's main page and its tabs and dialogs, clicked offscreen against
// the loopback switch: what reaches the switch, what the page shows.
#include <cstdlib>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx519/ui/inputs_page.h"
#include "feature/devices/kx519/ui/operation_page.h"
#include "feature/devices/kx519/ui/outputs_page.h"
#include "feature/devices/kx519/ui/status_page.h"
#include "feature/devices/kx519/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/mode_name_setup_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/modes_row.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/widgets/port_name_change.h"
#include "kx519_pages_fixture.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx519;
using namespace kx519_pages_test;

namespace kx519_pages_test {

QByteArray routing(int mode, std::vector<std::pair<int, int>> pairs) {
  QByteArray body = "_ds=1&mode=" + QByteArray::number(mode);
  for (const auto& [in, out] : pairs) body += "&outport" + QByteArray::number(in) + "_" + QByteArray::number(out) + "=on";
  return body + "&_de=1";
}

const QString kVlanEdit = QStringLiteral("port_hdmiportVlanEdit");
const QString kPortEdit = QStringLiteral("port_hdmiportEdit");

SwitchChip* chipOf(SwitchChipWrap* wrap, int port) {
  for (SwitchChip* c : wrap->chips())
    if (c->objectName() == QStringLiteral("kx519Chip%1").arg(port)) return c;
  return nullptr;
}

template <typename T>
T* openedDialog(PageBench& b) {
  T* d = nullptr;
  test::waitUntil([&] { return (d = qobject_cast<T*>(b.page->openDialog())) != nullptr; });
  return d;
}

}  // namespace kx519_pages_test

TEST(Kx519Pages, RoutesInputsToOutputsInEachModeOnEveryTab) {
  struct Model {
    int ports;
    const char* address;
    int firstOutput;
    int outputs;
  };
  for (const Model& m : {Model{24, "127.0.51.21", 11, 11}, Model{48, "127.0.51.22", 23, 23}}) {
    SCOPED_TRACE(m.ports);
    PageBench b(m.ports, m.address);
    const int f = m.firstOutput;
    std::vector<std::pair<QString, QByteArray>> want;

    // Operation: pick two outputs, tap an input.
    auto* op = b.tab<OperationPage>();
    ASSERT_TRUE(op);
    ASSERT_EQ(op->outputs()->chips().size(), m.outputs);
    EXPECT_FALSE(op->disconnectButton()->isVisible());
    ASSERT_TRUE(b.afterRedraw(op, [&] { chipOf(op->outputs(), f + 1)->click(); }));
    ASSERT_TRUE(b.afterRedraw(op, [&] { chipOf(op->outputs(), f + 2)->click(); }));
    EXPECT_TRUE(op->disconnectButton()->isVisible());
    EXPECT_TRUE(chipOf(op->outputs(), f + 1)->shownSelected());
    EXPECT_TRUE(b.writes().empty()) << "picking sends nothing";
    QSignalSpy routed(op->inputs(), &SwitchChipWrap::routed);
    chipOf(op->inputs(), 2)->click();
    ASSERT_TRUE(routed.wait(3000));
    EXPECT_TRUE(routed.first().first().toBool());
    want.push_back({kVlanEdit, routing(1, {{2, f + 1}, {2, f + 2}})});
    ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());
    EXPECT_EQ(b.bench.fake.routePairs(1), (std::vector<std::pair<int, int>>{{2, f + 1}, {2, f + 2}}));
    ASSERT_TRUE(test::waitUntil([&] { return chipOf(op->outputs(), f + 1) && !chipOf(op->outputs(), f + 1)->shownSelected(); }));
    EXPECT_EQ(chipOf(op->outputs(), f + 1)->shownConnections(), "P3");

    // Mode 2 from the modes row: its (empty) routing is sent and becomes current.
    QSignalSpy recalled(op->modesRow(), &ModesRow::recalled);
    op->modesRow()->buttons()[1]->click();
    ASSERT_TRUE(recalled.wait(3000));
    want.push_back({kVlanEdit, routing(2, {})});
    EXPECT_EQ(b.bench.fake.activeMode, 2);
    // The active mode's button does nothing.
    ASSERT_TRUE(test::waitUntil([&] { return op->modesRow()->buttons().size() == 4 && op->modesRow()->buttons()[1]->property("activeMode").toBool(); }));
    op->modesRow()->buttons()[1]->click();
    ASSERT_TRUE(b.afterRedraw(op, [&] { chipOf(op->outputs(), f)->click(); }));
    QSignalSpy routed2(op->inputs(), &SwitchChipWrap::routed);
    chipOf(op->inputs(), 0)->click();
    ASSERT_TRUE(routed2.wait(3000));
    want.push_back({kVlanEdit, routing(2, {{0, f}})});
    ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());

    // Disconnect what is picked.
    ASSERT_TRUE(b.afterRedraw(op, [&] { chipOf(op->outputs(), f)->click(); }));
    QSignalSpy disconnected(op, &OperationPage::disconnected);
    op->disconnectButton()->click();
    ASSERT_TRUE(disconnected.wait(3000));
    want.push_back({kVlanEdit, routing(2, {})});
    ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());

    // A tab change empties the picked outputs and redraws exactly once.
    b.device().selectedOutputs = {f};
    const int refresh = b.device().refresh.value();
    b.page->tabButtons()[1]->click();
    EXPECT_TRUE(b.device().selectedOutputs.isEmpty());
    EXPECT_EQ(b.device().refresh.value(), refresh + 1);

    // Inputs: the Select Outputs dialog of input 1 connects, then disconnects.
    auto* inputs = b.tab<InputsPage>();
    ASSERT_TRUE(inputs);
    SelectOutputsDialog* dialog = inputs->openSelectOutputs(1);
    ASSERT_EQ(dialog->buttons().size(), m.outputs);
    QSignalSpy sent(dialog, &SelectOutputsDialog::sent);
    dialog->buttons()[3]->click();
    ASSERT_TRUE(sent.wait(3000));
    want.push_back({kVlanEdit, routing(2, {{1, f + 3}})});
    ASSERT_TRUE(test::waitUntil([&] { return dialog->buttons().size() == m.outputs && dialog->buttons()[3]->property("fed").toBool(); }));
    dialog->buttons()[3]->click();
    ASSERT_TRUE(sent.wait(3000));
    want.push_back({kVlanEdit, routing(2, {})});
    ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());
    dialog->accept();

    // Outputs: one output's own choice, then every output from the header.
    b.page->tabButtons()[2]->click();
    auto* outputs = b.tab<OutputsPage>();
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->choices().size(), m.outputs);
    QComboBox* choice = outputs->choices()[4];
    EXPECT_EQ(choice->currentIndex(), -1) << "an output without an input shows no choice";
    QSignalSpy chosen(outputs, &OutputsPage::sent);
    Q_EMIT choice->activated(3);
    ASSERT_TRUE(chosen.wait(3000));
    want.push_back({kVlanEdit, routing(2, {{3, f + 4}})});
    QSignalSpy all(outputs->selectInput(), &SelectInputList::routed);
    outputs->selectInput()->choose(0);
    ASSERT_TRUE(all.wait(3000));
    std::vector<std::pair<int, int>> everyOutput;
    for (int o = f; o < f + m.outputs; ++o) everyOutput.push_back({0, o});
    want.push_back({kVlanEdit, routing(2, everyOutput)});
    ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());
    EXPECT_EQ(b.bench.fake.routePairs(2), everyOutput);
    EXPECT_EQ(b.bench.fake.routePairs(1), (std::vector<std::pair<int, int>>{{2, f + 1}, {2, f + 2}}));
  }
}

TEST(Kx519Pages, APlainUserRoutesInModeOne) {
  PageBench b(24, "127.0.51.23");
  b.device().settings()["options"]["privilege"] = "user";
  activeVlanData(b.device().settings())["activemode"] = 3;
  b.page->tabButtons()[2]->click();
  auto* outputs = b.tab<OutputsPage>();
  ASSERT_TRUE(outputs);
  QSignalSpy chosen(outputs, &OutputsPage::sent);
  Q_EMIT outputs->choices()[0]->activated(1);
  ASSERT_TRUE(chosen.wait(3000));
  ASSERT_TRUE(sameWrites(b.writes(), {{kVlanEdit, routing(1, {{1, 11}})}})) << describe(b.writes());
  EXPECT_EQ(b.device().activeMode(), 1);
}

TEST(Kx519Pages, PortNameFieldsTakeOneOrTwoLines) {
  PortNameField field(QStringLiteral("Lectern"));
  field.setFont(theme::font(theme::kBodySmall));
  field.resize(160, field.height());
  field.show();
  const int oneLine = field.height();
  EXPECT_EQ(field.shownLines(), 1);
  // A name wider than the field wraps onto a second line and the field grows.
  field.setText(QStringLiteral("Lectern camera left of the stage, balcony feed"));
  EXPECT_GE(field.shownLines(), 2);
  const int twoLines = field.height();
  EXPECT_EQ(twoLines - oneLine, field.fontMetrics().lineSpacing());
  // Longer still: two lines high, the rest scrolls.
  field.setText(QStringLiteral("long name ").repeated(20).trimmed());
  EXPECT_GT(field.shownLines(), 2);
  EXPECT_EQ(field.height(), twoLines);
  field.setText(QStringLiteral("Desk"));
  EXPECT_EQ(field.height(), oneLine);
  EXPECT_EQ(field.text(), "Desk");
}

TEST(Kx519Pages, PortSettingsRenameChangeRolesAndReset) {
  PageBench b(24, "127.0.51.24");
  b.page->handleMenu(KebabMenu::portInfo);
  auto* editor = openedDialog<PortNameChangeModalSwitch>(b);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->nameFields().size(), 24);

  // A role from a port's badge goes out at once, with the cached name.
  QSignalSpy role(editor, &PortNameChangeModalSwitch::roleChanged);
  editor->nameFields()[0]->setText("typed, not saved");
  editor->chooseRole(0, QStringLiteral("Mgmt"));
  ASSERT_TRUE(role.wait(3000));
  EXPECT_TRUE(role.last().at(1).toBool());
  EXPECT_EQ(b.messages.last(), "Change successful");
  EXPECT_FALSE(b.device().inputList.contains(0));
  ASSERT_TRUE(test::waitUntil([&] { return editor->roleButtons()[0]->property("role") == "Mgmt"; }));
  EXPECT_EQ(editor->nameFields()[0]->text(), "typed, not saved") << "a redraw keeps what is typed";
  // Refused by the switch: the page says so.
  b.bench.fake.overrides["port_hdmiportEdit"] = test::HttpFakeResponse::text(400, "{}");
  editor->chooseRole(1, QStringLiteral("Output"));
  ASSERT_TRUE(role.wait(3000));
  EXPECT_FALSE(role.last().at(1).toBool());
  EXPECT_EQ(b.messages.last(), "Change failed");
  b.bench.fake.overrides.clear();
  ASSERT_TRUE(sameWrites(b.writes(), {{kPortEdit, "_ds=1&portList=P1&descp=&modetype=Mgmt&_de=1"},
                                      {kPortEdit, "_ds=1&portList=P2&descp=&modetype=Output&_de=1"}}))
      << describe(b.writes());

  // Save: changed names only; an emptied field keeps its name.
  b.bench.fake.writes.clear();
  editor->nameFields()[0]->setText("Lectern");
  editor->nameFields()[2]->clear();
  editor->nameFields()[12]->setText("Projector");
  const size_t savedBefore = b.bench.saved.size();
  QSignalSpy saved(editor, &PortNameChangeModalSwitch::saved);
  editor->saveButton()->click();
  ASSERT_TRUE(saved.wait(3000));
  auto writes = b.writes();
  std::sort(writes.begin(), writes.end(), [](const auto& x, const auto& y) { return x.body < y.body; });
  EXPECT_TRUE(sameWrites(writes, {{kPortEdit, "_ds=1&portList=P1&descp=Lectern&modetype=Mgmt&_de=1"},
                                  {kPortEdit, "_ds=1&portList=P13&descp=Projector&modetype=Output&_de=1"}}))
      << describe(writes);
  EXPECT_EQ(b.messages.last(), "Port names saved for Rack A");
  ASSERT_GT(b.bench.saved.size(), savedBefore);
  EXPECT_TRUE(b.bench.saved.back().portnamelist.contains("Projector"));
  EXPECT_EQ(b.device().ports()["2"]["descp"], "") << "an emptied field keeps the old (empty) name";

  // Reset, confirmed: the model's three ranges.
  b.bench.fake.writes.clear();
  b.page->handleMenu(KebabMenu::portInfo);
  ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<PortNameChangeModalSwitch*>(b.page->openDialog()) != editor; }));
  editor = openedDialog<PortNameChangeModalSwitch>(b);
  QSignalSpy reset(editor, &PortNameChangeModalSwitch::resetDone);
  editor->resetButton()->click();
  ConfirmationDialog* ask = b.confirmation();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->message(), "Continue to reset port names");
  ask->continueButton()->click();
  ASSERT_TRUE(reset.wait(3000));
  EXPECT_TRUE(sameWrites(b.writes(), {{kPortEdit, "_ds=1&portList=P1-P11&descp=&modetype=Input&_de=1"},
                                      {kPortEdit, "_ds=1&portList=P12-P22&descp=&modetype=Output&_de=1"},
                                      {kPortEdit, "_ds=1&portList=P23-P24&descp=&modetype=Mgmt&_de=1"}}))
      << describe(b.writes());
  EXPECT_EQ(b.messages.last(), "Port names reset for Rack A");
}

// The share of a widget's drawn pixels within a small distance of `colour`.
double shareOfColour(QWidget* w, const QColor& colour) {
  const QImage image = w->grab().toImage();
  int near = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 24)
        ++near;
    }
  return image.isNull() ? 0.0 : double(near) / (image.width() * image.height());
}

// The form's Cancel is drawn in the error colour, and an account's delete
// button is a bin in that colour.
TEST(Kx519Pages, TheUserFormsCancelIsInTheErrorColourAndDeleteIsABin) {
  PageBench b(24, "127.0.51.26");
  b.page->handleMenu(KebabMenu::manageUsers);
  auto* users = openedDialog<ManageUsersAlertDialog>(b);
  ASSERT_TRUE(users);
  QToolButton* del = users->deleteButton("user");
  ASSERT_TRUE(del && del->isEnabled());
  EXPECT_TRUE(del->text().isEmpty()) << del->text().toStdString();
  EXPECT_FALSE(del->icon().isNull());
  EXPECT_GT(shareOfColour(del, theme::kError), 0.03) << "a bin drawn in the error colour";
  EXPECT_LT(shareOfColour(users->deleteButton("admin"), theme::kError), 0.005) << "a locked row's bin is faded";

  users->addButton()->click();
  UserDetailsDialog* form = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (form = users->form()) && form->isVisible(); }));
  // A text Cancel before the filled Submit, its letters in the error colour.
  EXPECT_TRUE(form->cancelButton()->isFlat());
  EXPECT_GT(shareOfColour(form->cancelButton(), theme::kError), 0.008);
  EXPECT_LT(form->cancelButton()->mapTo(form, QPoint()).x(), form->submitButton()->mapTo(form, QPoint()).x());
  EXPECT_LT(shareOfColour(form->submitButton(), theme::kError), 0.01);
  form->cancelButton()->click();
}

TEST(Kx519Pages, AccountsAreListedAddedAndRemoved) {
  PageBench b(24, "127.0.51.25");
  b.page->handleMenu(KebabMenu::manageUsers);
  auto* users = openedDialog<ManageUsersAlertDialog>(b);
  ASSERT_TRUE(users);
  EXPECT_TRUE(b.device().pauseTimer) << "polling waits while the list is open";
  EXPECT_EQ(users->rowNames(), (QStringList{"admin", "user"}));
  // "admin" is also the account logged in; both kinds of row are locked.
  EXPECT_FALSE(users->editButton("admin")->isEnabled());
  EXPECT_FALSE(users->deleteButton("admin")->isEnabled());
  EXPECT_TRUE(users->deleteButton("user")->isEnabled());

  users->addButton()->click();
  UserDetailsDialog* form = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (form = users->form()) && form->isVisible(); }));
  form->nameField()->setText("user");
  form->submitButton()->click();
  EXPECT_EQ(form->nameProblem()->text(), "User already exists");
  EXPECT_EQ(form->passwordProblem()->text(), "Please enter a password");
  EXPECT_TRUE(form->isVisible());
  form->nameField()->setText("ops");
  form->passwordField()->setText("pw&1");
  form->privilegeChoice()->setCurrentIndex(form->privilegeChoice()->findData("1"));
  QSignalSpy changed(users, &ManageUsersAlertDialog::accountChanged);
  form->submitButton()->click();
  ASSERT_TRUE(changed.wait(3000));
  EXPECT_TRUE(changed.last().at(2).toBool());
  ASSERT_EQ(b.writes().size(), 1u);
  EXPECT_EQ(b.writes()[0].command, "sys_acctAdd");
  EXPECT_TRUE(b.writes()[0].body.startsWith("_ds=1&userName=ops&password="));
  EXPECT_TRUE(b.writes()[0].body.endsWith("&confirmPassword=&priv=1&_de=1"));
  // A copy: writes() returns a fresh list, so a reference into it would dangle.
  const QByteArray body = b.writes()[0].body;
  const qsizetype from = body.indexOf("password=") + 9;
  const QByteArray sentPassword = body.mid(from, body.indexOf("&confirmPassword") - from);
  EXPECT_FALSE(sentPassword.isEmpty());
  EXPECT_NE(sentPassword, "pw&1");
  EXPECT_NE(sentPassword, "pw%261") << "the password travels encrypted";
  ASSERT_EQ(b.bench.fake.accounts.size(), 3u);
  EXPECT_EQ(b.bench.fake.accounts[2].password, "pw&1");
  EXPECT_EQ(users->rowNames(), (QStringList{"admin", "user", "ops"}));

  // Removing asks nothing.
  users->deleteButton("ops")->click();
  ASSERT_TRUE(changed.wait(3000));
  EXPECT_EQ(b.writes().back().command, "sys_acctDel");
  EXPECT_EQ(b.writes().back().body, "_ds=1&user=ops&_de=1");
  EXPECT_EQ(users->rowNames(), (QStringList{"admin", "user"}));

  // The eighth account is refused before any form opens.
  Json& list = b.device().settings()["/cgi/get.cgi?cmd=sys_acct"]["data"]["users"];
  for (int i = 0; i < 5; ++i) list.push_back(Json{{"user", "u" + std::to_string(i)}, {"priv", 1}});
  const size_t sent = b.writes().size();
  users->addButton()->click();
  EXPECT_EQ(b.messages.last(), "Maximum number of users reached");
  EXPECT_EQ(b.writes().size(), sent);

  QSignalSpy closed(b.page, &MainPage::dialogClosed);
  users->backButton()->click();
  ASSERT_TRUE(closed.wait(3000));
  EXPECT_FALSE(b.device().pauseTimer);
}

TEST(Kx519Pages, RebootAsksThenClosesThePage) {
  PageBench b(24, "127.0.51.26");
  QSignalSpy handled(b.page, &MainPage::rebootHandled);
  b.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = b.confirmation();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->message(), "Are you sure you want to reboot?");
  ask->cancelButton()->click();
  ASSERT_TRUE(handled.wait(3000));
  EXPECT_EQ(handled.last().first().value<RebootOutcome>(), RebootOutcome::cancelled);
  EXPECT_TRUE(b.writes().empty());

  b.page->handleMenu(KebabMenu::reboot);
  ASSERT_TRUE(test::waitUntil([&] { return b.confirmation() != ask; }));
  b.confirmation()->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.nav->depth() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return b.bench.fake.reboots == 1; }));
  EXPECT_EQ(b.writes().front().command, "sys_reboot");
  ASSERT_FALSE(b.shell.bars.isEmpty());
  EXPECT_EQ(b.shell.bars.last().text, "Rebooting Rack A");
}

TEST(Kx519Pages, ARebootThatCannotStartIsReported) {
  PageBench b(24, "127.0.51.27");
  b.device().settingsLoaded = false;
  QSignalSpy handled(b.page, &MainPage::rebootHandled);
  b.page->handleMenu(KebabMenu::reboot);
  ASSERT_TRUE(b.confirmation());
  b.confirmation()->continueButton()->click();
  ASSERT_TRUE(handled.wait(3000));
  EXPECT_EQ(handled.last().first().value<RebootOutcome>(), RebootOutcome::failed);
  EXPECT_EQ(b.messages.last(), "Reboot failed");
  EXPECT_EQ(b.nav->depth(), 2);
}

TEST(Kx519Pages, BackgroundLogsOutAndSavesResumeLogsInAndPolls) {
  PageBench b(24, "127.0.51.28", 100ms);
  ASSERT_TRUE(b.tab<OperationPage>());
  QSignalSpy handled(b.page->controller(), &MainPageController::lifecycleHandled);
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  ASSERT_TRUE(handled.wait(3000));
  EXPECT_FALSE(b.bench.fake.loggedIn);
  EXPECT_FALSE(b.device().time);
  ASSERT_FALSE(b.bench.saved.empty());
  EXPECT_EQ(b.bench.saved.back().portnamelist, jsonEncode(b.device().settings()));

  const int logins = b.bench.fake.logins;
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
  ASSERT_TRUE(handled.wait(3000));
  EXPECT_EQ(b.bench.fake.logins, logins + 1);
  EXPECT_TRUE(b.bench.fake.loggedIn);
  b.bench.fake.http.clearRequests();
  ASSERT_TRUE(test::waitUntil([&] {
    for (const auto& r : b.bench.fake.http.requests())
      if (r.query == "cmd=port_hdmiportVlan") return true;
    return false;
  })) << "polling goes on after the login";

  // Paused or hidden: nothing happens.
  const size_t saves = b.bench.saved.size();
  const int before = handled.count();
  AppLifecycle::instance().notify(AppLifecycleState::hidden);
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() > before; }));
  EXPECT_EQ(b.bench.saved.size(), saves);
  EXPECT_TRUE(b.device().time);

  // Closing logs out and saves.
  startDetached(b.nav->pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return !b.bench.fake.loggedIn; }));
  EXPECT_GT(b.bench.saved.size(), saves);
  EXPECT_FALSE(b.device().time);
}

TEST(Kx519Pages, ADemoSwitchKeepsItsStateInMemoryOnly) {
  test::FakeAppShell shell;
  auto device = std::make_shared<Device>();
  device->item.kxId = "519";
  device->item.tag = "Demo";
  device->item.ipaddr = QString::fromLatin1(kDemoAddress);
  device->random = [](int) { return 0; };
  int stored = 0;
  device->recordSaver = [&stored](DeviceItem) -> QCoro::Task<bool> {
    ++stored;
    co_return true;
  };
  Navigator nav;
  startDetached(nav.pushPage(new Page), QStringLiteral("root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.device = device;
  args.deviceItem = device->item;
  startDetached(nav.pushPage(page, args), QStringLiteral("demo"));
  QSignalSpy handled(page->controller(), &MainPageController::lifecycleHandled);
  device->settings()["options"]["showAll"] = true;
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() > 0; }));
  EXPECT_TRUE(device->item.portnamelist.contains("\"showAll\":true"));
  startDetached(nav.pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return nav.depth() == 1; }));
  EXPECT_EQ(stored, 0);
}

TEST(Kx519Pages, MenuFollowsThePrivilegeAndTheShowAllOption) {
  PageBench b(24, "127.0.51.29");
  auto texts = [&] {
    QStringList out;
    for (QAction* a : b.page->buildMenu()->actions()) out << a->text();
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{"About", "Product Manual", "Input/Output Setup", "Edit Mode Aliases (local)",
                                  "Manage Users", "Show All Ports", "Reboot"}));
  b.page->buildMenu()->actions()[5]->trigger();
  b.device().settings()["options"]["privilege"] = "user";
  EXPECT_EQ(texts(), (QStringList{"About", "Product Manual", "Edit Mode Aliases (local)", "Show Active Ports"}));
  b.page->buildMenu()->actions()[0]->trigger();
  ASSERT_TRUE(test::waitUntil([&] { return b.shell.aboutShown == 1; }));
}

TEST(Kx519Pages, StatusFilterAndModeAliases) {
  PageBench b(24, "127.0.51.30");
  b.page->tabButtons()[3]->click();
  auto* status = b.tab<StatusPage>();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->rowTitles().size(), 24);
  EXPECT_TRUE(status->filterMenu()->button()->text().startsWith("All"));
  ASSERT_TRUE(b.afterRedraw(status, [&] { status->filterMenu()->menu()->actions()[1]->trigger(); }));
  EXPECT_EQ(status->filterMenu()->button()->text(), "Input");
  EXPECT_FALSE(status->filterMenu()->button()->icon().isNull()) << "the filter icon after the value";
  EXPECT_EQ(status->rowTitles().size(), 11);
  EXPECT_EQ(status->rowTitles().first(), "P1 ") << "no description: the number and a trailing space";
  EXPECT_TRUE(b.writes().empty());
  // Every listed input's routes follow a right-pointing double arrow icon.
  const QList<QLabel*> arrows = status->findChildren<QLabel*>(QStringLiteral("kx519StatusArrow"));
  ASSERT_EQ(arrows.size(), 11);
  for (QLabel* a : arrows) {
    EXPECT_TRUE(a->property("pointsRight").toBool());
    EXPECT_FALSE(a->pixmap().isNull());
  }

  b.page->handleMenu(KebabMenu::editModeAlias);
  auto* aliases = openedDialog<ModeNameSetupAlertDialog>(b);
  ASSERT_TRUE(aliases);
  EXPECT_TRUE(b.device().pauseTimer);
  ASSERT_EQ(aliases->fields().size(), 4);
  aliases->fields()[2]->clear();
  aliases->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return aliases->problems()[2]->isVisible(); }));
  EXPECT_EQ(aliases->problems()[2]->text(), "Please enter a name");
  aliases->fields()[2]->setText("Evening");
  QSignalSpy closed(b.page, &MainPage::dialogClosed);
  const size_t saves = b.bench.saved.size();
  aliases->saveButton()->click();
  ASSERT_TRUE(closed.wait(3000));
  EXPECT_FALSE(b.device().pauseTimer);
  EXPECT_GT(b.bench.saved.size(), saves);
  ASSERT_TRUE(test::waitUntil([&] { return status->modesRow()->buttons().size() == 4 && status->modesRow()->buttons()[2]->toolTip() == "Evening"; }));
  EXPECT_TRUE(b.writes().empty()) << "aliases stay local";
}

TEST(Kx519Pages, OperationPickingAndTheInputColumn) {
  PageBench b(24, "127.0.51.31");
  auto* op = b.tab<OperationPage>();
  ASSERT_TRUE(op);
  // An input tapped with nothing picked changes and sends nothing.
  const Json before = b.device().settings();
  chipOf(op->inputs(), 0)->click();
  EXPECT_EQ(b.device().settings(), before);
  // Select-all picks hidden outputs too; pressed again with all picked, none.
  b.bench.device->linkupList.removeAll(11);
  b.device().refresh.increment();
  ASSERT_TRUE(b.afterRedraw(op, [&] { op->selectAllButton()->click(); }));
  EXPECT_EQ(b.device().selectedOutputs.size(), 11);
  EXPECT_EQ(op->outputs()->chips().size(), 10);
  ASSERT_TRUE(b.afterRedraw(op, [&] { op->selectAllButton()->click(); }));
  EXPECT_TRUE(b.device().selectedOutputs.isEmpty());
  EXPECT_FALSE(op->disconnectButton()->isVisible());
  EXPECT_TRUE(b.writes().empty());

  struct Window {
    QSize size;
    int column;
  };
  for (const Window& w : {Window{{900, 640}, 240}, Window{{640, 640}, 160}, Window{{600, 800}, 150}}) {
    b.nav->resize(w.size);
    ASSERT_TRUE(test::waitUntil([&] { return op->inputs()->width() == w.column; }))
        << w.size.width() << "x" << w.size.height() << ": " << op->inputs()->width();
  }
}

TEST(Kx519Pages, APollWithTheSameAnswersKeepsTheChipsAndModeButtons) {
  PageBench b(24, "127.0.51.35");
  auto* op = b.tab<OperationPage>();
  ASSERT_TRUE(op);
  // One poll over loopback, then the redraw its last refresh asks for.
  const auto poll = [&] {
    test::run(b.device().getAllSettings());
    const int before = op->redraws();
    return test::waitUntil([&] { return op->redraws() > before; });
  };
  ASSERT_TRUE(poll());
  ASSERT_EQ(op->modesRow()->buttons().size(), 4);
  const QList<SwitchChip*> outputs = op->outputs()->chips();
  const QList<SwitchChip*> inputs = op->inputs()->chips();
  const QList<QPushButton*> modes = op->modesRow()->buttons();
  ASSERT_FALSE(outputs.isEmpty());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(poll());
    EXPECT_EQ(op->outputs()->chips(), outputs);
    EXPECT_EQ(op->inputs()->chips(), inputs);
    EXPECT_EQ(op->modesRow()->buttons(), modes);
  }

  // A poll that brings a new route and another active mode draws them.
  b.bench.fake.activeMode = 2;
  b.bench.fake.route(2, 0, 12);
  ASSERT_TRUE(poll());
  EXPECT_NE(op->outputs()->chips(), outputs);
  ASSERT_TRUE(chipOf(op->outputs(), 12));
  EXPECT_FALSE(chipOf(op->outputs(), 12)->shownConnections().isEmpty());
  ASSERT_EQ(op->modesRow()->buttons().size(), 4);
  EXPECT_NE(op->modesRow()->buttons(), modes);
  EXPECT_TRUE(op->modesRow()->buttons()[1]->property("activeMode").toBool());
}

TEST(Kx519Pages, APageOpenedWithoutARecordStoresNothing) {
  test::FakeAppShell shell;
  auto device = std::make_shared<Device>();
  device->random = [](int) { return 0; };
  int stored = 0;
  device->recordSaver = [&stored](DeviceItem) -> QCoro::Task<bool> {
    ++stored;
    co_return true;
  };
  Navigator nav;
  startDetached(nav.pushPage(new Page), QStringLiteral("root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.device = device;
  startDetached(nav.pushPage(page, args), QStringLiteral("no record"));
  EXPECT_FALSE(device->time) << "no address, no poll";
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  startDetached(nav.pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return nav.depth() == 1; }));
  EXPECT_EQ(stored, 0);
}

TEST(Kx519Pages, APollLeavesAnOpenDropDownAlone) {
  PageBench b(24, "127.0.51.32");
  b.page->tabButtons()[2]->click();
  auto* outputs = b.tab<OutputsPage>();
  ASSERT_TRUE(outputs);
  QPointer<QComboBox> combo = outputs->choices()[0];
  combo->showPopup();
  ASSERT_TRUE(test::waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
  const int before = outputs->redraws();
  b.device().refresh.increment();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(outputs->redraws(), before);
  EXPECT_TRUE(combo);
  combo->hidePopup();
  ASSERT_TRUE(test::waitUntil([&] { return outputs->redraws() > before; }));
}

TEST(Kx519Pages, EveryModeKeepsItsOwnRouting) {
  PageBench b(48, "127.0.51.33");
  auto* op = b.tab<OperationPage>();
  ASSERT_TRUE(op);
  std::vector<std::pair<QString, QByteArray>> want;
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    if (mode > 1) {
      QSignalSpy recalled(op->modesRow(), &ModesRow::recalled);
      ASSERT_TRUE(test::waitUntil([&] { return op->modesRow()->buttons().size() == 4; }));
      op->modesRow()->buttons()[mode - 1]->click();
      ASSERT_TRUE(recalled.wait(3000));
      want.push_back({kVlanEdit, routing(mode, {})});
    }
    // Input mode-1 feeds output 40 + mode (port indexes past the low routing word).
    ASSERT_TRUE(test::waitUntil([&] { return chipOf(op->outputs(), 40 + mode) != nullptr; }));
    ASSERT_TRUE(b.afterRedraw(op, [&] { chipOf(op->outputs(), 40 + mode)->click(); }));
    QSignalSpy routed(op->inputs(), &SwitchChipWrap::routed);
    chipOf(op->inputs(), mode - 1)->click();
    ASSERT_TRUE(routed.wait(3000));
    want.push_back({kVlanEdit, routing(mode, {{mode - 1, 40 + mode}})});
    EXPECT_EQ(b.bench.fake.activeMode, mode);
  }
  ASSERT_TRUE(sameWrites(b.writes(), want)) << describe(b.writes());
  for (int mode = 1; mode <= 4; ++mode)
    EXPECT_EQ(b.bench.fake.routePairs(mode), (std::vector<std::pair<int, int>>{{mode - 1, 40 + mode}})) << mode;
}

TEST(Kx519Pages, NoActivePortsAndShowAll) {
  PageBench b(24, "127.0.51.34");
  // Every input's link down, the outputs' up.
  for (int i = 0; i < 11; ++i) b.bench.device->linkupList.removeAll(i);
  struct Case {
    bool showAll;
    int inputRows;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 11}}) {
    SCOPED_TRACE(c.showAll);
    b.device().settings()["options"]["showAll"] = c.showAll;
    b.page->tabButtons()[1]->click();
    auto* inputs = b.tab<InputsPage>();
    ASSERT_TRUE(inputs);
    EXPECT_FALSE(inputs->notice()->isHidden()) << "the note follows the links only";
    EXPECT_EQ(inputs->rowButtons().size(), c.inputRows);
    EXPECT_EQ(inputs->selectInput()->labels().size(), 11) << "the Select Input list offers every input";
    b.page->tabButtons()[2]->click();
    auto* outputs = b.tab<OutputsPage>();
    ASSERT_TRUE(outputs);
    EXPECT_TRUE(outputs->notice()->isHidden());
    EXPECT_EQ(outputs->choices().size(), 11);
    EXPECT_EQ(outputs->choices()[0]->count(), 11) << "a row offers every input, linked or not";
    b.page->tabButtons()[0]->click();
    auto* op = b.tab<OperationPage>();
    ASSERT_TRUE(op);
    EXPECT_EQ(op->inputs()->chips().size(), c.inputRows);
    EXPECT_TRUE(op->notice()->isHidden()) << "the operation note tests the outputs";
  }
}

namespace kx519_pages_test {

// Pixels of `image` within a small distance of `colour`.
int pixelsNear(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40) ++n;
    }
  return n;
}

}  // namespace kx519_pages_test

TEST(Kx519Pages, PortSettingsBadgesAndResetKeepTheirColoursUnderTheStyleSheet) {
  const QString sheet = qApp->styleSheet();
  const QPalette palette = qApp->palette();
  const QFont font = qApp->font();
  theme::applyTheme(*qApp);
  {
    auto d = std::make_shared<Device>();
    d->item.kxId = QStringLiteral("519");
    d->item.ipaddr = QString::fromLatin1(kDemoAddress);
    d->init();
    PortNameChangeModalSwitch dialog(d, nullptr);
    dialog.show();
    struct Case {
      const char* name;
      QColor colour;
    };
    // Port 1 is an input, 12 an output and 23 the management port by default.
    for (const Case& c : {Case{"kx519PortRole0", style::kInputColour}, Case{"kx519PortRole11", style::kOutputColour},
                          Case{"kx519PortRole22", style::kMgmtColour}}) {
      SCOPED_TRACE(c.name);
      auto* badge = dialog.findChild<QToolButton*>(QLatin1String(c.name));
      ASSERT_TRUE(badge);
      const QImage image = badge->grab().toImage();
      EXPECT_GT(pixelsNear(image, c.colour), 10) << "the role's colour";
      EXPECT_EQ(pixelsNear(image, Qt::white), 0) << "not the style sheet's white";
    }
    auto* reset = dialog.findChild<QPushButton*>(QStringLiteral("kx519PortReset"));
    ASSERT_TRUE(reset);
    const QImage r = reset->grab().toImage();
    EXPECT_GT(pixelsNear(r, theme::kError), 10) << "Reset reads in the error colour";
    EXPECT_EQ(pixelsNear(r, theme::kPrimary), 0) << "Reset is a text button, not a filled one";
  }
  qApp->setStyleSheet(sheet);
  qApp->setFont(font);
  qApp->setPalette(palette);
}
