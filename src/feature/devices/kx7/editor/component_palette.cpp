#include "feature/devices/kx7/editor/component_palette.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {

namespace {

// Shared by the palette and the row/grid generators; never reset.
std::atomic<qint64> g_paletteIdCounter{0};

constexpr Argb kPaletteWhite = 0xFFFFFFFF;
constexpr Argb kPaletteBlue = 0xFF2196F3;

QStringList threeOptions() {
  return {QStringLiteral("Option 1"), QStringLiteral("Option 2"), QStringLiteral("Option 3")};
}
QStringList zeroOneTwo() { return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}; }
QList<std::optional<QString>> threeEmpty() { return {std::nullopt, std::nullopt, std::nullopt}; }

}  // namespace

ComponentPalette::ComponentPalette(ComponentPaletteInputs inputs) : m_inputs(std::move(inputs)) {}

QString ComponentPalette::generateId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const qint64 millis = static_cast<qint64>(std::floor(static_cast<double>(micros) / 1000.0));
  const qint64 counter = ++g_paletteIdCounter;
  return QStringLiteral("%1_%2").arg(millis).arg(counter);
}

ComponentPtr ComponentPalette::createButton() {
  return std::make_shared<ButtonComponent>(generateId(), QStringLiteral("Button"), 0, 0, 100, 50);
}

ComponentPtr ComponentPalette::createText() {
  auto c = std::make_shared<TextComponent>(generateId(), QStringLiteral("Text"), 0, 0, 100, 30);
  c->color = kPaletteWhite;
  return c;
}

ComponentPtr ComponentPalette::createDropdown() {
  return std::make_shared<DropdownComponent>(generateId(), 0, 0, 150, 50, threeOptions());
}

ComponentPtr ComponentPalette::createDropdownWithLabel() {
  auto c = std::make_shared<DropdownWithLabelComponent>(generateId(), 0, 0, 100, 50, QStringLiteral("Label"),
                                                        threeOptions());
  c->backgroundColor = kPaletteBlue;
  c->labelColor = kPaletteWhite;
  c->valueColor = kPaletteWhite;
  return c;
}

ComponentPtr ComponentPalette::createSlider() {
  auto c = std::make_shared<SliderComponent>(generateId(), 0, 0, 200, 56);
  c->min = 0;
  c->max = 100;
  c->step = 1;
  c->label = QStringLiteral("Volume");
  return c;
}

ComponentPtr ComponentPalette::createCyclicToggleButton() {
  return std::make_shared<ToggleButtonComponent>(
      generateId(), 0, 0, 200, 48, QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
      zeroOneTwo(), threeEmpty());
}

ComponentPtr ComponentPalette::createToggleGroup() {
  return std::make_shared<ToggleGroupComponent>(
      generateId(), 0, 0, 300, 48, QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
      zeroOneTwo(), threeEmpty());
}

ComponentPtr ComponentPalette::createImage() {
  // Locked: a drag on a fresh image pans the canvas instead of moving it.
  return std::make_shared<ImageComponent>(generateId(), 0, 0, 100, 100, QString(), true);
}

ComponentPtr ComponentPalette::createRTSP() {
  return std::make_shared<RTSPComponent>(generateId(), 0, 0, 320, 240, StreamUrlTable{});
}

ComponentPtr ComponentPalette::createPopupMenu() {
  return std::make_shared<PopupMenuComponent>(generateId(), QStringLiteral("Menu"), 0, 0, 180, 40);
}

ComponentPtr ComponentPalette::createPageJumpButton(const LayoutModel* layout) {
  auto c = std::make_shared<PageJumpButtonComponent>(generateId(), QStringLiteral("Go to page"), 0, 0, 120, 50);
  if (layout && layout->pages) {
    const auto& pages = *layout->pages;
    if (pages.size() >= 2)
      c->targetPageId = pages.at(1)->id;
    else if (pages.size() == 1)
      c->targetPageId = pages.at(0)->id;
  }
  return c;
}

ComponentPtr ComponentPalette::createDevicePanelButton() {
  return std::make_shared<DevicePanelButtonComponent>(generateId(), QStringLiteral("Remote"), 0, 0, 120, 50);
}

ComponentPtr ComponentPalette::createPageJumpDropdown() {
  return std::make_shared<PageJumpDropdownComponent>(generateId(), QStringLiteral("Pages"), 0, 0, 180, 56);
}

QList<DraggablePaletteItem> ComponentPalette::draggableItems() const {
  // The page jump button reads the layout when it is made, not when the list is.
  std::weak_ptr<LayoutModel> layout = m_inputs.layoutModel;
  const auto pageJump = [layout] {
    const auto held = layout.lock();
    return createPageJumpButton(held.get());
  };
  return {
      {QStringLiteral("Button"), PaletteIcon::radioButtonChecked, &createButton},
      {QStringLiteral("Text"), PaletteIcon::textFields, &createText},
      {QStringLiteral("Dropdown"), PaletteIcon::arrowDropDown, &createDropdown},
      {QStringLiteral("Dropdown Button"), PaletteIcon::arrowDropDown, &createDropdownWithLabel},
      {QStringLiteral("Slider"), PaletteIcon::tune, &createSlider},
      {QStringLiteral("Cyclic toggle"), PaletteIcon::smartButton, &createCyclicToggleButton},
      {QStringLiteral("Toggle group"), PaletteIcon::viewDay, &createToggleGroup},
      {QStringLiteral("Image"), PaletteIcon::image, &createImage},
      {QStringLiteral("Stream preview"), PaletteIcon::videocam, &createRTSP},
      {QStringLiteral("Popup Menu"), PaletteIcon::menu, &createPopupMenu},
      {QStringLiteral("Page Jump Button"), PaletteIcon::openInNew, pageJump},
      {QStringLiteral("Device Panel Button"), PaletteIcon::devices, &createDevicePanelButton},
      {QStringLiteral("Page Jump Dropdown"), PaletteIcon::swapHoriz, &createPageJumpDropdown},
  };
}

