// Samples of the KX-734 pages: the three tabs of the main page over a demo
// device (its own placeholder switch) with names, routes, a selected output
// and a port whose link is down, the narrow window's operation tab, the menu
// the "Outputs" dialog of an input, the port filter, switch management and the
// port table editor with its batch, range and Fix Input VLANs dialogs.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/port_editor.h"
#include "feature/devices/kx734/ui/main_page.h"
#include "feature/devices/kx734/ui/operation_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"
#include "feature/devices/kx734/ui/port_name_change_page.h"
#include "gallery/gallery.h"
#include "gallery/gallery_switch_ready.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx734_samples {
namespace gallery_kx734 {

namespace {

using namespace brelo::kx734;

std::shared_ptr<Device> kx734Bare() {
  auto d = std::make_shared<Device>();
  d->item.id = 73;
  d->item.kxId = QStringLiteral("734");
  d->item.tag = QStringLiteral("Conference floor");
  d->item.ipaddr = QStringLiteral("999.999.999.999");
  return d;
}

// Names, routes, one output selected and one port down, after init().
void kx734ApplySample(Device& d) {
  const char* inputs[] = {"Lectern PC", "Blu-ray", "Camera 1", "", "Signage"};
  const char* outputs[] = {"Main projector", "Lobby TV", "", "Stage left"};
  for (int i = 0; i < 5 && i < static_cast<int>(d.inputList.size()); ++i)
    d.ports()[std::to_string(d.inputList[i]["portIndex"].get<int>())]["descp"] = inputs[i];
  for (int j = 0; j < 4 && j < static_cast<int>(d.outputList.size()); ++j)
    d.ports()[std::to_string(d.outputList[j]["portIndex"].get<int>())]["descp"] = outputs[j];
  d.sendRouting({{d.outputList[0]["portIndex"].get<int>(), 0}, {d.outputList[1]["portIndex"].get<int>(), 0},
                 {d.outputList[3]["portIndex"].get<int>(), 1}});
  d.updateLists();
  d.linkedPorts.removeOne(d.outputList[5]["portIndex"].get<int>());
  d.selectedOutputs = {d.outputList[2]["portIndex"].get<int>()};
  d.refresh.increment();
}

QWidget* kx734MainPageSample(int tab) {
  auto d = kx734Bare();
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery KX-734 page"));
  page->controller()->selectTab(tab);
  kx734ApplySample(*d);
  return nav;
}

std::shared_ptr<Device> kx734Sample() {
  auto d = kx734Bare();
  d->init();
  kx734ApplySample(*d);
  return d;
}

Registrar kx734Operation({"kx734_operation", QSize(1000, 680), [] { return kx734MainPageSample(0); }, {}});
Registrar kx734OperationPortrait({"kx734_operation_portrait", QSize(600, 900), [] { return kx734MainPageSample(0); }, {}});
Registrar kx734Inputs({"kx734_inputs", QSize(900, 640), [] { return kx734MainPageSample(1); }, {}});
Registrar kx734Outputs({"kx734_outputs", QSize(900, 640), [] { return kx734MainPageSample(2); }, outputsTabSettled<MainPage, OutputsPage>()});
Registrar kx734Menu({"kx734_menu", QSize(280, 400), [] {
  auto* page = new MainPage();
  page->controller()->recordSaver = {};
  RouteArgs args;
  auto d = kx734Bare();
  args.device = d;
  args.deviceItem = d->item;
  page->start(args);
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});
Registrar kx734OutputsDialog({"kx734_outputs_dialog", QSize(620, 420), [] {
  auto d = kx734Sample();
  return static_cast<QWidget*>(new OutputsDialog(routingOf(d), 0));
}, {}});
Registrar kx734Filter({"kx734_filter", QSize(722, 557), [] {
  auto d = kx734Sample();
  d->ports()["3"]["show"] = false;
  d->ports()["25"]["show"] = false;
  return static_cast<QWidget*>(new FilterDialog(routingOf(d), nullptr, QSize(1000, 760)));
}, {}});
Registrar kx734SwitchManagement({"kx734_switch_management", QSize(700, 940), [] {
  auto d = kx734Sample();
  Json& list = d->settings()["options"]["switches"];
  list[0]["alias"] = "Rack-A";
  list.push_back(Json{{"switchId", 2}, {"ipaddr", "10.20.0.12"}, {"alias", "Rack-B"}, {"model", "KX-734"}, {"portCount", 48}});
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
Registrar kx734SwitchRefusal({"kx734_switch_refusal", QSize(420, 180), [] {
  const multi_switch::SwitchListModel::Refusal refusal{QString::fromLatin1(multi_switch::switch_texts::kInvalidInput),
                                                        QStringLiteral("Duplicate Switch ID (2) found. Switch IDs must be unique.")};
  return static_cast<QWidget*>(new SwitchRefusalDialog(refusal));
}, {}});

// The port editor over the demo device's rows, two outputs selected; owned by `owner`.
PortEditor* kx734PortEditor(QObject* owner) {
  auto* editor = new PortEditor(kx734Sample(), owner);
  editor->initializeRows();
  editor->model().toggleSelected(24, true);
  editor->model().toggleSelected(25, true);
  return editor;
}

// The table while a write runs: an editor that stays busy.
class BusyPortEditor : public PortEditor {
 public:
  using PortEditor::PortEditor;
  bool busy() const override { return true; }
};
class BusyPortEditPage : public multi_switch::DriverPortTablePage<BusyPortEditor> {
 public:
  explicit BusyPortEditPage(std::shared_ptr<Device> device)
      : DriverPortTablePage(device, {QStringLiteral("kx734"), QStringLiteral("KX734"), QString()},
                            multi_switch::fixInputVlansTexts(), nullptr) {}
};
Registrar kx734PortEditBusy({"kx734_port_edit_busy", QSize(1000, 560), [] {
  return inNavigator(new BusyPortEditPage(kx734Sample()));
}, [](QWidget* w) {
  auto* page = w->findChild<BusyPortEditPage*>();
  return page && !page->rowWidgets().empty();
}});
Registrar kx734PortEdit({"kx734_port_edit", QSize(1000, 760), [] {
  auto d = kx734Sample();
  auto* page = new PortNameChangePage(d);
  QWidget* nav = inNavigator(page);
  // One alias mistyped (shown in error), two outputs selected.
  page->editor().editAlias(3, QStringLiteral("Lobby.TV"));
  page->editor().model().toggleSelected(24, true);
  page->editor().model().toggleSelected(25, true);
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && !page->rowWidgets().empty() && page->selectionLabel()->text() == QLatin1String("2 selected");
}});
Registrar kx734PortEditNoMatch({"kx734_port_edit_no_match", QSize(800, 500), [] {
  auto* page = new PortNameChangePage(kx734Sample());
  QWidget* nav = inNavigator(page);
  page->searchField()->setText(QStringLiteral("no such port"));
  return nav;
}, [](QWidget* w) {
  auto* page = w->findChild<PortNameChangePage*>();
  return page && page->emptyLabel()->isVisible();
}});
Registrar kx734PortBatch({"kx734_port_batch", QSize(), [] {
  auto* host = new QObject;
  PortEditor* editor = kx734PortEditor(host);
  auto* dialog = new multi_switch::PortBatchDialog(editor->model());
  host->setParent(dialog);
  dialog->typeBox()->setCurrentIndex(dialog->typeBox()->findText(QStringLiteral("Input")));
  dialog->aliasPrefixField()->setText(QStringLiteral("TX"));
  return static_cast<QWidget*>(dialog);
}, {}});
Registrar kx734PortRange({"kx734_port_range", QSize(360, 0), [] {
  return static_cast<QWidget*>(new multi_switch::PortPlanRangeDialog(1, 1, 48));
}, {}});
Registrar kx734FixInputs({"kx734_fix_inputs", QSize(480, 280), [] {
  return static_cast<QWidget*>(new multi_switch::FixInputsDialog(QString::fromLatin1(multi_switch::editor_texts::kFixTitle),
                                                                QString::fromLatin1(multi_switch::editor_texts::kFixText),
                                                                QString::fromLatin1(multi_switch::editor_texts::kFixAction)));
}, {}});

}  // namespace
}  // namespace gallery_kx734
}  // namespace brelo::test::gallery::kx734_samples
