// Samples of the run-time sliders in their scales and colours, of the
// stream previews' placeholders that show without a live stream (no URL,
// too small for a message, edit mode, the tap corner and "more" marks), and
// of the device panel over a page (a device it cannot show, a failed login).
#include <QCoroTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include "common/async/start_detached.h"
#include "common/basic_driver.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx305/ui/previews.h"
#include "feature/devices/kx7/device_panel/device_panel_host.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/components/ui/control_feedback.h"
#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "gallery/gallery.h"
#include "services/stream/fake_media_backend.h"
#include "services/stream/stream_preview_switcher.h"
#include "services/stream/stream_preview_texts.h"
#include "support/test_support.h"

namespace brelo::test::gallery {
namespace gallery_kx7_runtime_controls {

namespace {

using namespace brelo::kx7;

Json controlsLayout() {
  return Json::parse(R"({"version":"1.0.0","name":"Studio","canvasWidth":900,"canvasHeight":560,
    "variables":[{"id":"vol","name":"Volume","type":"number","value":-20},
                 {"id":"lvl","name":"Level","type":"string","value":"-40"},
                 {"id":"bright","name":"Brightness","type":"number","value":70}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":560,"components":[
      {"type":"slider","id":"s1","x":20,"y":20,"width":420,"height":72,"label":"Main volume","variableId":"vol",
       "min":-72,"max":12,"step":0.5,"valueMode":"curved","curveType":"logarithmic","valueSuffix":" dB"},
      {"type":"slider","id":"s2","x":20,"y":110,"width":420,"height":72,"label":"Zone level","variableId":"lvl",
       "valueMode":"discrete","levels":["-100","-80","-60","-40","-20","-10","0","6","12"],"valueSuffix":" dB"},
      {"type":"slider","id":"s3","x":20,"y":200,"width":420,"height":72,"label":"Brightness",
       "variableId":"bright","backgroundColor":4281545523,"borderRadius":12,"activeTrackColor":4294940672,
       "inactiveTrackColor":4284900966,"thumbColor":4294967295,"labelColor":4294940672,"valueColor":4294967295,
       "valueSuffix":" %"},
      {"type":"slider","id":"s4","x":20,"y":290,"width":420,"height":48,"showValue":false},
      {"type":"slider","id":"s5","x":460,"y":20,"width":80,"height":240,"label":"Fader","vertical":true,
       "variableId":"bright"},
      {"type":"rtsp","id":"r1","x":560,"y":20,"width":320,"height":180},
      {"type":"rtsp","id":"r2","x":560,"y":220,"width":150,"height":110,"tapTrigger":"corner",
       "tapActions":[{"label":"Open"}],"style":{"rtspShowBoundary":true,"rtspBoundaryWidth":4,
       "rtspBoundaryColor":4294940672}},
      {"type":"rtsp","id":"r3","x":730,"y":220,"width":150,"height":110,
       "tapActions":[{"label":"One"},{"label":"Two"}]},
      {"type":"rtsp","id":"r4","x":560,"y":350,"width":200,"height":60},
      {"type":"rtsp","id":"r5","x":780,"y":350,"width":100,"height":100,"variableId":"lvl",
       "streamUrlByValue":{"-20":"rtsp://127.0.0.1/cam"}}
    ]}]})");
}

struct ControlsSample : QWidget {
  explicit ControlsSample(bool editMode) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(controlsLayout()).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = editMode;
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    auto* controller = new PanZoomController(this);
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = controller;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new LayoutCanvas(in, this), 1);
  }
  std::shared_ptr<LayoutModel> model;
};

QCoro::Task<LoginOutcome> acceptedLogin(DeviceItem record) {
  LoginOutcome out;
  out.result = ConnResult::success;
  out.device = std::make_shared<NoLoginDriver>(record.kxId);
  co_return out;
}

QCoro::Task<LoginOutcome> refusedLogin(DeviceItem) {
  LoginOutcome out;
  out.result = ConnResult::ipError;
  co_return out;
}

// A login that is still under way while the sample is shown.
QCoro::Task<LoginOutcome> pendingLogin(DeviceItem) {
  co_await QCoro::sleepFor(std::chrono::minutes(10));
  co_return LoginOutcome{};
}

