// Samples of the KX-778 multiview processor pages: Routing (user presets
// and a factory preset's details), Audio and IO Settings, on a demo
// processor with names, routes and a few switches off.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/page_logic.h"
#include "feature/devices/kx778/ui/main_page.h"
#include "feature/devices/kx778/ui/routing_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx778_samples {
namespace gallery_kx778 {

namespace {

using namespace brelo::kx778;

std::shared_ptr<Device> kx778SampleDevice() {
  auto d = std::make_shared<Device>();
  d->item.id = 78;
  d->item.kxId = QStringLiteral("778");
  d->item.tag = QStringLiteral("Bar multiview");
  d->item.ipaddr = QString::fromLatin1(kDemoAddress);
  Json& s = d->settings();
  s["source_mx"] = Json::array({0, 1, 1, 3});
  s["onoff_in"] = Json::array({1, 1, 0, 1});
  s["onoff_out"] = Json::array({1, 0, 1, 1});
  s["format"] = Json::array({0, 2, 2, 3});
  s["audio_delay_val"] = Json::array({0, 0, 12, 0, 51, 0, 3, 0});
  s["audio_hdmi_onoff"] = Json::array({1, 1, 0, 1});
  s["audio_hdmi_src"] = Json::array({0, 8, 4, 9});
  s["audio_dec_onoff"] = Json::array({0, 1, 1, 0});
  s["audio_dec_src"] = Json::array({8, 1, 2, 3});
  s["name"]["inputs"] = Json::array({"Blu-ray", "Lectern PC", "Camera", "Media player"});
  s["name"]["outputs"] = Json::array({"Main projector", "Lobby TV", "Bar screen", "Stage monitor"});
  return d;
}

QWidget* kx778MainPageSample(int tab, QSize size) {
  auto d = kx778SampleDevice();
  auto* nav = new Navigator;
  // Built at its size, so the tabs start in the arrangement they are shown in.
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx778 page"));
  // The record holds no saved maps, so the sample's names come after start.
  d->settings() = kx778SampleDevice()->settings();
  d->parsePorts(d->settings());
  d->modes()["2"]["name"] = "Evening";
  d->modes()["5"]["name"] = "Quiz night";
  d->refresh.increment();
  page->controller()->selectTab(tab);
  return nav;
}

// Drives the Routing tab to one factory preset's details: the tab at `tab`,
// the entry titled `title`.
bool kx778ShowDetails(QWidget* root, int tab, const char* title) {
  auto* page = root->findChild<MainPage*>();
  auto* routing = page ? qobject_cast<RoutingPage*>(page->shownTab()) : nullptr;
  if (!routing || !routing->presetTabs()) return false;
  if (routing->presetTabs()->currentIndex() != tab) {
    routing->presetTabs()->setCurrentIndex(tab);
    return false;
  }
  if (routing->applyButton()) return true;
  for (QPushButton* b : routing->factoryButtons())
    if (b->text() == QLatin1String(title)) b->click();
  return false;
}

bool kx778ShowFactoryDetails(QWidget* root) { return kx778ShowDetails(root, 3, "3x2 L"); }

// Every factory preset's picture under its number and title.
QWidget* kx778PresetPictures() {
  auto d = kx778SampleDevice();
  auto* sheet = new QWidget;
  auto* grid = new QGridLayout(sheet);
  int n = 0;
  for (const char* category : {"Matrix", "Video Wall", "MultiView"}) {
    for (const FactoryPreset& preset : categoryPresets(*d, QLatin1String(category))) {
      auto* cell = new QWidget(sheet);
      auto* col = new QVBoxLayout(cell);
      col->setContentsMargins(2, 2, 2, 2);
      auto* title = new QLabel(QString::number(preset.number) + QStringLiteral("  ") + preset.title, cell);
      title->setAlignment(Qt::AlignCenter);
      col->addWidget(title);
      col->addWidget(presetPictureView(preset, cell), 1);
      grid->addWidget(cell, n / 6, n % 6);
      ++n;
    }
  }
  return sheet;
}

Registrar kx778Routing({"kx778_routing", QSize(900, 640), [] { return kx778MainPageSample(0, QSize(900, 640)); }, {}});
// A user preset just pressed: its button blue, its name in the text colour of the blue.
Registrar kx778RoutingUserPreset({"kx778_routing_user_preset", QSize(900, 640),
                                  [] { return kx778MainPageSample(0, QSize(900, 640)); }, [](QWidget* root) {
                                    // A rebuild replaces the buttons: the shown one counts.
                                    for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("kx778UserPreset1"))) {
                                      if (!b->isVisible()) continue;
                                      if (b->property("selected").toBool()) return true;
                                      if (!b->property("galleryPressed").toBool()) {
                                        b->setProperty("galleryPressed", true);
                                        b->click();
                                      }
                                    }
                                    return false;
                                  }});
Registrar kx778RoutingFactory({"kx778_routing_factory", QSize(900, 640), [] { return kx778MainPageSample(0, QSize(900, 640)); },
                               kx778ShowFactoryDetails});
Registrar kx778RoutingWall({"kx778_routing_wall", QSize(900, 640), [] { return kx778MainPageSample(0, QSize(900, 640)); },
                            [](QWidget* w) { return kx778ShowDetails(w, 2, "(F) 1x2, 2x1"); }});
Registrar kx778RoutingMatrix({"kx778_routing_matrix", QSize(900, 640), [] { return kx778MainPageSample(0, QSize(900, 640)); },
                              [](QWidget* w) { return kx778ShowDetails(w, 1, "Matrix 1-2-3-4"); }});
Registrar kx778Pictures({"kx778_preset_pictures", QSize(960, 700), kx778PresetPictures, {}});
Registrar kx778RoutingTall({"kx778_routing_tall", QSize(480, 800), [] { return kx778MainPageSample(0, QSize(480, 800)); }, {}});
Registrar kx778IoSettings({"kx778_io_settings", QSize(900, 640), [] { return kx778MainPageSample(1, QSize(900, 640)); }, {}});
Registrar kx778IoSettingsTall({"kx778_io_settings_tall", QSize(480, 800), [] { return kx778MainPageSample(1, QSize(480, 800)); }, {}});
Registrar kx778Audio({"kx778_audio", QSize(900, 640), [] { return kx778MainPageSample(2, QSize(900, 640)); }, {}});
Registrar kx778AudioTall({"kx778_audio_tall", QSize(480, 800), [] { return kx778MainPageSample(2, QSize(480, 800)); }, {}});
// The first output's input list as it opens: its input blue, the others white.
Registrar kx778Inputs({"kx778_routing_input_list", QSize(), [] {
  return openedDropDown(kx778MainPageSample(0, QSize(900, 640)), QSize(900, 640), firstColouredDropDown);
}, {}});
// The last output's format list as it opens: its current format in the primary colour.
Registrar kx778FormatList({"kx778_io_format_list", QSize(), [] {
  return openedDropDown(kx778MainPageSample(1, QSize(900, 640)), QSize(900, 640), [](QWidget* root) {
    QComboBox* last = nullptr;
    for (QComboBox* combo : root->findChildren<QComboBox*>())
      if (combo->isVisible() && combo->currentIndex() >= 0 && combo->itemData(0, Qt::ForegroundRole).isValid()) last = combo;
    return last;
  });
}, {}});

}  // namespace
}  // namespace gallery_kx778
}  // namespace brelo::test::gallery::kx778_samples
