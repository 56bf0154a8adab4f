// The Macros tab with a Sync macro, a disabled timer macro and one that
// shows an overlay, and its empty state.
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "common/json.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/macro_library_page.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_macro_library {

namespace macro_library_gallery {

using namespace brelo::kx7;

LayoutMacroPtr sampleMacro(const char* id, const char* name, int steps, Json extra = Json::object()) {
  Json map = {{"id", id}, {"name", name}, {"steps", Json::array()}};
  for (int i = 0; i < steps; ++i) map["steps"].push_back({{"delayMs", 100}});
  for (auto it = extra.begin(); it != extra.end(); ++it) map[it.key()] = it.value();
  return LayoutMacro::fromJson(map);
}

QWidget* librarySample(bool empty) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  if (!empty) {
    layout->macros = makeRecordList<LayoutMacro>(
        {sampleMacro("m1", "Room on", 4), sampleMacro("m2", "Nightly shutdown", 2, {{"trigger", "timer"}, {"intervalSeconds", 3600}, {"enabled", false}}),
         sampleMacro("m3", "Presentation mode", 1, {{"showOverlay", true}})});
    layout->metadata = std::make_shared<Json>(Json{{"syncMacroId", "m1"}});
  }
  MacroLibraryArgs args;
  args.device = std::make_shared<Device>();
  args.sharedModel = layout;
  return new MacroLibraryPage(std::move(args), [](LayoutMacroPtr, std::shared_ptr<LayoutModel>, std::function<void(LayoutMacroPtr)>) {},
                              nullptr);
}

bool libraryReady(QWidget* w) { return !static_cast<MacroLibraryPage*>(w)->state()->loading(); }

Registrar list({"kx7_macro_library", QSize(480, 560), [] { return librarySample(false); }, libraryReady});
Registrar emptyList({"kx7_macro_library_empty", QSize(480, 420), [] { return librarySample(true); }, libraryReady});

// A search that no macro passes: the grey notice with the search text, and
// the clear icon in the field.
Registrar noMatch({"kx7_macro_library_no_match", QSize(480, 420),
                   [] {
                     auto* page = static_cast<MacroLibraryPage*>(librarySample(false));
                     page->searchField()->setText(QStringLiteral("Lights"));
                     return static_cast<QWidget*>(page);
                   },
                   libraryReady});

// A card's action menu as it opens: the Sync macro's, with "Clear Sync
// Macro", and "Delete" last in red.
QWidget* cardMenuSample() {
  auto* page = static_cast<MacroLibraryPage*>(librarySample(false));
  QToolButton* button = page->menuButton(QStringLiteral("m1"));
  if (!button || !button->menu()) {
    delete page;
    return nullptr;
  }
  QMenu* menu = button->menu();
  menu->setParent(nullptr, menu->windowFlags());
  page->setParent(menu);
  page->hide();
  return menu;
}
Registrar cardMenu({"kx7_macro_library_card_menu", QSize(), cardMenuSample, {}});

}  // namespace macro_library_gallery
}  // namespace gallery_kx7_macro_library
}  // namespace brelo::test::gallery
