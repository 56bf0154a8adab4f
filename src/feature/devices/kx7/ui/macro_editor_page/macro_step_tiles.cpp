// The items of the macro editor's step list: the step tile, the for-loop
// block with its parameters and body, and the body step tile. They hold no
// state: every control calls an operation of the editor and the list is
// drawn again.
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/pages/macro_step_forms.h"
#include "feature/devices/kx7/pages/macro_step_titles.h"
#include "feature/devices/kx7/ui/macro_editor_page.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_editor_widgets.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

namespace X = macro_tile_text;

namespace {

QString tileText(const char* s) { return QString::fromUtf8(s); }

// A top-level tile is a card in the scheme's card colour, its surface; the
// selected one is filled with the primary container at 45 % over the steps
// card, so it stands out lighter than the others.
const QColor kStepTileFill = theme::kSurface;
const QColor kBodyStepTileFill{0x33, 0x33, 0x33};
constexpr int kBodyTileTitlePoints = 13;

// A card that reports a tap on itself (not on its buttons).
class StepTapCard : public QFrame {
 public:
  explicit StepTapCard(QWidget* parent) : QFrame(parent) {}
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap();
  }
};

StepTapCard* stepTileCard(const QColor& fill, bool selected, QWidget* parent) {
  auto* c = new StepTapCard(parent);
  c->setObjectName(QStringLiteral("stepTile"));
  const QColor bg = selected ? theme::withOpacity(theme::kPrimaryContainer, 0.45) : fill;
  const QString border = selected ? theme::kPrimary.name() : QStringLiteral("transparent");
  c->setStyleSheet(QStringLiteral("QFrame#stepTile { background: %1; border: 1px solid %2; border-radius: 8px; }")
                       .arg(bg.name(QColor::HexArgb), border));
  return c;
}

QLabel* stepHandleLabel(QWidget* parent) {
  auto* h = new QLabel(parent);
  h->setObjectName(QStringLiteral("dragHandle"));
  h->setPixmap(macro_ui::buttonIcon(macro_ui::ButtonIcon::handle, 20, macro_ui::kMutedGrey));
  h->setFixedSize(24, 24);
  return h;
}

// Icon, title and second line of a row.
QWidget* stepRowTexts(const StepTileText& t, int iconSize, int titlePoints, bool selected, QHBoxLayout* row, QWidget* parent) {
  const QColor colour = selected ? theme::kPrimary : theme::kOnSurface;
  auto* icon = new QLabel(parent);
  icon->setPixmap(macro_ui::stepIcon(t.icon, iconSize, colour));
  icon->setFixedSize(iconSize, iconSize);
  row->addWidget(icon);
  row->addSpacing(6);
  auto* texts = new QWidget(parent);
  auto* col = new QVBoxLayout(texts);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* title = macro_ui::label(t.title, titlePoints, colour, false, texts);
  title->setObjectName(QStringLiteral("stepTitle"));
  col->addWidget(title);
  if (t.subtitle) {
    auto* sub = macro_ui::label(*t.subtitle, theme::kLabelSmall, macro_ui::kMutedGrey, false, texts);
    sub->setObjectName(QStringLiteral("stepSubtitle"));
    col->addWidget(sub);
  }
  row->addWidget(texts, 1);
  return texts;
}

QPushButton* stepTileButton(QHBoxLayout* row, macro_ui::ButtonIcon icon, const char* tip, const QColor& colour,
                       QWidget* parent) {
  auto* b = macro_ui::iconButton(icon, tileText(tip), colour, parent);
  row->addWidget(b);
  return b;
}

}  // namespace

QWidget* MacroEditorPage::buildStepTile(int index, QWidget** handle) {
  const MacroStep& step = *m_state.steps[index];
  const bool selected = m_state.selectedIndex == index;
  StepTapCard* c = stepTileCard(kStepTileFill, selected, nullptr);
  c->setProperty("stepKey", QStringLiteral("step_%1").arg(index));
  auto* row = new QHBoxLayout(c);
  row->setContentsMargins(6, 6, 6, 6);
  *handle = stepHandleLabel(c);
  row->addWidget(*handle);
  stepRowTexts(stepTileText(m_state, step), 20, theme::kBodyLarge, selected, row, c);
  QPushButton* dup = stepTileButton(row, macro_ui::ButtonIcon::copy, X::kDuplicate, theme::kOnSurface, c);
  QPushButton* edit = stepTileButton(row, macro_ui::ButtonIcon::pencil, X::kEdit, theme::kOnSurface, c);
  QPushButton* remove = stepTileButton(row, macro_ui::ButtonIcon::bin, X::kRemove, theme::kRed, c);
  c->onTap = [this, index] {
    m_state.selectStep(index);
    refresh();
  };
  connect(dup, &QPushButton::clicked, this, [this, index] {
    m_state.duplicateStep(index);
    refresh();
  });
  connect(edit, &QPushButton::clicked, this, [this, index] { startDetached(editStep(index), QStringLiteral("edit step")); });
  connect(remove, &QPushButton::clicked, this, [this, index] {
    m_state.removeStep(index);
    refresh();
  });
  return c;
}

