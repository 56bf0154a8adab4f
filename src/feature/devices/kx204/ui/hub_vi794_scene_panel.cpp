#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"

#include <algorithm>


#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/main_page_controller.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/kx204/ui/source_editor_sheet.h"
#include "widgets/card_frame.h"
#include "widgets/dialog_surface.h"
#include "widgets/divider_line.h"
#include "widgets/elided_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/field_frame.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/wrapping_push_button.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/clear_layout.h"

namespace brelo::kx204 {

namespace {

constexpr int kLibraryMaxHeight = 220;
constexpr int kPositionBadge = 22;

// One library row: the 1-based position in a circle, the kind tag, the label
// and the subtitle, each on one line.
QWidget* sourceRow(qsizetype position, const Vi794Source& source, QWidget* parent) {
  const auto& scheme = theme::colorScheme();
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  auto* number = new QLabel(QString::number(position), row);
  number->setAlignment(Qt::AlignCenter);
  number->setFixedSize(kPositionBadge, kPositionBadge);
  number->setFont(theme::font(theme::kLabelSmall, true));
  number->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                            .arg(scheme.primaryContainer.lighter(200).name(), scheme.onPrimaryContainer.name())
                            .arg(kPositionBadge / 2));
  h->addWidget(number);
  h->addWidget(new Vi794SourceKindBadge(source.kind, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* label = new ElidedLabel(source.label, row);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(label);
  const QString sub = vi794SourceSubtitle(source);
  if (!sub.isEmpty()) {
    auto* subtitle = new ElidedLabel(sub, row);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitle->setFont(theme::font(theme::kBodySmall));
    subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    texts->addWidget(subtitle);
  }
  h->addLayout(texts, 1);
  return row;
}

QLabel* textLine(const QString& text, QWidget* parent, const QColor& colour, int size = theme::kBodySmall, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setFont(theme::font(size, bold));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
  return l;
}

// Calls a hook of the panel's config with `args`, when the page set it.
template <typename Hook, typename... Args>
QCoro::Task<void> callSceneHook(Hook hook, Args... args) {
  if (!hook) co_return;
  QCoro::Task<void> t = hook(args...);
  co_await std::move(t);
}

}  // namespace

HubVi794ScenePanel::HubVi794ScenePanel(Config config, QWidget* parent) : QWidget(parent), m_config(std::move(config)) {
  setObjectName(QStringLiteral("hubVi794ScenePanel"));
  if (m_config.sourcesOf) m_sources = m_config.sourcesOf(m_config.hub);
  new QVBoxLayout(this);
  rebuild();
}

void HubVi794ScenePanel::setConfig(Config config) {
  const bool otherHub = config.hub.id != m_config.hub.id;
  m_config = std::move(config);
  if (otherHub && m_config.sourcesOf) m_sources = m_config.sourcesOf(m_config.hub);
  rebuild();
}

int HubVi794ScenePanel::vi794Count() const {
  int n = 0;
  for (const DeviceItem& t : m_config.targets)
    if (t.kxId == QLatin1String(kKxId)) ++n;
  return n;
}

int HubVi794ScenePanel::missingChannelCount() const {
  int n = 0;
  for (const DeviceItem& t : m_config.targets)
    if (t.kxId == QLatin1String(kKxId) && Vi794ScenePersistence::decoderChannelOf(t).isEmpty()) ++n;
  return n;
}

bool HubVi794ScenePanel::actionsEnabled() const { return m_config.enabled && vi794Count() > 0 && !m_busy; }

void HubVi794ScenePanel::chooseTemplate(const QString& id) {
  if (!actionsEnabled()) return;
  m_templateId = id;
  rebuild();
}

void HubVi794ScenePanel::chooseCanvas(Vi794Canvas canvas) {
  if (!actionsEnabled()) return;
  m_canvas = canvas;
  rebuild();
}

QCoro::Task<void> HubVi794ScenePanel::run(Action action) {
  if (m_busy) co_return;
  QPointer<HubVi794ScenePanel> self(this);
  m_busy = true;
  rebuild();
  std::exception_ptr error;
  try {
    QCoro::Task<void> task = action();
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  if (self) {
    self->m_busy = false;
    self->rebuild();
  }
  if (error) std::rethrow_exception(error);
}

QCoro::Task<void> HubVi794ScenePanel::saveDraft() {
  if (m_config.writeSources) m_config.writeSources(m_config.hub, m_sources);
  if (m_config.onSourcesChanged) {
    QCoro::Task<void> saved = m_config.onSourcesChanged();
    co_await std::move(saved);
  }
}

QCoro::Task<void> HubVi794ScenePanel::editSourcesAction() {
  if (m_busy || !m_config.editSources) co_return;
  QPointer<HubVi794ScenePanel> self(this);
  QCoro::Task<std::optional<QList<Vi794Source>>> editor = m_config.editSources(this, m_sources);
  const std::optional<QList<Vi794Source>> edited = co_await std::move(editor);
  if (!self || !edited) co_return;
  self->m_sources = *edited;
  self->rebuild();
  QCoro::Task<void> saved = self->saveDraft();
  co_await std::move(saved);
}

bool HubVi794ScenePanel::sourcesReady() {
  if (!m_sources.isEmpty()) return true;
  Q_EMIT messageRequested(QStringLiteral("Add sources first"));
  return false;
}

QCoro::Task<void> HubVi794ScenePanel::saveDraftAndApply(SceneRecipe recipe) {
  // The hook as it was before the save: the page may change the config meanwhile.
  auto apply = m_config.onApplyScene;
  QCoro::Task<void> saved = saveDraft();
  co_await std::move(saved);
  QCoro::Task<void> applied = callSceneHook(apply, recipe);
  co_await std::move(applied);
}

QCoro::Task<void> HubVi794ScenePanel::provisionSourcesOnly() {
  QPointer<HubVi794ScenePanel> self(this);
  Action action = [self]() -> QCoro::Task<void> {
    if (!self || !self->sourcesReady()) co_return;
    QCoro::Task<void> saved = self->saveDraft();
    co_await std::move(saved);
    if (!self || !self->m_config.provisionToMembers) co_return;
    QList<DeviceItem> members;
    for (const DeviceItem& t : self->m_config.targets)
      if (t.kxId == QLatin1String(kKxId)) members << t;
    const qsizetype count = self->m_sources.size();
    QCoro::Task<int> copy = self->m_config.provisionToMembers(members, self->m_sources);
    const int written = co_await std::move(copy);
    if (self)
      Q_EMIT self->messageRequested(QStringLiteral("Copied %1 source(s) to %2 device(s)").arg(count).arg(written));
  };
  QCoro::Task<void> t = run(std::move(action));
  co_await std::move(t);
}

QCoro::Task<void> HubVi794ScenePanel::applyIndexedLayout() {
  QPointer<HubVi794ScenePanel> self(this);
  Action action = [self]() -> QCoro::Task<void> {
    if (!self || !self->sourcesReady()) co_return;
    const SceneRecipe recipe = Vi794IndexRecipes::indexedLayout(self->m_canvas, self->m_sources, self->m_templateId);
    QCoro::Task<void> applied = self->saveDraftAndApply(recipe);
    co_await std::move(applied);
  };
  QCoro::Task<void> t = run(std::move(action));
  co_await std::move(t);
}

QCoro::Task<void> HubVi794ScenePanel::applyFullscreenFirst() {
  QPointer<HubVi794ScenePanel> self(this);
  Action action = [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    const std::optional<SceneRecipe> recipe = Vi794IndexRecipes::fullscreenFirstSource(self->m_canvas, self->m_sources);
    if (!recipe) {
      Q_EMIT self->messageRequested(QStringLiteral("Add at least one source"));
      co_return;
    }
    QCoro::Task<void> applied = self->saveDraftAndApply(*recipe);
    co_await std::move(applied);
  };
  QCoro::Task<void> t = run(std::move(action));
  co_await std::move(t);
}

QCoro::Task<void> HubVi794ScenePanel::applyLayoutOnly() {
  const SceneRecipe recipe = Vi794IndexRecipes::layoutShapeOnly(m_canvas, m_templateId);
  auto apply = m_config.onApplyScene;
  QCoro::Task<void> t = run([apply, recipe] { return callSceneHook(apply, recipe); });
  co_await std::move(t);
}

QCoro::Task<void> HubVi794ScenePanel::setCanvasAction() {
  auto set = m_config.onSetCanvas;
  const Vi794Canvas canvas = m_canvas;
  QCoro::Task<void> t = run([set, canvas] { return callSceneHook(set, canvas); });
  co_await std::move(t);
}

QCoro::Task<void> HubVi794ScenePanel::clearAction() {
  auto clear = m_config.onClear;
  QCoro::Task<void> t = run([clear] { return callSceneHook(clear); });
  co_await std::move(t);
}

void HubVi794ScenePanel::rebuild() {
  auto* col = qobject_cast<QVBoxLayout*>(layout());
  clearLayout(col);
  const auto& scheme = theme::colorScheme();
  auto* card = new CardFrame(this);
  card->setObjectName(QStringLiteral("hubVi794Card"));
  auto* c = new QVBoxLayout(card);
  c->addWidget(textLine(QStringLiteral("KX-VI794TR / KX-204"), card, scheme.primary, theme::kLabelSmall, true));
  c->addWidget(textLine(QString::number(vi794Count()) + QStringLiteral(" selected · copy sources here before applying layouts"),
                        card, theme::kSecondaryText));
  if (const int missing = missingChannelCount())
    c->addWidget(textLine(QString::number(missing) + QStringLiteral(" missing decoder channel — Find units or open the pad"), card,
                          scheme.error));

  // The heading and its button share a run while they fit; in a narrow
  // column the button drops below the heading.
  auto* headRow = new QWidget(card);
  auto* head = new ChipFlowLayout(headRow);
  QLabel* libraryTitle = textLine(QStringLiteral("Source library"), headRow, scheme.onSurface, theme::kTitleSmall, true);
  head->addWidget(libraryTitle);
  auto* edit = new QPushButton(m_sources.isEmpty() ? QStringLiteral("Add sources") : QStringLiteral("Edit sources"), card);
  theme::setButtonIcon(edit, glyphIcon(kIconEdit, scheme.primary, 18), 18);
  edit->setObjectName(QStringLiteral("hubVi794EditSources"));
  edit->setFlat(true);
  // The heading stands level with its button's text on a shared run.
  libraryTitle->setMinimumHeight(edit->sizeHint().height());
  libraryTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  edit->setEnabled(!m_busy && m_config.editSources != nullptr);
  connect(edit, &QPushButton::clicked, this, [this] { startDetached(editSourcesAction(), QStringLiteral("hub sources")); });
  head->addWidget(edit);
  c->addWidget(headRow);
  if (m_sources.isEmpty()) {
    c->addWidget(textLine(QStringLiteral("Add encoders or streams, then copy to the selection"), card, theme::kSecondaryText));
  } else {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_sources.size(); ++i) rows->addWidget(sourceRow(i + 1, m_sources[i], list));
    auto* scroll = new QScrollArea(card);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    onDialogSurface(scroll);  // the card's fill shows through the list
    // As tall as its rows up to a bound; a longer library scrolls.
    scroll->setFixedHeight(std::min(kLibraryMaxHeight, list->sizeHint().height()));
    c->addWidget(scroll);
  }
  // One filled action, one tonal, the rest outlined.
  auto button = [&](const QString& text, const char* name, bool on, std::function<QCoro::Task<void>()> act,
                    const char* tone = "outlined") {
    // Wraps rather than widening a narrow column.
    auto* b = new WrappingPushButton(text, card);
    b->setObjectName(QString::fromLatin1(name));
    if (tone) b->setProperty(tone, true);
    b->setEnabled(on);
    connect(b, &QPushButton::clicked, this, [act, name] { startDetached(act(), QString::fromLatin1(name)); });
    return b;
  };
  const bool on = actionsEnabled();
  auto* copy = new WrappingPushButton(QStringLiteral("Copy sources to selection"), card);
  copy->setObjectName(QStringLiteral("hubVi794Copy"));
  copy->setIcon(glyphIcon(kIconFileUpload, scheme.primary, 18));
  copy->setProperty("outlined", true);
  copy->setEnabled(on && !m_sources.isEmpty());
  connect(copy, &QPushButton::clicked, this,
          [this] { startDetached(provisionSourcesOnly(), QStringLiteral("hubVi794Copy")); });
  c->addWidget(copy);

  const std::optional<LayoutTemplate> chosen = Vi794LayoutCatalog::byId(m_templateId);
  const LayoutTemplate shown = chosen.value_or(Vi794LayoutCatalog::grid2x2());
  c->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, card));
  c->addWidget(textLine(QStringLiteral("Layout"), card, scheme.onSurface, theme::kTitleSmall, true));
  c->addWidget(textLine(shown.name + QStringLiteral(": assigns sources in order (need at least ") +
                            QString::number(shown.cells.size()) + QStringLiteral(" for a full layout)"),
                        card, theme::kSecondaryText));
  auto* tpl = new QComboBox(card);
  tpl->setObjectName(QStringLiteral("hubVi794Template"));
  for (const LayoutTemplate& t : Vi794LayoutCatalog::all()) tpl->addItem(t.name, t.id);
  tpl->setCurrentIndex(tpl->findData(shown.id));
  tpl->setEnabled(on);
  connect(tpl, &QComboBox::activated, this, [this, tpl](int i) { chooseTemplate(tpl->itemData(i).toString()); });
  // A dense field carrying its label on its outline.
  c->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Template"), tpl, card));

