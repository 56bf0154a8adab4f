#include "feature/devices/kx-7/editor/property_panel/ui/property_panel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx-7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx-7/editor/property_panel/ui/commit_on_blur_field.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace txt = property_panel_text;

namespace {

QString t(const char* text) { return QString::fromUtf8(text); }

QLabel* heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kTitleSmall, true));
  return l;
}

QPushButton* outlinedButton(const QString& text, QWidget* parent, bool compact = false) {
  auto* b = new QPushButton(text, parent);
  const QColor ink = theme::withOpacity(theme::colorScheme().onSurface, 0.87);
  const QColor line = theme::withOpacity(theme::colorScheme().onSurface, 0.3);
  b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                  " border-radius: 4px; padding: %3; }")
                       .arg(ink.name(QColor::HexArgb), line.name(QColor::HexArgb),
                            compact ? QStringLiteral("2px 6px") : QStringLiteral("6px 10px")));
  b->setFont(theme::font(compact ? theme::kLabelSmall : theme::kLabelMedium));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent), m_state(new PropertyPanelState(this)) {
  setFixedWidth(kWidth);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  m_header = new QHBoxLayout;
  m_header->setContentsMargins(8, 4, 8, 4);
  m_title = new QLabel(this);
  m_title->setFont(theme::font(theme::kTitleMedium, true));
  m_badge = new QLabel(this);
  m_badge->setFont(theme::font(theme::kLabelSmall));
  m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 1px 6px; }")
                             .arg(theme::withOpacity(theme::colorScheme().primary, 0.3).name(QColor::HexArgb),
                                  theme::colorScheme().onSurface.name()));
  m_delete = new QToolButton(this);
  m_delete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  m_delete->setAutoRaise(true);
  m_delete->setFocusPolicy(Qt::NoFocus);
  m_header->addWidget(m_title);
  m_header->addWidget(m_badge);
  m_header->addStretch(1);
  m_header->addWidget(m_delete);
  v->addLayout(m_header);
  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->addWidget(m_scroll, 1);

  connect(m_delete, &QToolButton::clicked, this, [this] {
    const PropertyPanelInputs& in = m_state->inputs();
    if (m_state->groupMode()) {
      if (in.onDeleteGroup) in.onDeleteGroup(in.group->id);
    } else if (in.component && in.onDeleteComponent) {
      in.onDeleteComponent(in.component->id);
    }
  });
  connect(m_state, &PropertyPanelState::rebuilt, this, [this] {
    rebuildHeader();
    rebuildBody();
  });
  connect(m_state, &PropertyPanelState::inputsRefreshed, this, [this] { rebuildHeader(); });
}

PropertyPanel::~PropertyPanel() { m_state->dispose(); }

void PropertyPanel::setInputs(PropertyPanelInputs inputs) {
  m_state->setInputs(std::move(inputs));
  scheduleSnapshot();
}

QString PropertyPanel::title() const { return m_title->text(); }

void PropertyPanel::scheduleSnapshot() {
  if (m_snapshotPending) return;
  m_snapshotPending = true;
  QPointer<PropertyPanel> guard(this);
  QTimer::singleShot(0, this, [guard] {
    if (!guard) return;
    guard->m_snapshotPending = false;
    if (guard->isVisible()) guard->m_state->takeGroupSnapshot();
  });
}

void PropertyPanel::mousePressEvent(QMouseEvent* event) {
  // A click on the panel outside a field ends the editing there.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  QWidget::mousePressEvent(event);
}

void PropertyPanel::rebuildHeader() {
  const PropertyPanelInputs& in = m_state->inputs();
  const bool group = m_state->groupMode();
  const bool shown = group || in.component;
  m_title->setVisible(shown);
  m_title->setText(t(group ? txt::kGroupProperties : txt::kProperties));
  const bool badge = shown && !group && in.selectionCount > 1;
  m_badge->setVisible(badge);
  if (badge) m_badge->setText(QString::number(in.selectionCount) + t(txt::kSelectedSuffix));
  m_delete->setVisible(shown);
  m_delete->setToolTip(t(group ? txt::kDeleteGroup : txt::kDeleteComponent));
  m_delete->setAccessibleName(m_delete->toolTip());
}

void PropertyPanel::rebuildBody() {
  const PropertyPanelInputs& in = m_state->inputs();
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, theme::kSpacingSmall);
  v->setSpacing(theme::kSpacingSmall);
  const bool group = m_state->groupMode();
  if (!group && !in.component) {
    auto* none = new QLabel(t(txt::kNoComponentSelected), body);
    none->setAlignment(Qt::AlignCenter);
    none->setFont(theme::font(theme::kBodyMedium));
    none->setObjectName(QStringLiteral("noComponentSelected"));
    v->addStretch(1);
    v->addWidget(none);
    v->addStretch(1);
  } else {
    if (group)
      v->addWidget(buildIdCard(t(txt::kGroupId), in.group->id, body));
    else
      v->addWidget(buildIdCard(t(txt::kComponentId), in.component->id, body));
    if (group) {
      // The group's own cards come with the group editor.
    } else if (in.selectionCount < 2 || in.group) {
      v->addWidget(buildPositionCard(body));
      v->addWidget(buildSizeCard(body));
      if (QWidget* z = buildZOrderCard(body)) v->addWidget(z);
    } else if (!in.selectedComponents.isEmpty()) {
      if (QWidget* a = buildAlignmentCard(in.selectedComponents, body)) v->addWidget(a);
      if (QWidget* z = buildZOrderCard(body)) v->addWidget(z);
    }
    v->addStretch(1);
  }
  // The old body may hold the widget whose signal led here.
  if (QWidget* old = m_scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  m_scroll->setWidget(body);
  m_body = body;
}

