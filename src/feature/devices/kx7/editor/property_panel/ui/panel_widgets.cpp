#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/field_controller.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7::panel_ui {

void paintCheckerboard(QPainter& p, const QRect& area) {
  for (int y = 0; area.top() + y * kCheckSquare <= area.bottom(); ++y)
    for (int x = 0; area.left() + x * kCheckSquare <= area.right(); ++x)
      p.fillRect(QRect(area.left() + x * kCheckSquare, area.top() + y * kCheckSquare, kCheckSquare, kCheckSquare),
                 (x + y) % 2 == 0 ? kCheckLight : kCheckDark);
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

namespace {

// A word-wrapped label that keeps its height at the last few widths. Every
// layout pass asks each label of the column again, at each width it tries
// (the minimum and the preferred height separately, uncached), and each
// answer lays the whole text out anew; a rebuilt panel asks dozens of times.
// The heights hold while everything they depend on stays the same.
class WrappedLabel : public QLabel {
 public:
  WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

  int heightForWidth(int width) const override {
    if (!sameLook()) {
      m_look = look();
      m_heights.fill({-1, 0});
    }
    for (const auto& [w, h] : m_heights)
      if (w == width) return h;
    const int h = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, h};
    m_next = (m_next + 1) % m_heights.size();
    return h;
  }

 private:
  // What the wrapped text's height depends on.
  struct Look {
    QString text;
    QFont font;
    QMargins contents;
    int frame = 0;
    int margin = 0;
    int indent = 0;
    Qt::Alignment alignment;
    Qt::TextFormat format = Qt::AutoText;
    bool wrap = false;
    bool operator==(const Look&) const = default;
  };
  Look look() const {
    return {text(), font(), contentsMargins(), frameWidth(), margin(), indent(), alignment(), textFormat(), wordWrap()};
  }
  bool sameLook() const {
    // The text first: its comparison is the one most often decisive.
    return m_look.text == text() && m_look == look();
  }

  mutable Look m_look;
  mutable std::array<std::pair<int, int>, 4> m_heights{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
  mutable size_t m_next = 0;
};

}  // namespace

QLabel* wrappedLabel(const QString& text, QWidget* parent) { return new WrappedLabel(text, parent); }

QWidget* cardFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("propertyCard"));
  frame->setStyleSheet(QStringLiteral("QFrame#propertyCard { background: %1; border-radius: 6px; }")
                           .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.05).name(QColor::HexArgb)));
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  v->setSpacing(6);
  return frame;
}

QWidget* card(const QString& heading, QWidget* parent) {
  QWidget* frame = cardFrame(parent);
  if (!heading.isEmpty()) {
    QLabel* h = wrappedLabel(heading, frame);
    h->setFont(theme::font(theme::kTitleSmall, true));
    column(frame)->addWidget(h);
  }
  return frame;
}

QVBoxLayout* column(QWidget* card) { return static_cast<QVBoxLayout*>(card->layout()); }

QLabel* heading(const QString& text, QWidget* parent) {
  QLabel* l = wrappedLabel(text, parent);
  l->setFont(theme::font(theme::kTitleSmall, true));
  return l;
}

namespace {

// A check box whose text wraps at its width. A box that asks for its whole
// text on one line would be cut at the panel's edge, and its card, laid out
// at that wider minimum, would come out shorter than its column needs.
class WrappingCheckBox : public QCheckBox {
 public:
  WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QSize minimumSizeHint() const override {
    // Room for the box and the longest word.
    int word = 0;
    for (const QString& w : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      word = std::max(word, fontMetrics().horizontalAdvance(w));
    const QSize one = QCheckBox::sizeHint();
    return {std::min(one.width(), one.width() - fontMetrics().horizontalAdvance(text()) + word), one.height()};
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QSize one = QCheckBox::sizeHint();
    if (width >= one.width()) return one.height();
    const QRect area = textArea(QRect(0, 0, width, one.height()));
    const int wrapped =
        fontMetrics().boundingRect(QRect(0, 0, area.width(), QWIDGETSIZE_MAX), Qt::TextWordWrap, text()).height();
    return std::max(one.height(), one.height() - fontMetrics().height() + wrapped);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString full = option.text;
    option.text.clear();
    // The box beside the first line, the text from there down.
    const int row = QCheckBox::sizeHint().height();
    option.rect.setHeight(std::min(row, height()));
    p.drawControl(QStyle::CE_CheckBox, option);
    QRect area = textArea(rect());
    area.setTop(std::max(0, (option.rect.height() - fontMetrics().height()) / 2));
    style()->drawItemText(&p, area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, option.palette, isEnabled(), full,
                          QPalette::WindowText);
  }
  // The whole row toggles the box, its lower lines too.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  // Where the text goes beside the box, in a box of `bounds`.
  QRect textArea(const QRect& bounds) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = bounds;
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  }
};

}  // namespace

