#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/text_lines.h"

namespace brelo::kx7 {

namespace type_editor_parts {

QColor colourOf(Argb argb) { return QColor::fromRgba(argb); }

QWidget* editorCard(const QString& title, QWidget* parent) { return panel_ui::card(title, parent); }

QWidget* helpLabel(const char* label, const char* title, const char* message, QWidget* parent) {
  return new PropertyPanelHelpLabel(text(label), text(title), text(message),
                                    theme::font(theme::kLabelSmall), parent);
}

void addHeadingHelp(QWidget* card, const char* title, const char* message) {
  auto* v = static_cast<QVBoxLayout*>(card->layout());
  auto* heading = qobject_cast<QLabel*>(v->itemAt(0)->widget());
  if (!heading) return;
  auto* row = new PropertyPanelHelpLabel(heading->text(), text(title), text(message), heading->font(), card);
  delete v->replaceWidget(heading, row);
  delete heading;
}

QLineEdit* textField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* controller,
                     std::function<void(const QString&)> onChange) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(label);
  edit->setAccessibleName(label);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bindField(edit, controller);
  if (onChange) QObject::connect(edit, &QLineEdit::textEdited, edit, std::move(onChange));
  into->addWidget(panelField(label, edit, parent));
  return edit;
}

QPlainTextEdit* textArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller, int lines,
                         std::function<void(const QString&)> onChange) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(name);
  edit->setPlainText(controller->text());
  edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QPointer<FieldController> c(controller);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, c, onChange = std::move(onChange)] {
    const QString text = edit->toPlainText();
    if (!c || c->text() == text) return;  // a sync, not typing
    c->edit(text);
    onChange(text);
  });
  QObject::connect(controller, &FieldController::replaced, edit, [edit](const QString& text) {
    if (edit->toPlainText() == text) return;
    edit->setPlainText(text);
    edit->moveCursor(QTextCursor::End);
  });
  into->addWidget(edit);
  return edit;
}

QPlainTextEdit* growingTextArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller,
                                int minLines, int maxLines, std::function<void(const QString&)> onChange) {
  QPlainTextEdit* edit = textArea(into, parent, name, controller, minLines, std::move(onChange));
  // Room for every line shown whole: the theme's 8 px padding and 1 px
  // border on both sides, and the document's own margin.
  const auto fit = [edit, minLines, maxLines] {
    const int lines = std::clamp(edit->document()->blockCount(), minLines, std::max(minLines, maxLines));
    const int chrome = 2 * (8 + 1) + 2 * int(edit->document()->documentMargin()) + 4;
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + chrome);
  };
  fit();
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, fit);
  return edit;
}

namespace {

// Refits a wrapping area when its width changes.
class RefitOnResize : public QObject {
 public:
  RefitOnResize(QWidget* watched, std::function<void()> refit) : QObject(watched), m_refit(std::move(refit)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Resize) m_refit();
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_refit;
};

}  // namespace

QPlainTextEdit* wrappingTextArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller,
                                 int maxLines, std::function<void(const QString&)> onChange) {
  QPlainTextEdit* edit = textArea(into, parent, name, controller, 1, std::move(onChange));
  // The border and padding around the text: known once the text area has
  // been laid out inside the field (its resize), guessed from the theme's
  // 8 px padding and 1 px border until then.
  auto frame = std::make_shared<int>(2 * (8 + 1));
  const auto fit = [edit, maxLines, frame] {
    const int lines = std::clamp(plainTextShownLines(edit), 1, std::max(1, maxLines));
    const int height = plainTextLinesHeight(edit, lines) + *frame + 2 * int(edit->document()->documentMargin());
    if (edit->height() != height) edit->setFixedHeight(height);
  };
  fit();
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, fit);
  new RefitOnResize(edit->viewport(), [edit, frame, fit] {
    *frame = edit->height() - edit->viewport()->height();
    fit();
  });
  return edit;
}

void showLockIcon(QLabel* icon, bool locked) {
  constexpr int kLockIcon = 24;
  icon->setPixmap(glyphIcon(locked ? kIconLock : kIconLockOpen, locked ? kAmber : theme::kOnSurface, kLockIcon)
                      .pixmap(kLockIcon, kLockIcon));
  icon->setFixedSize(kLockIcon, kLockIcon);
  icon->setProperty("locked", locked);
}

