// Samples of the fabric pages: the three tabs of the main page over a demo
// fabric of two switches with names and routes and a selected output, the
// menu, the outputs dialog of an input and the filter.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/port_editor.h"
#include "feature/devices/kx266/ui/filter_dialog.h"
#include "feature/devices/kx266/ui/main_page.h"
#include "feature/devices/kx266/ui/port_name_change_page.h"
#include "feature/devices/kx266/ui/switch_management_page.h"
#include "feature/devices/kx266/ui/routing_tabs.h"
#include "gallery/gallery.h"
#include "gallery/gallery_switch_ready.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/switch_management_page.h"

namespace brelo::test::gallery::kx266_samples {
namespace gallery_kx266 {

namespace {

using namespace brelo::kx266;

std::shared_ptr<Device> kx266Bare() {
  auto d = std::make_shared<Device>();
  d->item.id = 266;
  d->item.kxId = QStringLiteral("266");
  d->item.tag = QStringLiteral("Auditorium fabric");
  d->item.ipaddr = QStringLiteral("999.999.999.999");
  Json list = Json::array({Json{{"switchId", 1}, {"ipaddr", "999.999.999.999"}, {"alias", "Stage"}, {"model", "KX-TRVA24P"}, {"portCount", 28}},
                           Json{{"switchId", 2}, {"ipaddr", "999.999.999.999"}, {"alias", "Booth"}, {"model", "KX-TRVA24P"}, {"portCount", 28}}});
  d->item.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
  return d;
}

// Names, two routes across the switches and one selected output.
void kx266ApplySample(Device& d) {
  const char* inputs[] = {"Lectern PC", "Blu-ray", "Camera 1"};
  const char* outputs[] = {"Main projector", "Lobby TV", "", "Stage left"};
  for (int i = 0; i < 3; ++i) d.ports()["inputs"][std::to_string(i + 1)]["portAlias"] = inputs[i];
  for (int j = 0; j < 4; ++j) d.ports()["outputs"][std::to_string(j + 1)]["portAlias"] = outputs[j];
  d.applyOutputRoute(d.ports()["outputs"]["14"], 2);
  d.applyOutputRoute(d.ports()["outputs"]["2"], 103);
  d.selectedOutputs = {3};
  d.refresh.increment();
}

QWidget* kx266MainPageSample(int tab) {
  auto d = kx266Bare();
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery KX-266 page"));
  page->controller()->selectTab(tab);
  kx266ApplySample(*d);
  return nav;
}

std::shared_ptr<Device> kx266Sample() {
  auto d = kx266Bare();
  d->loadRecordState();
  d->init();
  kx266ApplySample(*d);
  return d;
}

Registrar kx266Operation({"kx266_operation", QSize(1000, 680), [] { return kx266MainPageSample(0); }, {}});
// A fabric whose port map has no inputs and no outputs.
Registrar kx266OperationEmpty({"kx266_operation_empty", QSize(700, 420), [] {
  auto d = kx266Bare();
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery KX-266 page"));
  page->controller()->selectTab(0);
  d->ports()["inputs"] = Json::object();
  d->ports()["outputs"] = Json::object();
  d->refresh.increment();
  return static_cast<QWidget*>(nav);
}, {}});
Registrar kx266Inputs({"kx266_inputs", QSize(900, 640), [] { return kx266MainPageSample(1); }, {}});
Registrar kx266Outputs({"kx266_outputs", QSize(900, 640), [] { return kx266MainPageSample(2); }, outputsTabSettled<MainPage, OutputsPage>()});
Registrar kx266Menu({"kx266_menu", QSize(280, 320), [] {
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  auto d = kx266Bare();
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});
Registrar kx266OutputsDialog({"kx266_outputs_dialog", QSize(420, 480), [] {
  return static_cast<QWidget*>(new OutputsDialog(kx266Sample(), 1));
}, {}});
Registrar kx266Filter({"kx266_filter", QSize(722, 557), [] {
  auto d = kx266Sample();
  d->ports()["outputs"]["3"]["show"] = false;
  return static_cast<QWidget*>(new FilterDialog(d, nullptr, QSize(1000, 760)));
}, {}});

Registrar kx266PortEdit({"kx266_port_edit", QSize(1000, 760), [] {
  auto* page = new PortNameChangePage(kx266Sample());
  QWidget* nav = inNavigator(page);
  // Two edits not yet saved (the dots and the summary's count), two rows selected.
  page->editor().editAlias(2, QStringLiteral("Lectern mic"));
  page->editor().chooseType(26, QStringLiteral("Trunk"));
  page->editor().model().toggleSelected(12, true);
  page->editor().model().toggleSelected(13, true);
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && !page->rowWidgets().empty() && page->selectionLabel()->text() == QLatin1String("2 selected");
}});
// The table searched for "trunk": the trunk row's type in white.
Registrar kx266PortEditTrunk({"kx266_port_edit_trunk", QSize(1000, 420), [] {
  auto* page = new PortNameChangePage(kx266Sample());
  QWidget* nav = inNavigator(page);
  page->editor().chooseType(26, QStringLiteral("Trunk"));
  for (QLineEdit* box : page->findChildren<QLineEdit*>())
    if (box->objectName().endsWith(QLatin1String("PortEditSearch"))) box->setText(QStringLiteral("trunk"));
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && !page->rowWidgets().empty();
}});
// The table while a save runs: an editor that stays busy (the save icon
// gives way to its spinner).
class BusyPortEditor : public PortEditor {
 public:
  using PortEditor::PortEditor;
  bool busy() const override { return true; }
};
class BusyPortEditPage : public multi_switch::DriverPortTablePage<BusyPortEditor> {
 public:
  explicit BusyPortEditPage(std::shared_ptr<Device> device)
      : DriverPortTablePage(device, {QStringLiteral("kx266"), QStringLiteral("KX266"), QString::fromLatin1(editor_texts::kTitle)},
                            std::nullopt, nullptr) {}
};
Registrar kx266PortEditBusy({"kx266_port_edit_busy", QSize(1000, 420), [] {
  return inNavigator(new BusyPortEditPage(kx266Sample()));
}, [](QWidget* w) {
  auto* page = w->findChild<BusyPortEditPage*>();
  return page && !page->rowWidgets().empty();
}});
Registrar kx266SwitchSetup({"kx266_switch_setup", QSize(700, 760), [] {
  return inNavigator(new SwitchManagementPage(kx266Sample()));
}, {}});
Registrar kx266SwitchSetupMarked({"kx266_switch_setup_marked", QSize(700, 760), [] {
  // The second switch's address mistyped: its title line shows the error icon.
  auto* page = new SwitchManagementPage(kx266Sample());
  QLineEdit* address = page->cards()[1].address;
  address->setText(QStringLiteral("10.20.0.300"));
  Q_EMIT address->textEdited(address->text());
  return inNavigator(page);
}, {}});
Registrar kx266SaveReport({"kx266_save_report", QSize(460, 180), [] {
  const multi_switch::SwitchListModel::Refusal report{QString::fromLatin1(editor_texts::kErrorsTitle),
                                                       QString::fromLatin1(editor_texts::kErrorsText)};
  return static_cast<QWidget*>(new multi_switch::SwitchRefusalDialog(report, nullptr, QStringLiteral("kx266")));
}, {}});

}  // namespace
}  // namespace gallery_kx266
}  // namespace brelo::test::gallery::kx266_samples