QWidget* MacroEditorPage::buildForLoopBlock(int index, QWidget** handle) {
  const MacroStep& loop = *m_state.steps[index];
  const bool selected = m_state.selectedIndex == index;
  const bool open = m_state.expandedLoopIndex == index;
  StepTapCard* c = stepTileCard(kStepTileFill, selected, nullptr);
  c->setProperty("stepKey", QStringLiteral("forloop_%1").arg(index));
  auto* col = new QVBoxLayout(c);
  col->setContentsMargins(6, 6, 6, 6);
  auto* header = new QHBoxLayout();
  *handle = stepHandleLabel(c);
  header->addWidget(*handle);
  stepRowTexts({StepIcon::loop, forLoopHeaderTitle(m_state, loop), forLoopHeaderSubtitle(loop)}, 20, theme::kBodyLarge,
           selected, header, c);
  QPushButton* chevron = stepTileButton(header, open ? macro_ui::ButtonIcon::chevronUp : macro_ui::ButtonIcon::chevronDown,
                                   open ? X::kCollapse : X::kExpand, theme::kOnSurface, c);
  QPushButton* dup = stepTileButton(header, macro_ui::ButtonIcon::copy, X::kDuplicate, theme::kOnSurface, c);
  QPushButton* remove = stepTileButton(header, macro_ui::ButtonIcon::bin, X::kRemove, theme::kRed, c);
  col->addLayout(header);
  c->onTap = [this, index] {
    m_state.selectStep(index);
    refresh();
  };
  connect(chevron, &QPushButton::clicked, this, [this, index] {
    m_state.toggleForLoopExpanded(index);
    refresh();
  });
  connect(dup, &QPushButton::clicked, this, [this, index] {
    m_state.duplicateStep(index);
    refresh();
  });
  connect(remove, &QPushButton::clicked, this, [this, index] {
    m_state.removeStep(index);
    refresh();
  });
  if (!open) return c;

  auto* divider = new QFrame(c);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, 0.2).name(QColor::HexArgb)));
  col->addWidget(divider);
  auto* details = new QWidget(c);
  auto* d = new QVBoxLayout(details);
  d->setContentsMargins(8, 4, 8, 4);
  QFont semi = theme::font(kBodyTileTitlePoints);
  semi.setWeight(QFont::DemiBold);
  auto* paramsHeading = macro_ui::label(tileText(X::kLoopParameters), kBodyTileTitlePoints, theme::kOnSurface, false, details);
  paramsHeading->setFont(semi);
  d->addWidget(paramsHeading);

  auto* fields = new QHBoxLayout();
  m_loopVariable = new QComboBox();
  for (const MacroVariablePtr& v : m_state.variables)
    if (v) m_loopVariable->addItem(v->name, v->id);
  m_loopVariable->setEnabled(m_loopVariable->count() > 0);
  const std::optional<QString> shown =
      loop.loopVariableId ? loop.loopVariableId
                          : (m_state.variables.isEmpty() || !m_state.variables.first() ? std::nullopt
                                                                                      : std::optional(m_state.variables.first()->id));
  m_loopVariable->setCurrentIndex(shown ? m_loopVariable->findData(*shown) : -1);
  // Four fields in one row: the theme's dense outlined field, each label on
  // its outline, the drop-down as high as the number fields.
  fields->addWidget(styledField(theme::FieldStyle::outlinedDense, tileText(X::kVariable), m_loopVariable, details), 2);
  connect(m_loopVariable, qOverload<int>(&QComboBox::activated), this, [this, index](int i) {
    m_state.updateForLoopParams(index, std::nullopt, std::nullopt, std::nullopt, m_loopVariable->itemData(i).toString());
    refresh();
  });
  struct Field {
    const char* label;
    qint64 value;
    int which;
  } const defs[] = {{X::kCount, loop.loopCount.value_or(8), 0},
                    {X::kStart, loop.loopStart.value_or(0), 1},
                    {X::kStep, loop.loopStep.value_or(1), 2}};
  for (const Field& f : defs) {
    auto* edit = new QLineEdit(QString::number(f.value));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fields->addWidget(styledField(theme::FieldStyle::outlinedDense, tileText(f.label), edit, details), 1);
    m_loopFields << edit;
    const int which = f.which;
    // The loop takes each number as it is typed; the header follows at once
    // and the field shows the stored number once it is left.
    connect(edit, &QLineEdit::textEdited, this, [this, index, which, c](const QString& t) {
      const auto n = parseStepInteger(t);
      if (!n) return;
      m_state.updateForLoopParams(index, which == 0 ? n : std::nullopt, which == 1 ? n : std::nullopt,
                                  which == 2 ? n : std::nullopt, std::nullopt);
      if (auto* title = c->findChild<QLabel*>(QStringLiteral("stepTitle")))
        title->setText(forLoopHeaderTitle(m_state, *m_state.steps[index]));
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, index, which, edit] {
      if (index >= m_state.steps.size()) return;
      const MacroStep& s = *m_state.steps[index];
      const qint64 stored = which == 0 ? s.loopCount.value_or(8) : which == 1 ? s.loopStart.value_or(0) : s.loopStep.value_or(1);
      if (edit->text() != QString::number(stored)) edit->setText(QString::number(stored));
    });
  }
  d->addLayout(fields);
  auto* bodyHeading = macro_ui::label(tileText(X::kBodySteps), kBodyTileTitlePoints, theme::kOnSurface, false, details);
  bodyHeading->setFont(semi);
  d->addWidget(bodyHeading);
  m_openBody = new macro_ui::ReorderColumn(details);
  const qsizetype n = loop.bodySteps ? loop.bodySteps->size() : 0;
  for (int b = 0; b < n; ++b) {
    QWidget* bodyHandle = nullptr;
    QWidget* tile = buildBodyStepTile(index, b, &bodyHandle);
    m_openBody->addItem(tile, bodyHandle);
  }
  connect(m_openBody, &macro_ui::ReorderColumn::moveRequested, this, [this, index](int from, int slot) {
    m_state.moveBodyStep(index, from, slot);
    refresh();
  });
  d->addWidget(m_openBody);
  auto* add = macro_ui::outlinedButton(tileText(X::kAddStepToLoopBody), details);
  add->setObjectName(QStringLiteral("addBodyStep"));
  connect(add, &QPushButton::clicked, this, [this, index] {
    m_state.addBodyStep(index);
    refresh();
  });
  d->addWidget(add, 0, Qt::AlignLeft);
  col->addWidget(details);
  return c;
}

