// Samples of the binary-status matrix pages: the KX-586 video, audio and
// input tabs, the KX-503 audio tab (with ARC), the presets dialogs, the
// loading overlay part-way, the KX-435 routing tab and the KX-702 page, on
// demo matrices with names and routes.
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx435/ui/main_page.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx503/ui/main_page.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx586/ui/main_page.h"
#include "feature/devices/kx702/device.h"
#include "feature/devices/kx702/ui/main_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/sx_matrix/loading_dialog.h"
#include "widgets/sx_matrix/pages.h"
#include "widgets/sx_matrix/presets_modal.h"

namespace brelo::test::gallery::sx_matrix_samples {
namespace gallery_sx_matrix {

namespace {

using namespace brelo::sx_matrix;

DeviceItem demoRecord(const char* kxId, const char* tag) {
  DeviceItem item;
  item.id = 58;
  item.kxId = QString::fromLatin1(kxId);
  item.tag = QString::fromLatin1(tag);
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  return item;
}

// A demo status with names and a few routes, as the record keeps it.
DeviceItem binaryRecord(const char* kxId) {
  DeviceItem item = demoRecord(kxId, "Hall matrix");
  Json s = kxId == QLatin1String("586") ? sx_binary::defaultStatus(kx586::model()) : sx_binary::defaultStatus(kx503::model());
  const char* inputs[] = {"Sky box", "Bar PC", "Camera", "Signage"};
  const char* outputs[] = {"Lobby TV", "Stage left", "Stage right", "Terrace"};
  for (int k = 0; k < 16; ++k) {
    s["source_mx"][k] = (k * 3) % 16;
    s["name"]["inputs"][k] = k < 4 ? std::string(inputs[k]) : "HDMI IN" + std::to_string(k + 1);
    s["name"]["outputs"][k] = k < 4 ? std::string(outputs[k]) : "HDMI OUT" + std::to_string(k + 1);
  }
  s["onoff_out"][2] = 0;
  s["name"]["edids"][8] = "1080p 2CH";
  item.savemodelist = jsonEncode(s);
  return item;
}

template <typename P>
QWidget* onNavigator(P* page, const DeviceItem& item, DriverPtr device = {}) {
  auto* nav = new Navigator;
  nav->resize(QSize(720, 800));
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery sx page"));
  return nav;
}

QWidget* binarySample(bool kx503, int tab) {
  BinaryMainPage* page = kx503 ? static_cast<BinaryMainPage*>(new kx503::MainPage()) : new kx586::MainPage();
  QWidget* nav = onNavigator(page, binaryRecord(kx503 ? "503" : "586"));
  page->controller()->selectTab(tab);
  return nav;
}

sx_binary::MatrixPtr sampleMatrix() {
  auto d = std::make_shared<kx586::Device>();
  d->item = binaryRecord("586");
  d->settings() = jsonDecode(d->item.savemodelist);
  d->parsePorts(d->settings());
  d->modes() = loadPresets(QString(), sx_binary::kPresets);
  d->modes()["2"]["name"] = "Conference";
  return d;
}

Registrar kx586Video({"kx586_video", QSize(720, 800), [] { return binarySample(false, 0); }, {}});
Registrar kx586Audio({"kx586_audio", QSize(720, 800), [] { return binarySample(false, 1); }, {}});
Registrar kx586Input({"kx586_input", QSize(720, 800), [] { return binarySample(false, 2); }, {}});
Registrar kx503Audio({"kx503_audio", QSize(720, 800), [] { return binarySample(true, 1); }, {}});
// Tall enough for every output and the "All" row below them.
Registrar kx586VideoAll({"kx586_video_all", QSize(720, 1040), [] { return binarySample(false, 0); }, {}});
Registrar kx586InputAll({"kx586_input_all", QSize(720, 1040), [] { return binarySample(false, 2); }, {}});
// The list of the drop-down in `column` of `row` as it opens.
QWidget* openedList(std::unique_ptr<ListPage> page, int row, int column) {
  return openedDropDown(page.release(), QSize(720, 400), [row, column](QWidget* w) -> QComboBox* {
    auto* list = static_cast<ListPage*>(w);
    return list->rowCount() > row ? qobject_cast<QComboBox*>(list->row(row).value(column)) : nullptr;
  });
}

// The first output's source list: its source white on blue, the others grey.
Registrar kx586VideoSources({"kx586_video_sources", QSize(), [] { return openedList(std::make_unique<VideoPage>(sampleMatrix()), 0, 1); }, {}});
// The first input's EDID list: kind and number, the name below in small type.
Registrar kx586InputEdids({"kx586_input_edids", QSize(), [] { return openedList(std::make_unique<InputPage>(sampleMatrix(), nullptr), 0, 2); }, {}});
// The "All" row's EDID list as it opens: each item over a thin grey line.
Registrar kx586InputAllEdids({"kx586_input_all_edids", QSize(320, 640), [] {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  auto* page = new InputPage(sampleMatrix(), {}, w);
  page->hide();
  auto* all = qobject_cast<QComboBox*>(page->row(page->rowCount() - 1).value(2));
  auto* list = new QListView(w);
  if (all) {
    list->setModel(all->model());
    list->setItemDelegate(all->itemDelegate());
    list->setFont(all->font());
  }
  col->addWidget(list);
  return w;
}, {}});
Registrar kx586Menu({"kx586_menu", QSize(280, 300), [] {
  auto* page = new kx586::MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});
Registrar kx586DevicePresets({"kx586_device_presets", QSize(460, 520), [] {
  return static_cast<QWidget*>(new PresetsModal(sampleMatrix(), sx_binary::PresetKind::device, {}));
}, {}});
Registrar kx586AppPresets({"kx586_app_presets", QSize(460, 520), [] {
  return static_cast<QWidget*>(new PresetsModal(sampleMatrix(), sx_binary::PresetKind::app, {}));
}, {}});
Registrar kx586Loading({"kx586_loading", QSize(300, 110), [] {
  auto* overlay = new LoadingDialog(sampleMatrix(), {});
  Q_EMIT overlay->run()->progressed(5);
  return static_cast<QWidget*>(overlay);
}, {}});
Registrar kx435Routing({"kx435_routing", QSize(720, 600), [] {
  auto d = std::make_shared<kx435::Device>();
  d->item = demoRecord("435", "Meeting matrix");
  d->settings()["binary"]["out_souece"] = Json::array({0, 2, 1, 3});
  d->settings()["name"]["inputs"] = Json::array({"Laptop", "Camera", "PC", "Wireless"});
  d->parsePorts(d->settings());
  d->item.savemodelist = jsonEncode(d->settings());
  return onNavigator(new kx435::MainPage(), d->item, d);
}, {}});
Registrar kx702Main({"kx702_main", QSize(720, 500), [] {
  auto d = std::make_shared<kx702::Device>();
  d->item = demoRecord("702", "Desk matrix");
  return onNavigator(new kx702::MainPage(), d->item, d);
}, {}});

}  // namespace
}  // namespace gallery_sx_matrix
}  // namespace brelo::test::gallery::sx_matrix_samples