QWidget* PropertyPanel::card(const QString& title, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("propertyCard"));
  frame->setStyleSheet(QStringLiteral("QFrame#propertyCard { background: %1; border-radius: 6px; }")
                           .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.05).name(QColor::HexArgb)));
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  v->setSpacing(6);
  if (!title.isEmpty()) v->addWidget(heading(title, frame));
  return frame;
}

QWidget* PropertyPanel::buildIdCard(const QString& title, const QString& id, QWidget* parent) {
  QWidget* c = card(title, parent);
  auto* text = new QLabel(id, c);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(theme::kBodySmall);
  text->setFont(mono);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setWordWrap(true);
  text->setObjectName(QStringLiteral("idText"));
  c->layout()->addWidget(text);
  return c;
}

QWidget* PropertyPanel::buildPositionCard(QWidget* parent) {
  QWidget* c = card(t(txt::kPosition), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  QPointer<PropertyPanelState> s(m_state);
  auto commit = [s] {
    if (s) s->commitComponentPositionFromControllers();
  };
  row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(panel_key::kX)), t(txt::kX), commit,
                                         {}, c),
                 1);
  row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(panel_key::kY)), t(txt::kY), commit,
                                         {}, c),
                 1);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
  return c;
}

QWidget* PropertyPanel::buildSizeCard(QWidget* parent) {
  QWidget* c = card(t(txt::kSize), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  QPointer<PropertyPanelState> s(m_state);
  auto commit = [s] {
    if (s) s->commitComponentSizeFromControllers();
  };
  row->addWidget(commitOnBlurNumberField(
                     m_state->controller(QString::fromLatin1(panel_key::kWidth)), t(txt::kWidth), commit,
                     [s] {
                       if (s) s->setLastFocusedSizeField(QString::fromLatin1(panel_key::kWidth));
                     },
                     c),
                 1);
  row->addWidget(commitOnBlurNumberField(
                     m_state->controller(QString::fromLatin1(panel_key::kHeight)), t(txt::kHeight), commit,
                     [s] {
                       if (s) s->setLastFocusedSizeField(QString::fromLatin1(panel_key::kHeight));
                     },
                     c),
                 1);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
  return c;
}

QWidget* PropertyPanel::buildZOrderCard(QWidget* parent) {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.component && (in.selectedComponents.isEmpty() || in.selectionCount <= 1)) return nullptr;
  QWidget* c = card(QString(), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  auto* back = outlinedButton(t(txt::kSendToBack), c);
  auto* front = outlinedButton(t(txt::kBringToFront), c);
  QPointer<PropertyPanelState> s(m_state);
  connect(back, &QPushButton::clicked, c, [s] {
    if (s) s->sendToBack();
  });
  connect(front, &QPushButton::clicked, c, [s] {
    if (s) s->bringToFront();
  });
  row->addWidget(back, 1);
  row->addWidget(front, 1);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
  return c;
}

QWidget* PropertyPanel::buildAlignmentCard(const QList<ComponentPtr>& components, QWidget* parent) {
  if (components.size() < 2) return nullptr;
  QWidget* c = card(t(txt::kAlignment), parent);
  QPointer<PropertyPanelState> s(m_state);
  using Op = void (PropertyPanelState::*)(const QList<ComponentPtr>&);
  struct Entry {
    const char* text;
    Op op;
  };
  const Entry first[] = {{txt::kAlignLeft, &PropertyPanelState::alignLeft},
                         {txt::kAlignCenter, &PropertyPanelState::alignCenter},
                         {txt::kAlignRight, &PropertyPanelState::alignRight},
                         {txt::kAlignTop, &PropertyPanelState::alignTop},
                         {txt::kAlignMiddle, &PropertyPanelState::alignMiddle},
                         {txt::kAlignBottom, &PropertyPanelState::alignBottom}};
  const Entry second[] = {{txt::kDistributeH, &PropertyPanelState::distributeHorizontal},
                          {txt::kDistributeV, &PropertyPanelState::distributeVertical},
                          {txt::kTrimSpace, &PropertyPanelState::trimSpace}};
  // Six buttons do not fit one 300 wide row: three a line, then the three
  // spacing actions.
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  int i = 0;
  auto add = [&](const Entry& e, int r, int col) {
    auto* b = outlinedButton(t(e.text), c, true);
    const Op op = e.op;
    connect(b, &QPushButton::clicked, c, [s, op, components] {
      if (s) (s.data()->*op)(components);
    });
    grid->addWidget(b, r, col);
  };
  for (const Entry& e : first) {
    add(e, i / 3, i % 3);
    ++i;
  }
  for (int k = 0; k < 3; ++k) add(second[k], 2, k);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(grid);
  return c;
}

}  // namespace brelo::kx7