QWidget* MacroEditorPage::buildBodyStepTile(int loopIndex, int bodyIndex, QWidget** handle) {
  const MacroStep& step = *m_state.steps[loopIndex]->bodySteps->at(bodyIndex);
  StepTapCard* c = stepTileCard(kBodyStepTileFill, false, nullptr);
  c->setProperty("stepKey", QStringLiteral("body_%1_%2").arg(loopIndex).arg(bodyIndex));
  auto* row = new QHBoxLayout(c);
  row->setContentsMargins(4, 2, 4, 2);
  *handle = stepHandleLabel(c);
  row->addWidget(*handle);
  stepRowTexts(bodyStepTileText(m_state, step), 18, kBodyTileTitlePoints, false, row, c);
  QPushButton* dup = stepTileButton(row, macro_ui::ButtonIcon::copy, X::kDuplicate, theme::kOnSurface, c);
  QPushButton* edit = stepTileButton(row, macro_ui::ButtonIcon::pencil, X::kEdit, theme::kOnSurface, c);
  QPushButton* remove = stepTileButton(row, macro_ui::ButtonIcon::bin, X::kRemove, theme::kRed, c);
  connect(dup, &QPushButton::clicked, this, [this, loopIndex, bodyIndex] {
    m_state.duplicateBodyStep(loopIndex, bodyIndex);
    refresh();
  });
  connect(edit, &QPushButton::clicked, this, [this, loopIndex, bodyIndex] {
    startDetached(editBodyStep(loopIndex, bodyIndex), QStringLiteral("edit body step"));
  });
  connect(remove, &QPushButton::clicked, this, [this, loopIndex, bodyIndex] {
    m_state.removeBodyStep(loopIndex, bodyIndex);
    refresh();
  });
  return c;
}

}  // namespace brelo::kx7