// The run page under the panel of one stored device; the record goes with it.
struct PanelSample : QWidget {
  enum class Login { accepted, refused, pending };
  explicit PanelSample(Login login) {
    const bool loginAccepted = login != Login::refused;
    pending = login == Login::pending;
    run(DeviceData::initDatabase());
    ProductData::loadNow();
    const QString kxId = loginAccepted ? QStringLiteral("-2") : QStringLiteral("-10");
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != kxId) continue;
      record.modelid = p.id;
      record.kxId = p.kxId;
      record.displayName = p.displayName;
    }
    record.tag = loginAccepted ? QStringLiteral("Boardroom") : QStringLiteral("Lounge TV");
    record.ipaddr = QStringLiteral("127.0.0.2");
    run(DeviceData::insertDevice(record));
    DevicePanelServices services;
    services.login = login == Login::accepted ? acceptedLogin : login == Login::refused ? refusedLogin : pendingLogin;
    services.markPadActive = [](int) -> QCoro::Task<void> { co_return; };
    services.clearPadActive = [](int) -> QCoro::Task<void> { co_return; };
    host = new DevicePanelHost(std::move(services), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* scope = new DevicePanelHostScope(host, this);
    col->addWidget(scope);
    scope->setContent(new ControlsSample(false));
    overlay = new DevicePanelOverlay(host, scope);
    scope->setOverlay(overlay);
    startDetached(host->open(DevicePanelRequest{record.id}), QStringLiteral("gallery device panel"));
  }
  ~PanelSample() override {
    host->dispose();
    run(DeviceData::deleteDevice(record.id));
  }
  bool settled() const {
    const auto s = host->session();
    if (!s || !overlay->isVisible()) return false;
    return pending ? s->phase == DevicePanelPhase::opening
                   : s->phase == DevicePanelPhase::open || s->phase == DevicePanelPhase::error;
  }
  DeviceItem record;
  bool pending = false;
  DevicePanelHost* host = nullptr;
  DevicePanelOverlay* overlay = nullptr;
};

bool panelSettled(QWidget* w) { return static_cast<PanelSample*>(w)->settled(); }

const Registrar unsupportedPanel({QStringLiteral("kx7_device_panel_unsupported"), QSize(920, 480),
                                  [] { return new PanelSample(PanelSample::Login::accepted); }, panelSettled});
const Registrar failedPanel({QStringLiteral("kx7_device_panel_error"), QSize(920, 480),
                             [] { return new PanelSample(PanelSample::Login::refused); }, panelSettled});
const Registrar openingPanel({QStringLiteral("kx7_device_panel_opening"), QSize(920, 480),
                              [] { return new PanelSample(PanelSample::Login::pending); }, panelSettled});

// Stream previews whose player failed to open and retries, one still
// connecting, and one whose video engine cannot start (the terminal look).
struct StreamStatesSample : QGraphicsView {
  StreamStatesSample() {
    setScene(&scene);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    scene.setSceneRect(0, 0, 1040, 220);
    auto env = std::make_shared<ControlEnvironment>();
    failing->script.openError = QStringLiteral("connection refused");
    waiting->script.openDelay = std::chrono::minutes(10);
    add(env, QStringLiteral("hall"), 20, failing);
    add(env, QStringLiteral("stage"), 360, waiting);
    engineless->script.failCreate = true;
    add(env, QStringLiteral("lobby"), 700, engineless);
  }
  void add(const ControlEnvironmentPtr& env, const QString& id, double x,
           const std::shared_ptr<stream_test::FakeMediaLog>& log) {
    Json j = Json::parse(R"({"type":"rtsp","y":20,"width":320,"height":180})");
    j["id"] = id.toStdString();
    j["x"] = x;
    j["streamUrlByValue"] = {{"", "rtsp://127.0.0.1:8554/" + id.toStdString()}};
    LayoutRtspInputs in;
    in.component = RTSPComponent::fromJson(j);
    in.playerDeps.backendFactory = stream_test::fakeFactory(log);
    auto* item = new LayoutRTSP(env, in);
    item->setPos(x, 20);
    scene.addItem(item);
    items.push_back(item);
  }
  bool settled() const {
    for (LayoutRTSP* item : items) {
      if (!item->switcher() || !item->switcher()->livePlayer()) return false;
    }
    if (!items[2]->switcher()->showsStatusChrome() || !items[2]->switcher()->chromeIsTerminal()) return false;
    // The failed one retries under its status line; the other still connects.
    return !failing->openedUrls.isEmpty() && items[0]->switcher()->showsStatusChrome() &&
           items[0]->switcher()->chromeText() != QString::fromUtf8(stream_text::kConnecting) &&
           items[1]->switcher()->showsStatusChrome();
  }
  QGraphicsScene scene;
  std::shared_ptr<stream_test::FakeMediaLog> failing = std::make_shared<stream_test::FakeMediaLog>();
  std::shared_ptr<stream_test::FakeMediaLog> waiting = std::make_shared<stream_test::FakeMediaLog>();
  std::shared_ptr<stream_test::FakeMediaLog> engineless = std::make_shared<stream_test::FakeMediaLog>();
  QList<LayoutRTSP*> items;
};

