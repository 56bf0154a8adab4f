#include "feature/devices/kx7/pages/canvas_settings_form.h"

#include <cmath>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"

// The refusal names the largest canvas side.
static_assert(brelo::kx7::kMaxLayoutCanvasSide == 100000.0, "kSizeTooLargeError names 100000");

namespace brelo::kx7 {

using namespace canvas_settings_text;

namespace {

QString wholeNumber(double v) { return QString::number(std::llround(v)); }

// The classes in the order the catalogue first names them, each with its
// targets in catalogue order.
QList<QPair<DesignTargetClass, QList<const DesignTarget*>>> targetsByClass() {
  QList<QPair<DesignTargetClass, QList<const DesignTarget*>>> groups;
  for (const DesignTarget& t : designTargets()) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == t.targetClass; });
    if (it == groups.end()) {
      groups.append({t.targetClass, {}});
      it = groups.end() - 1;
    }
    it->second.append(&t);
  }
  return groups;
}

QString capitalised(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

}  // namespace

CanvasSettingsForm::CanvasSettingsForm(LayoutModel& layout, OperationPagePtr page, QObject* parent)
    : QObject(parent),
      m_layout(layout),
      m_page(std::move(page)),
      m_zoom(CanvasZoomSettings::fromMetadata(layout.metadata.get())),
      m_guides(CanvasGuidesSettings::fromMetadata(layout.metadata.get())),
      m_infiniteCanvasMode(layout.infiniteCanvasMode),
      m_designTarget(loadDesignTarget()) {
  m_widthText = wholeNumber(m_page ? m_page->canvasWidth : layout.canvasWidth);
  m_heightText = wholeNumber(m_page ? m_page->canvasHeight : layout.canvasHeight);
}

const DesignTarget* CanvasSettingsForm::loadDesignTarget() const {
  if (!m_layout.metadata || !m_layout.metadata->is_object()) return nullptr;
  const auto it = m_layout.metadata->find(kDesignTargetKey);
  if (it == m_layout.metadata->end()) return nullptr;
  QString id;
  if (it->is_string()) {
    id = QString::fromStdString(it->get<std::string>());
  } else if (it->is_object()) {
    const auto idIt = it->find("id");
    if (idIt != it->end() && idIt->is_string()) id = QString::fromStdString(idIt->get<std::string>());
  }
  if (id.isEmpty()) return nullptr;
  return designTargetById(id);
}

QString CanvasSettingsForm::sizeHint() const {
  return QString::fromUtf8(m_infiniteCanvasMode ? kInfiniteSizeHint : kDefinedSizeHint);
}

QString CanvasSettingsForm::canvasModeDescription() const {
  return QString::fromUtf8(m_infiniteCanvasMode ? kInfiniteDescription : kDefinedDescription);
}

QString CanvasSettingsForm::canvasModeSwitchTitle() const {
  return QString::fromUtf8(m_infiniteCanvasMode ? kInfiniteSwitch : kDefinedSwitch);
}

QString CanvasSettingsForm::canvasModeSwitchSubtitle() const {
  return QString::fromUtf8(m_infiniteCanvasMode ? kInfiniteSwitchSubtitle : kDefinedSwitchSubtitle);
}

QString CanvasSettingsForm::sizeButtonText() const {
  if (!m_designTarget) return {};
  return QString::fromUtf8(kSetSizePrefix) + m_designTarget->dimensions();
}

void CanvasSettingsForm::setDefaultZoom(double value) {
  m_zoom = m_zoom.copyWith(value, std::nullopt);
  emit changed();
}

void CanvasSettingsForm::setWheelZoomEnabled(bool on) {
  m_zoom = m_zoom.copyWith(std::nullopt, on);
  emit changed();
}

void CanvasSettingsForm::setWidthText(const QString& text) {
  m_widthText = text;
  m_sizeError.reset();
  emit changed();
}

void CanvasSettingsForm::setHeightText(const QString& text) {
  m_heightText = text;
  m_sizeError.reset();
  emit changed();
}

void CanvasSettingsForm::setInfiniteCanvasMode(bool on) {
  m_infiniteCanvasMode = on;
  emit changed();
}

