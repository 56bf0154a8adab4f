#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/group_editor.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/models/button_group.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/components/ui/layout_image_item.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

using namespace panel_ui;

namespace {

// The aspect lock: a chain link while locked, a broken one otherwise.
constexpr int kChainIconSize = 24;
// The size card's aspect line: the note, "Reset aspect" and "Original size".
constexpr int kAspectLinePoints = theme::kLabelSmall - 2;
constexpr int kAspectLineGap = 2;
QIcon chainIcon(bool joined, const QColor& colour) {
  return glyphIcon(joined ? kIconLink : kIconLinkOff, colour, kChainIconSize);
}

}  // namespace

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent), m_state(new PropertyPanelState(this)) {
  setFixedWidth(kWidth);
  // Dense fields: the application's outlined fields are too tall for a 300
  // wide column of cards.
  setStyleSheet(QStringLiteral("QLineEdit { padding: 3px 6px; border-radius: 4px; }"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  m_header = new QHBoxLayout;
  m_header->setContentsMargins(8, 4, 8, 4);
  // The panel's column has no spacing; the badge keeps clear of the title.
  m_header->setSpacing(theme::kSpacingSmall);
  m_title = new QLabel(this);
  m_title->setFont(theme::font(theme::kTitleMedium, true));
  m_badge = new QLabel(this);
  m_badge->setFont(theme::font(theme::kLabelSmall));
  m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 1px 6px; }")
                             .arg(theme::withOpacity(theme::colorScheme().primary, 0.3).name(QColor::HexArgb),
                                  theme::colorScheme().onSurface.name()));
  m_delete = new QToolButton(this);
  m_delete->setIcon(glyphIcon(kIconDelete, theme::kOnSurfaceVariant, 18));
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
    if (m_state->groupMode())
      askDeleteGroup();
    else
      askDeleteComponent();
  });
  // Every picker re-filters as a filter text changes.
  for (FieldController* filter : {&m_state->commandFilter(), &m_state->macroFilter()}) {
    connect(filter, &FieldController::edited, this, [this] { refreshEditors(); });
    connect(filter, &FieldController::replaced, this, [this] { refreshEditors(); });
  }
  connect(m_state, &PropertyPanelState::rebuilt, this, [this] {
    rebuildHeader();
    rebuildBody();
  });
  // The group card shows the stored group: each write-back draws it anew,
  // the field being typed in keeping its focus.
  connect(&m_state->groupIndexMappings(), &GroupIndexMappings::shownChanged, this, [this] {
    if (m_state->groupMode()) panel_ui::rebuildKeepingFocus(m_scroll, [this] { rebuildBody(); });
  });
  connect(m_state, &PropertyPanelState::inputsRefreshed, this, [this] {
    rebuildHeader();
    if (m_state->groupMode()) {
      panel_ui::rebuildKeepingFocus(m_scroll, [this] { rebuildBody(); });
      return;
    }
    // Picking a radio option, or going back to its group, switches the
    // editor card without touching the fields.
    if (editorShape() != m_shownEditorShape) {
      rebuildBody();
      return;
    }
    refreshEditors();
  });
}

PropertyPanel::~PropertyPanel() {
  // Disposal may write a pending group edit, and the page may answer with
  // new inputs: a panel on its way out draws nothing more.
  m_state->blockSignals(true);
  m_state->dispose();
}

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
  m_title->setText(text(group ? property_panel_text::kGroupProperties : property_panel_text::kProperties));
  const bool badge = shown && !group && in.selectionCount > 1;
  m_badge->setVisible(badge);
  if (badge) m_badge->setText(QString::number(in.selectionCount) + text(property_panel_text::kSelectedSuffix));
  m_delete->setVisible(shown);
  m_delete->setToolTip(text(group ? property_panel_text::kDeleteGroup : property_panel_text::kDeleteComponent));
  m_delete->setAccessibleName(m_delete->toolTip());
}

QString PropertyPanel::editorShape() const {
  // What decides the layout of the editor card beyond the component's id:
  // a picked radio option, a toggle's press-and-hold mode.
  QString shape;
  if (const auto option = m_state->singleRadioOption()) shape = QStringLiteral("option ") + QString::number(*option);
  if (const auto* t = dynamic_cast<const ToggleButtonComponent*>(m_state->component().get()))
    shape += t->pressAndHold ? QStringLiteral(" hold") : QStringLiteral(" cycle");
  return shape;
}

