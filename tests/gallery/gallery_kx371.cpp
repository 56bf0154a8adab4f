// Samples of the KX-574/KX-371 mixer pages: the main page on its matrix and
// on a group, the matrix with its crosspoint levels, the command-set and
// input volume dialogs, the crosspoint level dialog, the group editor and
// its port dialog, on demo mixers (nothing is sent).
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/group_edit_controller.h"
#include "feature/devices/kx371/ui/group_edit_page.h"
#include "feature/devices/kx371/ui/group_page.h"
#include "feature/devices/kx371/ui/main_page.h"
#include "feature/devices/kx371/ui/routing_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx371_samples {
namespace gallery_kx371 {

namespace {

using namespace brelo::kx371;

// A demo mixer with names, some routing and levels, and two groups.
std::shared_ptr<Device> mixerDemo(const char* kxId = "574") {
  auto d = std::make_shared<Device>();
  d->item.id = 371;
  d->item.kxId = QString::fromLatin1(kxId);
  d->item.tag = QStringLiteral("Conference mixer");
  d->item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  d->initSettings();
  Json& ins = d->ports()["inputs"];
  Json& outs = d->ports()["outputs"];
  const char* inputNames[] = {"Lectern", "Handheld", "Lapel", "PC audio", "Video bar", "Stream", "Aux", "Ambient"};
  const char* outputNames[] = {"Main L", "Main R", "Ceiling", "Record", "Stream out", "Foyer", "Hearing loop", "Monitor"};
  for (int i = 0; i < 8; ++i) {
    ins[std::to_string(i + 1)]["name"] = inputNames[i];
    ins[std::to_string(i + 1)]["vol"][static_cast<size_t>(i)] = -10 + i;
    outs[std::to_string(i + 1)]["name"] = outputNames[i];
    outs[std::to_string(i + 1)]["vol"][static_cast<size_t>(i)] = -6 * i;
    outs[std::to_string(i + 1)]["in"] = Json{i % 3, (i + 3) % 8};
    outs[std::to_string(i + 1)]["routingVol"][static_cast<size_t>(i % 3)] = -3;
  }
  d->settings()["groups"]["1"] = Json{{"id", 1}, {"name", "Room"}, {"inputs", Json{1, 2, 3, 4, 5}}, {"outputs", Json{1, 2, 3}}};
  d->settings()["groups"]["2"] = Json{{"id", 2}, {"name", "Foyer"}, {"inputs", Json{4, 6}}, {"outputs", Json{6, 7}}};
  d->ports() = d->parsePorts(d->settings());
  return d;
}

// The main page as a route opens it: the sample record carries the maps.
QWidget* mainPageSample(int view, bool details) {
  auto d = mixerDemo();
  d->settings()["settings"]["lastViewedPageIndex"] = view;
  d->settings()["showInputMatrixModifiers"] = details;
  DeviceItem record = d->item;
  record.portnamelist = jsonEncode(d->ports());
  record.savemodelist = jsonEncode(d->settings());
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx371 page"));
  return nav;
}

Registrar kx371Matrix({"kx371_matrix", QSize(1100, 760), [] { return mainPageSample(0, false); }, {}});
Registrar kx371MatrixDetails({"kx371_matrix_details", QSize(1100, 760), [] { return mainPageSample(0, true); }, {}});
// Taller than wide: the input names stand turned, reading upwards.
Registrar kx371MatrixPortrait({"kx371_matrix_portrait", QSize(600, 900), [] { return mainPageSample(0, false); }, {}});
Registrar kx371Group({"kx371_group", QSize(1100, 760), [] { return mainPageSample(1, false); }, {}});
Registrar kx371GroupNarrow({"kx371_group_narrow", QSize(480, 800), [] { return mainPageSample(2, false); }, {}});

Registrar kx371GroupSelected({"kx371_group_selected", QSize(1000, 600), [] {
  auto d = mixerDemo();
  auto* page = new GroupPage(d, 1, nullptr);
  if (!page->outputs().isEmpty()) Q_EMIT page->outputs().first()->tapped(page->outputs().first()->portNumber());
  return static_cast<QWidget*>(page);
}, {}});

// A group position past the last group: the page shows its error text alone.
Registrar kx371GroupInvalid({"kx371_group_invalid", QSize(480, 300), [] {
  return static_cast<QWidget*>(new GroupPage(mixerDemo(), 99, nullptr));
}, {}});

Registrar kx371Routing371({"kx371_routing_371", QSize(1200, 800), [] {
  auto d = mixerDemo("371");
  return static_cast<QWidget*>(new RoutingPage(d, nullptr));
}, {}});

// Scrolled down, a crosspoint low in the grid tapped: the grid stays where
// it was and the tapped cell keeps the focus.
bool tappedLow(QWidget* w) {
  auto* page = qobject_cast<RoutingPage*>(w);
  QPushButton* cell = page ? page->cell(12, 14) : nullptr;
  if (!cell || !cell->isVisible()) return false;
  if (!page->property("galleryTapped").toBool()) {
    page->setProperty("galleryTapped", true);
    QObject::connect(page, &RoutingPage::tapped, page, [page] { page->setProperty("galleryDone", true); });
    for (QWidget* p = cell->parentWidget(); p; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p)) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        break;
      }
    cell->setFocus();
    cell->click();
    return false;
  }
  return page->property("galleryDone").toBool();
}
Registrar kx371RoutingTapped({"kx371_routing_371_tapped", QSize(900, 520), [] {
  auto d = mixerDemo("371");
  return static_cast<QWidget*>(new RoutingPage(d, nullptr));
}, tappedLow});

