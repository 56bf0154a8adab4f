#include "feature/devices/kx204/preset_editor_model.h"

#include <algorithm>

namespace brelo::kx204 {

QString vi794PresetSubtitle(const Vi794ScenePreset& preset) {
  QString kind = QStringLiteral("Custom");
  if (!preset.isFreeform())
    if (std::optional<LayoutTemplate> t = Vi794LayoutCatalog::byId(preset.starterTemplateId)) kind = t->name;
  const qsizetype n = preset.cells.size();
  return preset.canvas.label() + QStringLiteral(" · ") + kind + QStringLiteral(" · ") +
         (n == 1 ? QStringLiteral("1 pane") : QString::number(n) + QStringLiteral(" panes"));
}

PresetEditorModel::PresetEditorModel(const Vi794Canvas& startCanvas, const std::optional<Vi794ScenePreset>& existing,
                                     qint64 nowMs)
    : canvas(startCanvas) {
  if (existing) {
    m_id = existing->id;
    name = existing->label;
    canvas = existing->canvas;
    m_starterId = existing->starterTemplateId;
    m_cells = existing->cells;
    m_slots = existing->paneSlots;
  } else {
    m_id = QStringLiteral("preset_") + QString::number(nowMs);
    m_starterId = QStringLiteral("full");
    m_cells = {LayoutCell{1, FracRect{0, 0, 1, 1}}};
    m_slots = SlotMap{{1, std::nullopt}};
  }
}

bool PresetEditorModel::matchesStarter() const {
  const std::optional<LayoutTemplate> t = Vi794LayoutCatalog::byId(m_starterId);
  return t && vi794SameCells(t->cells, m_cells);
}

void PresetEditorModel::addPane() {
  int top = 0;
  for (const LayoutCell& c : m_cells) top = std::max(top, c.index);
  const int index = top + 1;
  m_cells << LayoutCell{index, FracRect{0.05, 0.05, 0.4, 0.4}};
  m_slots.set(index, std::nullopt);
  m_starterId.reset();
}

void PresetEditorModel::removePane(int index) {
  if (m_cells.size() <= 1) return;
  QList<LayoutCell> kept;
  SlotMap paneSlots;
  int next = 1;
  for (const LayoutCell& c : m_cells) {
    if (c.index == index) continue;
    paneSlots.set(next, m_slots.value(c.index));
    kept << LayoutCell{next++, c.frac};
  }
  m_cells = kept;
  m_slots = paneSlots;
  m_starterId.reset();
}

void PresetEditorModel::setFrac(int index, const FracRect& frac) {
  auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  for (LayoutCell& c : m_cells)
    if (c.index == index) c.frac = FracRect{clamp(frac.x), clamp(frac.y), clamp(frac.w), clamp(frac.h)};
}

void PresetEditorModel::setSource(int index, std::optional<QString> sourceId) { m_slots.set(index, std::move(sourceId)); }

void PresetEditorModel::applyStarter(const QString& templateId) {
  const std::optional<LayoutTemplate> t = Vi794LayoutCatalog::byId(templateId);
  if (!t) return;
  m_starterId = t->id;
  m_cells = t->cells;
  SlotMap paneSlots;
  for (const LayoutCell& c : m_cells) paneSlots.set(c.index, m_slots.value(c.index));
  m_slots = paneSlots;
}

std::optional<Vi794ScenePreset> PresetEditorModel::save(QString* message) const {
  const QString label = name.trimmed();
  if (label.isEmpty()) {
    if (message) *message = QString::fromUtf8(preset_text::kNameRequired);
    return std::nullopt;
  }
  if (m_cells.isEmpty()) {
    if (message) *message = QString::fromUtf8(preset_text::kAddPane);
    return std::nullopt;
  }
  Vi794ScenePreset p;
  p.id = m_id;
  p.label = label;
  p.canvas = canvas;
  if (matchesStarter()) p.starterTemplateId = m_starterId;
  p.cells = m_cells;
  for (const LayoutCell& c : m_cells) p.paneSlots.set(c.index, m_slots.value(c.index));
  return p;
}

QString PresetEditorModel::paneLabel(const LayoutCell& cell, const QList<Vi794Source>& visible) const {
  const std::optional<QString> sid = m_slots.value(cell.index);
  if (!sid || sid->isEmpty()) return QStringLiteral("Pane ") + QString::number(cell.index);
  for (const Vi794Source& s : visible)
    if (s.id == *sid) return s.label;
  return *sid;
}

}  // namespace brelo::kx204