void setComboValue(QComboBox* combo, const std::optional<QString>& value) {
  const QSignalBlocker block(combo);
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant v = combo->itemData(i);
    if ((v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(0);
}

void paintSwatch(QToolButton* swatch, Argb colour, SwatchFill fill) {
  const QColor c = colourOf(colour);
  QPixmap pixmap(swatch->size() - QSize(4, 4));
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (c.alpha() < 255 && fill == SwatchFill::checkerboard) paintCheckerboard(p, pixmap.rect());
  if (c.alpha() > 0) p.fillRect(pixmap.rect(), c);
  p.end();
  swatch->setIcon(QIcon(pixmap));
  swatch->setIconSize(pixmap.size());
  swatch->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid white; border-radius: 2px; padding: 0; }"));
}

void pickColour(QWidget* parent, Argb initial, std::function<void(Argb)> onPick) {
  ColourPickerDialog::pick(parent, initial, std::move(onPick));
}

ColourRow colourRow(QWidget* parent, const QString& label, Argb fallback,
                    std::function<std::optional<Argb>(const ComponentPtr&)> read, std::function<void(Argb)> onPick,
                    std::function<void()> onClear, SwatchFill fill) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  QLabel* l = wrappedLabel(label + QLatin1Char(':'), row);
  l->setFixedWidth(100);
  l->setFont(theme::font(theme::kBodySmall));
  auto* swatch = new QToolButton(row);
  swatch->setObjectName(label + QStringLiteral(" swatch"));
  swatch->setFixedSize(40, 40);
  swatch->setFocusPolicy(Qt::NoFocus);
  auto* clear = new QToolButton(row);
  clear->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 18));
  clear->setIconSize(QSize(18, 18));
  clear->setToolTip(text(property_panel_text::kClearColor));
  clear->setAutoRaise(true);
  clear->setFocusPolicy(Qt::NoFocus);
  h->addWidget(l);
  h->addWidget(swatch);
  h->addWidget(clear);
  h->addStretch(1);
  auto shown = std::make_shared<Argb>(fallback);
  EditorRefresher refresh = [=](const ComponentPtr& c) {
    const auto value = read(c);
    *shown = value.value_or(fallback);
    paintSwatch(swatch, *shown, fill);
    clear->setVisible(value.has_value() && onClear);
  };
  QObject::connect(swatch, &QToolButton::clicked, row, [row, shown, onPick] { pickColour(row, *shown, onPick); });
  QObject::connect(clear, &QToolButton::clicked, row, [onClear] {
    if (onClear) onClear();
  });
  return {row, refresh};
}

QToolButton* styleToggle(QWidget* parent, const QString& glyph, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setText(glyph);
  b->setObjectName(name);
  b->setAccessibleName(name);
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(32, 28);
  // Lit while the flag is set.
  b->setStyleSheet(QStringLiteral("QToolButton:checked { background: %1; color: %2; }")
                       .arg(theme::colorScheme().primary.name(), theme::colorScheme().onPrimary.name()));
  return b;
}

VariablePickerField* variablePicker(QVBoxLayout* into, QWidget* parent, const PropertyPanelInputs& in,
                                    const char* label, const char* help, bool allowNone, bool showType,
                                    const std::optional<QString>& current,
                                    std::function<void(const std::optional<QString>&)> onChoose) {
  VariablePickerConfig config;
  config.variables = in.variables;
  config.selectedVariableId = current;
  config.onChanged = std::move(onChoose);
  config.allowNone = allowNone;
  if (label) config.label = text(label);
  if (help) config.helpText = text(help);
  config.showType = showType;
  config.pageId = in.pageId.isEmpty() ? std::nullopt : std::optional<QString>(in.pageId);
  config.group = in.group;
  auto* field = new VariablePickerField(std::move(config), parent);
  if (label) field->setObjectName(text(label));
  into->addWidget(field);
  return field;
}

void setComboValue(VariablePickerField* field, const std::optional<QString>& id) {
  if (!field || field->config().selectedVariableId == id) return;
  VariablePickerConfig config = field->config();
  config.selectedVariableId = id;
  field->setConfig(std::move(config));
}

ButtonShape shapeFromName(const std::optional<QString>& value) {
  const QString n = value.value_or(QString());
  if (n == QLatin1String("circle")) return ButtonShape::circle;
  if (n == QLatin1String("square")) return ButtonShape::square;
  if (n == QLatin1String("rectangle")) return ButtonShape::rectangle;
  return ButtonShape::roundedRectangle;
}

std::vector<Entry> shapeEntries() {
  return {{text(property_panel_text::kShapeCircle), QStringLiteral("circle")},
          {text(property_panel_text::kShapeRoundedRectangle), QStringLiteral("roundedRectangle")},
          {text(property_panel_text::kShapeSquare), QStringLiteral("square")},
          {text(property_panel_text::kShapeRectangle), QStringLiteral("rectangle")}};
}

