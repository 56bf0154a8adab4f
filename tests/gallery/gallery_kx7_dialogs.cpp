// Samples of the KX-7 layout dialogs: pages, canvas settings, feedback
// settings and the page delete confirmation.
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/dialogs/canvas_settings_dialog.h"
#include "feature/devices/kx7/ui/dialogs/feedback_settings_dialog.h"
#include "feature/devices/kx7/ui/dialogs/page_management_dialogs.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_dialogs {

namespace {

using kx7::LayoutModel;

std::unique_ptr<LayoutModel> kxSampleLayout() {
  const char* text = R"({"canvasWidth":1920,"canvasHeight":1080,"infiniteCanvasMode":false,"pages":[
    {"id":"p1","name":"Lobby","components":[
      {"id":"a","type":"button","x":10,"y":10,"width":100,"height":40},
      {"id":"b","type":"button","x":10,"y":60,"width":100,"height":40}]},
    {"id":"p2","name":"Stage","components":[{"id":"c","type":"button","x":10,"y":10,"width":100,"height":40}]},
    {"id":"p3","name":"Bar","components":[]}],
    "metadata":{"designTarget":"pc_1080","canvasGuides":{"showRuler":true,"deviceIds":["ipad_air"]},
                "canvasZoom":{"wheelZoomEnabled":true,"defaultZoom":0.85},"showFeedbackBubbles":true}})";
  return LayoutModel::fromJson(Json::parse(text));
}

// The layout lives as long as the dialog drawn over it.
LayoutModel& kxKeptLayout(QObject* owner, std::shared_ptr<LayoutModel> layout) {
  QObject::connect(owner, &QObject::destroyed, [layout] {});
  return *layout;
}

QWidget* kxCanvasSettings(bool withError) {
  std::shared_ptr<LayoutModel> layout = kxSampleLayout();
  auto* dialog = new kx7::CanvasSettingsDialog(*layout, layout->pages->first());
  kxKeptLayout(dialog, layout);
  if (withError) {
    dialog->widthField()->setText(QStringLiteral("-1"));
    dialog->form().setWidthText(QStringLiteral("-1"));
    dialog->saveButton()->click();
  }
  return dialog;
}

Registrar kxCanvasSettingsSample({"kx7_canvas_settings", QSize(440, 680), [] { return kxCanvasSettings(false); }, {}});
// The lower half: design target, guides and device frames.
Registrar kxCanvasSettingsLowerSample({"kx7_canvas_settings_lower", QSize(440, 680), [] { return kxCanvasSettings(false); },
                                       [](QWidget* w) {
                                         QScrollBar* bar = w->findChild<QScrollArea*>()->verticalScrollBar();
                                         bar->setValue(bar->maximum() / 2 + 40);
                                         return bar->maximum() > 0;
                                       }});
Registrar kxCanvasSettingsErrorSample(
    {"kx7_canvas_settings_size_error", QSize(440, 680), [] { return kxCanvasSettings(true); }, {}});
Registrar kxFeedbackSettingsSample({"kx7_feedback_settings", QSize(), [] {
  std::shared_ptr<LayoutModel> layout = kxSampleLayout();
  auto* dialog = new kx7::FeedbackSettingsDialog(*layout);
  kxKeptLayout(dialog, layout);
  return dialog;
}, {}});
Registrar kxConfigurePagesSample({"kx7_configure_pages", QSize(480, 0), [] {
  auto layout = kxSampleLayout();
  return new kx7::ConfigurePagesDialog(kx7::cloneLayoutForPageEditing(*layout), QStringLiteral("p2"));
}, {}});
Registrar kxConfigurePagesSingleSample({"kx7_configure_pages_single", QSize(480, 0), [] {
  return new kx7::ConfigurePagesDialog(LayoutModel::empty(), QString());
}, {}});
Registrar kxPageDeleteSample({"kx7_page_delete_confirm", QSize(400, 170), [] {
  return new kx7::PageDeleteConfirmDialog(1, QStringLiteral("Lobby"));
}, {}});

}  // namespace
}  // namespace gallery_kx7_dialogs
}  // namespace brelo::test::gallery
