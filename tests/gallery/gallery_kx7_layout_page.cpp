// Samples of a whole control-panel layout page: run mode, and edit mode with
// the palette, the canvas with a selection and the property sidebar; also
// edit mode over a stored layout beyond the geometry bounds, with its notice.
#include <QObject>

#include "common/json.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery::kx7_layout_page_samples {
namespace gallery_kx7_layout_page {

namespace {

using namespace brelo::kx7;

Json livingRoom() {
  return Json::parse(R"({"version":"1.0.0","name":"Living Room","canvasWidth":900,"canvasHeight":560,
    "variables":[{"id":"src","name":"Source","type":"string","value":"1"}],
    "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payloadString":"PWR",
                 "target":"127.0.0.1","port":23}],
    "buttonGroups":[{"id":"g","name":"Sources","componentIds":["s0","s1","s2"],"commandTemplate":"IN{{i}}",
       "sharedVariableId":"src","indexMappings":[{"placeholderName":"i","indexName":"index","indexValue":0}]}],
    "metadata":{"canvasGuides":{"showRuler":true,"deviceIds":[]}},
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":560,"components":[
      {"type":"text","id":"title","text":"Living Room","x":40,"y":20,"width":300,"height":40},
      {"type":"button","id":"pwr","text":"Power","x":40,"y":80,"width":160,"height":64,"commandId":"pwr",
       "backgroundColor":4293212469,"borderRadius":12,"bold":true},
      {"type":"button","id":"s0","text":"TV","x":40,"y":170,"width":140,"height":56},
      {"type":"button","id":"s1","text":"Console","x":190,"y":170,"width":140,"height":56},
      {"type":"button","id":"s2","text":"Music","x":340,"y":170,"width":140,"height":56},
      {"type":"slider","id":"vol","x":40,"y":250,"width":440,"height":56}
    ]}]})");
}

// Keeps the sample's layout, device and edit flag alive as long as the page.
class PageHolder : public QObject {
 public:
  explicit PageHolder(bool editing, bool beyondBounds = false, bool blank = false) {
    Json doc = livingRoom();
    if (blank) doc["pages"][0]["components"] = Json::array();
    if (beyondBounds) {
      // As stored by an outside writer: read (and bounded) as the page reads it.
      doc["pages"][0]["canvasHeight"] = 1e9;
      doc["pages"][0]["components"][5]["width"] = 1e308;
      layout = loadLayoutOutcomeFromText(QString::fromStdString(doc.dump())).model;
    } else {
      layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
    }
    device = std::make_shared<Device>();
    device->item.id = 1;
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    if (editing) edit.enterEditMode();
  }
  std::shared_ptr<LayoutModel> layout;
  std::shared_ptr<Device> device;
  GlobalEditModeController edit;
};

QWidget* layoutPage(bool editing, bool beyondBounds = false, bool blank = false) {
  auto* holder = new PageHolder(editing, beyondBounds, blank);
  LayoutPageArgs args;
  args.device = holder->device;
  args.pageId = QStringLiteral("p1");
  args.globalEditController = &holder->edit;
  args.layout = holder->layout;
  args.onPageJump = [](const QString&) { return true; };
  LayoutPageController::Options options;
  options.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
  auto* page = new LayoutPage(args, options);
  holder->setParent(page);
  if (editing) {
    page->controller().editController().selectComponent(QStringLiteral("pwr"));
  }
  return page;
}

bool editAligned(QWidget* w) {
  auto* page = static_cast<LayoutPage*>(w);
  return page->view() == LayoutPage::View::edit && page->controller().editViewportAligned();
}

const Registrar runSample({QStringLiteral("kx7_layout_page_run"), QSize(1100, 640), [] { return layoutPage(false); },
                           {}});
// A page without components outside edit mode: the blank notice.
const Registrar blankSample({QStringLiteral("kx7_layout_page_blank"), QSize(600, 300),
                             [] { return layoutPage(false, false, true); }, {}});
const Registrar editSample({QStringLiteral("kx7_layout_page_edit"), QSize(1200, 700), [] { return layoutPage(true); },
                            editAligned});
// Both side panels collapsed to their header rows: the canvas takes the width.
bool editCollapsed(QWidget* w) {
  auto* page = static_cast<LayoutPage*>(w);
  if (page->view() != LayoutPage::View::edit || !page->paletteSidebar() || !page->propertySidebar()) return false;
  page->paletteSidebar()->setCollapsed(true);
  page->propertySidebar()->setCollapsed(true);
  return true;
}
const Registrar collapsedSample({QStringLiteral("kx7_layout_page_edit_collapsed"), QSize(1200, 700),
                                 [] { return layoutPage(true); }, editCollapsed});
// Narrow windows with both side panels open: the bottom bar keeps every
// control whole in the width the panels leave it.
const Registrar editNarrowSample({QStringLiteral("kx7_layout_page_edit_790"), QSize(790, 640),
                                  [] { return layoutPage(true); }, editAligned});
const Registrar editMediumSample({QStringLiteral("kx7_layout_page_edit_900"), QSize(900, 640),
                                  [] { return layoutPage(true); }, editAligned});
const Registrar boundedSample({QStringLiteral("kx7_layout_page_edit_bounded"), QSize(1200, 700),
                               [] { return layoutPage(true, true); }, editAligned});

// The editor's confirmations of component and group operations, with the
// action's colour the layout page gives each.
QWidget* groupQuestion(const char* title, const QString& text, const char* action) {
  const QString actionText = QString::fromUtf8(action);
  return new LayoutPageQuestionDialog(QString::fromUtf8(title), text, QString::fromUtf8(group_operation_text::kCancel),
                                      actionText, layoutConfirmationActionColour(actionText));
}

const Registrar deleteComponentSample({QStringLiteral("kx7_layout_delete_component"), QSize(), [] {
  return groupQuestion(group_operation_text::kDeleteComponentTitle, deleteComponentMessage(QStringLiteral("pwr")),
                       group_operation_text::kDelete);
}, {}});
const Registrar deleteGroupSample({QStringLiteral("kx7_layout_delete_group"), QSize(), [] {
  return groupQuestion(group_operation_text::kDeleteGroupTitle, deleteGroupMessage(QStringLiteral("Sources"), 3),
                       group_operation_text::kDelete);
}, {}});
const Registrar ungroupSample({QStringLiteral("kx7_layout_ungroup"), QSize(), [] {
  return groupQuestion(group_operation_text::kUngroupTitle, ungroupMessage(QStringLiteral("Sources"), 3),
                       group_operation_text::kUngroup);
}, {}});
const Registrar resetGroupSample({QStringLiteral("kx7_layout_reset_group"), QSize(), [] {
  return groupQuestion(group_operation_text::kResetGroupTitle, resetGroupMessage(QStringLiteral("Sources"), 1),
                       group_operation_text::kReset);
}, {}});

}  // namespace
}  // namespace gallery_kx7_layout_page
}  // namespace brelo::test::gallery::kx7_layout_page_samples
