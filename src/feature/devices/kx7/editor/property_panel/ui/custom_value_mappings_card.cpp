#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QPushButton>

#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {
void addMappingContent(const EditorContext& ctx, QVBoxLayout* v, QWidget* card);
}  // namespace

QWidget* buildCustomValueMappings(const EditorContext& ctx) {
  if (!ctx.state->mappingOwner()) return nullptr;
  QWidget* card = editorCard(text(property_panel_text::kCustomValueMappings), ctx.parent);
  EditorContext inCard = ctx;
  inCard.parent = card;
  addMappingContent(inCard, column(card), card);
  return card;
}

void addCustomValueMappingsSection(const EditorContext& ctx, QVBoxLayout* into, QWidget* parent) {
  if (!ctx.state->mappingOwner()) return;
  into->addWidget(heading(text(property_panel_text::kCustomValueMappings), parent));
  addMappingContent(ctx, into, parent);
}

namespace {

void addMappingContent(const EditorContext& ctx, QVBoxLayout* v, QWidget* card) {
  PropertyPanelState* state = ctx.state;
  const auto owner = state->mappingOwner();
  QPointer<PropertyPanelState> s(state);
  v->addWidget(note(text(owner->allowRuntimeNames ? property_panel_text::kMappingHelpPinned : property_panel_text::kMappingHelpLive), card));
  if (state->component()->type == QLatin1String("slider")) v->addWidget(note(text(property_panel_text::kSliderSelectedValueLine), card));
  auto* rows = new QWidget(card);
  auto* rowsColumn = new QVBoxLayout(rows);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  v->addWidget(rows);
  auto* add = addIconButton(text(property_panel_text::kAddValueMapping), card);
  add->setObjectName(text(property_panel_text::kAddValueMapping));
  add->setFocusPolicy(Qt::NoFocus);
  add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QObject::connect(add, &QPushButton::clicked, card, [s] {
    if (s) s->addCustomValueMapping();
  });
  v->addWidget(add);
  const QString prefix = owner->prefix;
  const auto showMessage = ctx.showMessage;
  auto shownKeys = std::make_shared<std::optional<QStringList>>();
  // Rows follow the keys; typing a value keeps the same keys and rows.
  ctx.refreshers->push_back([=](const ComponentPtr&) {
    if (!s) return;
    const QStringList keys = s->ensureMappingFields();
    if (*shownKeys == keys) return;
    *shownKeys = keys;
    for (QWidget* w : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
    if (keys.isEmpty()) {
      auto* none = note(text(property_panel_text::kNoMappings), rows);
      rowsColumn->addWidget(none);
      return;
    }
    for (const QString& key : keys) {
      auto* row = new QWidget(rows);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      auto commit = [s, key, showMessage] {
        if (!s) return;
        if (const auto message = s->commitCustomValueRename(key); message && showMessage) showMessage(*message, 2000);
      };
      auto* name = new CommitOnBlurLineEdit(commit, {}, row);
      name->setObjectName(prefix + QStringLiteral("name_") + key);
      name->setPlaceholderText(text(property_panel_text::kPlaceholderName));
      name->setToolTip(text(property_panel_text::kPlaceholderName));
      name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      bindField(name, s->controller(prefix + QStringLiteral("name_") + key));
      auto* value = new QLineEdit(row);
      value->setObjectName(prefix + key);
      value->setPlaceholderText(text(property_panel_text::kValue));
      value->setToolTip(text(property_panel_text::kValue));
      value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      bindField(value, s->controller(prefix + key));
      QObject::connect(value, &QLineEdit::textEdited, value, [s, key](const QString& text) {
        if (s) s->setCustomValueMapping(key, text);
      });
      QToolButton* remove = deleteIconButton(text(property_panel_text::kRemoveMapping), theme::kRed, row);
      QObject::connect(remove, &QToolButton::clicked, row, [s, key] {
        if (!s) return;
        // A valid new name typed in the row is applied first.
        const QString prefixName = s->mappingOwner() ? s->mappingOwner()->prefix : QString();
        QString current = key;
        if (FieldController* f = s->controller(prefixName + QStringLiteral("name_") + key)) {
          const QString typed = f->text().trimmed();
          if (!s->commitCustomValueRename(key) && s->currentMappings().contains(typed.toStdString())) current = typed;
        }
        s->removeCustomValueMapping(current);
      });
      h->addWidget(panelField(text(property_panel_text::kPlaceholderName), name, row), 2);
      h->addWidget(panelField(text(property_panel_text::kValue), value, row), 3);
      h->addWidget(remove, 0, Qt::AlignBottom);
      rowsColumn->addWidget(row);
    }
  });
}

}  // namespace

}  // namespace brelo::kx7