void PropertyPanel::refreshEditors() {
  const ComponentPtr c = m_state->component();
  if (!c) return;
  refilterPickers(m_body, *m_state);
  for (const auto& refresh : m_refreshers) refresh(c);
}

void PropertyPanel::rebuildBody() {
  const PropertyPanelInputs& in = m_state->inputs();
  m_refreshers.clear();
  m_shownEditorShape = editorShape();
  // Made inside the scroll area's viewport, hidden until it takes the old
  // body's place: its controls take the panel's style as they are made, not
  // in a second walk over the whole tree when the area adopts the body.
  auto* body = new QWidget(m_scroll->viewport());
  body->hide();
  // The column is as wide as the panel; contents wrap or cut, never widen it.
  body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, theme::kSpacingSmall);
  v->setSpacing(theme::kSpacingSmall);
  const bool group = m_state->groupMode();
  if (!group && !in.component) {
    auto* none = new QLabel(text(property_panel_text::kNoComponentSelected), body);
    none->setAlignment(Qt::AlignCenter);
    none->setFont(theme::font(theme::kBodyMedium));
    none->setObjectName(QStringLiteral("noComponentSelected"));
    v->addStretch(1);
    v->addWidget(none);
    v->addStretch(1);
  } else {
    if (group)
      v->addWidget(buildIdCard(text(property_panel_text::kGroupId), in.group->id, body));
    else
      v->addWidget(buildIdCard(text(property_panel_text::kComponentId), in.component->id, body));
    if (group) {
      addGroupCard(v, body);
    } else if (in.group) {
      addInGroupView(v, body);
    } else if (in.selectionCount < 2) {
      addSingleComponentContent(v, body);
      if (QWidget* z = buildZOrderCard(body)) v->addWidget(z);
    } else if (!in.selectedComponents.isEmpty()) {
      if (QWidget* a = buildAlignmentCard(in.selectedComponents, body)) v->addWidget(a);
      if (QWidget* z = buildZOrderCard(body)) v->addWidget(z);
    }
    v->addStretch(1);
  }
  // The editors take the component's state while the body is still hidden:
  // a field shown or hidden then costs no layout pass of the panel.
  m_body = body;
  refreshEditors();
  // The old body may hold the widget whose signal led here. Leaving the
  // panel restyles its whole tree: its long pick lists need not measure
  // every row for that.
  if (QWidget* old = m_scroll->widget()) {
    for (QComboBox* combo : old->findChildren<QComboBox*>())
      if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
  }
  if (QWidget* old = m_scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  // At the area's size already, the body is laid out at the panel's width
  // only, not first at its own preferred size.
  body->resize(m_scroll->viewport()->size());
  m_scroll->setWidget(body);
}

QWidget* PropertyPanel::card(const QString& title, QWidget* parent) {
  QWidget* frame = panel_ui::cardFrame(parent);
  if (!title.isEmpty()) panel_ui::column(frame)->addWidget(heading(title, frame));
  return frame;
}

QWidget* PropertyPanel::buildIdCard(const QString& title, const QString& id, QWidget* parent) {
  QWidget* c = card(title, parent);
  QLabel* text = wrappedLabel(id, c);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(theme::points(theme::kBodySmall));
  text->setFont(mono);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setObjectName(QStringLiteral("idText"));
  c->layout()->addWidget(text);
  return c;
}

QWidget* PropertyPanel::buildPositionCard(QWidget* parent) {
  QWidget* c = card(text(property_panel_text::kPosition), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  QPointer<PropertyPanelState> s(m_state);
  auto commit = [s] {
    if (s) s->commitComponentPositionFromControllers();
  };
  row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(panel_key::kX)), text(property_panel_text::kX), commit,
                                         {}, c),
                 1);
  row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(panel_key::kY)), text(property_panel_text::kY), commit,
                                         {}, c),
                 1);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
  return c;
}

