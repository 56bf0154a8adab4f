// A second installation for the LAN sync road test: its own store under the
// given root, receive mode on a loopback address with every incoming sync
// accepted, and once one has been applied it sends its own list back.
// Speaks to its parent in lines on stdout.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/app_settings/local_sync_controller.h"
#include "services/sync_discovery_io.h"
#include "startup/device_store_hooks.h"

using namespace brelo;

namespace {

void say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

QString tags() {
  QStringList out;
  for (const DeviceItem& d : DeviceData::allDevices()) out << d.tag;
  return out.join(QLatin1Char(','));
}

// Coroutines take what they use as parameters: a lambda's captures would be
// gone by the time they resume.
QCoro::Task<void> replyAndExit(LocalSyncController* controller) {
  co_await controller->sendConfig();
  say(QStringLiteral("DEVICES ") + tags());
  controller->dispose();
  QCoreApplication::exit(0);
}

QCoro::Task<void> startPeer(LocalSyncController* controller, QString seed, int port) {
  co_await DeviceData::initDatabase();
  int order = 0;
  for (const QString& entry : seed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    DeviceItem d;
    d.modelid = 1;
    d.kxId = QStringLiteral("519");
    d.displayName = QStringLiteral("HDMI-port AV network switch");
    d.tag = entry.section(QLatin1Char('@'), 0, 0);
    d.ipaddr = entry.section(QLatin1Char('@'), 1, 1);
    d.password = QStringLiteral("peer-pw");
    d.listorder = order++;
    co_await DeviceData::insertDevice(d);
  }
  controller->portText = QString::number(port);
  controller->start();
  co_await controller->toggleReceiving();
  say(controller->receiving ? QStringLiteral("READY") : QStringLiteral("FAILED"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser args;
  for (const char* name : {"root", "bind", "port", "discovery-port", "reply-to", "reply-port", "seed"})
    args.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
  args.process(app);
  AppPaths::overrideRoot(args.value(QStringLiteral("root")));
  installDeviceStoreHooks();
  const QString bind = args.value(QStringLiteral("bind"));
  const int port = args.value(QStringLiteral("port")).toInt();
  const quint16 discoveryPort = quint16(args.value(QStringLiteral("discovery-port")).toInt());

  LocalSyncEnvironment env = LocalSyncEnvironment::standard();
  env.resolve = [bind] { return LocalSyncNetworkInfo{bind, {bind}}; };
  env.startServer = [bind](int p, SyncPayloadHandler h, QString owner) {
    SyncReceiveServerOptions o;
    o.bindAddress = QHostAddress(bind);
    return startSyncReceiveServer(p, std::move(h), owner, o);
  };
  env.startResponder = [bind, discoveryPort](QString ip, int p) {
    DiscoveryResponderOptions o;
    o.bindAddress = QHostAddress(bind);
    o.port = discoveryPort;
    return startDiscoveryResponder(ip, p, o);
  };
  env.scanPeriod = std::chrono::hours(1);
  env.scan = [](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> { co_return {}; };
  LocalSyncController controller(env);
  bool replied = false;
  controller.environment().message = [&](QString text) {
    say(QStringLiteral("MSG ") + text);
    if (!text.startsWith(QLatin1String("Sync applied")) || replied) return;
    replied = true;
    // Send this side's list back, then report it and end.
    controller.recipientText = args.value(QStringLiteral("reply-to"));
    controller.portText = args.value(QStringLiteral("reply-port"));
    controller.setScope(SyncSendScope::all);
    startDetached(replyAndExit(&controller), QStringLiteral("peer reply"));
  };
  QObject::connect(&controller, &LocalSyncController::incomingSyncRequested, &controller,
                   [&](const IncomingSyncRequest& r) {
                     say(QStringLiteral("ASK %1 %2 %3").arg(r.senderIp).arg(r.deviceCount).arg(wireValue(r.operation)));
                     controller.answerIncoming(true);
                   });

  startDetached(startPeer(&controller, args.value(QStringLiteral("seed")), port), QStringLiteral("peer start"));
  // Never outlive a parent that stopped waiting.
  QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });
  return app.exec();
}