const Registrar streamStates({QStringLiteral("kx7_runtime_stream_states"), QSize(1040, 220),
                              [] { return new StreamStatesSample; },
                              [](QWidget* w) { return static_cast<StreamStatesSample*>(w)->settled(); }});

// Two previews whose bound variable picked another camera after the first
// had played: each holds the old camera's last frame, blurred and dimmed,
// while the new one connects unseen beneath it; the first says "Switching
// source…", the second the error of the new camera's player. The frame is two flat
// halves, so the blur shows at their edge and the dim on the flat parts.
struct StreamSwitchSample : QGraphicsView {
  StreamSwitchSample() {
    setScene(&scene);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor(0x30, 0x30, 0x30));
    scene.setSceneRect(0, 0, 700, 220);
    env->variableManager = std::make_shared<VariableManager>();
    add(QStringLiteral("hall"), 20, quiet);
    add(QStringLiteral("stage"), 360, failing);
  }
  void add(const QString& id, double x, const std::shared_ptr<stream_test::FakeMediaLog>& log) {
    auto var = std::make_shared<LayoutVariable>(id, id, VariableType::number, std::make_shared<Json>(1));
    env->variableManager->registerVariable(var);
    Json j = Json::parse(R"({"type":"rtsp","y":20,"width":320,"height":180})");
    j["id"] = id.toStdString();
    j["x"] = x;
    j["variableId"] = id.toStdString();
    j["streamUrlByValue"] = {{"1", "rtsp://127.0.0.1:8554/" + id.toStdString() + "-a"},
                             {"2", "rtsp://127.0.0.1:8554/" + id.toStdString() + "-b"}};
    LayoutRtspInputs in;
    in.component = RTSPComponent::fromJson(j);
    in.playerDeps.backendFactory = stream_test::fakeFactory(log);
    auto* item = new LayoutRTSP(env, in);
    item->setPos(x, 20);
    scene.addItem(item);
    controls.push_back({item, var, log});
  }
  // One step at a time on each poll: the first camera plays a frame, then
  // the variable picks the second.
  bool settled() {
    bool all = true;
    for (Control& c : controls) all = step(c) && all;
    return all;
  }
  struct Control {
    LayoutRTSP* item;
    LayoutVariablePtr var;
    std::shared_ptr<stream_test::FakeMediaLog> log;
    bool switched = false;
  };
  bool step(Control& c) {
    StreamPreviewSwitcher* s = c.item->switcher();
    if (!s) return false;
    if (!c.switched) {
      stream_test::FakeMediaBackend* player = c.log->last();
      if (!player || player->audioTrack.isEmpty()) return false;
      if (!c.item->hasLiveFrame() || !s->livePlaying()) {
        player->play(true);
        player->width(kFrameWidth);
        player->emitFrame(twoHalves());
        return false;
      }
      // The second control's new player cannot be created: its error shows
      // over the held frame until the switch gives up.
      if (c.log == failing) c.log->script.failCreate = true;
      c.var->setValue(Json(2));
      c.switched = true;
      return false;
    }
    if (s->phase() != StreamPreviewSwitcher::Phase::switching || !c.item->hasHoldFrame()) return false;
    return c.log == failing ? s->switchError().has_value() : true;
  }
  static StreamFrame twoHalves() {
    StreamFrame f;
    f.width = kFrameWidth;
    f.height = kFrameHeight;
    f.stride = kFrameWidth * 4;
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    image.fill(kLeftHalf);
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = kFrameWidth / 2; x < kFrameWidth; ++x) image.setPixelColor(x, y, kRightHalf);
    f.bytes = QByteArray(reinterpret_cast<const char*>(image.constBits()), f.stride * kFrameHeight);
    return f;
  }
  static constexpr int kFrameWidth = 320;
  static constexpr int kFrameHeight = 180;
  inline static const QColor kLeftHalf{0xFF, 0xC0, 0x40};
  inline static const QColor kRightHalf{0x40, 0x80, 0xFF};

  QGraphicsScene scene;
  std::shared_ptr<ControlEnvironment> env = std::make_shared<ControlEnvironment>();
  std::shared_ptr<stream_test::FakeMediaLog> quiet = std::make_shared<stream_test::FakeMediaLog>();
  std::shared_ptr<stream_test::FakeMediaLog> failing = std::make_shared<stream_test::FakeMediaLog>();
  std::vector<Control> controls;
};

