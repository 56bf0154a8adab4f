// Samples of the KX-270 pages: the three tabs of the main page over a demo
// device (its own placeholder switch) with names, routes, a selected output
// and a port whose link is down, the narrow window's operation tab, the menu
// the "Outputs" dialog of an input, the port filter, switch management and the
// port table editor with its batch, range and Fix Input VLANs dialogs.
#include <map>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/ui/main_page.h"
#include "feature/devices/kx270/ui/operation_page.h"
#include "feature/devices/kx270/ui/switch_management_page.h"
#include "feature/devices/kx270/ui/port_name_change_page.h"
#include "gallery/gallery.h"
#include "gallery/gallery_switch_ready.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx270_samples {
namespace gallery_kx270 {

namespace {

using namespace brelo::kx270;

std::shared_ptr<Device> kx270Bare() {
  auto d = std::make_shared<Device>();
  d->item.id = 27;
  d->item.kxId = QStringLiteral("270");
  d->item.tag = QStringLiteral("Stage rack");
  d->item.ipaddr = QStringLiteral("999.999.999.999");
  return d;
}

// Names, routes, one output selected and one port down, after init().
void kx270ApplySample(Device& d) {
  const char* inputs[] = {"Lectern PC", "Blu-ray", "Camera 1", "", "Signage"};
  const char* outputs[] = {"Main projector", "Lobby TV", "", "Stage left"};
  for (int i = 0; i < 5 && i < static_cast<int>(d.inputPorts.size()); ++i)
    d.ports()[std::to_string(d.inputPorts[i]["portIndex"].get<int>())]["descp"] = inputs[i];
  for (int j = 0; j < 4 && j < static_cast<int>(d.outputPorts.size()); ++j)
    d.ports()[std::to_string(d.outputPorts[j]["portIndex"].get<int>())]["descp"] = outputs[j];
  std::map<int, int> routes{{d.outputPorts[0]["portIndex"].get<int>(), 0},
                            {d.outputPorts[1]["portIndex"].get<int>(), 0},
                            {d.outputPorts[3]["portIndex"].get<int>(), 1}};
  startDetached(d.sendRouting(routes), QStringLiteral("gallery KX-270 routes"));
  d.updateLists();
  // Every port's link up but one output's.
  for (const Json& list : {d.inputPorts, d.outputPorts})
    for (const Json& e : list) d.linkUpPorts << e["portIndex"].get<int>();
  d.linkUpPorts.removeOne(d.outputPorts[5]["portIndex"].get<int>());
  d.selectedOutputs = {d.outputPorts[2]["portIndex"].get<int>()};
  d.refresh.increment();
}

QWidget* kx270MainPageSample(int tab) {
  auto d = kx270Bare();
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery KX-270 page"));
  page->controller()->selectTab(tab);
  kx270ApplySample(*d);
  return nav;
}

std::shared_ptr<Device> kx270Sample() {
  auto d = kx270Bare();
  d->init();
  kx270ApplySample(*d);
  return d;
}

Registrar kx270Operation({"kx270_operation", QSize(1000, 680), [] { return kx270MainPageSample(0); }, {}});
Registrar kx270OperationPortrait({"kx270_operation_portrait", QSize(600, 900), [] { return kx270MainPageSample(0); }, {}});
Registrar kx270Inputs({"kx270_inputs", QSize(900, 640), [] { return kx270MainPageSample(1); }, {}});
Registrar kx270Outputs({"kx270_outputs", QSize(900, 640), [] { return kx270MainPageSample(2); }, outputsTabSettled<MainPage, OutputsPage>()});
Registrar kx270Menu({"kx270_menu", QSize(280, 400), [] {
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  auto d = kx270Bare();
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});
Registrar kx270OutputsDialog({"kx270_outputs_dialog", QSize(620, 420), [] {
  auto d = kx270Sample();
  return static_cast<QWidget*>(new OutputsDialog(routingOf(d), 0));
}, {}});
Registrar kx270Filter({"kx270_filter", QSize(722, 557), [] {
  auto d = kx270Sample();
  d->ports()["3"]["show"] = false;
  d->ports()["25"]["show"] = false;
  return static_cast<QWidget*>(new FilterDialog(routingOf(d), nullptr, QSize(1000, 760)));
}, {}});
Registrar kx270SwitchManagement({"kx270_switch_management", QSize(700, 940), [] {
  auto d = kx270Sample();
  Json& list = d->settings()["options"]["switches"];
  list[0]["alias"] = "Rack-A";
  list.push_back(Json{{"switchId", 2}, {"ipaddr", "10.20.0.12"}, {"alias", "Rack-B"}, {"model", "KX-270"}, {"portCount", 28}});
  auto* page = new SwitchManagementPage(d);
  // A third switch being added, its address mistyped; a model choice redraws the cards.
  page->addButton()->click();
  QLineEdit* address = page->cards()[2].address;
  address->setText(QStringLiteral("10.20.0.300"));
  Q_EMIT address->textEdited(address->text());
  QComboBox* model = page->cards()[2].model;
  Q_EMIT model->activated(0);
  return inNavigator(page);
}, {}});
Registrar kx270SwitchRefusal({"kx270_switch_refusal", QSize(420, 180), [] {
  const multi_switch::SwitchListModel::Refusal refusal{QString::fromLatin1(multi_switch::switch_texts::kInvalidInput),
                                                        QStringLiteral("Duplicate Switch ID (2) found. Switch IDs must be unique.")};
  return static_cast<QWidget*>(new SwitchRefusalDialog(refusal));
}, {}});

// The port editor over the demo device's rows, two outputs selected; owned by `owner`.
PortEditor* kx270PortEditor(QObject* owner) {
  auto* editor = new PortEditor(kx270Sample(), owner);
  editor->initializeRows();
  editor->model().toggleSelected(12, true);
  editor->model().toggleSelected(13, true);
  return editor;
}

Registrar kx270PortEdit({"kx270_port_edit", QSize(1000, 760), [] {
  auto d = kx270Sample();
  auto* page = new PortNameChangePage(d);
  QWidget* nav = inNavigator(page);
  // One alias mistyped (shown in error), two outputs selected.
  page->editor().editAlias(3, QStringLiteral("Lobby.TV"));
  page->editor().model().toggleSelected(12, true);
  page->editor().model().toggleSelected(13, true);
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && !page->rowWidgets().empty() && page->selectionLabel()->text() == QLatin1String("2 selected");
}});
// Below 900 wide each section lays its rows out in one column.
Registrar kx270PortEditNarrow({"kx270_port_edit_narrow", QSize(700, 760), [] {
  auto* page = new PortNameChangePage(kx270Sample());
  QWidget* nav = inNavigator(page);
  page->editor().editAlias(3, QStringLiteral("Lobby.TV"));
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && !page->rowWidgets().empty();
}});
// A port's type list as it opens: each type in its colour ("Input" orange,
// "Output" blue, the others white).
Registrar kx270PortTypes({"kx270_port_type_list", QSize(), [] {
  return openedDropDown(inNavigator(new PortNameChangePage(kx270Sample())), QSize(1000, 760), firstColouredDropDown);
}, {}});
Registrar kx270PortEditNoMatch({"kx270_port_edit_no_match", QSize(800, 500), [] {
  auto* page = new PortNameChangePage(kx270Sample());
  QWidget* nav = inNavigator(page);
  page->searchField()->setText(QStringLiteral("no such port"));
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && page->emptyLabel()->isVisible();
}});
Registrar kx270PortBatch({"kx270_port_batch", QSize(), [] {
  auto* host = new QObject;
  PortEditor* editor = kx270PortEditor(host);
  auto* dialog = new multi_switch::PortBatchDialog(editor->model());
  host->setParent(dialog);
  dialog->typeBox()->setCurrentIndex(dialog->typeBox()->findText(QStringLiteral("Input")));
  dialog->aliasPrefixField()->setText(QStringLiteral("TX"));
  return static_cast<QWidget*>(dialog);
}, {}});
Registrar kx270PortRange({"kx270_port_range", QSize(360, 0), [] {
  return static_cast<QWidget*>(new multi_switch::PortPlanRangeDialog(1, 1, 28));
}, {}});
Registrar kx270FixInputs({"kx270_fix_inputs", QSize(480, 280), [] {
  return static_cast<QWidget*>(new multi_switch::FixInputsDialog(QString::fromLatin1(multi_switch::editor_texts::kFixTitle),
                                                                QString::fromLatin1(multi_switch::editor_texts::kFixText),
                                                                QString::fromLatin1(multi_switch::editor_texts::kFixAction)));
}, {}});

}  // namespace
}  // namespace gallery_kx270
}  // namespace brelo::test::gallery::kx270_samples
