// Samples of the remote hub page and its dialogs and sheets, on sample
// records (members on unused loopback addresses; the probe is a stand-in, so
// nothing is sent).
#include "common/async/start_detached.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/constants.h"
#include "feature/devices/remotes/hub/main_page_controller.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "feature/devices/remotes/hub/ui/hub_dialogs.h"
#include "feature/devices/remotes/hub/ui/hub_groups.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::remote_hub_samples {
namespace gallery_remote_hub {

namespace {

using namespace brelo::remotes::hub;

constexpr int kHubId = 9130;

DeviceItem member(int id, const char* kxId, const char* tag, const char* ip) {
  DeviceItem d;
  d.id = id;
  d.kxId = QString::fromLatin1(kxId);
  d.tag = QString::fromLatin1(tag);
  d.displayName = d.tag;
  d.ipaddr = QString::fromLatin1(ip);
  return d;
}

QList<DeviceItem> sampleMembers() {
  DeviceItem samsung = member(9102, "-11", "Bar Samsung", "127.0.104.2");
  RemotePairStore::writePairToken(samsung, QStringLiteral("sample"));
  return {member(9101, "-10", "Lobby Roku", "127.0.104.1"), samsung, member(9103, "-12", "Patio LG", "127.0.104.3"),
          member(9104, "-18", "Wall decoder", "127.0.104.4"), member(9105, "-17", "Office Apple TV", "127.0.104.5")};
}

// Puts the sample hub and its members into the in-memory device list.
DeviceItem installHub(bool withMembers) {
  QList<DeviceItem>& all = DeviceData::allDevices();
  all.removeIf([](const DeviceItem& d) { return d.id >= 9100 && d.id < 9200; });
  DeviceItem hub = member(kHubId, "-13", "Lobby hub", "");
  Json ids = Json::array();
  if (withMembers) {
    for (const DeviceItem& m : sampleMembers()) {
      all << m;
      ids.push_back(m.id);
    }
    hub.data = jsonEncode(Json{{"memberIds", ids},
                               {"defaultMemberId", 9101},
                               {"groups", Json::array({Json{{"id", 1}, {"name", "Bar"}, {"memberIds", {9102, 9103}}},
                                                       Json{{"id", 2}, {"name", "Lobby"}, {"memberIds", {9101}}}})}});
  } else {
    hub.data = jsonEncode(Json{{"memberIds", ids}});
  }
  all << hub;
  return hub;
}

QWidget* hubPage(bool withMembers, bool partial, const QString& message = QString()) {
  const DeviceItem hub = installHub(withMembers);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->hooks.probe = [](DeviceItem d) -> QCoro::Task<bool> { co_return d.id != 9103; };
  RouteArgs args;
  args.deviceItem = hub;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery hub page"));
  if (partial) {
    page->controller()->syncSelectionToMembers();
    page->controller()->toggleSelected(9104);
    page->controller()->toggleSelected(9105);
  }
  // A send's result, as a key press leaves it.
  if (!message.isEmpty()) page->context()->showMessage(message, 60000);
  return nav;
}

QWidget* batchAdd() {
  auto* d = new BatchAddDialog();
  d->setText(QStringLiteral("192.168.1.50, 192.168.1.50\n192.168.1.51;192.168.1.052"));
  d->submit();
  return d;
}

QWidget* findSheet() {
  auto* d = new Vi794FindAddSheet(nullptr);
  RemoteDiscoveredHost a;
  a.kxId = QStringLiteral("-18");
  a.ip = QStringLiteral("10.0.0.61");
  a.serial = QStringLiteral("aa-bb-cc-dd-ee-01-00-00");
  a.model = QStringLiteral("KX-VI794TR");
  a.name = QStringLiteral("Lobby left");
  RemoteDiscoveredHost b = a;
  b.ip = QStringLiteral("10.0.0.62");
  b.serial = QStringLiteral("aa-bb-cc-dd-ee-02-00-00");
  b.name = std::nullopt;
  d->showHosts({a, b});
  d->setSelected(QStringLiteral("10.0.0.62"), false);
  return d;
}

// A scan that found no new unit.
QWidget* findSheetNone() {
  auto* d = new Vi794FindAddSheet(nullptr);
  d->showHosts({});
  return d;
}

// A scan that could not run: its error, centred.
QWidget* findSheetError() {
  auto* d = new Vi794FindAddSheet(nullptr);
  startDetached(d->scan(), QStringLiteral("gallery find"));
  return d;
}

QWidget* groupsSheet(bool withGroups) {
  static DeviceItem hub;
  hub = installHub(true);
  if (!withGroups) RemoteHubStore::writeGroups(hub, {});
  return new ManageGroupsSheet(hub, sampleMembers(), {}, {});
}

QWidget* editGroup() {
  auto* d = new EditGroupDialog(sampleMembers(), RemoteHubGroup{1, QStringLiteral("Bar"), {9102, 9103}});
  return d;
}

QWidget* saveGroup() {
  auto* d = new SaveSelectionDialog();
  d->setName(QStringLiteral("Lobby wall"));
  return d;
}

Registrar hubMain({"remote_hub_main", QSize(1000, 760), [] { return hubPage(true, false); }, {}});
Registrar hubMainPartial({"remote_hub_main_partial", QSize(1000, 760), [] { return hubPage(true, true); }, {}});
// Nothing aimed at: the strip's heading warns that a key goes nowhere.
Registrar hubMainNone({"remote_hub_main_none_selected", QSize(1000, 760), [] {
                         QWidget* nav = hubPage(true, false);
                         nav->findChild<MainPage*>()->controller()->clearSelection();
                         return nav;
                       },
                       {}});
Registrar hubMainNarrow({"remote_hub_main_narrow", QSize(420, 800), [] { return hubPage(true, false); }, {}});
Registrar hubMainSent({"remote_hub_main_sent", QSize(1000, 760), [] {
  // One member sent, one left out as not answering: the page's own result line.
  RemoteSendAggregateResult result;
  result.results << RemoteSendMemberResult{9101, QStringLiteral("Lobby Roku"), true, false, {}, {}}
                 << RemoteSendMemberResult{9103, QStringLiteral("Patio LG"), false, true, {}, QString::fromUtf8(kSkipOffline)};
  return hubPage(true, false, MainPageController::sendResultText(result));
}, {}});
Registrar hubMainEmpty({"remote_hub_main_empty", QSize(800, 560), [] { return hubPage(false, false); }, {}});
Registrar hubMultiClaim({"remote_hub_multi_claim", QSize(420, 0), [] {
                           auto* d = new MultiClaimDialog(sampleMembers());
                           d->setPicked(9103, true);
                           d->setPicked(9101, true);
                           return static_cast<QWidget*>(d);
                         },
                         {}});
Registrar hubBatchAdd({"remote_hub_batch_add", QSize(440, 0), [] { return batchAdd(); }, {}});
Registrar hubTuning({"remote_hub_tuning", QSize(460, 600), [] { return static_cast<QWidget*>(new HubTuningDialog()); }, {}});
Registrar hubFind({"remote_hub_find_sheet", QSize(480, 520), [] { return findSheet(); }, {}});
Registrar hubFindNone({"remote_hub_find_sheet_none", QSize(480, 420), [] { return findSheetNone(); }, {}});
Registrar hubFindError({"remote_hub_find_sheet_error", QSize(480, 420), [] { return findSheetError(); },
                        [](QWidget* w) { return !static_cast<Vi794FindAddSheet*>(w)->scanning(); }});
Registrar hubBrand({"remote_hub_brand_choice", QSize(320, 0), [] { return static_cast<QWidget*>(new BrandChoiceDialog()); }, {}});
Registrar hubForget({"remote_hub_forget_pairing", QSize(420, 200), [] {
                       return static_cast<QWidget*>(new HubConfirmDialog(
                           QString::fromUtf8(brelo::remotes::hub::text::kForgetTitle),
                           QString::fromUtf8(brelo::remotes::hub::text::kForgetQuestion).arg(QStringLiteral("Bar Samsung")),
                           QString::fromUtf8(brelo::remotes::hub::text::kForgetAction)));
                     },
                     {}});
Registrar hubGroups({"remote_hub_groups_sheet", QSize(420, 420), [] { return groupsSheet(true); }, {}});
Registrar hubGroupsEmpty({"remote_hub_groups_sheet_empty", QSize(420, 300), [] { return groupsSheet(false); }, {}});
Registrar hubEditGroup({"remote_hub_edit_group", QSize(400, 460), [] { return editGroup(); }, {}});
Registrar hubSaveGroup({"remote_hub_save_group", QSize(360, 200), [] { return saveGroup(); }, {}});

}  // namespace
}  // namespace gallery_remote_hub
}  // namespace brelo::test::gallery::remote_hub_samples
