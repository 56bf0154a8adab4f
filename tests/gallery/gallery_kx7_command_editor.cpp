// Samples of the command editor: one command of each protocol and a batch.
#include <stdexcept>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "gallery/gallery.h"
#include "widgets/field_frame.h"

namespace brelo::test::gallery {
namespace gallery_kx7_command_editor {

namespace {

using namespace brelo::kx7;

std::shared_ptr<LayoutModel> editorSampleLayout() {
  std::shared_ptr<LayoutModel> layout = LayoutModel::empty();
  layout->commands->append(LayoutCommand::custom({.id = "login", .name = "Login", .payload = "admin",
                                                  .connectionStrategy = ConnectionStrategy::telnetPersistent}));
  layout->commands->append(LayoutCommand::custom(
      {.id = "auth", .name = "Sign in", .protocol = Protocol::http, .payload = "", .httpMethod = HttpMethod::post}));
  layout->variables->append(std::make_shared<LayoutVariable>(QStringLiteral("room"), QStringLiteral("Room"),
                                                             VariableType::string, makeJsonPtr(Json("A")),
                                                             std::nullopt, std::nullopt));
  return layout;
}

void ensureSampleHub() {
  auto& all = DeviceData::allDevices();
  for (const DeviceItem& d : all)
    if (d.id == 9050) return;
  DeviceItem hub;
  hub.id = 9050;
  hub.kxId = QStringLiteral("-13");
  hub.tag = QStringLiteral("Living room hub");
  hub.data = QStringLiteral(R"({"memberIds":[9061],"defaultMemberId":9061})");
  DeviceItem tv;
  tv.id = 9061;
  tv.kxId = QStringLiteral("-10");
  tv.tag = QStringLiteral("Main TV");
  all << hub << tv;
}

QWidget* editor(LayoutCommandPtr command, QList<LayoutCommandPtr> batch = {}) {
  ensureSampleHub();
  CustomCommandPageArgs args;
  args.command = std::move(command);
  args.model = editorSampleLayout();
  args.defaultTargetIp = QStringLiteral("192.0.2.1");
  args.deviceItem.ipaddr = QStringLiteral("192.0.2.1");
  args.batchCommands = std::move(batch);
  if (!args.batchCommands.isEmpty()) args.onBatchSaved = [](const QList<LayoutCommandPtr>&) {};
  args.onSaved = [](const LayoutCommandPtr&) {};
  return inNavigator(new CustomCommandPage(std::move(args)));
}

LayoutCommandPtr tcpSample() {
  return LayoutCommand::custom({.id = "pwr", .name = "Projector power", .payload = "%1POWR 1\\r", .target = "192.0.2.40",
                                .port = 4352, .connectionStrategy = ConnectionStrategy::tcpPersistent,
                                .telnetReadyPattern = "PJLINK", .tcpPreset = "rawTcpText"});
}

bool formShown(QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("commandFormColumn")) != nullptr; }

// Port 23 driven by a raw TCP strategy: the editor warns about it.
LayoutCommandPtr rawTelnetPortSample() {
  return LayoutCommand::custom({.id = "sw", .name = "Switch status", .payload = "show status", .target = "192.0.2.41",
                                .port = 23, .connectionStrategy = ConnectionStrategy::tcpPersistent,
                                .tcpPreset = "rawTcpLine"});
}

bool telnetWarningShown(QWidget* w) {
  auto* banner = w->findChild<QWidget*>(QStringLiteral("telnetWarningBanner"));
  return formShown(w) && banner && banner->isVisibleTo(w);
}

LayoutCommandPtr httpSample() {
  return LayoutCommand::custom(
      {.id = "scene", .name = "Recall scene", .protocol = Protocol::http, .payload = "{\"scene\":3}",
       .target = "http://192.0.2.50/api/scene", .httpMethod = HttpMethod::post,
       .httpHeaders = makeJsonPtr(Json::parse(R"({"Content-Type":"application/json"})")),
       .httpCookies = "session=abc123", .connectionStrategy = ConnectionStrategy::httpManaged,
       .reauthCommandId = "auth"});
}

LayoutCommandPtr udpSample() {
  return LayoutCommand::custom({.id = "dec", .name = "Decoder 3", .protocol = Protocol::udp, .payload = "tv 3",
                                .target = "192.0.2.60", .port = 5000, .udpFrame = "mvtp"});
}

LayoutCommandPtr remoteSample() {
  return LayoutCommand::custom(
      {.id = "mute", .name = "Mute TV", .protocol = Protocol::remote, .payload = "",
       .parameters = makeJsonPtr(Json::parse(R"({"remoteKey":"mute","scope":"one","hubId":9050})"))});
}


// The TCP sample with its "More options" group opened, as a user would.
QWidget* tcpMoreOptions() {
  QWidget* w = editor(tcpSample());
  for (QToolButton* b : w->findChildren<QToolButton*>())
    if (b->accessibleName() == QStringLiteral("More options")) b->click();
  return w;
}

// The TCP sample with the advanced transport profile turned on.
QWidget* tcpAdvanced() {
  QWidget* w = editor(tcpSample());
  if (auto* box = w->findChild<QCheckBox*>(QStringLiteral("advancedTcpCheck"))) box->click();
  return w;
}

bool advancedShown(QWidget* w) {
  for (FieldFrame* f : w->findChildren<FieldFrame*>())
    if (f->label() == QStringLiteral("TCP transport profile (JSON v1)") && f->isVisibleTo(w)) return true;
  return false;
}

bool moreOptionsShown(QWidget* w) {
  for (QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->accessibleName() == QStringLiteral("Expected indicator (optional)") && e->isVisibleTo(w)) return true;
  return false;
}

// The sheet of "Insert variable", as the target field's chip opens it.
QWidget* variableSheet() {
  CustomCommandPageArgs args;
  args.model = editorSampleLayout();
  auto* page = new CustomCommandPage(std::move(args));
  page->resize(1100, 400);
  QDialog* sheet = page->showTargetVariablePicker();
  sheet->setParent(nullptr, Qt::Widget);
  page->setParent(sheet);
  page->hide();
  return sheet;
}

Registrar editorNew({"kx7_command_editor_new", QSize(1100, 900), [] { return editor(nullptr); }, formShown});
Registrar editorTcp({"kx7_command_editor_tcp", QSize(1100, 900), [] { return editor(tcpSample()); }, formShown});
Registrar editorTcpWarning({"kx7_command_editor_tcp_telnet_warning", QSize(1100, 900),
                            [] { return editor(rawTelnetPortSample()); }, telnetWarningShown});
Registrar editorTcpMore({"kx7_command_editor_tcp_more", QSize(1100, 1400), tcpMoreOptions, moreOptionsShown});
Registrar editorTcpAdvanced({"kx7_command_editor_tcp_advanced", QSize(1100, 1500), tcpAdvanced, advancedShown});
Registrar editorHttp({"kx7_command_editor_http", QSize(1100, 1700), [] { return editor(httpSample()); }, formShown});
// The same request written as one HTTP request text.
LayoutCommandPtr httpAdvancedSample() {
  return LayoutCommand::custom(
      {.id = "scene", .name = "Recall scene", .protocol = Protocol::http, .payload = "{\"scene\":3}",
       .target = "http://192.0.2.50/api/scene", .httpMethod = HttpMethod::post,
       .httpAdvancedRequest = "POST /api/scene HTTP/1.1\nHost: 192.0.2.50\nContent-Type: application/json\n\n"
                              "{\"scene\":3}",
       .connectionStrategy = ConnectionStrategy::httpManaged});
}

Registrar editorHttpAdvanced({"kx7_command_editor_http_advanced", QSize(1100, 1100),
                              [] { return editor(httpAdvancedSample()); }, formShown});
Registrar editorUdp({"kx7_command_editor_udp", QSize(1100, 800), [] { return editor(udpSample()); }, formShown});
Registrar editorRemote({"kx7_command_editor_remote", QSize(1100, 800), [] { return editor(remoteSample()); },
                        formShown});
Registrar editorVariableSheet({"kx7_command_editor_variable_sheet", QSize(520, 119), variableSheet,
                                [](QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("variablePickerField")); }});
Registrar editorBatch({"kx7_command_editor_batch", QSize(1100, 900),
                       [] { return editor(nullptr, {tcpSample(), httpSample(), remoteSample()}); }, formShown});

// The confirmation a batch save asks for, after a new port and an emptied
// cookie field: the dialog takes the page along, hidden.
QWidget* batchConfirm() {
  ensureSampleHub();
  CustomCommandPageArgs args;
  args.model = editorSampleLayout();
  args.defaultTargetIp = QStringLiteral("192.0.2.1");
  args.batchCommands = {tcpSample(), httpSample(), remoteSample()};
  args.onBatchSaved = [](const QList<LayoutCommandPtr>&) {};
  args.onSaved = [](const LayoutCommandPtr&) {};
  auto* page = new CustomCommandPage(std::move(args));
  page->form().setText(CommandForm::Field::port, QStringLiteral("8080"));
  page->form().setText(CommandForm::Field::httpCookies, QString());
  page->saveButton()->click();
  QDialog* dialog = page->batchDialog();
  if (!dialog) throw std::runtime_error("no batch confirmation");
  dialog->setParent(nullptr, Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  page->hide();
  page->setParent(dialog);
  return dialog;
}

Registrar editorBatchConfirm({"kx7_command_editor_batch_confirm", QSize(420, 320), batchConfirm, {}});

}  // namespace
}  // namespace gallery_kx7_command_editor
}  // namespace brelo::test::gallery
