// Samples of the remote framework's pages: the page frame in each connection
// state, the pairing coach, both pads in the three zooms and the shortcuts
// sheet, over a controller that holds one state and sends nothing.
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pairing_coach.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery::remotes_samples {
namespace gallery_remotes {

namespace {

using namespace std::chrono_literals;
using State = RemoteConnectionState;

const QColor kSamsungBlue{0x14, 0x28, 0xA0};

// Holds one state; connecting, pairing and sending do nothing.
class StillRemoteController : public RemoteController {
 public:
  StillRemoteController(State state, std::optional<QString> status) : m_state(state), m_status(std::move(status)) {}
  State connectionState() const override { return m_state; }
  std::optional<QString> statusText() const override { return m_status; }
  bool lastSendSkipped() const override { return false; }
  QCoro::Task<void> ensureReady() override { co_return; }
  QCoro::Task<void> send(RemoteKey) override { co_return; }
  QCoro::Task<void> rePair() override { co_return; }
  QCoro::Task<void> dispose() override { co_return; }

 private:
  State m_state;
  std::optional<QString> m_status;
};

QList<RemotePadAction> sampleExtras() {
  auto none = []() -> QCoro::Task<void> { co_return; };
  return {{QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("menu"), none},
          {QStringLiteral("source"), QStringLiteral("Source"), QStringLiteral("input"), none},
          {QStringLiteral("guide"), QStringLiteral("Guide"), QStringLiteral("tv"), none}};
}

QWidget* scaffold(State state, std::optional<QString> status, bool pairing = true,
                  RemotePadLayout layout = RemotePadLayout::graphic, bool embedded = false) {
  RemotePadSettings::zoom = RemotePadZoom::fit;
  RemotePadSettings::layout = layout;
  RemoteScaffoldConfig config;
  config.title = QStringLiteral("Samsung TV Remote");
  config.supportsPairing = pairing;
  config.tvLabel = QStringLiteral("Samsung TV");
  config.approvalTimeout = 30s;
  config.extras = sampleExtras();
  DeviceItem d;
  d.tag = QStringLiteral("Lounge TV");
  d.ipaddr = QStringLiteral("192.168.1.20");
  auto model = std::make_unique<RemoteMainScaffoldModel>(std::make_unique<StillRemoteController>(state, status), config, d);
  RemoteScaffoldLook look;
  look.accent = kSamsungBlue;
  look.powerOnHint = QStringLiteral("Wake the TV (Wake-on-LAN)");
  look.embedded = embedded;
  auto* page = new RemoteMainScaffold(std::move(model), look);
  RemotePadSettings::layout = RemotePadLayout::graphic;
  return page;
}

QWidget* pad(RemotePadZoom zoom, RemotePadLayout layout) {
  RemotePad::Config c;
  c.accent = kSamsungBlue;
  c.zoom = zoom;
  c.layout = layout;
  c.extras = sampleExtras();
  return new RemotePad(c);
}

Registrar scaffoldIdle({"remotes_scaffold_idle", QSize(420, 820), [] { return scaffold(State::idle, std::nullopt); }, {}});
// Embedded in another page: no title, no back, no accent line, a 40-high bar.
Registrar scaffoldEmbedded({"remotes_scaffold_embedded", QSize(420, 820),
                            [] { return scaffold(State::ready, std::nullopt, true, RemotePadLayout::graphic, true); }, {}});
Registrar scaffoldConnecting({"remotes_scaffold_connecting", QSize(420, 820),
                              [] { return scaffold(State::connecting, QStringLiteral("Connecting to Samsung TV\u2026")); }, {}});
Registrar scaffoldPairing({"remotes_scaffold_pairing", QSize(420, 820),
                           [] { return scaffold(State::awaitingTvApproval, std::nullopt); }, {}});
Registrar scaffoldReady({"remotes_scaffold_ready", QSize(420, 820), [] { return scaffold(State::ready, std::nullopt); }, {}});
Registrar scaffoldFailed({"remotes_scaffold_failed", QSize(420, 820),
                          [] { return scaffold(State::failed, QStringLiteral("The TV did not answer. Check that it is on.")); },
                          {}});
Registrar scaffoldOffline({"remotes_scaffold_failed_no_pairing", QSize(420, 820),
                           [] {
                             return scaffold(State::failed, QStringLiteral("Roku did not answer at 192.168.1.20."), false);
                           },
                           {}});
Registrar scaffoldGrid({"remotes_scaffold_grid", QSize(420, 820),
                        [] { return scaffold(State::ready, std::nullopt, true, RemotePadLayout::grid); }, {}});

Registrar coach({"remotes_coach", QSize(400, 320), [] {
                   auto* c = new RemotePairingCoach;
                   RemotePairingCoach::Inputs in;
                   in.state = State::awaitingTvApproval;
                   in.tvLabel = QStringLiteral("LG TV");
                   in.accent = QColor(0xA5, 0x00, 0x34);
                   in.approvalTimeout = 60s;
                   c->setInputs(in);
                   return c;
                 }, {}});
// Connecting: the coach adds a small spinner under its line.
// Above free room, as the frame shows it: the coach at the height its width gives.
Registrar coachConnecting({"remotes_coach_connecting", QSize(400, 260), [] {
                             auto* host = new QWidget;
                             auto* col = new QVBoxLayout(host);
                             col->setContentsMargins(0, 0, 0, 0);
                             auto* c = new RemotePairingCoach(host);
                             RemotePairingCoach::Inputs in;
                             in.state = State::connecting;
                             in.tvLabel = QStringLiteral("LG TV");
                             in.accent = QColor(0xA5, 0x00, 0x34);
                             in.approvalTimeout = 60s;
                             c->setInputs(in);
                             col->addWidget(c);
                             col->addStretch(1);
                             return host;
                           }, {}});
Registrar coachFailed({"remotes_coach_failed", QSize(400, 260), [] {
                         auto* c = new RemotePairingCoach;
                         RemotePairingCoach::Inputs in;
                         in.state = State::failed;
                         in.tvLabel = QStringLiteral("LG TV");
                         in.accent = QColor(0xA5, 0x00, 0x34);
                         in.onRetry = [] {};
                         in.onRePair = [] {};
                         c->setInputs(in);
                         return c;
                       }, {}});

Registrar padGraphicFit({"remotes_pad_graphic_fit", QSize(400, 700), [] { return pad(RemotePadZoom::fit, RemotePadLayout::graphic); }, {}});
Registrar padGraphicFull({"remotes_pad_graphic_full", QSize(400, 560), [] { return pad(RemotePadZoom::full, RemotePadLayout::graphic); }, {}});
Registrar padGraphicCompact({"remotes_pad_graphic_compact", QSize(400, 560),
                             [] { return pad(RemotePadZoom::compact, RemotePadLayout::graphic); }, {}});
Registrar padGridFit({"remotes_pad_grid_fit", QSize(400, 600), [] { return pad(RemotePadZoom::fit, RemotePadLayout::grid); }, {}});
Registrar padGridFull({"remotes_pad_grid_full", QSize(400, 600), [] { return pad(RemotePadZoom::full, RemotePadLayout::grid); }, {}});
Registrar padGridCompact({"remotes_pad_grid_compact", QSize(400, 600),
                          [] { return pad(RemotePadZoom::compact, RemotePadLayout::grid); }, {}});

Registrar shortcuts({"remotes_shortcuts", QSize(420, 820), [] {
                       auto* page = static_cast<RemoteMainScaffold*>(scaffold(State::ready, std::nullopt));
                       page->chooseMenu(QStringLiteral("shortcuts"));
                       return page;
                     },
                     [](QWidget* w) { return static_cast<RemoteMainScaffold*>(w)->shortcutsSheet() != nullptr; }});

// The pad options menu as it drops from its button (a popup window is not
// part of the page's picture, so the same entries are drawn inside the page).
Registrar padOptions({"remotes_pad_options_menu", QSize(420, 820), [] {
                        auto* page = static_cast<RemoteMainScaffold*>(scaffold(State::ready, std::nullopt));
                        QMenu* source = page->menuButton()->menu();
                        auto* shown = new QMenu(page);
                        shown->setObjectName(source->objectName());
                        shown->setStyleSheet(source->styleSheet());
                        shown->setWindowFlags(Qt::Widget);
                        shown->addActions(source->actions());
                        shown->adjustSize();
                        shown->move(420 - shown->width() - 8, 48);
                        shown->raise();
                        return page;
                      },
                      {}});

}  // namespace
}  // namespace gallery_remotes
}  // namespace brelo::test::gallery::remotes_samples

