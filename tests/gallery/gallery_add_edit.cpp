// Samples of the add and edit pages of every device kind and their dialogs,
// on the shipped catalogue and a small stored device list.
#include <algorithm>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/remote_services.h"
#include "feature/add_edit/ui/add_edit_page.h"
#include "feature/add_edit/ui/decoder_confirm_dialog.h"
#include "feature/add_edit/ui/member_section.h"
#include "feature/add_edit/ui/user_lock_dialog.h"
#include "feature/devices/driver_registry.h"
#include "gallery/gallery.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery {
namespace gallery_add_edit {

namespace {

const QSize kLandscape(1100, 700);
const QSize kPortrait(420, 860);
const QSize kDialog(520, 640);

ProductItem productOf(const QString& kxId) {
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == kxId) return p;
  return {};
}

DeviceItem storeRecord(const QString& kxId, const QString& tag, const QString& ip, const QString& data = {}) {
  const ProductItem p = productOf(kxId);
  DeviceItem d;
  d.modelid = p.id;
  d.kxId = p.kxId;
  d.kxIdAlt = p.kxIdAlt;
  d.displayName = p.displayName;
  d.tag = tag;
  d.ipaddr = ip;
  d.data = data;
  run(DeviceData::insertDevice(d));
  return d;
}

// A store with a switch, two remotes and a hub holding one of them.
struct SampleStore {
  DeviceItem sw, roku, samsung, hub;
  SampleStore() {
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    // The samples share one store file: start each from an empty list.
    run(DeviceData::getAllDevice());
    const QList<DeviceItem> left = DeviceData::allDevices();
    for (const DeviceItem& d : left) run(DeviceData::deleteDevice(d.id));
    ProductData::loadNow();
    installDriverRegistry();
    sw = storeRecord("519", "Rack switch", "192.168.1.10");
    roku = storeRecord("-10", "Lounge Roku", "192.168.1.50");
    samsung = storeRecord("-11", "Bedroom TV", "192.168.1.51");
    hub = storeRecord("-13", "Den hub", "", QStringLiteral(R"({"memberIds":[%1],"defaultMemberId":%1})").arg(roku.id));
  }
};

QWidget* pageSample(AddEditKind kind, const QString& kxId, std::optional<DeviceItem> item, bool hasPass,
                    std::function<void(AddEditPage*)> after = {}) {
  auto* page = new AddEditPage(kind);
  RouteArgs args;
  args.product = productOf(kxId);
  args.mode = item ? QStringLiteral("edit") : QStringLiteral("add");
  args.item = item;
  args.hasPass = hasPass;
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery page"));
  if (after) {
    waitUntil([page] { return page->ready(); });
    after(page);
  }
  return nav;
}

bool pageReady(QWidget* w) {
  auto* page = w->findChild<AddEditPage*>();
  return page && page->ready();
}

QString lockedTag() {
  Json data = defaultUserLockMap();
  data["installer"]["userLock"] = true;
  data["installer"]["userLockPassword"] = "pin";
  data["installer"]["lockedFunctions"]["deviceProperties"]["tag"]["enabled"] = true;
  data["installer"]["lockedFunctions"]["deviceProperties"]["ipaddr"]["enabled"] = true;
  return jsonEncode(data);
}

Registrar addressAdd({"addedit_address_add_landscape", kLandscape, [] {
  SampleStore s;
  return pageSample(AddEditKind::address, "519", std::nullopt, true, [](AddEditPage* p) {
    p->field("tag")->setText(QStringLiteral("Rack switch"));
    p->controller()->tag = QStringLiteral("Rack switch");
    p->controller()->ip = QStringLiteral("192.168.1");
    p->field("ipaddr")->setText(QStringLiteral("192.168.1"));
    p->controller()->validate();
  });
}, pageReady});

Registrar addressLocked({"addedit_address_edit_locked_portrait", kPortrait, [] {
  SampleStore s;
  DeviceItem d = storeRecord("436", "Stage matrix", "192.168.1.20", lockedTag());
  d.username = QStringLiteral("admin");
  d.password = QStringLiteral("secret");
  return pageSample(AddEditKind::address, "436", d, true);
}, pageReady});

Registrar noIpEdit({"addedit_noip_edit", kLandscape, [] {
  SampleStore s;
  return pageSample(AddEditKind::noIp, "709", storeRecord("709", "Encoder 1", ""), false);
}, pageReady});

Registrar layoutEdit({"addedit_layout_edit", kLandscape, [] {
  SampleStore s;
  const QString data = QStringLiteral(R"({"layout":{"deviceList":[%1,%2],"remoteHubId":%3}})").arg(s.sw.id).arg(s.roku.id).arg(s.hub.id);
  return pageSample(AddEditKind::layout, "-2", storeRecord("-2", "Conference panel", "", data), false);
}, pageReady});


Registrar remoteDecoder({"addedit_remote_decoder_edit", kPortrait, [] {
  SampleStore s;
  return pageSample(AddEditKind::remote, "-19", storeRecord("-19", "Lobby decoder", "192.168.1.90"), true);
}, pageReady});


// A discovery service that answers at once with a found, a stored and a
// silent host.
class SampleDiscovery : public RemoteBrandDiscovery {
 public:
  static QList<RemoteDiscoveredHost> hosts() {
    RemoteDiscoveredHost a;
    a.ip = QStringLiteral("192.168.1.50");
    a.name = QStringLiteral("Living Room Roku");
    a.model = QStringLiteral("Ultra");
    a.existingTag = QStringLiteral("Lounge Roku");
    a.reachable = true;
    a.sources = {RemoteDiscoverySource::saved, RemoteDiscoverySource::ssdp};
    RemoteDiscoveredHost b;
    b.ip = QStringLiteral("192.168.1.57");
    b.name = QStringLiteral("Bedroom Roku");
    b.reachable = true;
    b.sources = {RemoteDiscoverySource::ssdp};
    RemoteDiscoveredHost c;
    c.ip = QStringLiteral("192.168.1.58");
    c.reachable = false;
    c.sources = {RemoteDiscoverySource::cached};
    return {a, b, c};
  }
  QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString) override { co_return hosts(); }
  QCoro::Task<QList<RemoteDiscoveredHost>> probeKnown(QString, QList<RemoteDiscoveredHost> h) override { co_return h; }
  QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString, QList<RemoteDiscoveredHost> h, QStringList,
                                                 std::function<void(const RemoteDiscoveredHost&)>) override {
    co_return h;
  }
};