QCheckBox* checkBox(const QString& text, QWidget* parent) { return new WrappingCheckBox(text, parent); }

QCheckBox* switchBox(const QString& text, QWidget* parent) {
  auto* s = new ToggleSwitch(text, parent);
  s->setTrackAtEnd(true);
  return s;
}

QLabel* caption(const QString& text, QWidget* parent) {
  QLabel* l = wrappedLabel(text, parent);
  l->setFont(theme::font(theme::kLabelSmall));
  return l;
}

FieldFrame* panelField(const QString& label, QWidget* editor, QWidget* parent) {
  FieldFrame* frame = styledField(theme::FieldStyle::outlinedDense, label, editor, parent);
  frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return frame;
}

FieldFrame* framePanelField(QVBoxLayout* into, QWidget* editor, const QString& label) {
  const int at = into->indexOf(editor);
  QWidget* parent = editor->parentWidget();
  into->removeWidget(editor);
  FieldFrame* frame = panelField(label, editor, parent);
  into->insertWidget(at < 0 ? into->count() : at, frame);
  return frame;
}

QToolButton* deleteIconButton(const QString& tooltip, const QColor& colour, QWidget* parent) {
  constexpr int kBinSize = 20;
  auto* b = new QToolButton(parent);
  b->setIcon(glyphIcon(kIconDelete, colour, kBinSize));
  b->setIconSize(QSize(kBinSize, kBinSize));
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

namespace {

class ClampedLabel : public QLabel {
 public:
  ClampedLabel(const QString& text, int maxLines, QWidget* parent) : QLabel(text, parent), m_maxLines(maxLines) {
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return int(lines(width).size()) * fontMetrics().lineSpacing(); }
  QSize sizeHint() const override { return {QLabel::sizeHint().width(), heightForWidth(width())}; }
  QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QStringList shown = lines(width());
    for (qsizetype i = 0; i < shown.size(); ++i)
      p.drawText(QPoint(0, int(i) * fontMetrics().lineSpacing() + fontMetrics().ascent()), shown.at(i));
  }

 private:
  // The wrapped lines at `width`, the last one elided when text is left over.
  QStringList lines(int width) const {
    QStringList out;
    if (width <= 0) return {text()};
    QTextLayout layout(text(), font());
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      if (out.size() + 1 == m_maxLines) {
        out.push_back(fontMetrics().elidedText(text().mid(line.textStart()), Qt::ElideRight, width));
        break;
      }
      out.push_back(text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
  }
  int m_maxLines;
};

}  // namespace

QLabel* clampedText(const QString& text, QWidget* parent, int maxLines) {
  return new ClampedLabel(text, maxLines, parent);
}

QLabel* note(const QString& text, QWidget* parent, int maxLines) {
  // A note held to a few lines ends its last one with an ellipsis, so a cut
  // shows; the whole text is in its tool tip.
  QLabel* l = maxLines > 0 ? new ClampedLabel(text, maxLines, parent) : wrappedLabel(text, parent);
  if (maxLines > 0) l->setToolTip(text);
  l->setFont(theme::font(theme::kLabelSmall));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kHintText);
  l->setPalette(p);
  return l;
}

QLineEdit* lineField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* field,
                     std::function<void()> onEdited) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(label);
  edit->setAccessibleName(label);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bindField(edit, field);
  edit->setCursorPosition(0);  // a long text shows its start
  if (onEdited) QObject::connect(edit, &QLineEdit::textEdited, edit, [onEdited](const QString&) { onEdited(); });
  into->addWidget(panelField(label, edit, parent));
  return edit;
}

