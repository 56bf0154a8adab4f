#pragma once
// The per-type updates of the panel: which fields an editor changed.
#include <QString>
#include <QStringList>
#include <QList>

#include "feature/devices/kx7/editor/property_panel/component_patch.h"
#include "feature/devices/kx7/models/json_value.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_action_item.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/slider_types.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

// The seven caption fields of the button-like controls.
struct TypographyPatch {
  Patch<Argb> textColor;
  Patch<double> fontSize;
  Patch<bool> bold;
  Patch<bool> italic;
  Patch<bool> underline;
  Patch<bool> labelOutline;
  Patch<Argb> labelOutlineColor;
  void applyTo(LabelTypography& t) const;
};

struct ButtonPatch {
  Patch<QString> text;
  Patch<QString> commandId;
  Patch<QString> overrideCommandId;
  Patch<QString> macroId;
  Patch<Argb> backgroundColor;
  Patch<ButtonShape> shape;
  Patch<double> borderRadius;
  Patch<JsonValue> customValueMappings;
  Patch<QString> variableId;
  Patch<bool> variableShowSelected;
  Patch<QString> selectionValue;
  Patch<QString> activeValue;
  Patch<Argb> activeColor;
  TypographyPatch typography;
};

struct TextPatch {
  Patch<QString> text;
  Patch<QString> variableId;
  Patch<double> fontSize;
  Patch<Argb> color;
  Patch<QString> alignment;
  Patch<Argb> borderColor;
  Patch<Argb> backgroundColor;
  Patch<bool> bold;
  Patch<bool> italic;
  Patch<bool> underline;
  Patch<bool> strikethrough;
};

// The fields of a page jump button or device panel button that the cards edit.
struct JumpButtonPatch {
  Patch<QString> text;
  Patch<QString> targetPageId;    // page jump button only
  Patch<qint64> targetDeviceId;   // device panel button only
  Patch<QString> macroId;         // page jump button only
  Patch<Argb> backgroundColor;
  Patch<ButtonShape> shape;
  Patch<double> borderRadius;
  TypographyPatch typography;
};

struct PageJumpDropdownPatch {
  Patch<QString> label;
  Patch<QString> macroId;
  Patch<QStringList> pageIds;  // stored as given, an empty list included
};

struct PopupMenuPatch {
  Patch<QString> label;
  Patch<QList<LayoutActionItem>> items;
  TypographyPatch typography;
};

struct RtspPatch {
  Patch<double> width;
  Patch<double> height;
  Patch<JsonValue> style;
  Patch<StreamUrlTable> streamUrlByValue;
  Patch<QString> variableId;  // a clear unbinds
  Patch<QList<LayoutActionItem>> tapActions;
  Patch<QString> tapTrigger;
  Patch<QString> mpvOptions;
  Patch<ImageFit> fit;
  Patch<bool> lockAspectRatio;
  Patch<double> aspectRatio;  // a clear removes the stored ratio
  Patch<bool> locked;
};

struct CyclicTogglePatch {
  Patch<QStringList> stateLabels;
  Patch<QStringList> stateValues;
  Patch<QList<std::optional<QString>>> commandIdsOnEdge;
  Patch<QString> variableId;
  Patch<JsonValue> customValueMappings;
  Patch<Argb> backgroundColor;
  Patch<Argb> foregroundColor;
  Patch<QList<std::optional<qint64>>> stateBackgroundArgb;
  Patch<QList<std::optional<qint64>>> stateForegroundArgb;
  Patch<double> fontSize;
  Patch<bool> bold;
  Patch<bool> italic;
  Patch<bool> underline;
  Patch<bool> pressAndHold;
};

// The fields of a dropdown or a dropdown with label; the plain dropdown
// takes only options, display labels, variable, override and mappings.
struct DropdownPatch {
  Patch<QString> label;
  Patch<QStringList> options;
  Patch<QStringList> displayLabels;  // a clear removes them
  Patch<QString> variableId;
  Patch<QString> commandId;
  Patch<QString> macroId;
  Patch<QString> overrideCommandId;
  Patch<JsonValue> customValueMappings;
  Patch<Argb> labelColor;
  Patch<Argb> backgroundColor;
  Patch<Argb> valueColor;
  Patch<ButtonShape> shape;
  Patch<double> borderRadius;
  TypographyPatch typography;  // its text colour is not used
};

