#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include "data/device_data.h"
#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"
#include "feature/devices/kx7/editor/property_panel/ui/action_items_view.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "widgets/item_colour_list.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {

std::vector<Entry> toEntries(const QList<ActionChoice>& choices) {
  std::vector<Entry> out;
  for (const auto& c : choices) out.push_back({c.text, c.value});
  return out;
}

// The page and remote lists shared with the action items: an entry for a
// stored id that names nothing keeps its warning colour.
void markMissing(QComboBox* combo, const QList<ActionChoice>& choices, const QColor& colour) {
  for (int i = 0; i < choices.size() && i < combo->count(); ++i)
    if (choices[i].warn) combo->setItemData(i, colour, Qt::ForegroundRole);
  showItemColours(combo);
}

// What the page jump and device panel buttons share below their target:
// fill, typography, shape and a radius that writes on every usable change.
template <typename T>
void addJumpButtonStyle(const EditorContext& ctx, QVBoxLayout* v, QWidget* card, const T& b, const QString& prefix,
                        std::function<void(const JumpButtonPatch&)> update) {
  auto read = &shownAs<T>;
  ColourRow fill = colourRow(
      card, text(property_panel_text::kColorLabel).trimmed().chopped(1), kDefaultBlue,
      optionalFieldReader(read, &T::backgroundColor),
      patchSetter(update, &JumpButtonPatch::backgroundColor),
      patchClearer(update, &JumpButtonPatch::backgroundColor), SwatchFill::plain);
  v->addWidget(fill.row);
  ctx.refreshers->push_back(fill.refresh);
  addLabelTypography(ctx, v, card, prefix + QStringLiteral("_fontSize_") + b.id, b, true, true,
                     [read](const ComponentPtr& c) -> const LabelTypography* { return read(c); },
                     typographySender<JumpButtonPatch>(update));
  QComboBox* shape = addShapeField<JumpButtonPatch>(v, card, b.shape, update);
  QWidget* radiusBox = addRadiusBox<JumpButtonPatch>(v, card, ctx.state, prefix + QStringLiteral("_borderRadius"), b.borderRadius, update);
  ctx.refreshers->push_back([shape, radiusBox, read](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(shape, buttonShapeName(x->shape));
    radiusBox->setVisible(x->shape == ButtonShape::roundedRectangle);
  });
}

}  // namespace

QWidget* buildPageJumpButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* b = dynamic_cast<const PageJumpButtonComponent*>(state->component().get());
  if (!b) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePageJumpButton);
  QWidget* card = editorCard(text(property_panel_text::kPageJumpButton), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel), state->ensureController(QStringLiteral("pjb_text"), b->text.value_or(QString())),
            patchSetter(update, &JumpButtonPatch::text));
  // "(missing page)" removes the target, as it does for an action item.
  const QList<ActionChoice> pages = operationPageChoices(in.layoutModel.get(), b->targetPageId);
  QComboBox* target = comboField(v, card, text(property_panel_text::kTargetPage), toEntries(pages), b->targetPageId,
                                 patchChooser(update, &JumpButtonPatch::targetPageId));
  markMissing(target, pages, kAmber);
  addMacroFilter(v, card, *state);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kFollowUpMacro), *state, b->macroId,
                                patchChooser(update, &JumpButtonPatch::macroId));
  addJumpButtonStyle(ctx, v, card, *b, QStringLiteral("pjb"), update);
  ctx.refreshers->push_back([target, macro](const ComponentPtr& c) {
    const auto* x = dynamic_cast<const PageJumpButtonComponent*>(c.get());
    if (!x) return;
    setComboValue(target, x->targetPageId);
    setComboValue(macro, x->macroId);
  });
  return card;
}

QWidget* buildDevicePanelButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* b = dynamic_cast<const DevicePanelButtonComponent*>(state->component().get());
  if (!b) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateDevicePanelButton);
  QWidget* card = editorCard(text(property_panel_text::kDevicePanelButton), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel), state->ensureController(QStringLiteral("dpb_text"), b->text.value_or(QString())),
            patchSetter(update, &JumpButtonPatch::text));
  bool boundExists = false;
  for (const auto& d : DeviceData::allDevices())
    if (b->targetDeviceId && d.id == *b->targetDeviceId) boundExists = true;
  const QList<ActionChoice> remotes = remoteDeviceChoices(b->targetDeviceId);
  QComboBox* remote = comboField(v, card, text(property_panel_text::kTargetRemote), toEntries(remotes),
             b->targetDeviceId ? std::optional<QString>(QString::number(*b->targetDeviceId)) : std::nullopt,
             [update](const std::optional<QString>& value) {
               JumpButtonPatch p;
               p.targetDeviceId = value ? Patch<qint64>::set(value->toLongLong()) : Patch<qint64>::clear();
               update(p);
             });
  markMissing(remote, remotes, theme::kWarning);
  if (b->targetDeviceId && !boundExists) {
    auto* warning = new QLabel(text(property_panel_text::kMissingDeviceWarning), card);
    warning->setWordWrap(true);
    QPalette p = warning->palette();
    p.setColor(QPalette::WindowText, theme::kWarning);
    warning->setPalette(p);
    v->addWidget(warning);
  }
  addJumpButtonStyle(ctx, v, card, *b, QStringLiteral("dpb"), update);
  return card;
}

QWidget* buildPageJumpDropdownProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* d = dynamic_cast<const PageJumpDropdownComponent*>(state->component().get());
  if (!d) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePageJumpDropdown);
  auto read = &shownAs<PageJumpDropdownComponent>;
  QWidget* card = editorCard(text(property_panel_text::kPageJumpDropdown), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kFieldLabel), state->ensureController(QStringLiteral("pjd_label"), d->label.value_or(QString())),
            patchSetter(update, &PageJumpDropdownPatch::label));
  addMacroFilter(v, card, *state);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kFollowUpMacro), *state, d->macroId,
                                patchChooser(update, &PageJumpDropdownPatch::macroId));
  QList<OperationPagePtr> pages;
  if (in.layoutModel && in.layoutModel->pages) pages = *in.layoutModel->pages;
  auto* all = panel_ui::switchBox(text(property_panel_text::kIncludeAllPages), card);
  all->setObjectName(text(property_panel_text::kIncludeAllPages));
  all->setEnabled(!pages.isEmpty());
  QLabel* subtitle = note(QString(), card);
  v->addWidget(all);
  v->addWidget(subtitle);
  QObject::connect(all, &QCheckBox::clicked, card, [update, pages](bool on) {
    PageJumpDropdownPatch p;
    QStringList ids;
    if (!on)
      for (const auto& page : pages) ids.push_back(page->id);
    p.pageIds = Patch<QStringList>::set(ids);
    update(p);
  });
  auto* list = new QWidget(card);
  auto* listColumn = new QVBoxLayout(list);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->addWidget(caption(text(property_panel_text::kPagesInDropdown), list));
  std::vector<std::pair<QCheckBox*, QString>> boxes;
  for (const auto& page : pages) {
    auto* box = panel_ui::checkBox(page->name, list);
    box->setObjectName(QStringLiteral("page_") + page->id);
    listColumn->addWidget(box);
    boxes.push_back({box, page->id});
    const QString id = page->id;
    QObject::connect(box, &QCheckBox::clicked, card, [s, read, update, id](bool on) {
      if (!s) return;
      const auto* x = read(s->component());
      if (!x) return;
      QStringList ids = x->pageIds;
      if (on && !ids.contains(id)) ids.push_back(id);
      if (!on) ids.removeAll(id);
      PageJumpDropdownPatch p;
      p.pageIds = Patch<QStringList>::set(ids);
      update(p);
    });
  }
  v->addWidget(list);
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(macro, x->macroId);
    const bool everyPage = x->pageIds.isEmpty();
    all->setChecked(everyPage);
    subtitle->setText(text(everyPage ? property_panel_text::kAllPagesSubtitle : property_panel_text::kCheckedPagesSubtitle));
    list->setVisible(!everyPage);
    for (const auto& [box, id] : boxes) box->setChecked(x->pageIds.contains(id));
  });
  return card;
}

QWidget* buildPopupMenuProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* m = dynamic_cast<const PopupMenuComponent*>(state->component().get());
  if (!m) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePopupMenu);
  QWidget* card = editorCard(text(property_panel_text::kPopupMenu), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel),
            state->ensureController(QStringLiteral("popupMenu_label"), m->label.value_or(QString())),
            patchSetter(update, &PopupMenuPatch::label));
  addLabelTypography(ctx, v, card, QStringLiteral("pm_fontSize_") + m->id, *m, true, true,
                     [](const ComponentPtr& c) -> const LabelTypography* {
                       return dynamic_cast<const PopupMenuComponent*>(c.get());
                     },
                     typographySender<PopupMenuPatch>(update));
  auto* items = new ActionItemsView(*state, m->items, [update](const QList<LayoutActionItem>& list) {
    PopupMenuPatch p;
    p.items = Patch<QList<LayoutActionItem>>::set(list);
    update(p);
  }, {}, card);
  v->addWidget(items);
  ctx.refreshers->push_back([items = QPointer<ActionItemsView>(items)](const ComponentPtr& c) {
    const auto* x = dynamic_cast<const PopupMenuComponent*>(c.get());
    if (items && x) items->refresh(x->items);
  });
  return card;
}

}  // namespace brelo::kx7