QPlainTextEdit* multiLineField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* field,
                               int lines, std::function<void()> onEdited) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(label);
  edit->setAccessibleName(label);
  edit->setTabChangesFocus(true);
  const int line = QFontMetrics(edit->font()).lineSpacing();
  edit->setFixedHeight(line * lines + 2 * int(edit->document()->documentMargin()) + 4);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  if (field) {
    edit->setPlainText(field->text());
    QPointer<FieldController> f(field);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, f, onEdited] {
      if (!f || f->text() == edit->toPlainText()) return;
      f->edit(edit->toPlainText());
      if (onEdited) onEdited();
    });
    QObject::connect(field, &FieldController::replaced, edit, [edit](const QString& t) {
      if (edit->toPlainText() != t) edit->setPlainText(t);
    });
  }
  into->addWidget(panelField(label, edit, parent));
  return edit;
}

void listWide(QComboBox* combo) {
  // As wide as the card without measuring every entry: a list of hundreds
  // of commands would be measured on every build.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(8);
}

int indexOf(const std::vector<Entry>& entries, const std::optional<QString>& value) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].value == value) return int(i);
  return 0;
}

void fillEntryModel(QStandardItemModel* model, const std::vector<Entry>& entries) {
  model->clear();
  QList<QStandardItem*> items;
  items.reserve(qsizetype(entries.size()));
  for (const auto& e : entries) {
    auto* item = new QStandardItem(e.text);
    if (e.value) item->setData(*e.value, Qt::UserRole);
    items.push_back(item);
  }
  model->appendColumn(items);
}

void fillCombo(QComboBox* combo, const std::vector<Entry>& entries) {
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  if (!model) {
    combo->clear();
    for (const auto& e : entries) combo->addItem(e.text, e.value ? QVariant(*e.value) : QVariant());
    return;
  }
  fillEntryModel(model, entries);
}

QComboBox* makeCombo(QWidget* parent, const QString& label, const std::vector<Entry>& entries,
                     const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(label);
  combo->setAccessibleName(label);
  combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  listWide(combo);
  fillCombo(combo, entries);
  combo->setCurrentIndex(indexOf(entries, current));
  QObject::connect(combo, &QComboBox::activated, combo, [combo, onChoose = std::move(onChoose)](int index) {
    const QVariant v = combo->itemData(index);
    onChoose(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
  });
  return combo;
}

QComboBox* comboField(QVBoxLayout* into, QWidget* parent, const QString& label, const std::vector<Entry>& entries,
                      const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose) {
  QComboBox* combo = makeCombo(parent, label, entries, current, std::move(onChoose));
  if (label.isEmpty())
    into->addWidget(combo);
  else
    into->addWidget(panelField(label, combo, parent));
  return combo;
}

namespace {

QPushButton* outlined(const QString& text, QWidget* parent, int fontSize, const QString& padding) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(text);
  const QColor ink = theme::withOpacity(theme::colorScheme().onSurface, 0.87);
  const QColor line = theme::withOpacity(theme::colorScheme().onSurface, 0.3);
  // The size goes into the sheet too: the application's button rule would set its own.
  b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                  " border-radius: 4px; padding: %3; font-size: %4pt; }")
                       .arg(ink.name(QColor::HexArgb), line.name(QColor::HexArgb), padding)
                       .arg(fontSize));
  b->setFont(theme::font(fontSize));
  b->setFocusPolicy(Qt::NoFocus);
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  b->setMinimumWidth(0);
  return b;
}

}  // namespace

QPushButton* outlinedButton(const QString& text, QWidget* parent) {
  return outlined(text, parent, theme::kLabelMedium, QStringLiteral("6px 4px"));
}

QPushButton* compactOutlinedButton(const QString& text, QWidget* parent) {
  return outlined(text, parent, theme::kLabelSmall, QStringLiteral("2px 1px"));
}

QPushButton* addIconButton(const QString& text, QWidget* parent) {
  constexpr int kAddIconSize = 18;
  auto* b = new QPushButton(glyphIcon(kIconAdd, theme::kOnPrimary, kAddIconSize), text, parent);
  b->setIconSize(QSize(kAddIconSize, kAddIconSize));
  return b;
}