QWidget* PropertyPanel::buildSizeCard(QWidget* parent) {
  QWidget* c = card(text(property_panel_text::kSize), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  QPointer<PropertyPanelState> s(m_state);
  auto commit = [s] {
    if (s) s->commitComponentSizeFromControllers();
  };
  row->addWidget(commitOnBlurNumberField(
                     m_state->controller(QString::fromLatin1(panel_key::kWidth)), text(property_panel_text::kWidth), commit,
                     [s] {
                       if (s) s->setLastFocusedSizeField(QString::fromLatin1(panel_key::kWidth));
                     },
                     c),
                 1);
  // Streams carry an aspect lock between the two sides.
  const auto* rtsp = dynamic_cast<const RTSPComponent*>(m_state->component().get());
  const auto* image = dynamic_cast<const ImageComponent*>(m_state->component().get());
  auto lockOf = [](const ComponentPtr& component) -> std::optional<bool> {
    if (const auto* r = dynamic_cast<const RTSPComponent*>(component.get())) return r->lockAspectRatio;
    if (const auto* i = dynamic_cast<const ImageComponent*>(component.get())) return i->lockAspectRatio;
    return std::nullopt;
  };
  if (rtsp || image) {
    auto* lock = new QToolButton(c);
    lock->setObjectName(QStringLiteral("aspectLock"));
    lock->setFocusPolicy(Qt::NoFocus);
    lock->setAutoRaise(true);
    // At the glyph's own size: the tool button's default would shrink it to 16.
    lock->setIconSize(QSize(kChainIconSize, kChainIconSize));
    connect(lock, &QToolButton::clicked, c, [s, lockOf] {
      if (!s) return;
      const auto on = lockOf(s->component());
      if (!on) return;
      if (s->component()->type == QLatin1String("rtsp"))
        s->setRtspAspectLock(!*on);
      else
        s->setImageAspectLock(!*on);
    });
    m_refreshers.push_back([lock, lockOf](const ComponentPtr& component) {
      const auto on = lockOf(component);
      if (!on) return;
      lock->setToolTip(text(*on ? property_panel_text::kUnlockAspect : property_panel_text::kLockAspect));
      lock->setIcon(chainIcon(*on, *on ? theme::colorScheme().primary : theme::colorScheme().onSurface));
    });
    row->addWidget(lock, 0, Qt::AlignBottom);
  } else {
    row->addSpacing(theme::kSpacingSmall);
  }
  row->addWidget(commitOnBlurNumberField(
                     m_state->controller(QString::fromLatin1(panel_key::kHeight)), text(property_panel_text::kHeight), commit,
                     [s] {
                       if (s) s->setLastFocusedSizeField(QString::fromLatin1(panel_key::kHeight));
                     },
                     c),
                 1);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
  if (rtsp || image) {
    // The note and its two text buttons share one line of the card, in a
    // size a step below the panel's small labels so that the three fit the
    // card's width.
    auto* aspect = new QHBoxLayout;
    aspect->setSpacing(kAspectLineGap);
    auto* state = new QLabel(c);
    state->setObjectName(QStringLiteral("aspectNote"));
    state->setFont(theme::font(kAspectLinePoints));
    m_refreshers.push_back([state, lockOf](const ComponentPtr& component) {
      if (const auto on = lockOf(component)) state->setText(text(*on ? property_panel_text::kAspectLocked : property_panel_text::kAspectFree));
    });
    auto* reset = new QPushButton(text(property_panel_text::kResetAspect), c);
    auto* original = new QPushButton(text(property_panel_text::kOriginalSize), c);
    for (QPushButton* b : {reset, original}) {
      b->setFlat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setObjectName(b->text());
      b->setFont(theme::font(kAspectLinePoints));
      // Never narrower than its text: the line is laid out to hold all three whole.
      b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
      b->setStyleSheet(QStringLiteral("QPushButton { padding: 2px; }"));
    }
    QPointer<PropertyPanel> self(this);
    connect(reset, &QPushButton::clicked, c, [s, self] {
      if (!s) return;
      if (s->component()->type == QLatin1String("rtsp"))
        s->applyRtspAspectReset();
      else if (self)
        startDetached(self->probeImage(false), QStringLiteral("image probe"));
    });
    connect(original, &QPushButton::clicked, c, [s, self] {
      if (!s) return;
      if (s->component()->type == QLatin1String("rtsp")) {
        if (!s->applyRtspOriginalSize() && self && self->isVisible())
          self->showMessage(text(property_panel_text::kStreamSizeUnknown), kProbeMessageMs);
      } else if (self) {
        startDetached(self->probeImage(true), QStringLiteral("image probe"));
      }
    });
    aspect->addWidget(state);
    aspect->addStretch(1);
    aspect->addWidget(reset);
    aspect->addWidget(original);
    static_cast<QVBoxLayout*>(c->layout())->addLayout(aspect);
  }
  return c;
}

QWidget* PropertyPanel::buildZOrderCard(QWidget* parent) {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.component && (in.selectedComponents.isEmpty() || in.selectionCount <= 1)) return nullptr;
  QWidget* c = card(QString(), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  auto* back = outlinedButton(text(property_panel_text::kSendToBack), c);
  auto* front = outlinedButton(text(property_panel_text::kBringToFront), c);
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
  QWidget* c = card(text(property_panel_text::kAlignment), parent);
  QPointer<PropertyPanelState> s(m_state);
  using Op = void (PropertyPanelState::*)(const QList<ComponentPtr>&);
  struct Entry {
    const char* text;
    Op op;
  };
  const Entry first[] = {{property_panel_text::kAlignLeft, &PropertyPanelState::alignLeft},
                         {property_panel_text::kAlignCenter, &PropertyPanelState::alignCenter},
                         {property_panel_text::kAlignRight, &PropertyPanelState::alignRight},
                         {property_panel_text::kAlignTop, &PropertyPanelState::alignTop},
                         {property_panel_text::kAlignMiddle, &PropertyPanelState::alignMiddle},
                         {property_panel_text::kAlignBottom, &PropertyPanelState::alignBottom}};
  const Entry second[] = {{property_panel_text::kDistributeH, &PropertyPanelState::distributeHorizontal},
                          {property_panel_text::kDistributeV, &PropertyPanelState::distributeVertical},
                          {property_panel_text::kTrimSpace, &PropertyPanelState::trimSpace}};
  // Nine buttons do not fit a 300 wide row: the alignments wrap three a
  // line, the spacing actions two a line.
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  int i = 0;
  auto add = [&](const Entry& e, int r, int col) {
    auto* b = compactOutlinedButton(text(e.text), c);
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
  static_cast<QVBoxLayout*>(c->layout())->addLayout(grid);
  auto* spacing = new QGridLayout;
  spacing->setSpacing(4);
  std::swap(grid, spacing);
  for (int k = 0; k < 3; ++k) add(second[k], k / 2, k % 2);
  static_cast<QVBoxLayout*>(c->layout())->addLayout(grid);
  return c;
}

void PropertyPanel::addSingleComponentContent(QVBoxLayout* column, QWidget* parent) {
  QPointer<PropertyPanel> self(this);
  EditorContext context{m_state, parent, &m_refreshers, [self](const QString& text, int ms) {
                          if (self && self->isVisible()) self->showMessage(text, ms);
                        }};
  // Each editor places its filters and its custom value mappings itself.
  if (QWidget* editor = buildComponentSpecificProperties(context)) column->addWidget(editor);
  column->addWidget(buildPositionCard(parent));
  column->addWidget(buildSizeCard(parent));
}

void PropertyPanel::addGroupCard(QVBoxLayout* column, QWidget* parent) {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.group || !in.layoutModel) return;
  const ButtonGroupPtr group = in.group;
  m_state->ensureGroupControllers();
  const QList<ComponentPtr> members = m_state->groupMembers();
  QPointer<PropertyPanelState> s(m_state);

  auto pair = [&](const char* title, const char* keyA, const char* labelA, const char* keyB, const char* labelB,
                  void (PropertyPanelState::*commit)()) {
    QWidget* c = card(text(title), parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(theme::kSpacingSmall);
    auto onCommit = [s, commit] {
      if (s) (s.data()->*commit)();
    };
    row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(keyA)), text(labelA), onCommit, {}, c), 1);
    row->addWidget(commitOnBlurNumberField(m_state->controller(QString::fromLatin1(keyB)), text(labelB), onCommit, {}, c), 1);
    static_cast<QVBoxLayout*>(c->layout())->addLayout(row);
    column->addWidget(c);
  };
  pair(property_panel_text::kGroupPosition, panel_key::kGroupX, property_panel_text::kX, panel_key::kGroupY, property_panel_text::kY,
       &PropertyPanelState::commitGroupPositionFromControllers);
  pair(property_panel_text::kGroupSize, panel_key::kGroupWidth, property_panel_text::kWidth, panel_key::kGroupHeight, property_panel_text::kHeight,
       &PropertyPanelState::commitGroupSizeFromControllers);
  if (members.size() >= 2) {
    if (QWidget* a = buildAlignmentCard(members, parent)) column->addWidget(a);
  }
  const GroupCardContext gc{m_state, parent, [self = QPointer<PropertyPanel>(this)](const QString& text, int ms) {
                              if (self && self->isVisible()) self->showMessage(text, ms);
                            }};
  for (QWidget* w : {buildGroupTopologyCard(gc), buildGroupDefaultStyleCard(gc)})
    if (w) column->addWidget(w);

  // Group Info: the name writes on Enter as typed; "Save changes" trims it.
  QWidget* info = card(text(property_panel_text::kGroupInfo), parent);
  auto* infoColumn = static_cast<QVBoxLayout*>(info->layout());
  auto* name = new QLineEdit(info);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  name->setObjectName(text(property_panel_text::kGroupName));
  FieldController* nameField = m_state->controller(QString::fromLatin1(panel_key::kGroupName));
  bindField(name, nameField);
  connect(name, &QLineEdit::returnPressed, info, [s, nameField = QPointer<FieldController>(nameField)] {
    if (s) s->updateGroupName(nameField ? nameField->text() : QString());
  });
  infoColumn->addWidget(panelField(text(property_panel_text::kGroupName), name, info));
  const double cellW = members.isEmpty() ? 100.0 : members.first()->width;
  const double cellH = members.isEmpty() ? 50.0 : members.first()->height;
  const qsizetype cells = group->componentIds ? group->componentIds->size() : 0;
  for (const QString& line : {text(property_panel_text::kNumberOfCellsLine) + QString::number(cells),
                              text(property_panel_text::kCellWidthLine) + panel_format::fixed(cellW, 0),
                              text(property_panel_text::kCellHeightLine) + panel_format::fixed(cellH, 0)}) {
    auto* l = new QLabel(line, info);
    l->setFont(theme::font(theme::kBodySmall));
    infoColumn->addWidget(l);
  }
  column->addWidget(info);
  for (QWidget* w : {buildGroupLabelTemplateCard(gc), buildGroupDropdownOptionsCard(gc), buildGroupCommandCard(gc),
                     buildGroupVariableCard(gc), buildGroupCommandTemplateCard(gc),
                     buildGroupCustomValueMappingsCard(gc)})
    if (w) column->addWidget(w);
  for (qsizetype i = 0; i < group->indexMappings->size(); ++i)
    if (QWidget* w = buildIndexMappingCard(gc, i)) column->addWidget(w);
  if (QWidget* w = buildLabelIndexMappingsSection(gc)) column->addWidget(w);

  auto filled = [&](const char* text, const QColor& colour) {
    auto* b = new QPushButton(panel_ui::text(text), parent);
    b->setObjectName(panel_ui::text(text));
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                    " padding: 8px; }")
                         .arg(colour.name(), theme::textOn(colour).name()));
    column->addWidget(b);
    return b;
  };
  QPointer<PropertyPanel> self(this);
  connect(filled(property_panel_text::kSaveChanges, kGreen), &QPushButton::clicked, this, [self] {
    if (!self || !self->m_state->saveGroupEdits()) return;
    if (self && self->isVisible()) self->showMessage(text(property_panel_text::kGroupChangesSaved));
  });
  const QString groupId = group->id;
  const auto onReset = in.onResetGroup;
  connect(filled(property_panel_text::kResetGroupLayout, kOrange), &QPushButton::clicked, this, [onReset, groupId] {
    if (onReset) onReset(groupId);
  });
  connect(filled(property_panel_text::kUngroup, kOrange), &QPushButton::clicked, this, [this] { askUngroup(); });
  connect(filled(property_panel_text::kDeleteGroupButton, kRed), &QPushButton::clicked, this, [this] { askDeleteGroup(); });
}