const Registrar streamSwitch({QStringLiteral("kx7_runtime_stream_switching"), QSize(700, 220),
                              [] { return new StreamSwitchSample; },
                              [](QWidget* w) { return static_cast<StreamSwitchSample*>(w)->settled(); }});

// The player's own chrome, as the matrix routing page shows a stream: one
// whose video engine cannot start (the error view) and one still opening
// (the waiting overlay).
struct PlayerStatesSample : QWidget {
  PlayerStatesSample() {
    auto* row = new QHBoxLayout(this);
    broken->script.failCreate = true;
    slow->script.openDelay = std::chrono::minutes(10);
    for (const auto& [log, name] : {std::pair{broken, "broken"}, std::pair{slow, "slow"}}) {
      kx305::previewPlayerDeps().backendFactory = stream_test::fakeFactory(log);
      auto* view = new kx305::StreamView(QStringLiteral("rtsp://127.0.0.1:8554/") + QLatin1String(name),
                                  QLatin1String(name), this);
      view->setFixedSize(320, 180);
      row->addWidget(view);
      views.push_back(view);
    }
    kx305::previewPlayerDeps() = {};
  }
  bool settled() const {
    const StreamPreviewView error = views[0]->player()->view();
    const StreamPreviewView waiting = views[1]->player()->view();
    return error.mode == StreamPreviewView::Mode::error &&
           (waiting.mode == StreamPreviewView::Mode::waiting || waiting.overlay);
  }
  std::shared_ptr<stream_test::FakeMediaLog> broken = std::make_shared<stream_test::FakeMediaLog>();
  std::shared_ptr<stream_test::FakeMediaLog> slow = std::make_shared<stream_test::FakeMediaLog>();
  std::vector<kx305::StreamView*> views;
};

const Registrar playerStates({QStringLiteral("stream_preview_player_states"), QSize(700, 220),
                              [] { return new PlayerStatesSample; },
                              [](QWidget* w) { return static_cast<PlayerStatesSample*>(w)->settled(); }});

// Edit-mode placeholders at one to one: with and without a URL, in the
// sizes whose message does not fit whole (150 x 110, 100 x 100).
struct EditPlaceholdersSample : QGraphicsView {
  EditPlaceholdersSample() {
    setScene(&scene);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor(0x30, 0x30, 0x30));
    scene.setSceneRect(0, 0, 720, 280);
    auto env = std::make_shared<ControlEnvironment>();
    env->isEditMode = true;
    const struct {
      double x, y, w, h;
      bool url;
    } controls[] = {{10, 10, 320, 180, false}, {350, 10, 150, 110, false}, {520, 10, 100, 100, false},
                    {640, 10, 60, 200, false},  {350, 140, 150, 110, true}, {520, 140, 100, 100, true},
                    {10, 200, 320, 70, true}};
    int n = 0;
    for (const auto& c : controls) {
      Json j = Json::parse(R"({"type":"rtsp"})");
      j["id"] = "e" + std::to_string(n++);
      j["x"] = c.x;
      j["y"] = c.y;
      j["width"] = c.w;
      j["height"] = c.h;
      if (c.url) j["streamUrlByValue"] = {{"", "rtsp://127.0.0.1:8554/stage"}};
      LayoutRtspInputs in;
      in.component = RTSPComponent::fromJson(j);
      auto* item = new LayoutRTSP(env, in);
      item->setPos(c.x, c.y);
      scene.addItem(item);
    }
  }
  QGraphicsScene scene;
};

const Registrar editPlaceholders({QStringLiteral("kx7_runtime_stream_edit_placeholders"), QSize(720, 280),
                                  [] { return new EditPlaceholdersSample; }, {}});

// The frames two controls leave after acting: sent (green) and not sent (grey).
QWidget* feedbackSample() {
  auto* page = new ControlsSample(false);
  page->resize(920, 480);
  showControlFeedback(page, QRectF(20, 20, 420, 72), true, true);
  showControlFeedback(page, QRectF(560, 220, 150, 110), true, false);
  return page;
}

const Registrar feedback({QStringLiteral("kx7_runtime_feedback_bubbles"), QSize(920, 480), feedbackSample, {}});

const Registrar runSample({QStringLiteral("kx7_runtime_sliders_streams"), QSize(920, 480),
                           [] { return new ControlsSample(false); }, {}});
const Registrar editSample({QStringLiteral("kx7_runtime_streams_edit"), QSize(920, 480),
                            [] { return new ControlsSample(true); }, {}});

}  // namespace
}  // namespace gallery_kx7_runtime_controls
}  // namespace brelo::test::gallery