VariablePickerField* variableField(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state,
                                   const QString& scopeKey, const QString& label, bool showType,
                                   std::optional<VariableTypeSet> allowedTypes, const std::optional<QString>& current,
                                   std::function<void(const std::optional<QString>&)> onChoose) {
  const PropertyPanelInputs& inputs = state.inputs();
  std::map<QString, int>& scopes = state.variablePickerScopes();
  VariablePickerConfig config;
  config.variables = inputs.variables;
  config.selectedVariableId = current;
  config.onChanged = std::move(onChoose);
  config.allowNone = true;
  config.label = label;
  config.showType = showType;
  const auto remembered = scopes.find(scopeKey);
  config.initialScope =
      remembered == scopes.end() ? VariablePickerScope::all : static_cast<VariablePickerScope>(remembered->second);
  QPointer<PropertyPanelState> s(&state);
  config.onScopeChanged = [s, scopeKey](VariablePickerScope scope) {
    if (s) s->variablePickerScopes()[scopeKey] = static_cast<int>(scope);
  };
  config.pageId = inputs.pageId.isEmpty() ? std::nullopt : std::optional<QString>(inputs.pageId);
  config.group = inputs.group;
  config.allowedTypes = std::move(allowedTypes);
  auto* field = new VariablePickerField(std::move(config), parent);
  field->setObjectName(label);
  into->addWidget(field);
  return field;
}

QLabel* elidedLine(const QString& text, QWidget* parent) {
  // A one-line label that cuts its text with an ellipsis at its width.
  class Elided : public QLabel {
   public:
    Elided(const QString& full, QWidget* p) : QLabel(p), m_full(full) {
      setToolTip(full);
      setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      setText(full);
    }

   protected:
    void resizeEvent(QResizeEvent* e) override {
      QLabel::resizeEvent(e);
      setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

   private:
    QString m_full;
  };
  return new Elided(text, parent);
}

namespace {

constexpr char kRetired[] = "panelRetired";

// Names a widget inside `root` by its object name, class and position among
// its namesakes, which a rebuilt copy of the same content repeats.
struct WidgetPath {
  QString name;
  QByteArray className;
  qsizetype index = -1;
};

QList<QWidget*> namesakes(QWidget* root, const QString& name, const QByteArray& className) {
  QList<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (className == w->metaObject()->className()) out.push_back(w);
  return out;
}

}  // namespace

bool isRetired(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(kRetired).toBool()) return true;
  return false;
}

void rebuildKeepingFocus(QScrollArea* scroll, const std::function<void()>& rebuild) {
  QWidget* old = scroll->widget();
  const int scrollY = scroll->verticalScrollBar()->value();
  QWidget* focus = QApplication::focusWidget();
  // A plain text field takes the focus on its viewport.
  if (focus && qobject_cast<QPlainTextEdit*>(focus->parentWidget())) focus = focus->parentWidget();
  std::optional<WidgetPath> path;
  int cursor = -1;
  if (old && focus && old->isAncestorOf(focus) && !focus->objectName().isEmpty()) {
    const QByteArray className = focus->metaObject()->className();
    path = WidgetPath{focus->objectName(), className, namesakes(old, focus->objectName(), className).indexOf(focus)};
    if (auto* line = qobject_cast<QLineEdit*>(focus)) cursor = line->cursorPosition();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) cursor = plain->textCursor().position();
  }
  if (old) old->setProperty(kRetired, true);
  rebuild();
  QWidget* fresh = scroll->widget();
  if (!fresh) return;
  fresh->adjustSize();
  scroll->verticalScrollBar()->setValue(scrollY);
  if (!path || path->index < 0) return;
  const QList<QWidget*> found = namesakes(fresh, path->name, path->className);
  if (path->index >= found.size()) return;
  QWidget* target = found.at(path->index);
  target->setFocus(Qt::OtherFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(target); line && cursor >= 0) line->setCursorPosition(cursor);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(target); plain && cursor >= 0) {
    QTextCursor c = plain->textCursor();
    c.setPosition(std::min<int>(cursor, plain->document()->characterCount() - 1));
    plain->setTextCursor(c);
  }
}

namespace {

class FocusLeaveWatcher : public QObject {
 public:
  FocusLeaveWatcher(QWidget* watched, std::function<void()> onLeave) : QObject(watched), m_onLeave(std::move(onLeave)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && m_onLeave) m_onLeave();
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_onLeave;
};

}  // namespace

void onFocusLeave(QWidget* watched, std::function<void()> onLeave) { new FocusLeaveWatcher(watched, std::move(onLeave)); }

}  // namespace brelo::kx7::panel_ui