void PropertyPanel::addInGroupView(QVBoxLayout* column, QWidget* parent) {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.component || !in.group) return;
  const QString note = inGroupEditingText(*in.component, *in.group);
  if (note.isEmpty()) {
    // A member that is not of its group's cell type (a cyclic toggle, say):
    // its own content still edits it.
    addSingleComponentContent(column, parent);
    return;
  }
  auto* banner = new QFrame(parent);
  // Only the card is tinted: its labels are frames too.
  banner->setObjectName(QStringLiteral("inGroupBanner"));
  banner->setStyleSheet(QStringLiteral("QFrame#inGroupBanner { background: %1; border-radius: 6px; }")
                            .arg(theme::withOpacity(theme::colorScheme().primary, 0.2).name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(theme::kSpacingSmall, 4, 4, 4);
  auto* icon = new QLabel(banner);
  icon->setPixmap(glyphIcon(kIconInfoOutline, theme::kPrimary, 16).pixmap(16, 16));
  QLabel* text = panel_ui::clampedText(note, banner, 2);
  text->setObjectName(QStringLiteral("inGroupNote"));
  text->setFont(theme::font(theme::kLabelSmall));
  auto* back = new QPushButton(panel_ui::text(property_panel_text::kBackToGroup), banner);
  back->setFlat(true);
  back->setFocusPolicy(Qt::NoFocus);
  // A compact text button leaves the note room for its two lines.
  back->setFont(theme::font(theme::kLabelMedium));
  back->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 2px; font-size: %2pt; }")
                          .arg(theme::colorScheme().primary.name())
                          .arg(theme::kLabelMedium));
  QPointer<EditModeController> edit = in.editController;
  connect(back, &QPushButton::clicked, banner, [edit] {
    if (edit) edit->clearSingleSelectionInGroup();
  });
  row->addWidget(icon);
  row->addWidget(text, 1);
  row->addWidget(back);
  column->addWidget(banner);
  addSingleComponentContent(column, parent);
}

