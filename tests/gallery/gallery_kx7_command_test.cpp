// Samples of the command editor's test section (idle, with TCP traffic, the
// response box of an HTTP command, batch mode) and of the HTTP sessions and
// TCP / Telnet connections dialogs. Traffic comes from loopback fakes.
#include <memory>

#include <QHostAddress>
#include <QLineEdit>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/endpoint_credential_store.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/ui/command_test_section.h"
#include "feature/devices/kx7/ui/connection_manager_dialog.h"
#include "feature/devices/kx7/ui/http_sessions_dialog.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_command_test {

namespace {

using namespace kx7;

class GalleryCredentials : public EndpointCredentialStore {
 public:
  std::optional<QString> read(const QString& name) override {
    return values.contains(name) ? std::optional<QString>(values.value(name)) : std::nullopt;
  }
  void write(const QString& name, const QString& value) override { values.insert(name, value); }
  void remove(const QString& name) override { values.remove(name); }
  QHash<QString, QString> values;
};

LayoutCommandPtr cmdSample(Protocol protocol, const QString& payload, qint64 port,
                           std::optional<ConnectionStrategy> strategy = std::nullopt) {
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("power");
  a.name = QStringLiteral("Power on");
  a.protocol = protocol;
  a.payload = payload;
  a.target = QStringLiteral("127.0.0.1");
  a.port = port;
  a.connectionStrategy = strategy;
  return LayoutCommand::custom(a);
}

CommandTestSection* cmdSection(LayoutCommandPtr command, bool batch = false) {
  CommandTestEnvironment env;
  env.currentCommand = [command] { return command; };
  env.defaultTargetIp = QStringLiteral("127.0.0.1");
  env.batchMode = batch;
  return new CommandTestSection(env);
}

Registrar cmdTestIdle({"kx7_command_test_tcp_idle", QSize(560, 640),
                       [] { return cmdSection(cmdSample(Protocol::tcp, QStringLiteral("PWR ON"), 23)); }, {}});

// A test connection to an echoing peer, with one line each way.
Registrar cmdTestTraffic({"kx7_command_test_tcp_traffic", QSize(560, 640),
                          [] {
                            auto* fake = new TcpLineFake(TcpLineFake::Mode::Echo);
                            fake->setBanner("Welcome\r\nRouter# ");
                            fake->listen(QHostAddress::LocalHost);
                            auto command = cmdSample(Protocol::tcp, QStringLiteral("show status"), fake->port(),
                                                     ConnectionStrategy::tcpPersistent);
                            CommandTestSection* section = cmdSection(command);
                            fake->setParent(section);
                            CommandTestRunner* r = &section->runner();
                            startDetached(r->connectPersistent(), QStringLiteral("gallery connect"));
                            return section;
                          },
                          [](QWidget* w) {
                            auto* s = static_cast<CommandTestSection*>(w);
                            CommandTestRunner& r = s->runner();
                            if (!r.persistentConnected() || r.receivedPaneText().isEmpty()) return false;
                            if (r.sentPaneText().isEmpty()) {
                              s->adhocField()->setText(QStringLiteral("show status"));
                              startDetached(r.sendAdhoc(), QStringLiteral("gallery send"));
                              return false;
                            }
                            return r.receivedPaneText().contains(QStringLiteral("show status"));
                          }});

// An HTTP command's response box after a run that stopped at its port.
Registrar cmdTestHttp({"kx7_command_test_http_response", QSize(560, 520),
                       [] {
                         CommandTestSection* s = cmdSection(cmdSample(Protocol::http, QStringLiteral("status"), 70000));
                         startDetached(s->runner().testCommand(), QStringLiteral("gallery test"));
                         return s;
                       },
                       [](QWidget* w) { return !static_cast<CommandTestSection*>(w)->runner().isTesting(); }});

// A run that waits for a Telnet peer that never negotiates.
Registrar cmdTestRunning({"kx7_command_test_testing", QSize(560, 640),
                          [] {
                            auto* fake = new TcpLineFake(TcpLineFake::Mode::Silent);
                            fake->listen(QHostAddress::LocalHost);
                            CommandTestSection* s = cmdSection(cmdSample(Protocol::tcp, QStringLiteral("show status"),
                                                                         fake->port(), ConnectionStrategy::telnetPersistent));
                            fake->setParent(s);
                            startDetached(s->runner().testCommand(), QStringLiteral("gallery test"));
                            return s;
                          },
                          [](QWidget* w) { return static_cast<CommandTestSection*>(w)->runner().isTesting(); }});

Registrar cmdTestBatch({"kx7_command_test_batch", QSize(560, 360),
                        [] { return cmdSection(cmdSample(Protocol::tcp, QStringLiteral("x"), 23), true); }, {}});

QWidget* sessionsDialog(bool filled) {
  auto& manager = HttpConnectionManager::instance();
  manager.setCredentialStore(std::make_shared<GalleryCredentials>());
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  if (filled) {
    auto macro = std::make_shared<LayoutMacro>();
    macro->id = QStringLiteral("m1");
    macro->name = QStringLiteral("Projector login");
    layout->macros->append(macro);
    manager.setBasicAuth(QStringLiteral("127.0.0.5"), 80, QStringLiteral("operator"), QStringLiteral("pw"));
    manager.setReauthMacroId(QStringLiteral("127.0.0.5"), 80, QStringLiteral("m1"));
    manager.setReauthMacroId(QStringLiteral("127.0.0.6"), 8080, std::nullopt);
  }
  auto* dialog = new HttpSessionsDialog(layout, [] {});
  if (filled) dialog->expandCard(QStringLiteral("127.0.0.5:80"));
  return dialog;
}

Registrar sessionsFilled({"kx7_http_sessions", QSize(600, 500), [] { return sessionsDialog(true); },
                          [](QWidget* w) { return !static_cast<HttpSessionsDialog*>(w)->controller().loading(); }});
Registrar sessionsEmpty({"kx7_http_sessions_empty", QSize(600, 500), [] { return sessionsDialog(false); },
                         [](QWidget* w) { return !static_cast<HttpSessionsDialog*>(w)->controller().loading(); }});

// A small dialog of the sessions dialog, shown on its own: the sessions
// dialog stays alive (hidden) beneath it, as the one it acts on.
template <typename Open>
QWidget* sessionsSubDialog(Open open) {
  auto* sessions = static_cast<HttpSessionsDialog*>(sessionsDialog(true));
  QDialog* d = open(sessions);
  d->setParent(nullptr, d->windowFlags());
  d->setWindowModality(Qt::NonModal);
  sessions->setParent(d, sessions->windowFlags());
  sessions->hide();
  return d;
}

Registrar sessionsAdd({"kx7_http_sessions_add", QSize(),
                       [] { return sessionsSubDialog([](HttpSessionsDialog* s) { return s->showAddConnectionDialog(); }); },
                       {}});
Registrar sessionsBasicAuth({"kx7_http_sessions_basic_auth", QSize(), [] {
                               return sessionsSubDialog([](HttpSessionsDialog* s) {
                                 return s->showBasicAuthDialog(QStringLiteral("127.0.0.5"), 80);
                               });
                             },
                             {}});
Registrar sessionsReauth({"kx7_http_sessions_reauth_macro", QSize(), [] {
                            return sessionsSubDialog([](HttpSessionsDialog* s) {
                              return s->showReauthMacroDialog(QStringLiteral("127.0.0.5"), 80);
                            });
                          },
                          {}});

Registrar connectionsFilled({"kx7_connection_manager", QSize(500, 450),
                             [] {
                               auto* dialog = new ConnectionManagerDialog;
                               for (int i = 0; i < 2; ++i) {
                                 auto* fake = new TcpLineFake(TcpLineFake::Mode::Silent, dialog);
                                 fake->listen(QHostAddress::LocalHost);
                                 startDetached(ConnectionManager::instance().getConnection(QStringLiteral("127.0.0.1"), fake->port()),
                                               QStringLiteral("gallery pool"));
                                 if (i == 0)
                                   ConnectionManager::instance().setReauthMacroId(QStringLiteral("127.0.0.1"), fake->port(),
                                                                                  QStringLiteral("relogin"));
                               }
                               return dialog;
                             },
                             [](QWidget*) { return ConnectionManager::instance().getConnectionStatuses().size() == 2; }});
// Both pools in use: the TCP heading and cards, the gap, then the Telnet ones.
Registrar connectionsBoth({"kx7_connection_manager_both", QSize(500, 450),
                           [] {
                             auto* dialog = new ConnectionManagerDialog;
                             auto* tcp = new TcpLineFake(TcpLineFake::Mode::Silent, dialog);
                             tcp->listen(QHostAddress::LocalHost);
                             startDetached(ConnectionManager::instance().getConnection(QStringLiteral("127.0.0.1"), tcp->port()),
                                           QStringLiteral("gallery pool"));
                             auto* telnet = new TcpLineFake(TcpLineFake::Mode::Silent, dialog);
                             telnet->listen(QHostAddress::LocalHost);
                             startDetached(TelnetConnectionManager::instance().getConnection(
                                               QStringLiteral("127.0.0.1"), telnet->port(), std::chrono::milliseconds(200)),
                                           QStringLiteral("gallery telnet pool"));
                             return dialog;
                           },
                           [](QWidget*) {
                             return !ConnectionManager::instance().getConnectionStatuses().empty() &&
                                    !TelnetConnectionManager::instance().getConnectionStatuses().empty();
                           }});
Registrar connectionsEmpty({"kx7_connection_manager_empty", QSize(500, 450), [] { return new ConnectionManagerDialog; }, {}});

}  // namespace
}  // namespace gallery_kx7_command_test
}  // namespace brelo::test::gallery