Registrar kx371CmdSet({"kx371_cmd_set", QSize(320, 140), [] {
  return static_cast<QWidget*>(new CmdSetModal(mixerDemo()));
}, {}});

Registrar kx371InputVolume({"kx371_input_volume", QSize(900, 340), [] {
  return static_cast<QWidget*>(new InputVolModal(mixerDemo(), nullptr));
}, {}});

Registrar kx371OutputVolume({"kx371_output_volume", QSize(560, 640), [] {
  return static_cast<QWidget*>(new OutputVolumeModal(mixerDemo(), QStringLiteral("1"), nullptr, nullptr, QSize(1100, 760)));
}, {}});

Registrar kx371OutputVolumePortrait({"kx371_output_volume_portrait", QSize(420, 700), [] {
  return static_cast<QWidget*>(new OutputVolumeModal(mixerDemo(), QStringLiteral("2"), nullptr, nullptr, QSize(480, 800)));
}, {}});

Registrar kx371GroupEdit({"kx371_group_edit", QSize(1000, 700), [] {
  return inNavigator(new GroupEditPage(mixerDemo()));
}, {}});

Registrar kx371GroupEditErrors({"kx371_group_edit_errors", QSize(1000, 700), [] {
  auto* page = new GroupEditPage(mixerDemo());
  page->controller().nameEdited(1, QStringLiteral("Foyer"));
  page->controller().nameEdited(2, QStringLiteral("Bar."));
  page->controller().save();
  return inNavigator(page);
}, {}});

Registrar kx371GroupPorts({"kx371_group_ports", QSize(700, 560), [] {
  auto d = mixerDemo();
  const Json group = d->settings()["groups"]["1"];
  return static_cast<QWidget*>(new EditGroupPortsModal(*d, group, nullptr, QSize(700, 700)));
}, {}});

Registrar kx371GroupMessage({"kx371_group_message", QSize(420, 160), [] {
  return static_cast<QWidget*>(new GroupMessageDialog(QString::fromUtf8(group_texts::kInvalidInputTitle),
                                                      QString::fromUtf8(group_texts::kInvalidInputText)));
}, {}});

}  // namespace
}  // namespace gallery_kx371
}  // namespace brelo::test::gallery::kx371_samples