// What a typed display labels text asks for: the pieces (empty ones kept)
// when one is not empty, else a clear.
Patch<QStringList> displayLabelsFromText(const QString& text);

struct ImagePatch {
  Patch<double> width;
  Patch<double> height;
  Patch<QString> imagePath;
  Patch<ImageSource> imageSource;
  Patch<ImageFit> fit;
  Patch<ImageAlignment> alignment;
  Patch<double> scale;
  Patch<double> focalX;
  Patch<double> focalY;
  Patch<ImageCrop> crop;  // a clear shows the whole image
  Patch<double> opacity;
  Patch<bool> grayscale;
  Patch<Argb> tintColor;
  Patch<double> tintStrength;
  Patch<double> borderRadius;
  Patch<bool> lockAspectRatio;
  Patch<double> aspectRatio;  // a clear removes the stored ratio
  Patch<bool> locked;
};

struct ToggleGroupPatch {
  Patch<QStringList> labels;
  Patch<QStringList> stateValues;
  Patch<QList<std::optional<QString>>> selectCommandIds;
  Patch<QString> variableId;  // a clear unbinds
  Patch<JsonValue> customValueMappings;
};

struct RadioGroupPatch {
  Patch<QStringList> options;
  Patch<QStringList> optionValues;
  Patch<QString> variableId;
  Patch<ButtonShape> shape;
  Patch<Argb> backgroundColor;
  Patch<double> borderRadius;
  Patch<bool> horizontal;
  Patch<QString> commandId;  // a clear is "None"
  Patch<QString> macroId;
  Patch<JsonValue> customValueMappings;
};

struct SliderPatch {
  Patch<QString> label;  // an empty text removes the caption, as a clear does
  Patch<double> min;
  Patch<double> max;
  Patch<double> step;
  Patch<SliderValueMode> valueMode;
  Patch<QStringList> levels;
  Patch<SliderCurveType> curveType;
  Patch<QString> valueSuffix;
  Patch<qint64> valueDecimals;
  Patch<bool> showValue;
  Patch<bool> commandOnDragEnd;
  Patch<qint64> liveCommandDebounceMs;  // clamped to 100..5000
  Patch<bool> vertical;
  Patch<QString> variableId;
  Patch<QString> commandId;
  Patch<QString> macroId;
  Patch<JsonValue> customValueMappings;
  Patch<Argb> backgroundColor;
  Patch<Argb> activeTrackColor;
  Patch<Argb> inactiveTrackColor;
  Patch<Argb> thumbColor;
  Patch<Argb> labelColor;
  Patch<Argb> valueColor;
  Patch<double> borderRadius;
};

// Lines typed one entry per line: trimmed, empty ones dropped.
QStringList parseStateLines(const QString& text);

// One entry of a choice list: its text and the value it stands for (none
// for the "nothing chosen" entry).
struct PanelChoice {
  QString text;
  std::optional<QString> value;
  bool operator==(const PanelChoice&) const = default;
};

// The target page choices: "(missing page)", every page by name, and
// "(missing) <id>" for a current id that names no page.
QList<PanelChoice> pageChoices(const LayoutModel* layout, const std::optional<QString>& currentPageId);

// What the typed text of a "Font size" field of the label typography block
// asks for: an empty field clears the size, a finite number above 0 sets it,
// anything else changes nothing.
Patch<double> typographyFontSizeFromText(const QString& text);

// Hex colour text: "#" anywhere once, then RRGGBB (opaque) or AARRGGBB.
std::optional<Argb> parseColor(const QString& text);
// "#" and the six lower-case RGB digits (the alpha byte is not shown).
QString rgbHexText(Argb colour);

}  // namespace brelo::kx7
