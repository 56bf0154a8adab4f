// Samples of the control panel's Commands tab in its three list layouts and
// in Select mode, and of its dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "common/json.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/insert_commands_plan.h"
#include "feature/devices/kx7/ui/command_json_sheet.h"
#include "feature/devices/kx7/ui/command_library_dialogs.h"
#include "feature/devices/kx7/ui/command_library_page.h"
#include "feature/devices/kx7/ui/generate_folder_commands_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_on_layout_dialog.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_command_library {

namespace {

using namespace brelo::kx7;

LayoutCommandPtr libCommand(const QString& id, const QString& name, const QString& payload,
                            std::optional<QString> folder, Protocol protocol = Protocol::tcp,
                            std::optional<QString> target = QStringLiteral("10.0.0.20"),
                            std::optional<qint64> port = 23) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.payload = payload;
  a.protocol = protocol;
  a.target = target;
  a.port = port;
  if (protocol == Protocol::http) a.httpMethod = HttpMethod::post;
  LayoutCommandPtr c = LayoutCommand::custom(a);
  c->folderId = std::move(folder);
  return c;
}

std::shared_ptr<LayoutModel> librarySampleLayout() {
  std::shared_ptr<LayoutModel> layout(LayoutModel::empty());
  auto& folders = *layout->commandFolders;
  folders << std::make_shared<CommandFolder>(QStringLiteral("proj"), QStringLiteral("Projectors"));
  folders << std::make_shared<CommandFolder>(QStringLiteral("audio"), QStringLiteral("Audio DSP"));
  folders << std::make_shared<CommandFolder>(QStringLiteral("empty"), QStringLiteral("Lighting (to do)"));
  auto& list = *layout->commands;
  list << libCommand("p1", "Projector power on", "PWR ON\\r", QStringLiteral("proj"));
  list << libCommand("p2", "Projector power off", "PWR OFF\\r", QStringLiteral("proj"));
  list << libCommand("p3", "Projector input HDMI 1 with a rather long name that must be cut", "SOURCE 30\\r",
                     QStringLiteral("proj"));
  list << libCommand("a1", "Main volume up", "{\"cmd\":\"gain\",\"ch\":1,\"delta\":1}", QStringLiteral("audio"),
                     Protocol::http, QStringLiteral("http://10.0.0.30/api/v1"), 8080);
  list << libCommand("a2", "Main mute", "MUTE 1", QStringLiteral("audio"), Protocol::udp, QStringLiteral("10.0.0.31"),
                     5000);
  list << libCommand("o1", "Old screen down", "SCR DN", QStringLiteral("deleted-folder"));
  list << libCommand("u1", "Wake all", "WAKE", std::nullopt, Protocol::tcp, std::nullopt, std::nullopt);
  for (const auto& c : list) layout->commandOrder->push_back(QStringLiteral("c:") + c->id);
  for (const auto& f : folders) layout->commandOrder->push_back(QStringLiteral("f:") + f->id);
  return layout;
}

// Keeps the device and layout alive with the page.
struct GalleryLibraryHolder : QObject {
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout = librarySampleLayout();
};

CommandLibraryPage* galleryLibraryPage(CommandListViewMode mode, bool select) {
  auto* holder = new GalleryLibraryHolder;
  holder->device->tcp()["Standby"] = Json::object();
  CommandLibraryPageArgs args;
  args.device = holder->device;
  args.sharedModel = holder->layout;
  args.openCommandEditor = [](CommandEditorRequest) -> QCoro::Task<void> { co_return; };
  auto* page = new CommandLibraryPage(std::move(args));
  holder->setParent(page);
  CommandLibraryState& s = page->state();
  s.setViewMode(mode);
  s.setAllFoldersExpanded(true);
  s.setFolderExpanded(QStringLiteral("empty"), mode != CommandListViewMode::compact);
  if (mode == CommandListViewMode::full) {
    s.tapRow(QStringLiteral("p1"));
    s.tapRow(QStringLiteral("o1"));
    s.tapRow(QStringLiteral("tcp_Standby"));
  }
  if (select) {
    s.setSelectionMode(true);
    s.setSelected(QStringLiteral("p1"), true);
    s.setSelected(QStringLiteral("p2"), true);
    s.setSelected(QStringLiteral("a1"), true);
  }
  return page;
}

bool galleryLibraryShown(QWidget* w) {
  auto* page = qobject_cast<CommandLibraryPage*>(w);
  return page && page->state().body() == CommandListBody::sections && page->rowWidget(QStringLiteral("p1"));
}

Registrar libraryCompactSample({"kx7_command_library_compact", QSize(960, 720),
                         [] { return galleryLibraryPage(CommandListViewMode::compact, false); }, galleryLibraryShown});
Registrar librarySummarySample({"kx7_command_library_summary", QSize(960, 720),
                         [] { return galleryLibraryPage(CommandListViewMode::summary, false); }, galleryLibraryShown});
