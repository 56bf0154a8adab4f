#pragma once
// Where every new control of the editor comes from: the default control of
// each type, the ids the palette and its generators hand out, and the drag
// of one palette entry through the shared drop pointer.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QPointF>
#include <QString>

#include <QCoroTask>

#include "feature/devices/kx7/editor/row_grid_request.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class CanvasDropPointer;

namespace palette_texts {
inline constexpr char kTitle[] = "Components";
inline constexpr char kItemKeyPrefix[] = "palette_";
inline constexpr char kRow[] = "Row";
inline constexpr char kGrid[] = "Grid";
inline constexpr char kPresets[] = "Presets";
inline constexpr char kPresetsSubtitle[] = "Layout shortcuts";
inline constexpr char kPresetsSectionKey[] = "palette_presets_section";
inline constexpr char kLayoutKits[] = "Layout kits...";
}  // namespace palette_texts

// What an entry's icon shows; the widget picks the artwork.
enum class PaletteIcon {
  radioButtonChecked,
  textFields,
  arrowDropDown,
  tune,
  smartButton,
  viewDay,
  image,
  videocam,
  menu,
  openInNew,
  devices,
  swapHoriz,
  listView,
  gridOn,
  inventory,
  // The presets' own pictures.
  controlPad,
  gamePad,
  dialPad,
  codeBox,
  fastForward,
  volumeUp,
  grid3x3,
  television,
};

struct DraggablePaletteItem {
  QString label;
  PaletteIcon icon = PaletteIcon::radioButtonChecked;
  std::function<ComponentPtr()> createComponent;
  // "palette_" + label.
  QString key() const { return QLatin1String(palette_texts::kItemKeyPrefix) + label; }
};

struct ComponentPaletteInputs {
  // Places a batch of new controls (and their group) on the current page.
  std::function<void(const QList<ComponentPtr>& components, const ButtonGroupPtr& group,
                     const LayoutCommandPtr& command, const std::optional<QString>& placementLabel)>
      onMultipleComponentsAdded;
  std::shared_ptr<LayoutModel> layoutModel;  // may be null: no layout open
  std::function<QCoro::Task<void>()> onOpenLayoutKitCatalog;
  // The row/grid flow behind the "Row" and "Grid" entries (true: grid), with
  // the canvas point the entry was dropped on (none: tapped); may be empty.
  std::function<void(bool grid, std::optional<QPointF> dropTopLeft)> onRowGridRequested;
};

// What a preset builder makes: new controls and, for a generated set, their group.
struct PalettePresetResult {
  QList<ComponentPtr> components;
  ButtonGroupPtr group;
};

// One ready-made preset of the presets section; a preset that asks the user
// first (a dialog) has `buildAsync`, the others `build`.
struct PalettePresetDefinition {
  QString id;
  QString label;
  PaletteIcon icon = PaletteIcon::gridOn;
  std::function<std::optional<PalettePresetResult>(const std::function<QString()>& generateId)> build;
  std::function<QCoro::Task<std::optional<PalettePresetResult>>(QObject* context,
                                                                std::function<QString()> generateId)>
      buildAsync;
};

class ComponentPalette {
 public:
  explicit ComponentPalette(ComponentPaletteInputs inputs);

  const ComponentPaletteInputs& inputs() const { return m_inputs; }

  // Milliseconds since the epoch, "_", and a process-wide counter raised
  // before each id, so ids made in one millisecond still differ.
  static QString generateId();

  static ComponentPtr createButton();
  static ComponentPtr createText();
  static ComponentPtr createDropdown();
  static ComponentPtr createDropdownWithLabel();
  static ComponentPtr createSlider();
  static ComponentPtr createCyclicToggleButton();
  static ComponentPtr createToggleGroup();
  static ComponentPtr createImage();
  static ComponentPtr createRTSP();
  static ComponentPtr createPopupMenu();
  // Targets the layout's second page, else its only page; none without pages or layout.
  static ComponentPtr createPageJumpButton(const LayoutModel* layout);
  static ComponentPtr createDevicePanelButton();
  static ComponentPtr createPageJumpDropdown();

  // The thirteen draggable entries, top to bottom.
  QList<DraggablePaletteItem> draggableItems() const;

  // The "Row" / "Grid" entries, tapped or dropped at `dropTopLeft`: nothing
  // without a layout.
  void requestRowGrid(bool grid, std::optional<QPointF> dropTopLeft = std::nullopt) const;
  // What the canvas shows while "Row" or "Grid" is dragged: one default cell.
  static ComponentPtr createRowGridStandIn(bool grid);
  // The "Layout kits..." entry.
  QCoro::Task<void> openLayoutKitCatalog() const;

  // Generates the cells and group of a finished row/grid request and places
  // them with their placement label; a refused request (counts or sizes out
  // of range) is reported through `onRefused` and places nothing.
  static void createRowOrGrid(const RowGridDialogResult& request, const ComponentPaletteInputs& inputs,
                              const std::function<void(const QString&)>& onRefused);

  // A preset entry tapped: builds the preset and places it with its label,
  // unless there is no layout, the builder yields nothing, or `stillShown`
  // answers false once the builder is done. Copies what it needs, so the
  // palette may be rebuilt meanwhile.
  static QCoro::Task<void> placePreset(ComponentPaletteInputs inputs, PalettePresetDefinition preset,
                                       QObject* context, std::function<bool()> stillShown);

 private:
  ComponentPaletteInputs m_inputs;
};

// How a press on an entry turns into a drag: only a horizontal move past the
// touch slop starts one; a vertical one is left to the list's scrolling.
enum class PaletteDragAxis { undecided, horizontal, vertical };
PaletteDragAxis paletteDragAxis(QPointF pressPos, QPointF currentPos, double touchSlop);

// One entry's drag, idle or dragging. Every entry shares the one drop
// pointer, so at most one palette drag runs at a time.
class PaletteItemDrag {
 public:
  // With `placeAt` the made component is a stand-in: a drop runs `placeAt`
  // instead of adding it (see CanvasDropPointer::PlaceAt).
  PaletteItemDrag(std::function<ComponentPtr()> createComponent, CanvasDropPointer& pointer,
                  std::function<void()> redraw = {}, std::function<void(const QPointF&)> placeAt = {});
  // An entry discarded mid-drag cancels its drag without redrawing.
  ~PaletteItemDrag();
  PaletteItemDrag(const PaletteItemDrag&) = delete;
  PaletteItemDrag& operator=(const PaletteItemDrag&) = delete;

  bool isDragging() const { return m_dragging; }

  // False (and nothing made) when another drag holds the pointer or the
  // entry is no longer shown.
  bool start(QPointF windowPos, bool shown = true);
  void update(QPointF windowPos);
  void end(QPointF windowPos, bool shown = true);
  void cancel(bool shown = true);

 private:
  void finish(bool shown);

  std::function<ComponentPtr()> m_createComponent;
  CanvasDropPointer& m_pointer;
  std::function<void()> m_redraw;
  std::function<void(const QPointF&)> m_placeAt;
  bool m_dragging = false;
};

}  // namespace brelo::kx7