  auto* chips = new QWidget(card);
  auto* flow = new ChipFlowLayout(chips);
  for (const Vi794Canvas& cv : Vi794Canvas::all()) {
    auto* chip = new QPushButton(cv.label(), chips);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(cv == m_canvas);
    chip->setEnabled(on);
    connect(chip, &QPushButton::clicked, this, [this, cv] { chooseCanvas(cv); });
    flow->addWidget(chip);
  }
  c->addWidget(chips);

  auto* actions = new QWidget(card);
  auto* wrap = new ChipFlowLayout(actions);
  wrap->addWidget(button(QStringLiteral("Apply layout"), "hubVi794ApplyLayout", on && !m_sources.isEmpty(),
                         [this] { return applyIndexedLayout(); }, nullptr));
  wrap->addWidget(button(QStringLiteral("Fullscreen · source 1"), "hubVi794Fullscreen", on && !m_sources.isEmpty(),
                         [this] { return applyFullscreenFirst(); }, "tonal"));
  wrap->addWidget(button(QStringLiteral("Layout only"), "hubVi794LayoutOnly", on, [this] { return applyLayoutOnly(); }));
  wrap->addWidget(button(QStringLiteral("Set canvas"), "hubVi794SetCanvas", on, [this] { return setCanvasAction(); }));
  wrap->addWidget(button(QStringLiteral("Clear display"), "hubVi794Clear", on, [this] { return clearAction(); }));
  c->addWidget(actions);
  col->addWidget(card);
  // In a taller host the card keeps its own height at the top.
  col->addStretch(1);
}

}  // namespace brelo::kx204