Registrar libraryDetailsSample({"kx7_command_library_details", QSize(960, 900),
                         [] { return galleryLibraryPage(CommandListViewMode::full, false); }, galleryLibraryShown});
Registrar librarySelectSample({"kx7_command_library_select", QSize(960, 720),
                        [] { return galleryLibraryPage(CommandListViewMode::summary, true); }, galleryLibraryShown});
Registrar libraryNarrowSample({"kx7_command_library_narrow", QSize(520, 640),
                        [] { return galleryLibraryPage(CommandListViewMode::compact, true); }, galleryLibraryShown});
Registrar libraryFilterSample({"kx7_command_library_filter", QSize(960, 520),
                        [] {
                          CommandLibraryPage* page = galleryLibraryPage(CommandListViewMode::summary, false);
                          page->filterField()->setText(QStringLiteral("projector"));
                          return page;
                        },
                        galleryLibraryShown});

// The "View" menu as it opens over the Summary layout: the current layout
// ticked, the detail-block entries disabled with their reason.
QWidget* galleryViewMenu() {
  CommandLibraryPage* page = galleryLibraryPage(CommandListViewMode::summary, false);
  QMenu* menu = page->buildViewMenu();
  menu->setParent(nullptr, menu->windowFlags());
  // The page stays alive (hidden) as long as the menu that acts on it.
  page->setParent(menu);
  page->hide();
  return menu;
}

Registrar libraryViewMenuSample({"kx7_command_library_view_menu", QSize(), galleryViewMenu, {}});

// A row or section menu as it opens from its glyph: the menu of the tool
// button under `key` whose tooltip is `tip`, filled as on a click.
QWidget* galleryButtonMenu(const QString& key, bool section, const char* tip) {
  CommandLibraryPage* page = galleryLibraryPage(CommandListViewMode::summary, false);
  page->resize(960, 720);
  page->show();
  QWidget* holder = section ? page->sectionWidget(key) : page->rowWidget(key);
  QMenu* menu = nullptr;
  if (holder) {
    for (QToolButton* b : holder->findChildren<QToolButton*>())
      if (b->toolTip() == QString::fromUtf8(tip) && b->menu()) menu = b->menu();
  }
  if (!menu) {
    delete page;
    return nullptr;
  }
  Q_EMIT menu->aboutToShow();
  menu->setParent(nullptr, menu->windowFlags());
  page->setParent(menu);
  page->hide();
  return menu;
}

Registrar libraryMoveMenuSample({"kx7_command_library_move_menu", QSize(),
                                 [] { return galleryButtonMenu(QStringLiteral("p1"), false, command_library_texts::kMoveToFolder); },
                                 {}});
Registrar libraryFolderActionsSample({"kx7_command_library_folder_actions", QSize(),
                                      [] {
                                        return galleryButtonMenu(QStringLiteral("folder:proj"), true,
                                                                 command_library_texts::kFolderActions);
                                      },
                                      {}});

struct GalleryLibraryDialogHolder : QObject {
  std::shared_ptr<LayoutModel> layout = librarySampleLayout();
};

QWidget* galleryGenerateDialog() {
  auto* holder = new GalleryLibraryDialogHolder;
  auto* d = new GenerateFolderCommandsDialog(holder->layout, holder->layout->commandFolders->at(0),
                                             QStringLiteral("10.0.0.20"));
  holder->setParent(d);
  d->templateBox()->setCurrentIndex(2);
  d->targetsField()->setPlainText(QStringLiteral("# rack A\nLeft\t10.0.0.21\t4999\n10.0.0.22:4999\n10.0.0.23"));
  return d;
}

QWidget* galleryInsertDialog(bool dropdowns) {
  auto* holder = new GalleryLibraryDialogHolder;
  QList<LayoutCommandPtr> commands = *holder->layout->commands;
  QList<InsertCommandCellType> types(commands.size(), InsertCommandCellType::button);
  if (dropdowns) {
    types[0] = InsertCommandCellType::dropdownWithLabel;
    types[1] = InsertCommandCellType::toggle;
  }
  auto* d = new InsertCommandsOnLayoutDialog(holder->layout, commands, types);
  holder->setParent(d);
  d->countField()->setText(QStringLiteral("3"));
  return d;
}

Registrar libraryGenerateSample({"kx7_command_generate_dialog", QSize(600, 760), galleryGenerateDialog, {}});
Registrar libraryInsertSample({"kx7_command_insert_dialog", QSize(600, 760), [] { return galleryInsertDialog(false); }, {}});
Registrar libraryInsertDropdownSample(
    {"kx7_command_insert_dialog_dropdowns", QSize(600, 1000), [] { return galleryInsertDialog(true); }, {}});