const std::vector<Entry>& imageFitEntries() {
  static const std::vector<Entry> fits{{QStringLiteral("Cover"), QStringLiteral("cover")},
                                            {QStringLiteral("Contain"), QStringLiteral("contain")},
                                            {QStringLiteral("Fill (stretch)"), QStringLiteral("fill")},
                                            {QStringLiteral("Fit width"), QStringLiteral("fitWidth")},
                                            {QStringLiteral("Fit height"), QStringLiteral("fitHeight")},
                                            {QStringLiteral("Scale down"), QStringLiteral("scaleDown")},
                                            {QStringLiteral("None"), QStringLiteral("none")}};
  return fits;
}

void addLabelTypography(const EditorContext& ctx, QVBoxLayout* into, QWidget* parent, const QString& fontSizeKey,
                        const LabelTypography& current, bool showOutline, bool showTextColor,
                        std::function<const LabelTypography*(const ComponentPtr&)> read,
                        std::function<void(const TypographyPatch&)> change) {
  QPointer<PropertyPanelState> s(ctx.state);
  auto* heading = new QLabel(text(property_panel_text::kLabelTypography), parent);
  heading->setFont(theme::font(theme::kLabelMedium, true));
  into->addWidget(heading);
  FieldController* size = ctx.state->ensureController(
      fontSizeKey, current.fontSize ? panel_format::shortestDecimal(*current.fontSize) : QString());
  textField(into, parent, text(property_panel_text::kFontSize), size, [change](const QString& text) {
    TypographyPatch p;
    p.fontSize = typographyFontSizeFromText(text);
    if (!p.fontSize.isAbsent()) change(p);
  });
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(caption(text(property_panel_text::kStyle), parent));
  auto* bold = styleToggle(parent, QStringLiteral("B"), QStringLiteral("bold"));
  auto* italic = styleToggle(parent, QStringLiteral("I"), QStringLiteral("italic"));
  auto* underline = styleToggle(parent, QStringLiteral("U"), QStringLiteral("underline"));
  styleRow->addWidget(bold);
  styleRow->addWidget(italic);
  styleRow->addWidget(underline);
  styleRow->addStretch(1);
  into->addLayout(styleRow);
  // A press writes the opposite of the stored flag, whatever the button shows.
  QObject::connect(bold, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.bold = Patch<bool>::set(!l->bold);
      change(p);
    }
  });
  QObject::connect(italic, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.italic = Patch<bool>::set(!l->italic);
      change(p);
    }
  });
  QObject::connect(underline, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.underline = Patch<bool>::set(!l->underline);
      change(p);
    }
  });
  std::vector<EditorRefresher> parts;
  parts.push_back([=](const ComponentPtr& c) {
    const auto* l = read(c);
    if (!l) return;
    bold->setChecked(l->bold);
    italic->setChecked(l->italic);
    underline->setChecked(l->underline);
  });
  if (showOutline) {
    auto* outline = panel_ui::switchBox(text(property_panel_text::kTextOutline), parent);
    outline->setObjectName(text(property_panel_text::kTextOutline));
    into->addWidget(outline);
    into->addWidget(note(text(property_panel_text::kTextOutlineSubtitle), parent));
    QObject::connect(outline, &QCheckBox::clicked, parent, patchSetter(change, &TypographyPatch::labelOutline));
    ColourRow colour = colourRow(
        parent, text(property_panel_text::kOutlineColor), kBlack,
        [read](const ComponentPtr& c) {
          const auto* l = read(c);
          return l ? l->labelOutlineColor : std::nullopt;
        },
        patchSetter(change, &TypographyPatch::labelOutlineColor),
        patchClearer(change, &TypographyPatch::labelOutlineColor));
    QLabel* outlineNote = note(text(property_panel_text::kOutlineNote), parent);
    into->addWidget(colour.row);
    into->addWidget(outlineNote);
    parts.push_back([=](const ComponentPtr& c) {
      const auto* l = read(c);
      if (!l) return;
      outline->setChecked(l->labelOutline);
      colour.row->setVisible(l->labelOutline);
      outlineNote->setVisible(l->labelOutline);
      colour.refresh(c);
    });
  }
  if (showTextColor) {
    ColourRow colour = colourRow(
        parent, text(property_panel_text::kTextColor), kWhite,
        [read](const ComponentPtr& c) {
          const auto* l = read(c);
          return l ? l->textColor : std::nullopt;
        },
        patchSetter(change, &TypographyPatch::textColor),
        patchClearer(change, &TypographyPatch::textColor));
    into->addWidget(colour.row);
    into->addWidget(note(text(property_panel_text::kTextColorNote), parent));
    parts.push_back(colour.refresh);
  }
  for (auto& part : parts) ctx.refreshers->push_back(part);
}

}  // namespace type_editor_parts

}  // namespace brelo::kx7
