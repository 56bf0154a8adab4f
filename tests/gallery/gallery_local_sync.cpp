// Samples of the local sync page in its states and of its two dialogs, with
// stand-in services (nothing is scanned, bound or sent).
#include <QCoroTimer>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/app_settings/ui/local_sync_dialogs.h"
#include "feature/app_settings/ui/local_sync_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery {
namespace gallery_local_sync {

namespace {

void sampleDevices() {
  DeviceData::setRetryDelays({0, 0, 0});
  run(DeviceData::initDatabase());
  run(DeviceData::getAllDevice());
  if (!DeviceData::allDevices().isEmpty()) return;
  int order = 0;
  for (auto [tag, ip] : {std::pair{"Lobby switch", "192.168.1.50"}, std::pair{"Boardroom", "192.168.1.51"},
                         std::pair{"Projector", ""}}) {
    DeviceItem d;
    d.modelid = 1;
    d.kxId = QStringLiteral("519");
    d.displayName = QStringLiteral("HDMI-port AV network switch");
    d.tag = QString::fromLatin1(tag);
    d.ipaddr = QString::fromLatin1(ip);
    d.listorder = order++;
    run(DeviceData::insertDevice(d));
  }
}

struct State {
  std::optional<QString> ip = QStringLiteral("192.168.1.20");
  QStringList all{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")};
  QList<SyncRecipient> found;
  SyncReceiveStatus status;
  bool scanFails = false;
  // The scan answers after this long (a real one listens 1.8 s).
  std::chrono::milliseconds scanTakes{0};
};

LocalSyncEnvironment environment(std::shared_ptr<State> s) {
  LocalSyncEnvironment env;
  env.receiveStatus = [s] { return s->status; };
  env.scan = [s](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    // The scan's own copy: a scan still waiting when the page (and this
    // stand-in with it) has gone must not read the lambda's captures.
    const std::shared_ptr<State> state = s;
    if (state->scanTakes.count() > 0) co_await QCoro::sleepFor(state->scanTakes);
    if (state->scanFails) throw std::runtime_error("Network is unreachable");
    co_return state->found;
  };
  env.resolve = [s] {
    LocalSyncNetworkInfo info;
    info.primaryIp = s->ip;
    info.allIpv4 = s->ip ? s->all : QStringList();
    return info;
  };
  env.send = [](QString, int, Json, SyncPayloadFormat, SyncReceiveOperation) -> QCoro::Task<QString> { co_return QString(); };
  env.startServer = [s](int port, SyncPayloadHandler, QString owner) {
    s->status = {true, port, owner};
    return true;
  };
  env.stopServer = [s](QString) {
    s->status = {};
    return true;
  };
  env.startResponder = [](QString, int) { return true; };
  env.stopResponder = [] {};
  env.message = [](QString) {};
  env.copyToClipboard = [](QString) {};
  return env;
}

QList<SyncRecipient> twoRecipients() {
  return {SyncRecipient{QStringLiteral("192.168.1.31"), 8081, QStringLiteral("192.168.1.31"), false},
          SyncRecipient{QStringLiteral("192.168.1.44"), 9000, QStringLiteral("192.168.1.90"), true}};
}

LocalSyncPage* page(std::shared_ptr<State> s, const std::function<void(LocalSyncPage*)>& then = {}) {
  sampleDevices();
  auto* p = new LocalSyncPage(environment(s));
  p->start({});
  if (then) then(p);
  return p;
}

bool scanned(QWidget* w) {
  auto* p = w->findChild<LocalSyncPage*>();
  return p && p->controller()->scannedOnce && !p->controller()->loadingIps;
}

Registrar wide({"local_sync_page_wide", QSize(960, 900),
                [] {
                  auto s = std::make_shared<State>();
                  s->found = twoRecipients();
                  return inNavigator(page(s));
                },
                scanned});

// A common window size: shorter than the page, which then scrolls; drawn
// at once, as it first shows, and once the scan has found its recipients.
Registrar wideShort({"local_sync_page_900x640", QSize(900, 640),
                     [] {
                       auto s = std::make_shared<State>();
                       s->found = twoRecipients();
                       return inNavigator(page(s));
                     },
                     scanned});
Registrar wideShortFirst({"local_sync_page_900x640_first", QSize(900, 640),
                          [] {
                            auto s = std::make_shared<State>();
                            s->found = twoRecipients();
                            return inNavigator(page(s));
                          },
                          {}});

// Just wide enough for the two columns side by side.
Registrar twoColumnsNarrow({"local_sync_page_790", QSize(790, 900),
                            [] {
                              auto s = std::make_shared<State>();
                              s->found = twoRecipients();
                              return inNavigator(page(s));
                            },
                            scanned});

// As the page first shows, its first scan still listening.
Registrar twoColumnsListening({"local_sync_page_790_listening", QSize(790, 900),
                               [] {
                                 auto s = std::make_shared<State>();
                                 s->scanTakes = std::chrono::seconds(20);
                                 return inNavigator(page(s));
                               },
                               [](QWidget* w) {
                                 auto* p = w->findChild<LocalSyncPage*>();
                                 return p && p->controller()->scanRunning && !p->controller()->loadingIps;
                               }});

Registrar narrowSingle({"local_sync_page_narrow_single", QSize(480, 1200),
                        [] {
                          auto s = std::make_shared<State>();
                          return inNavigator(page(s, [](LocalSyncPage* p) {
                            p->controller()->setScope(SyncSendScope::single);
                            p->controller()->setHelpExpanded(true);
                          }));
                        },
                        scanned});

Registrar receiving({"local_sync_page_receiving", QSize(960, 900),
                     [] {
                       auto s = std::make_shared<State>();
                       return inNavigator(page(s, [](LocalSyncPage* p) {
                         p->controller()->setScope(SyncSendScope::selected);
                         p->controller()->setSelectedDevices({0, 2});
                         startDetached(p->controller()->toggleReceiving(), QStringLiteral("gallery receive"));
                       }));
                     },
                     [](QWidget* w) { return scanned(w) && w->findChild<LocalSyncPage*>()->controller()->receiving; }});

Registrar noIpMcp({"local_sync_page_no_ip_mcp", QSize(960, 900),
                   [] {
                     auto s = std::make_shared<State>();
                     s->ip.reset();
                     s->scanFails = true;
                     s->status = {true, 8081, QStringLiteral("mcp")};
                     return inNavigator(page(s, [](LocalSyncPage* p) {
                       p->controller()->sending = true;
                       Q_EMIT p->controller()->changed();
                     }));
                   },
                   scanned});

Registrar selection({"local_sync_select_devices", QSize(480, 460), [] {
                       sampleDevices();
                       // The first and third stored devices ticked (ids follow the store).
                       const QList<DeviceItem> all = DeviceData::allDevices();
                       auto* d = new SyncDeviceSelectionDialog(all, {all.value(0).id, all.value(2).id});
                       return static_cast<QWidget*>(d);
                     },
                     {}});

Registrar incoming({"local_sync_incoming_confirmation", QSize(440, 440), [] {
                      IncomingSyncRequest r;
                      r.senderIp = QStringLiteral("192.168.1.31");
                      r.deviceCount = 12;
                      r.operation = SyncReceiveOperation::replaceAll;
                      r.timeoutSeconds = 100;
                      return static_cast<QWidget*>(new IncomingSyncDialog(r));
                    },
                    {}});

}  // namespace
}  // namespace gallery_local_sync
}  // namespace brelo::test::gallery
