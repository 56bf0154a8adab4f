// Samples of the KX-655 matrix pages: the four tabs of the main page (two
// switches, and one switch for Status), the menu, "Select Outputs", the
// port filter and the enlarged stream view, on a demo matrix with names,
// routes and two inputs that show one stream (a scripted player's picture).
#include <QMenu>
#include <QTimer>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/filter_dialog.h"
#include "feature/devices/kx655/ui/inputs_page.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx655/ui/port_name_change_page.h"
#include "feature/devices/kx655/ui/widgets/port_type_dialog.h"
#include "feature/devices/kx655/ui/stream_modal.h"
#include "feature/devices/kx655/ui/stream_settings_page.h"
#include "feature/devices/kx655/ui/switch_management_page.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"
#include "feature/devices/kx655/ui/widgets/mode_name_setup_alert_dialog.h"
#include "fakes/mjpeg_fake.h"
#include "gallery/gallery.h"
#include "services/stream/fake_media_backend.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx655_samples {
namespace gallery_kx655 {

namespace {

using namespace brelo::kx655;

constexpr const char* kSampleStream = "rtsp://127.0.0.1:8554/lectern";

// One cache for the samples: its players are scripted and show a test card.
StreamCache& kx655SampleCache() {
  static auto log = std::make_shared<stream_test::FakeMediaLog>();
  static StreamCache* cache = [] {
    StreamPlayerDeps deps;
    deps.backendFactory = [](const StreamMediaPlayerSettings& settings) -> std::unique_ptr<StreamMediaBackend> {
      auto player = stream_test::fakeFactory(log)(settings);
      auto* raw = static_cast<stream_test::FakeMediaBackend*>(player.get());
      // A colour-bar picture once the preview has subscribed.
      QTimer::singleShot(50, raw, [raw] {
        StreamFrame f;
        f.width = 160;
        f.height = 90;
        f.stride = f.width * 4;
        f.bytes.resize(f.stride * f.height);
        const quint32 bars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0};
        for (int y = 0; y < f.height; ++y)
          for (int x = 0; x < f.width; ++x) {
            const quint32 c = bars[x * 7 / f.width];
            auto* px = reinterpret_cast<uchar*>(f.bytes.data()) + y * f.stride + x * 4;
            px[0] = c & 0xFF;
            px[1] = (c >> 8) & 0xFF;
            px[2] = (c >> 16) & 0xFF;
            px[3] = 0xFF;  // opaque, as the player delivers them
          }
        raw->emitFrame(f);
        raw->play(true);
      });
      return player;
    };
    return new StreamCache(deps);
  }();
  return *cache;
}

std::shared_ptr<Device> kx655BareMatrix(int switches) {
  auto d = std::make_shared<Device>();
  d->item.id = 65;
  d->item.kxId = QStringLiteral("655");
  d->item.tag = switches > 1 ? QStringLiteral("Hall matrix") : QStringLiteral("Studio matrix");
  d->item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->item.username = QStringLiteral("admin");
  d->random = [](int n) { return n / 2; };
  d->streamCache = &kx655SampleCache();
  return d;
}

void kx655ApplySample(const std::shared_ptr<Device>& d, int switches) {
  Json& s = d->settings();
  s[keys::kOptions][keys::kPrivilege] = kPrivilegeAdmin;
  Json list = Json::array();
  for (int i = 1; i <= switches; ++i)
    list.push_back(switchEntry(i, QString::fromLatin1(kDemoAddress), QStringLiteral("Switch%1").arg(i), 24));
  s[keys::kOptions][keys::kSwitches] = list;
  const char* inputs[] = {"Blu-ray", "Lectern PC", "Camera 1", "", "Media player"};
  const char* outputs[] = {"Main projector", "Lobby TV", "", "Stage left"};
  const QList<int> ins = d->inputList;
  const QList<int> outs = d->outputList;
  for (int i = 0; i < 5 && i < ins.size(); ++i) d->ports()[std::to_string(ins[i])][keys::kDescp] = inputs[i];
  for (int j = 0; j < 4 && j < outs.size(); ++j) d->ports()[std::to_string(outs[j])][keys::kDescp] = outputs[j];
  for (int key : outs) d->ports()[std::to_string(key)].erase(keys::kInput);
  if (outs.size() > 3) {
    d->ports()[std::to_string(outs[0])][keys::kInput] = 1;
    d->ports()[std::to_string(outs[1])][keys::kInput] = 1;
    d->ports()[std::to_string(outs[3])][keys::kInput] = 2;
  }
  s[keys::kStreams] = Json{{"input_1", kSampleStream}};
  // Switch 1 runs preset 2.
  s["1"][paths::kRoutingVlan][keys::kData][keys::kActiveMode] = 2;
  d->parseSettings(d->ports());
  d->refresh.increment();
}

QWidget* kx655MainPageSample(int switches, int tab) {
  auto d = kx655BareMatrix(switches);
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery matrix page"));
  // After start() (which runs init()) the sample's names and routes go in.
  kx655ApplySample(d, switches);
  page->controller()->selectTab(tab);
  return nav;
}

std::shared_ptr<Device> kx655SampleMatrix(int switches) {
  auto d = kx655BareMatrix(switches);
  d->init();
  kx655ApplySample(d, switches);
  return d;
}

Registrar kx655Operation({"kx655_operation", QSize(900, 640), [] { return kx655MainPageSample(2, 0); }, {}});
// One switch: the modes row sits under the chips; one output picked, so the
// unlink button shows.
Registrar kx655OperationSingle({"kx655_operation_single", QSize(900, 640), [] {
  QWidget* w = kx655MainPageSample(1, 0);
  auto* page = w->findChild<MainPage*>();
  const auto d = page->controller()->device();
  d->selectedOutputs().push_back(d->ports()[std::to_string(d->outputList.value(1))]);
  d->refresh.increment();
  return w;
}, {}});
// A portrait window 400 wide: the input panel is a quarter of it.
Registrar kx655OperationPortrait({"kx655_operation_portrait", QSize(400, 760), [] { return kx655MainPageSample(2, 0); }, {}});
Registrar kx655Inputs({"kx655_inputs", QSize(900, 640), [] { return kx655MainPageSample(2, 1); }, {}});
Registrar kx655InputsPortrait({"kx655_inputs_portrait", QSize(600, 900), [] { return kx655MainPageSample(1, 1); }, {}});
Registrar kx655Outputs({"kx655_outputs", QSize(900, 640), [] { return kx655MainPageSample(2, 2); }, {}});
Registrar kx655Status({"kx655_status", QSize(900, 700), [] { return kx655MainPageSample(1, 3); }, {}});

Registrar kx655Menu({"kx655_menu", QSize(280, 460), [] {
  auto* page = new MainPage();
  RouteArgs args;
  auto d = kx655BareMatrix(1);
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  kx655ApplySample(d, 1);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx655SelectOutputs({"kx655_select_outputs", QSize(560, 380), [] {
  auto d = kx655SampleMatrix(1);
  const Json input = d->ports()[std::to_string(d->inputList.value(1))];
  return static_cast<QWidget*>(new SelectOutputsDialog(d, input));
}, {}});

Registrar kx655Filter({"kx655_filter", QSize(722, 557), [] {
  auto d = kx655SampleMatrix(1);
  d->ports()[std::to_string(d->outputList.value(2))][keys::kShow] = false;
  return static_cast<QWidget*>(new FilterDialog(d, nullptr, QSize(1000, 760)));
}, {}});

// A chip preview's own loading and error views, in the output (160 x 90)
// and input (80 x 45) preview sizes.
Registrar kx655ChipPreviewViews({"kx655_chip_preview_views", QSize(300, 110), [] {
  auto* sheet = new QWidget;
  sheet->setStyleSheet(QStringLiteral("background:#303030;"));
  QWidget* views[] = {new AdaptiveStreamErrorView(sheet), new AdaptiveStreamLoadingView(sheet),
                      new AdaptiveStreamErrorView(sheet)};
  views[0]->setGeometry(10, 10, 160, 90);
  views[1]->setGeometry(190, 10, 80, 45);
  views[2]->setGeometry(190, 60, 80, 45);
  return sheet;
}, {}});

Registrar kx655StreamView({"kx655_stream_modal", QSize(800, 500), [] {
  return static_cast<QWidget*>(new StreamModal(QString::fromLatin1(kSampleStream), QStringLiteral("Lectern PC"),
                                               kx655SampleCache()));
}, [](QWidget* w) {
  auto* modal = qobject_cast<StreamModal*>(w);
  return modal && modal->view()->state().entry() && !modal->view()->state().entry()->lastFrame().isEmpty();
}});

// A loopback camera for the MJPEG stream view: one that answers and then
// sends no still (the view stays loading), one that refuses.
test::MjpegFake& kx655SampleCamera(bool refusing) {
  static test::MjpegFake* quiet = [] {
    auto* f = new test::MjpegFake(test::MjpegFake::Options{});
    f->listen(QStringLiteral("127.0.170.40"));
    return f;
  }();
  static test::MjpegFake* refused = [] {
    test::MjpegFake::Options o;
    o.status = 404;
    auto* f = new test::MjpegFake(o);
    f->listen(QStringLiteral("127.0.170.41"));
    return f;
  }();
  return refusing ? *refused : *quiet;
}

Registrar kx655StreamViewMjpegLoading({"kx655_stream_modal_mjpeg_loading", QSize(800, 500), [] {
  return static_cast<QWidget*>(new StreamModal(kx655SampleCamera(false).url(), QStringLiteral("Door Camera"),
                                               kx655SampleCache()));
}, [](QWidget* w) {
  auto* modal = qobject_cast<StreamModal*>(w);
  return modal && modal->mjpegView() && kx655SampleCamera(false).openConnections() > 0;
}});

Registrar kx655StreamViewMjpegError({"kx655_stream_modal_mjpeg_error", QSize(800, 500), [] {
  return static_cast<QWidget*>(new StreamModal(kx655SampleCamera(true).url(), QStringLiteral("Door Camera"),
                                               kx655SampleCache()));
}, [](QWidget* w) {
  auto* modal = qobject_cast<StreamModal*>(w);
  return modal && modal->mjpegView() && modal->mjpegView()->hasFailed();
}});

Registrar kx655PresetNames({"kx655_preset_names", QSize(420, 560), [] {
  return static_cast<QWidget*>(new ModeNameSetupAlertDialog(kx655SampleMatrix(1), nullptr));
}, {}});

Registrar kx655PortManagement({"kx655_port_management", QSize(900, 640), [] {
  auto d = kx655SampleMatrix(1);
  auto* page = new PortNameChangePage(d);
  page->editor().rows[2].name = QStringLiteral("A name far too long for the switch to keep");
  page->editor().rows[1].name = QStringLiteral("Lectern PC (left)");
  page->editor().validate();
  page->rebuild();
  return inNavigator(page);
}, {}});

Registrar kx655PortType({"kx655_port_type", QSize(320, 260), [] {
  return static_cast<QWidget*>(new PortTypeDialog(4, nullptr));
}, {}});

std::shared_ptr<Device> kx655WithAccounts() {
  auto d = kx655SampleMatrix(1);
  d->settings()["1"][paths::kAccounts][keys::kData][keys::kUsers] =
      Json::array({Json{{keys::kUser, "admin"}, {keys::kPriv, 15}}, Json{{keys::kUser, "operator"}, {keys::kPriv, 1}},
                   Json{{keys::kUser, "av_tech"}, {keys::kPriv, 15}}});
  return d;
}

Registrar kx655ManageUsers({"kx655_manage_users", QSize(420, 320), [] {
  return static_cast<QWidget*>(new ManageUsersAlertDialog(kx655WithAccounts(), nullptr));
}, {}});

Registrar kx655UserDetails({"kx655_user_details", QSize(380, 380), [] {
  return static_cast<QWidget*>(new UserDetailsDialog(kx655WithAccounts(), true));
}, {}});

Registrar kx655StreamSettings({"kx655_stream_settings", QSize(700, 720), [] {
  auto d = kx655SampleMatrix(1);
  d->settings()[keys::kStreams]["input_2"] = "udp://239.0.0.1:5004";
  return inNavigator(new StreamSettingsPage(d));
}, {}});

Registrar kx655SwitchManagement({"kx655_switch_management", QSize(700, 560), [] {
  auto d = kx655SampleMatrix(2);
  d->settings()[keys::kOptions][keys::kSwitches][1][keys::kIpaddr] = "192.168.10.12";
  return inNavigator(new SwitchManagementPage(d));
}, {}});

}  // namespace
}  // namespace gallery_kx655
}  // namespace brelo::test::gallery::kx655_samples
