#pragma once
// The working copy behind the canvas settings dialog: zoom, guides, canvas
// mode, design target and document size, written into the layout on save only.
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/editor/canvas_device_guides.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace canvas_settings_text {
inline constexpr const char* kTitle = "Canvas Settings";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kDefaultZoom = "Default zoom";
inline constexpr const char* kFreeZoom = "Free zoom";
inline constexpr const char* kFreeZoomSubtitle = "Pinch or scroll to zoom. Toolbar zoom stays in edit mode.";
inline constexpr const char* kDocumentSize = "Document size";
inline constexpr const char* kInfiniteSizeHint =
    "Optional hint in infinite mode (grid is not bound to it). Saved to every page.";
inline constexpr const char* kDefinedSizeHint =
    "Defined mode: grid ends here. Use a taller height for long scrolling pages. Applies to the open page. Device "
    "frames below are the fold only.";
inline constexpr const char* kWidth = "Width";
inline constexpr const char* kHeight = "Height";
inline constexpr const char* kSizeError = "Enter positive width and height (document size).";
// Beyond the largest canvas side (layout_geometry_bounds.h).
inline constexpr const char* kSizeTooLargeError = "Width and height can be at most 100000.";
inline constexpr const char* kCanvasMode = "Canvas mode";
inline constexpr const char* kInfiniteDescription = "Infinite — grid follows the view; canvas size is not a bound.";
inline constexpr const char* kDefinedDescription = "Defined — grid ends at document size above.";
inline constexpr const char* kInfiniteSwitch = "Infinite canvas";
inline constexpr const char* kInfiniteSwitchSubtitle = "Switch off for a fixed document frame";
inline constexpr const char* kDefinedSwitch = "Defined canvas";
inline constexpr const char* kDefinedSwitchSubtitle = "Switch on for an open workspace";
inline constexpr const char* kDesignTarget = "Design Target";
inline constexpr const char* kDesignTargetHint =
    "Named preset for review insets / fold guidance. Does not change document size unless you apply it.";
inline constexpr const char* kNoTarget = "None (adaptive canvas)";
inline constexpr const char* kSetSizePrefix = "Set document size to ";
inline constexpr const char* kGuides = "Guides";
inline constexpr const char* kPixelRuler = "Pixel ruler";
inline constexpr const char* kDeviceFrames = "Device frames (opt-in fold guides)";
inline constexpr const char* kDeviceFramesHint =
    "Above-the-fold overlay only — not the document size. On a defined canvas, grow canvasHeight for long scroll.";
inline constexpr const char* kPortraitSuffix = " · portrait";
inline constexpr const char* kDesignTargetKey = "designTarget";
}  // namespace canvas_settings_text

// One entry of the target choice list: a class heading (no id) or a target.
struct DesignTargetMenuItem {
  bool heading = false;
  QString text;
  QString id;
};

// One line of the device frame list: a class caption or a target's checkbox.
struct DeviceFrameRow {
  bool caption = false;
  QString id;
  QString title;
  QString subtitle;
  bool checked = false;
};

class CanvasSettingsForm : public QObject {
  Q_OBJECT
 public:
  // `page` may be none (a layout without pages).
  CanvasSettingsForm(LayoutModel& layout, OperationPagePtr page, QObject* parent = nullptr);

  const CanvasZoomSettings& zoom() const { return m_zoom; }
  const CanvasGuidesSettings& guides() const { return m_guides; }
  bool infiniteCanvasMode() const { return m_infiniteCanvasMode; }
  const DesignTarget* designTarget() const { return m_designTarget; }
  const QString& widthText() const { return m_widthText; }
  const QString& heightText() const { return m_heightText; }
  const std::optional<QString>& sizeError() const { return m_sizeError; }

  QString zoomText() const { return formatCanvasZoomPercent(m_zoom.defaultZoom()); }
  QString sizeHint() const;
  QString canvasModeDescription() const;
  QString canvasModeSwitchTitle() const;
  QString canvasModeSwitchSubtitle() const;
  // Empty while no target is chosen (the button is hidden then).
  QString sizeButtonText() const;

  void setDefaultZoom(double value);
  void setWheelZoomEnabled(bool on);
  void setWidthText(const QString& text);
  void setHeightText(const QString& text);
  void setInfiniteCanvasMode(bool on);
  // An empty or unknown id chooses no target.
  void chooseDesignTarget(const QString& id);
  void setShowRuler(bool on);
  void toggleDevice(const QString& id, bool enabled);
  void applyDesignTargetSize();

  static QList<DesignTargetMenuItem> buildTargetMenuItems();
  QList<DeviceFrameRow> buildDeviceFrameCheckboxes() const;

  // False (and the size error set) when the size does not parse; the layout
  // is then untouched.
  bool save();

 Q_SIGNALS:
  void changed();

 private:
  const DesignTarget* loadDesignTarget() const;

  LayoutModel& m_layout;
  OperationPagePtr m_page;
  CanvasZoomSettings m_zoom;
  CanvasGuidesSettings m_guides;
  bool m_infiniteCanvasMode;
  const DesignTarget* m_designTarget = nullptr;
  QString m_widthText;
  QString m_heightText;
  std::optional<QString> m_sizeError;
};

}  // namespace brelo::kx7