// The insert form scrolled to its end: the grouping switch for buttons; the
// label template, index switch, variable binding and initial value for
// dropdowns.
bool insertFormScrolledToEnd(QWidget* w) {
  auto* area = w->findChild<QScrollArea*>();
  if (!area) return false;
  QScrollBar* bar = area->verticalScrollBar();
  if (bar->maximum() <= 0) return false;
  bar->setValue(bar->maximum());
  return true;
}
Registrar libraryInsertEndSample({"kx7_command_insert_dialog_end", QSize(600, 760),
                                  [] { return galleryInsertDialog(false); }, insertFormScrolledToEnd});
Registrar libraryInsertDropdownEndSample({"kx7_command_insert_dialog_dropdowns_end", QSize(600, 760),
                                          [] { return galleryInsertDialog(true); }, insertFormScrolledToEnd});
// The form's checks failing: a count of 0 and a width of 0, each with its
// message under the field; nothing is inserted.
Registrar libraryInsertErrorsSample({"kx7_command_insert_dialog_errors", QSize(600, 760),
                                     [] {
                                       auto* d = static_cast<InsertCommandsOnLayoutDialog*>(galleryInsertDialog(false));
                                       d->countField()->setText(QStringLiteral("0"));
                                       d->widthField()->setText(QStringLiteral("0"));
                                       d->applyInsertNow();
                                       return static_cast<QWidget*>(d);
                                     },
                                     {}});
Registrar libraryCustomizeSample({"kx7_command_insert_types", QSize(520, 420),
                           [] {
                             auto layout = librarySampleLayout();
                             return new InsertCommandsCustomizeDialog(
                                 QString::fromUtf8(insert_texts::kCustomizeTitle),
                                 InsertCommandsCustomizeDialog::rowsFromCommands(*layout->commands));
                           },
                           {}});
Registrar libraryJsonViewerSample({"kx7_command_json_viewer", QSize(700, 0),
                            [] {
                              auto layout = librarySampleLayout();
                              const CommandFolderPtr folder = layout->commandFolders->at(0);
                              return new ReadonlyJsonDialog(
                                  QString::fromUtf8(command_library_texts::kFolderJsonTitle) + folder->name,
                                  encodeFolderBundle(*layout, *folder), nullptr);
                            },
                            {}});
Registrar libraryPasteSample({"kx7_command_json_paste_error", QSize(700, 560),
                       [] {
                         auto* d = new PasteJsonDialog(
                             QString::fromUtf8(command_library_texts::kPasteFolderTitle),
                             QString::fromUtf8(command_library_texts::kPasteFolderHint),
                             [](QString) -> QCoro::Task<void> {
                               throw LayoutFormatError(QStringLiteral(
                                   "Unsupported breloCommandFolderBundle version: 2 (expected 1)"));
                               co_return;
                             });
                         d->textArea()->setPlainText(QStringLiteral("{\"breloCommandFolderBundle\": 2}"));
                         auto running = d->apply();
                         return d;
                       },
                       {}});
Registrar libraryEditFolderSample({"kx7_command_edit_folder", QSize(520, 440),
                            [] {
                              auto layout = librarySampleLayout();
                              auto* d = new EditFolderDialog(QStringLiteral("Projectors"),
                                                             {layout->commands->at(0), layout->commands->at(1),
                                                              layout->commands->at(2)});
                              d->rows().at(1)->setChecked(false);
                              return d;
                            },
                            {}});
Registrar libraryMoveSample({"kx7_command_move_to_folder", QSize(360, 340),
                      [] {
                        auto layout = librarySampleLayout();
                        return new FolderChoiceDialog(command_library_texts::moveTitle(3), *layout->commandFolders);
                      },
                      {}});
// The new-folder prompt as the header's "New Folder" opens it.
Registrar libraryNewFolderSample({"kx7_command_new_folder", QSize(),
                                  [] {
                                    return new TextPromptDialog(
                                        QString::fromUtf8(command_library_texts::kNewFolder),
                                        QString::fromUtf8(command_library_texts::kFolderNameLabel),
                                        QString::fromUtf8(command_library_texts::kNewFolder),
                                        QString::fromUtf8(command_library_texts::kCreate), true);
                                  },
                                  {}});
// The plan of the page in Select mode with three commands ticked, as the
// page asks it before deleting.
Registrar libraryDeleteSelectedSample(
    {"kx7_command_delete_selected", QSize(),
     [] {
       std::unique_ptr<CommandLibraryPage> page(galleryLibraryPage(CommandListViewMode::summary, true));
       return new ChoiceDialog(QString::fromUtf8(command_library_texts::kDeleteSelectedTitle),
                               page->state().bulkDeletePlan().text,
                               QString::fromUtf8(command_library_texts::kDelete), true);
     },
     {}});

}  // namespace
}  // namespace gallery_kx7_command_library
}  // namespace brelo::test::gallery
