// Samples of the layout kit catalogue (built-in kits, one local kit, the
// layout using one kit) and of the kit management page (a kit already in
// the layout, one command edited by the user, a newer catalogue version).
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_dialogs.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_catalog_dialog.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_manage_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery {
namespace gallery_kx7_kits {

namespace kit_gallery {

using namespace brelo::kx7;

const char* kLocalKit = R"({"breloLayoutKit":1,"id":"boardroom_lights","title":"Boardroom lights","tags":["lighting"],
  "commands":[{"id":"on","name":"Lights on","kind":"udp_line","line":"ON"},{"id":"off","name":"Lights off","kind":"udp_line","line":"OFF"}],
  "slices":[{"id":"s","commandIds":["on","off"]}]})";

std::shared_ptr<LayoutModel> sampleLayout() {
  std::shared_ptr<LayoutModel> layout = LayoutModel::fromJson(
      Json::parse(R"({"version":"1.0.0","name":"Boardroom","pages":[{"id":"p","name":"Main","components":[]}],"commands":[]})"));
  return layout;
}

QString documentsWithOneLocalKit() {
  static QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("layout_kits/local"));
  QDir().mkpath(folder);
  QFile f(QDir(folder).filePath(QStringLiteral("boardroom_lights.json")));
  if (f.open(QIODevice::WriteOnly)) f.write(kLocalKit);
  return dir.path();
}

LayoutKitCatalogPage* s_catalog = nullptr;

struct CatalogSample {
  static QWidget* make() {
    auto layout = sampleLayout();
    LayoutKitMembership m;
    m.kitId = QStringLiteral("brelo_matrix_telnet");
    LayoutKitProvenance::writeMembership(*layout, m);
    auto repo = std::make_unique<LayoutKitCatalogRepository>(LayoutKitAssetReader{}, documentsWithOneLocalKit());
    s_catalog = new LayoutKitCatalogPage(layout, QStringLiteral("127.0.0.1"), std::move(repo));
    return inNavigator(s_catalog);
  }
  static bool ready(QWidget*) {
    return s_catalog && !s_catalog->controller()->loading() && !s_catalog->kitRows().isEmpty();
  }
};

struct ManageSample {
  static QWidget* make() {
    auto layout = sampleLayout();
    LayoutKitAssetRepository assets;
    LayoutKitIndexEntry entry;
    for (const LayoutKitIndexEntry& e : assets.loadIndex()) {
      if (e.id == QLatin1String("brelo_projector_tcp")) entry = e;
    }
    entry.kitVersion = 2;
    LayoutKitDefinitionPtr kit = assets.loadKit(entry.asset);
    LayoutKitImporter::importAtomically(*layout, QStringLiteral("127.0.0.1"), *kit, LayoutKitImportMode::minimal,
                                        LayoutKitImportDestination::libraryOnly, {});
    // The user edited one kit command: it shows as a custom fork.
    layout->commands->last()->payload = QStringLiteral("4D 55 54 45 21 0D");
    LayoutKitMembership m;
    m.kitId = kit->id;
    m.kitVersion = 1;
    m.selectedTemplateIds = {QStringLiteral("power_on"), QStringLiteral("power_off"), QStringLiteral("mute_off")};
    m.selectedPackIds = {QStringLiteral("pack_power")};
    LayoutKitProvenance::writeMembership(*layout, m);
    auto* page = new LayoutKitManagePage(layout, QStringLiteral("127.0.0.1"), entry, kit);
    s_manage = page;
    return inNavigator(page);
  }
  // Searching turns the flat list on.
  static QWidget* makeSearching() {
    QWidget* shown = make();
    s_manage->searchField()->setText(QStringLiteral("hdmi"));
    return shown;
  }
  static inline LayoutKitManagePage* s_manage = nullptr;
};

const Registrar kitCatalogSample({QStringLiteral("kx7_kit_catalog"), QSize(900, 820), &CatalogSample::make, &CatalogSample::ready});
const Registrar kitManageSample({QStringLiteral("kx7_kit_manage"), QSize(900, 1000), &ManageSample::make, {}});
const Registrar kitManageSearchSample({QStringLiteral("kx7_kit_manage_search"), QSize(900, 1000),
                                       &ManageSample::makeSearching, {}});

// The catalogue's questions: deleting one local kit, clearing them all.
Registrar kitDeleteQuestion({"kx7_kit_delete_question", QSize(), [] {
  namespace ct = kx7::kit_pages;
  return static_cast<QWidget*>(new kx7::KitQuestionDialog(
      QString::fromUtf8(ct::kDeleteTitle), QString::fromUtf8(ct::kDeleteText).arg(QStringLiteral("Boardroom AV"), QStringLiteral("boardroom-av")),
      QString::fromUtf8(ct::kCancel), QString::fromUtf8(ct::kDelete)));
}, {}});
Registrar kitClearQuestion({"kx7_kit_clear_question", QSize(), [] {
  namespace ct = kx7::kit_pages;
  return static_cast<QWidget*>(new kx7::KitQuestionDialog(QString::fromUtf8(ct::kClearTitle), QString::fromUtf8(ct::kClearText),
                                                          QString::fromUtf8(ct::kCancel), QString::fromUtf8(ct::kClearAll)));
}, {}});

}  // namespace kit_gallery
}  // namespace gallery_kx7_kits
}  // namespace brelo::test::gallery