void ComponentPalette::requestRowGrid(bool grid, std::optional<QPointF> dropTopLeft) const {
  if (!m_inputs.layoutModel || !m_inputs.onRowGridRequested) return;
  m_inputs.onRowGridRequested(grid, dropTopLeft);
}

ComponentPtr ComponentPalette::createRowGridStandIn(bool grid) {
  return std::make_shared<ButtonComponent>(generateId(), QLatin1String(grid ? palette_texts::kGrid : palette_texts::kRow),
                                           0, 0, 100, 50);
}

QCoro::Task<void> ComponentPalette::openLayoutKitCatalog() const {
  if (!m_inputs.onOpenLayoutKitCatalog) co_return;
  const auto open = m_inputs.onOpenLayoutKitCatalog;
  co_await open();
}

QCoro::Task<void> ComponentPalette::placePreset(ComponentPaletteInputs inputs, PalettePresetDefinition preset,
                                                QObject* context, std::function<bool()> stillShown) {
  if (!inputs.layoutModel) co_return;
  const std::function<QString()> ids = &ComponentPalette::generateId;
  std::optional<PalettePresetResult> result;
  if (preset.buildAsync) {
    auto built = preset.buildAsync(context, ids);
    result = co_await std::move(built);
  } else if (preset.build) {
    result = preset.build(ids);
  }
  if (stillShown && !stillShown()) co_return;
  if (!result || !inputs.onMultipleComponentsAdded) co_return;
  const QList<ComponentPtr> components = result->components;
  const std::optional<QString> label = preset.label;
  inputs.onMultipleComponentsAdded(components, result->group, nullptr, label);
}

void ComponentPalette::createRowOrGrid(const RowGridDialogResult& request, const ComponentPaletteInputs& inputs,
                                       const std::function<void(const QString&)>& onRefused) {
  if (!inputs.layoutModel) return;
  const RowGridOutcome outcome = kx7::createRowOrGrid(request, &ComponentPalette::generateId);
  if (outcome.refusal) {
    if (onRefused) onRefused(*outcome.refusal);
    return;
  }
  if (!outcome.generated || !inputs.onMultipleComponentsAdded) return;
  const std::optional<QString> label = outcome.generated->placementLabel;
  inputs.onMultipleComponentsAdded(outcome.generated->components, outcome.generated->group, nullptr, label);
}

PaletteDragAxis paletteDragAxis(QPointF pressPos, QPointF currentPos, double touchSlop) {
  const QPointF delta = currentPos - pressPos;
  const double dx = std::abs(delta.x());
  const double dy = std::abs(delta.y());
  if (dx <= touchSlop && dy <= touchSlop) return PaletteDragAxis::undecided;
  return dx > dy ? PaletteDragAxis::horizontal : PaletteDragAxis::vertical;
}

PaletteItemDrag::PaletteItemDrag(std::function<ComponentPtr()> createComponent, CanvasDropPointer& pointer,
                                 std::function<void()> redraw, std::function<void(const QPointF&)> placeAt)
    : m_createComponent(std::move(createComponent)), m_pointer(pointer), m_redraw(std::move(redraw)),
      m_placeAt(std::move(placeAt)) {}

PaletteItemDrag::~PaletteItemDrag() {
  if (!m_dragging) return;
  m_dragging = false;
  m_pointer.cancel();
}

bool PaletteItemDrag::start(QPointF windowPos, bool shown) {
  if (!shown || m_dragging) return false;
  if (m_pointer.phase() == CanvasDropPointerPhase::dragging) return false;
  m_dragging = true;
  if (m_redraw) m_redraw();
  ComponentPtr made = m_createComponent ? m_createComponent() : nullptr;
  if (!made) {
    finish(true);
    return false;
  }
  m_pointer.begin(std::move(made), windowPos, m_placeAt);
  return true;
}

void PaletteItemDrag::update(QPointF windowPos) {
  if (!m_dragging) return;
  m_pointer.update(windowPos);
}

void PaletteItemDrag::end(QPointF windowPos, bool shown) {
  if (!m_dragging) return;
  m_pointer.end(windowPos);
  finish(shown);
}

void PaletteItemDrag::cancel(bool shown) {
  if (!m_dragging) return;
  m_pointer.cancel();
  finish(shown);
}

void PaletteItemDrag::finish(bool shown) {
  m_dragging = false;
  if (shown && m_redraw) m_redraw();
}

}  // namespace brelo::kx7