void CanvasSettingsForm::chooseDesignTarget(const QString& id) {
  m_designTarget = id.isEmpty() ? nullptr : designTargetById(id);
  emit changed();
}

void CanvasSettingsForm::setShowRuler(bool on) {
  m_guides = m_guides.copyWith(std::nullopt, on);
  emit changed();
}

void CanvasSettingsForm::toggleDevice(const QString& id, bool enabled) {
  QSet<QString> ids = m_guides.enabledDeviceIds();
  if (enabled) {
    ids.insert(id);
  } else {
    ids.remove(id);
  }
  m_guides = m_guides.copyWith(ids, std::nullopt);
  emit changed();
}

void CanvasSettingsForm::applyDesignTargetSize() {
  if (!m_designTarget) return;
  m_widthText = wholeNumber(m_designTarget->width);
  m_heightText = wholeNumber(m_designTarget->height);
  m_sizeError.reset();
  emit changed();
}

QList<DesignTargetMenuItem> CanvasSettingsForm::buildTargetMenuItems() {
  QList<DesignTargetMenuItem> items;
  for (const auto& [cls, targets] : targetsByClass()) {
    items.append({true, capitalised(designTargetClassName(cls)), {}});
    for (const DesignTarget* t : targets) {
      const QString text = QStringLiteral("%1 (%2×%3)").arg(t->label, wholeNumber(t->width), wholeNumber(t->height));
      items.append({false, text, t->id});
    }
  }
  return items;
}

QList<DeviceFrameRow> CanvasSettingsForm::buildDeviceFrameCheckboxes() const {
  QList<DeviceFrameRow> rows;
  for (const auto& [cls, targets] : targetsByClass()) {
    rows.append({true, {}, capitalised(designTargetClassName(cls)), {}, false});
    for (const DesignTarget* t : targets) {
      QString subtitle = QStringLiteral("%1 × %2").arg(wholeNumber(t->width), wholeNumber(t->height));
      if (t->orientation == DesignOrientation::portrait) subtitle += QString::fromUtf8(kPortraitSuffix);
      rows.append({false, t->id, t->label, subtitle, m_guides.enabledDeviceIds().contains(t->id)});
    }
  }
  return rows;
}

bool CanvasSettingsForm::save() {
  bool okW = false;
  bool okH = false;
  const double width = m_widthText.trimmed().toDouble(&okW);
  const double height = m_heightText.trimmed().toDouble(&okH);
  if (!okW || !okH || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    m_sizeError = QString::fromUtf8(kSizeError);
    emit changed();
    return false;
  }
  if (!layoutCanvasSideInBounds(width) || !layoutCanvasSideInBounds(height)) {
    m_sizeError = QString::fromUtf8(kSizeTooLargeError);
    emit changed();
    return false;
  }
  if (!m_layout.metadata || !m_layout.metadata->is_object()) m_layout.metadata = std::make_shared<Json>(Json::object());
  m_layout.infiniteCanvasMode = m_infiniteCanvasMode;

  const double currentW = m_page ? m_page->canvasWidth : m_layout.canvasWidth;
  const double currentH = m_page ? m_page->canvasHeight : m_layout.canvasHeight;
  if (std::llround(currentW) != std::llround(width) || std::llround(currentH) != std::llround(height)) {
    m_layout.canvasWidth = width;
    m_layout.canvasHeight = height;
    if (m_page) {
      m_page->canvasWidth = width;
      m_page->canvasHeight = height;
    } else {
      for (const auto& p : *m_layout.pages) {
        p->canvasWidth = width;
        p->canvasHeight = height;
      }
    }
  }

  Json& metadata = *m_layout.metadata;
  m_guides.writeToMetadata(metadata);
  m_zoom.writeToMetadata(metadata);
  if (m_designTarget) {
    Json target = Json::object();
    target["id"] = m_designTarget->id;
    target["label"] = m_designTarget->label;
    target["width"] = m_designTarget->width;
    target["height"] = m_designTarget->height;
    metadata[kDesignTargetKey] = std::move(target);
  } else {
    metadata.erase(kDesignTargetKey);
  }
  return true;
}

}  // namespace brelo::kx7