class SampleProvisioning : public DecoderProvisioning {
 public:
  QCoro::Task<DecoderSetupResult> enableStreaming(QString, QString, QString) override { co_return DecoderSetupResult{}; }
  QCoro::Task<DecoderSetupResult> reclaim(QString, QString, QString, QString) override { co_return DecoderSetupResult{}; }
};

// As the application opens it: discovery is there (it has found nothing yet),
// so the address field has its radar and the Find button shows.
class QuietDiscovery : public RemoteBrandDiscovery {
 public:
  QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString) override { co_return QList<RemoteDiscoveredHost>{}; }
  QCoro::Task<QList<RemoteDiscoveredHost>> probeKnown(QString, QList<RemoteDiscoveredHost> h) override { co_return h; }
  QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString, QList<RemoteDiscoveredHost> h, QStringList,
                                                 std::function<void(const RemoteDiscoveredHost&)>) override {
    co_return h;
  }
};

Registrar remoteTcl({"addedit_remote_tcl_add", QSize(420, 1180), [] {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<QuietDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-14", std::nullopt, false);
  RemoteBrandDiscovery::setFactory({});
  return w;
}, pageReady});

Registrar remoteUnit({"addedit_remote_unit_edit", kPortrait, [] {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<QuietDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-18",
                          storeRecord("-18", "Wall unit", "192.168.1.91",
                                      QStringLiteral(R"({"decoderChannel":"0a-1b-2c-3d-4e-5f-00-00"})")),
                          false);
  RemoteBrandDiscovery::setFactory({});
  return w;
}, pageReady});

// After a Find: the section stays open with the interface picker and its own Find.
Registrar remoteUnitFound({"addedit_remote_unit_found", kPortrait, [] {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<SampleDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-18", std::nullopt, false, [](AddEditPage* p) {
    p->controller()->vi794DiscoveryOpen = true;
    run(p->controller()->findOnNetwork());
  });
  RemoteBrandDiscovery::setFactory({});
  return w;
}, [](QWidget* w) {
  if (!pageReady(w)) return false;
  const auto pickers = w->findChildren<DiscoveryBindNicSelector*>();
  return !pickers.isEmpty() && std::all_of(pickers.begin(), pickers.end(), [](auto* n) { return !n->loading(); });
}});

// Units found by their channel ids: one stored, one answering, one silent.
class UnitDiscovery : public SampleDiscovery {
 public:
  QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString) override {
    QList<RemoteDiscoveredHost> found = hosts();
    const char* serials[] = {"0a-1b-2c-3d-4e-5f-00-00", "0a-1b-2c-3d-4e-60-00-00", "0a-1b-2c-3d-4e-61-00-00"};
    for (int i = 0; i < found.size(); ++i) found[i].serial = QString::fromLatin1(serials[i]);
    co_return found;
  }
};

