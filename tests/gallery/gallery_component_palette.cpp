// The component palette in its left side panel, the presets section open.
#include <QVBoxLayout>
#include <QWidget>

#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_component_palette {

namespace {

using namespace brelo::kx7;

QWidget* paletteSample() {
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  ComponentPaletteInputs in;
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  // The eight presets as the editor lists them, each with its own icon.
  auto* palette = new ComponentPaletteView(in, componentPresets(nullptr));
  palette->setPresetsExpanded(true);
  LayoutEditorCollapsibleSidebar::Options o;
  o.title = QLatin1String(palette_texts::kTitle);
  o.dockedLeft = true;
  o.width = kComponentPaletteWidth;
  o.color = theme::kPrimaryContainer;
  o.child = palette;
  column->addWidget(new LayoutEditorCollapsibleSidebar(o, host));
  return host;
}

const Registrar palette({QStringLiteral("layout_component_palette"), QSize(200, 1640), [] { return paletteSample(); },
                         {}});

}  // namespace
}  // namespace gallery_component_palette
}  // namespace brelo::test::gallery