void PropertyPanel::askDeleteGroup() {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.group) return;
  const QString id = in.group->id;
  const auto callback = in.onDeleteGroup;
  PanelConfirmDialog::ask(this, text(property_panel_text::kDeleteGroupTitle),
                          deleteGroupDialogMessage(in.group->name, in.group->componentIds->size()), text(property_panel_text::kDelete),
                          kRed, [callback, id] {
                            if (callback) callback(id);
                          });
}

void PropertyPanel::askUngroup() {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.group) return;
  const QString id = in.group->id;
  const auto callback = in.onUngroup;
  PanelConfirmDialog::ask(this, text(property_panel_text::kUngroupTitle),
                          ungroupDialogMessage(in.group->name, in.group->componentIds->size()), text(property_panel_text::kUngroup),
                          kOrange, [callback, id] {
                            if (callback) callback(id);
                          });
}

void PropertyPanel::askDeleteComponent() {
  const PropertyPanelInputs& in = m_state->inputs();
  if (!in.component) return;
  const QString id = in.component->id;
  const auto callback = in.onDeleteComponent;
  PanelConfirmDialog::ask(this, text(property_panel_text::kDeleteComponentTitle), deleteComponentDialogMessage(*in.component),
                          text(property_panel_text::kDelete), kRed, [callback, id] {
                            if (callback) callback(id);
                          });
}

