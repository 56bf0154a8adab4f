// Samples of the control panel's device page: the run tab, edit mode with an
// unsaved change, the recovery banner, the page and device-page menus, the
// unsaved-layout question and the sync overlay.
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "common/address_markers.h"
#include "common/app_paths.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_unsaved_dialogs.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "widgets/shell/message_bar.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery::kx7_main_page_samples {
namespace gallery_kx7_main_page {

namespace {

using namespace brelo::kx7;

constexpr int kSampleDevice = 41;

// The demo list's control panel layout: what a newcomer sees first.
QString demoLayout() {
  const Json list = jsonDecode(Assets::readText(QStringLiteral("source/json/deviceList.json")));
  for (const Json& entry : list) {
    const DeviceItem d = DeviceItem::toItem(entry);
    if (d.kxId == QLatin1String("-2")) return d.layoutData;
  }
  return {};
}

QString sampleLayout(bool broken) {
  if (!broken) return demoLayout();
  const QString button = broken ? QStringLiteral(
                                      R"({"type":"button","id":"b1","x":40,"y":40,"width":160,"height":60,"text":"Power","commandId":"gone"})")
                                : QString();
  return QStringLiteral(R"({"version":"1.0.0","name":"Boardroom","pages":[)"
                        R"({"id":"p1","name":"Lobby","components":[%1]},)"
                        R"({"id":"p2","name":"Stage","components":[]},)"
                        R"({"id":"p3","name":"Projector","components":[]}],"lastModifiedEpochMs":1000})")
      .arg(button);
}

MainPage* openSample(bool broken, bool demo = false) {
  DeviceItem record;
  record.id = kSampleDevice;
  record.kxId = "-2";
  record.tag = QStringLiteral("Boardroom panel");
  record.ipaddr = demo ? QString::fromLatin1(net::kDemoAddress) : QStringLiteral("127.0.0.1");
  record.layoutData = sampleLayout(broken);
  DeviceData::allDevices().push_back(record);
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  page->start(args);
  return page;
}

MainPage* pageIn(QWidget* w) {
  if (auto* page = qobject_cast<MainPage*>(w)) return page;
  return w->findChild<MainPage*>();
}

bool loaded(QWidget* w) {
  MainPage* page = pageIn(w);
  if (!page || page->loadingShown()) return false;
  auto* shown = qobject_cast<LayoutPage*>(page->shownBody());
  return !shown || (shown->canvas() ? shown->canvas()->visibilityPassDone() : shown->view() != LayoutPage::View::loading);
}

// Once loaded: edit mode on and one page inserted, so the save button shows.
bool editing(QWidget* w) {
  if (!loaded(w)) return false;
  MainPageController* c = pageIn(w)->controller();
  if (!c->globalEditController().value()) {
    c->edit().onEditModeEntered();
    c->onPageInsert(2);
  }
  // The edit viewport settles clear of the palette a frame after edit mode begins.
  auto* shown = qobject_cast<LayoutPage*>(pageIn(w)->shownBody());
  return shown && shown->controller().editViewportAligned() && shown->canvas() &&
         shown->canvas()->visibilityPassDone();
}

// A menu drawn on its own, the page kept alive (hidden) inside it.
QWidget* menuSample(bool pageMenu) {
  MainPage* page = openSample(false);
  waitUntil([&] { return !page->loadingShown(); });
  page->controller()->edit().onEditModeEntered();
  QMenu* menu = pageMenu ? page->openPageMenu(0, QPoint(0, 0)) : page->buildDeviceMenu();
  menu->hide();
  menu->setAttribute(Qt::WA_DeleteOnClose, false);
  menu->setParent(nullptr, Qt::Widget);
  page->setParent(menu);
  page->hide();
  return menu;
}

bool syncShown(QWidget* w) {
  if (!loaded(w)) return false;
  MainPage* page = pageIn(w);
  if (!page->syncOverlay()) page->showSyncOverlay(QString::fromUtf8(main_page_texts::kRunningSync));
  return true;
}

// The demo panel after a press: its command was answered without sending.
bool demoPressed(QWidget* w) {
  if (!loaded(w)) return false;
  MainPage* page = pageIn(w);
  if (!page->messageBar()->showing()) {
    const LayoutCommandPtr command = page->controller()->layout()->commands->at(0);
    page->controller()->onDemoCommandSimulated(*command);
  }
  return page->messageBar()->showing();
}

Registrar runTab({"kx7_main_page_run", QSize(1024, 640), [] { return inNavigator(openSample(false)); }, loaded});
// Once loaded, the wheel turned down until the page stops at its lowest controls.
bool scrolledDown(QWidget* w) {
  if (!loaded(w)) return false;
  auto* shown = qobject_cast<LayoutPage*>(pageIn(w)->shownBody());
  if (!shown || !shown->canvas()) return false;
  QWidget* viewport = shown->canvas()->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -1200), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &e);
  return !e.isAccepted();
}

