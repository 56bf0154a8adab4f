#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

namespace brelo::kx7 {

namespace {
}  // namespace

using namespace panel_ui;
using namespace type_editor_parts;

QWidget* buildPlaceholderRecoveryCard(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* ph = dynamic_cast<const PlaceholderComponent*>(state->component().get());
  if (!ph) return nullptr;
  QPointer<PropertyPanelState> s(state);
  QWidget* card = editorCard(text(property_panel_text::kPlaceholderTitle), ctx.parent);
  QVBoxLayout* v = column(card);
  auto* original = new QLabel(text(property_panel_text::kOriginalType) + ph->placeholderOriginalType.value_or(text(property_panel_text::kNoOriginalType)), card);
  original->setWordWrap(true);
  v->addWidget(original);
  if (ph->placeholderParseError && !ph->placeholderParseError->isEmpty()) {
    auto* error = note(*ph->placeholderParseError, card);
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, kAmber);
    error->setPalette(p);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(error);
  }
  v->addWidget(caption(text(property_panel_text::kReplaceWith), card));
  const std::vector<Entry> types{
      {QString(), std::nullopt},
      {QStringLiteral("Button"), QStringLiteral("button")},
      {QStringLiteral("Text"), QStringLiteral("text")},
      {QStringLiteral("Dropdown"), QStringLiteral("dropdown")},
      {QStringLiteral("Dropdown with label"), QStringLiteral("dropdownWithLabel")},
      {QStringLiteral("Radio group"), QStringLiteral("radioGroup")},
      {QStringLiteral("Cyclic toggle"), QStringLiteral("toggleButton")},
      {QStringLiteral("Toggle group"), QStringLiteral("toggleGroup")},
      {QStringLiteral("Image"), QStringLiteral("image")},
      {QStringLiteral("Stream preview"), QStringLiteral("rtsp")},
      {QStringLiteral("Slider"), QStringLiteral("slider")},
      {QStringLiteral("Page jump button"), QStringLiteral("pageJumpButton")},
      {QStringLiteral("Device panel button"), QStringLiteral("devicePanelButton")},
      {QStringLiteral("Page jump dropdown"), QStringLiteral("pageJumpDropdown")}};
  comboField(v, card, text(property_panel_text::kComponentType), types, std::nullopt, [s](const std::optional<QString>& value) {
    if (s && value) s->materializePlaceholder(*value);
  });
  auto* copy = outlinedButton(text(property_panel_text::kCopyPreservedJson), card);
  copy->setIcon(glyphIcon(kIconContentCopy, theme::colorScheme().primary, 18));
  copy->setObjectName(text(property_panel_text::kCopyPreservedJson));
  copy->setFocusPolicy(Qt::NoFocus);
  v->addWidget(copy);
  const JsonValue raw = ph->placeholderRaw;
  const auto showMessage = ctx.showMessage;
  QObject::connect(copy, &QPushButton::clicked, card, [raw, showMessage] {
    if (!raw.isObject() || raw.get().empty()) return;
    QApplication::clipboard()->setText(QString::fromStdString(raw.get().dump(2)));
    if (showMessage) showMessage(text(property_panel_text::kCopiedPreservedJson), 4000);
  });
  return card;
}

}  // namespace brelo::kx7