Registrar remoteUnitSerials({"addedit_remote_unit_found_serials", kPortrait, [] {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<UnitDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-18", std::nullopt, false, [](AddEditPage* p) {
    p->controller()->vi794DiscoveryOpen = true;
    run(p->controller()->findOnNetwork());
  });
  RemoteBrandDiscovery::setFactory({});
  return w;
}, [](QWidget* w) {
  if (!pageReady(w)) return false;
  const auto pickers = w->findChildren<DiscoveryBindNicSelector*>();
  return !pickers.isEmpty() && std::all_of(pickers.begin(), pickers.end(), [](auto* n) { return !n->loading(); });
}});

// While the search runs: "Scanning…" with its spinner, closed and open.
QWidget* unitScanning(bool open) {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<QuietDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-18", std::nullopt, false, [open](AddEditPage* p) {
    p->controller()->vi794DiscoveryOpen = open;
    p->controller()->scanning = true;
    Q_EMIT p->controller()->changed();
  });
  RemoteBrandDiscovery::setFactory({});
  return w;
}

Registrar remoteUnitScanning({"addedit_remote_unit_scanning", kPortrait, [] { return unitScanning(false); }, pageReady});
Registrar remoteUnitScanningOpen({"addedit_remote_unit_scanning_open", kPortrait, [] { return unitScanning(true); },
                                  pageReady});

Registrar remoteFind({"addedit_remote_roku_find", kPortrait, [] {
  SampleStore s;
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<SampleDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-10", std::nullopt, false, [](AddEditPage* p) {
    run(p->controller()->findOnNetwork());
  });
  RemoteBrandDiscovery::setFactory({});
  return w;
}, pageReady});

Registrar remoteUnitAdvanced({"addedit_remote_unit_advanced", kPortrait, [] {
  SampleStore s;
  // Stays installed: only the unit's page asks for it.
  static SampleProvisioning engine;
  DecoderProvisioning::install(&engine);
  RemoteBrandDiscovery::setFactory([] { return std::make_unique<SampleDiscovery>(); });
  QWidget* w = pageSample(AddEditKind::remote, "-18", std::nullopt, false);
  RemoteBrandDiscovery::setFactory({});
  return w;
}, pageReady});

Registrar hubEdit({"addedit_hub_edit", kPortrait, [] {
  SampleStore s;
  return pageSample(AddEditKind::hub, "-13", s.hub, false);
}, pageReady});

Registrar danteAdd({"addedit_dante_add", kPortrait, [] {
  SampleStore s;
  return pageSample(AddEditKind::dante, "-15", std::nullopt, false);
}, pageReady});

Registrar webLinkEdit({"addedit_weblink_edit", kPortrait, [] {
  SampleStore s;
  return pageSample(AddEditKind::webLink, "-3",
                    storeRecord("-3", "Router", "", QStringLiteral(R"({"webUrl":"http://192.168.1.1/","openMode":"external"})")),
                    false);
}, pageReady});

Registrar userLockDialog({"addedit_user_lock_dialog", kDialog, [] {
  SampleStore s;
  static DeviceItem record;
  record = storeRecord("709", "Encoder 1", "");
  auto* dialog = new UserLockDialog(&record);
  dialog->lockSwitch()->setChecked(true);
  dialog->commonButton()->click();
  return static_cast<QWidget*>(dialog);
}, {}});

// A password typed in: shown as one "*" a character.
Registrar userLockDialogTyped({"addedit_user_lock_dialog_typed", kDialog, [] {
  SampleStore s;
  static DeviceItem record;
  record = storeRecord("709", "Encoder 1", "");
  auto* dialog = new UserLockDialog(&record);
  dialog->passwordField()->setText(QStringLiteral("secret"));
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar unlockDialog({"addedit_unlock_dialog", QSize(420, 0), [] {
  auto* dialog = new UnlockDialog([](const QString&) { return false; });
  dialog->field()->setText(QStringLiteral("wrong"));
  dialog->continueButton()->click();
  return static_cast<QWidget*>(dialog);
}, {}});

Registrar pickerDialog({"addedit_member_picker", QSize(500, 640), [] {
  SampleStore s;
  storeRecord("-12", "Kitchen LG", "192.168.1.52");
  return static_cast<QWidget*>(new HubDevicePickerDialog(HubDeviceSelectionConfig::remoteHub(), {s.samsung.id}, std::nullopt));
}, {}});

Registrar claimDialog({"addedit_unit_claim_dialog", QSize(420, 200), [] {
  using namespace add_edit_text;
  return static_cast<QWidget*>(new DecoderConfirmDialog(QString::fromLatin1(kClaimTitle),
                                                        QString::fromLatin1(kClaimText).arg(QLatin1String(kFactoryAddress)),
                                                        QString::fromLatin1(kClaimButton)));
}, {}});

}  // namespace
}  // namespace gallery_add_edit
}  // namespace brelo::test::gallery