// ---- the scene kit, in its three size classes ----

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::remotes_samples {
namespace gallery_remotes {

namespace {

QWidget* scene(bool embedded) {
  return new RemoteSceneScaffold(
      QStringLiteral("Bar decoder"), embedded,
      [](QWidget* parent, bool) { return QList<QWidget*>{new QPushButton(QStringLiteral("Refresh"), parent)}; },
      [](QWidget* parent, const RemoteSceneLayoutInfo& info) {
        RemoteSceneSlots s;
        auto* banner = new QLabel(QStringLiteral("The decoder has not reported its windows yet."), parent);
        banner->setWordWrap(true);
        banner->setStyleSheet(QStringLiteral("background: #3a2a00; padding: 6px; border-radius: 8px;"));
        s.banner = banner;
        RemoteLayoutFavoriteBar::Config bar;
        bar.all = {{QStringLiteral("quad"), QStringLiteral("2\u00d72"), true},
                   {QStringLiteral("single"), QStringLiteral("Single"), true},
                   {QStringLiteral("lobby"), QStringLiteral("Lobby"), false}};
        bar.favorites = {bar.all[0], bar.all[2]};
        bar.selectedId = QStringLiteral("quad");
        bar.compact = info.compact;
        bar.menuTooltip = QStringLiteral("All layouts");
        bar.dropdownLabel = QStringLiteral("Preset");
        bar.customHint = QStringLiteral("Custom (unsaved)");
        s.layoutBar = new RemoteLayoutFavoriteBar(bar, parent);
        RemotePaneCanvas::Config c;
        c.panes = {RemotePaneItem{1, 0, 0, 0.5, 0.5, QStringLiteral("Camera 1"), QStringLiteral("10.0.0.21")},
                   RemotePaneItem{2, 0.5, 0, 0.5, 0.5, QStringLiteral("Lectern PC"), QStringLiteral("10.0.0.22"), true},
                   RemotePaneItem{3, 0, 0.5, 0.5, 0.5, QString(), QString(), false, true},
                   RemotePaneItem{4, 0.5, 0.5, 0.5, 0.5, QStringLiteral("Media player")}};
        c.aspectRatio = 1920.0 / 1080.0;
        c.maxHeight = info.canvasMaxHeight();
        c.compact = info.compact;
        s.canvas = new RemotePaneCanvas(c, parent);
        RemoteSourceChipBar::Config chips;
        chips.items = {{QStringLiteral("c1"), QStringLiteral("Camera 1"), QStringLiteral("10.0.0.21")},
                       {QStringLiteral("c2"), QStringLiteral("Camera 2"), QStringLiteral("10.0.0.23")},
                       {QStringLiteral("pc"), QStringLiteral("Lectern PC"), QStringLiteral("10.0.0.22"), true},
                       {QStringLiteral("mp"), QStringLiteral("Media player"), QString()},
                       {QStringLiteral("sg"), QStringLiteral("Signage"), QString()}};
        chips.emptyText = QStringLiteral("No visible sources");
        s.sources = new RemoteSourceChipBar(chips);
        RemoteStagedApplyBar::Config staged;
        staged.pendingCount = 2;
        staged.compact = info.compact;
        s.stagedBar = new RemoteStagedApplyBar(staged, parent);
        return s;
      });
}

Registrar sceneTight({"remotes_scene_compact_tight", QSize(400, 560), [] { return scene(true); }, {}});
Registrar scenePortrait({"remotes_scene_compact", QSize(700, 900), [] { return scene(false); }, {}});
Registrar sceneWide({"remotes_scene_wide", QSize(1000, 600), [] { return scene(false); }, {}});
Registrar sourceFilter({"remotes_source_filter", QSize(420, 220), [] {
                          RemoteSourceChipBar::Config c;
                          c.items = {{QStringLiteral("c1"), QStringLiteral("Camera 1"), QStringLiteral("10.0.0.21")},
                                     {QStringLiteral("c2"), QStringLiteral("Camera 2"), QStringLiteral("10.0.0.23")},
                                     {QStringLiteral("lb"), QStringLiteral("Lobby encoder"), QString()}};
                          c.query = QStringLiteral("cam");
                          c.showFilter = true;
                          c.onShowHide = [] {};
                          c.emptyText = QStringLiteral("No matching sources");
                          c.alignment = Qt::AlignLeft;
                          return new RemoteSourceChipBar(c);
                        }, {}});
Registrar sourceVisibility({"remotes_source_visibility", QSize(400, 480), [] {
                              return new RemoteSourceVisibilityDialog(
                                  {{QStringLiteral("c1"), QStringLiteral("Camera 1"), true, QStringLiteral("10.0.0.21")},
                                   {QStringLiteral("c2"), QStringLiteral("Camera 2"), false, QStringLiteral("10.0.0.23")},
                                   {QStringLiteral("lb"), QStringLiteral("Lobby encoder"), true, QString()}});
                            }, {}});

}  // namespace
}  // namespace gallery_remotes
}  // namespace brelo::test::gallery::remotes_samples