// A small window: the panel scrolls where it does not fit, down to its last row
// of buttons above the tab bar; and the smallest window the app allows.
Registrar runSmall({"kx7_main_page_run_small", QSize(600, 420), [] { return inNavigator(openSample(false)); }, loaded});
Registrar runSmallScrolled({"kx7_main_page_run_small_scrolled", QSize(600, 420),
                            [] { return inNavigator(openSample(false)); }, scrolledDown});
Registrar runSmallest({"kx7_main_page_run_smallest", QSize(420, 420), [] { return inNavigator(openSample(false)); },
                       loaded});
// The smallest window with its bottom bar dragged to the end: the right column whole.
bool scrolledAcross(QWidget* w) {
  if (!loaded(w)) return false;
  auto* shown = qobject_cast<LayoutPage*>(pageIn(w)->shownBody());
  QScrollBar* bar = shown && shown->canvas() ? shown->canvas()->runScrollBar(Qt::Horizontal) : nullptr;
  if (!bar || bar->isHidden()) return false;
  if (bar->value() != bar->maximum()) bar->setValue(bar->maximum());
  return bar->value() == bar->maximum();
}
Registrar runSmallestAcross({"kx7_main_page_run_smallest_across", QSize(420, 420),
                             [] { return inNavigator(openSample(false)); }, scrolledAcross});
Registrar editMode({"kx7_main_page_edit", QSize(1024, 640), [] { return inNavigator(openSample(false)); }, editing});
Registrar banner({"kx7_main_page_banner", QSize(1024, 640), [] { return inNavigator(openSample(true)); }, loaded});
Registrar pageMenu({"kx7_main_page_page_menu", QSize(240, 460), [] { return menuSample(true); }, {}});
Registrar deviceMenu({"kx7_main_page_device_menu", QSize(300, 330), [] { return menuSample(false); }, {}});
Registrar demoPress({"kx7_main_page_demo_press", QSize(1024, 640), [] { return inNavigator(openSample(false, true)); },
                    demoPressed});
Registrar syncOverlay({"kx7_main_page_sync", QSize(1024, 640), [] { return inNavigator(openSample(false)); }, syncShown});
Registrar unsavedDialog({"kx7_unsaved_layout_dialog", QSize(460, 180), [] {
                           return static_cast<QWidget*>(new UnsavedLayoutDialog(
                               QString::fromUtf8(layout_edit_texts::kLeaveLayoutMessage),
                               QString::fromUtf8(layout_edit_texts::kLeaveLayoutTitle)));
                         },
                         {}});
Registrar conflictDialog({"kx7_layout_conflict_dialog", QSize(640, 250), [] {
                            return static_cast<QWidget*>(new LayoutConflictDialog(
                                QString::fromUtf8(layout_edit_texts::kConflictMessagePrefix) +
                                QStringLiteral("2 components added, 1 page renamed") +
                                QString::fromUtf8(layout_edit_texts::kConflictMessageSuffix)));
                          },
                          {}});

Registrar draftChangedDialog({"kx7_restore_draft_changed_dialog", QSize(520, 280), [] {
                                return static_cast<QWidget*>(new RestoreDraftDialog(
                                    QString::fromUtf8(layout_edit_texts::kRestoreDraftMessage) + QStringLiteral("\n\n") +
                                    QString::fromUtf8(layout_edit_texts::kDraftChangedPrefix) +
                                    QStringLiteral("1 component added") +
                                    QString::fromUtf8(layout_edit_texts::kDraftChangedSuffix)));
                              },
                              {}});

// A record without stored layout text: a new empty layout with its one page.
MainPage* openEmptySample() {
  DeviceItem record;
  record.id = kSampleDevice;
  record.kxId = "-2";
  record.tag = QStringLiteral("New panel");
  record.ipaddr = QStringLiteral("127.0.0.1");
  DeviceData::allDevices().push_back(record);
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  page->start(args);
  return page;
}
Registrar emptyLayout({"kx7_main_page_empty", QSize(1024, 640), [] { return inNavigator(openEmptySample()); }, loaded});

}  // namespace
}  // namespace gallery_kx7_main_page
}  // namespace brelo::test::gallery::kx7_main_page_samples