QCoro::Task<void> PropertyPanel::probeImage(bool originalSize) {
  const auto* img = dynamic_cast<const ImageComponent*>(m_state->component().get());
  if (!img) co_return;
  const QString id = img->id;
  const QString path = img->imagePath;
  const ImageSource source = img->imageSource;
  QPointer<PropertyPanel> self(this);
  const std::optional<ImageIntrinsicSize> size = co_await probeImageIntrinsicSize(path, source);
  // Only for the same image, and only while the panel is on screen.
  if (!self || !self->isVisible() || !self->m_state->component() || self->m_state->component()->id != id) co_return;
  if (!size) {
    self->showMessage(text(property_panel_text::kImageProbeFailed), kProbeMessageMs);
    co_return;
  }
  self->m_state->applyImageProbe(id, size->width, size->height, originalSize);
  self->refreshEditors();
}

void PropertyPanel::showMessage(const QString& text, int ms) {
  m_lastMessage = text;
  if (!m_toast) {
    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("panelMessage"));
    m_toast->setAlignment(Qt::AlignCenter);
    m_toast->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 8px; }")
                               .arg(theme::colorScheme().primaryContainer.name(), theme::colorScheme().onSurface.name()));
  }
  m_toast->setText(text);
  m_toast->adjustSize();
  m_toast->setGeometry(theme::kSpacingSmall, height() - m_toast->height() - theme::kSpacingSmall,
                       width() - 2 * theme::kSpacingSmall, m_toast->height());
  m_toast->show();
  m_toast->raise();
  QPointer<QLabel> toast(m_toast);
  preciseSingleShot(std::chrono::milliseconds(ms), this, [toast] {
    if (toast) toast->hide();
  });
}

}  // namespace brelo::kx7
