#include "feature/devices/kx204/ui/presets_page.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/main_page_controller.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/card_frame.h"
#include "widgets/dialog_button_row.h"
#include "widgets/divider_line.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/clear_layout.h"

namespace brelo::kx204 {

namespace {

QString threeDecimals(double v) { return QString::number(v, 'f', 3); }

QToolButton* presetIconButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent) {
  return glyphToolButton(glyph, colour, 20, tip, parent);
}

}  // namespace

// ---- the editor ----

PresetEditorSheet::PresetEditorSheet(const Vi794Canvas& canvas, QList<Vi794Source> sources,
                                     const std::optional<Vi794ScenePreset>& existing, QWidget* parent)
    : QDialog(parent), m_model(canvas, existing, QDateTime::currentMSecsSinceEpoch()) {
  setObjectName(QStringLiteral("kx204PresetEditor"));
  setWindowTitle(existing ? QStringLiteral("Edit preset") : QStringLiteral("Add preset"));
  for (const Vi794Source& s : sources)
    if (s.visible) m_visible << s;
  if (parent) resize(pageWindowSize(parent, kEditorWindowMost, size()));
  auto* col = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // The app bar: back (leaving stores nothing), the title, the text action Save.
  QToolButton* back = glyphToolButton(kIconArrowBack, theme::kOnSurface, 24, QStringLiteral("Back"), this);
  back->setObjectName(QStringLiteral("kx204PresetBack"));
  connect(back, &QToolButton::clicked, this, &QDialog::reject);
  bar->addWidget(back);
  auto* title = new QLabel(windowTitle(), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  bar->addWidget(title, 1);
  auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
  saveButton->setObjectName(QStringLiteral("kx204PresetSave"));
  connect(saveButton, &QPushButton::clicked, this, &PresetEditorSheet::save);
  // The bar's action is a text button, as an app bar's are.
  saveButton->setFlat(true);
  saveButton->setAutoDefault(false);
  bar->addWidget(saveButton);
  col->addLayout(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One scrolling column: "Name" first, then the sections a change redraws
  // (the name field stays, so typing keeps its focus and caret).
  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  auto* name = new QLineEdit(m_model.name, column);
  name->setObjectName(QStringLiteral("kx204PresetName"));
  connect(name, &QLineEdit::textChanged, this, [this](const QString& t) { m_model.name = t; });
  // The dense field, as every field of the editor below it is.
  columnLayout->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Name"), name, column));
  m_body = new QWidget(column);
  m_body->setObjectName(QStringLiteral("kx204PresetSections"));
  auto* sections = new QVBoxLayout(m_body);
  sections->setContentsMargins(0, 0, 0, 0);
  columnLayout->addWidget(m_body);
  columnLayout->addStretch(1);
  scroll->setWidget(column);
  col->addWidget(scroll, 1);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("kx204PresetMessage"));
  col->addWidget(m_message);
  rebuild();
}

QString PresetEditorSheet::message() const { return m_message->text(); }

void PresetEditorSheet::save() {
  QString message;
  m_outcome = m_model.save(&message);
  if (!m_outcome) {
    m_message->setText(message);
    return;
  }
  accept();
}

void PresetEditorSheet::rebuild() {
  auto* col = qobject_cast<QVBoxLayout*>(m_body->layout());
  clearLayout(col);
  col->addWidget(new QLabel(QStringLiteral("Canvas"), m_body));
  auto* chips = new QWidget(m_body);
  auto* flow = new ChipFlowLayout(chips);
  for (const Vi794Canvas& c : Vi794Canvas::all()) {
    auto* chip = new QPushButton(c.label(), chips);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(c == m_model.canvas);
    connect(chip, &QPushButton::clicked, this, [this, c] {
      m_model.canvas = c;
      QMetaObject::invokeMethod(this, &PresetEditorSheet::rebuild, Qt::QueuedConnection);
    });
    flow->addWidget(chip);
  }
  col->addWidget(chips);

  auto* starter = new QComboBox(m_body);
  starter->setObjectName(QStringLiteral("kx204PresetStarter"));
  for (const LayoutTemplate& t : Vi794LayoutCatalog::all())
    starter->addItem(t.name + QStringLiteral(" (") + QString::number(t.cells.size()) + QLatin1Char(')'), t.id);
  starter->setPlaceholderText(QString::fromUtf8(preset_text::kCustomEdited));
  starter->setCurrentIndex(m_model.matchesStarter() ? starter->findData(*m_model.starterId()) : -1);
  connect(starter, &QComboBox::activated, this, [this, starter](int i) {
    m_model.applyStarter(starter->itemData(i).toString());
    QMetaObject::invokeMethod(this, &PresetEditorSheet::rebuild, Qt::QueuedConnection);
  });
  // The drop-downs carry their labels on their outlines.
  col->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Start from"), starter, m_body));
  if (m_model.isFreeform()) {
    auto* note = new QLabel(QString::fromUtf8(preset_text::kFreeformNote), m_body);
    note->setObjectName(QStringLiteral("kx204FreeformNote"));
    note->setWordWrap(true);
    // A tinted note: the accent's light fill behind it.
    note->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 8px; }")
                            .arg(theme::withOpacity(theme::kPrimary, 0.16).name(QColor::HexArgb)));
    col->addWidget(note);
  }
  RemotePaneCanvas::Config preview;
  for (const LayoutCell& c : m_model.cells())
    preview.panes << RemotePaneItem{c.index, c.frac.x, c.frac.y, c.frac.w, c.frac.h, m_model.paneLabel(c, m_visible)};
  preview.aspectRatio = m_model.canvas.aspect();
  preview.accent = theme::colorScheme().primary;
  preview.maxHeight = 140;
  preview.compact = true;
  col->addWidget(new RemotePaneCanvas(preview, m_body));

  auto* panesHead = new QHBoxLayout;
  panesHead->addWidget(new QLabel(QStringLiteral("Panes"), m_body), 1);
  auto* addPane = new QPushButton(QStringLiteral("Add pane"), m_body);
  theme::setButtonIcon(addPane, glyphIcon(kIconAdd, theme::kPrimary, 18), 18);
  addPane->setObjectName(QStringLiteral("kx204AddPane"));
  addPane->setFlat(true);
  connect(addPane, &QPushButton::clicked, this, [this] {
    m_model.addPane();
    QMetaObject::invokeMethod(this, &PresetEditorSheet::rebuild, Qt::QueuedConnection);
  });
  panesHead->addWidget(addPane);
  col->addLayout(panesHead);

  for (const LayoutCell& cell : m_model.cells()) {
    auto* card = new CardFrame(m_body);
    auto* c = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Pane ") + QString::number(cell.index), card), 1);
    const int index = cell.index;
    if (m_model.cells().size() > 1) {
      auto* remove = presetIconButton(kIconDelete, theme::kOnSurface, QStringLiteral("Remove pane"), card);
      connect(remove, &QToolButton::clicked, this, [this, index] {
        m_model.removePane(index);
        QMetaObject::invokeMethod(this, &PresetEditorSheet::rebuild, Qt::QueuedConnection);
      });
      head->addWidget(remove);
    }
    c->addLayout(head);
    auto* fields = new QHBoxLayout;
    const double values[4] = {cell.frac.x, cell.frac.y, cell.frac.w, cell.frac.h};
    const char* names[4] = {"x", "y", "w", "h"};
    for (int k = 0; k < 4; ++k) {
      auto* f = new QLineEdit(threeDecimals(values[k]), card);
      f->setMinimumWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("0.0000")));
      // Four to a row: the theme's dense outlined field, its label on the
      // outline, as the pane's Source below.
      fields->addWidget(styledField(theme::FieldStyle::outlinedDense, QString::fromLatin1(names[k]), f, card), 1);
      f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), f));
      connect(f, &QLineEdit::textEdited, this, [this, index, k, f](const QString& text) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok) return;
        FracRect frac;
        for (const LayoutCell& lc : m_model.cells())
          if (lc.index == index) frac = lc.frac;
        const double clamped = std::clamp(v, 0.0, 1.0);
        if (k == 0) frac.x = clamped;
        else if (k == 1) frac.y = clamped;
        else if (k == 2) frac.w = clamped;
        else frac.h = clamped;
        m_model.setFrac(index, frac);
        if (std::abs(clamped - v) > 1e-9) f->setText(threeDecimals(clamped));
      });
    }
    c->addLayout(fields);
    auto* source = new QComboBox(card);
    source->addItem(QString::fromUtf8(preset_text::kEmptySource), QString());
    for (const Vi794Source& s : m_visible) source->addItem(s.label + QStringLiteral(" (") + vi794SourceSubtitle(s) + QLatin1Char(')'), s.id);
    const std::optional<QString> sid = m_model.paneSlots().value(index);
    source->setCurrentIndex(sid ? source->findData(*sid) : 0);
    connect(source, &QComboBox::activated, this, [this, index, source](int i) {
      const QString id = source->itemData(i).toString();
      m_model.setSource(index, id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    c->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Source"), source, card));
    col->addWidget(card);
  }
}

QCoro::Task<std::optional<Vi794ScenePreset>> showVi794PresetEditor(QWidget* parent, Vi794Canvas canvas,
                                                                  QList<Vi794Source> sources,
                                                                  std::optional<Vi794ScenePreset> existing) {
  auto* sheet = new PresetEditorSheet(canvas, sources, existing, parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  auto outcome = std::make_shared<std::optional<Vi794ScenePreset>>();
  QObject::connect(sheet, &QDialog::accepted, sheet, [outcome, sheet] { *outcome = sheet->outcome(); });
  QCoro::Task<int> shown = showDialogAndWait(sheet);
  co_await std::move(shown);
  co_return *outcome;
}

// ---- the list ----

Vi794PresetsPage::Vi794PresetsPage(std::shared_ptr<Device> device, QWidget* parent) : QDialog(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx204PresetsPage"));
  setWindowTitle(QStringLiteral("Presets"));
  if (parent) resize(pageWindowSize(parent, kListWindowMost, size()));
  auto* col = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Presets"), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  bar->addWidget(title, 1);
  auto* plus = new QToolButton(this);
  plus->setIcon(glyphIcon(kIconAdd, theme::kOnSurface, 24));
  plus->setIconSize(QSize(24, 24));
  plus->setAutoRaise(true);
  plus->setToolTip(QStringLiteral("Add preset"));
  connect(plus, &QToolButton::clicked, this, [this] { startDetached(add(), QStringLiteral("kx204 add preset")); });
  bar->addWidget(plus);
  col->addLayout(bar);
  m_body = new QWidget(this);
  new QVBoxLayout(m_body);
  col->addWidget(m_body, 1);
  QPointer<Vi794PresetsPage> self(this);
  connect(&m_device->refresh, &IntNotifier::changed, this, [self] {
    if (self) self->reload();
  });
  reload();
}

void Vi794PresetsPage::reload() {
  m_presets = Vi794ScenePersistence::loadPresets(m_device->item);
  auto* col = qobject_cast<QVBoxLayout*>(m_body->layout());
  clearLayout(col);
  if (m_presets.isEmpty()) {
    col->addWidget(glyphIconLabel(kIconDashboard, theme::kOnSurfaceVariant, 48, m_body), 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("No presets yet"), m_body);
    title->setFont(theme::font(theme::kTitleMedium, true));
    col->addWidget(title, 0, Qt::AlignHCenter);
    col->addWidget(new QLabel(QStringLiteral("Add layouts here, then pick one on the canvas."), m_body), 0, Qt::AlignHCenter);
    auto* addButton = new QPushButton(QStringLiteral("Add preset"), m_body);
    theme::setButtonIcon(addButton, glyphIcon(kIconAdd, theme::kOnPrimary, 20), 20);
    connect(addButton, &QPushButton::clicked, this, [this] { startDetached(add(), QStringLiteral("kx204 add preset")); });
    col->addWidget(addButton);
    col->addStretch(1);
    return;
  }
  bool first = true;
  for (const Vi794ScenePreset& p : m_presets) {
    // Rows separated by thin dividers; each the label over a muted subtitle.
    if (!first) col->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, m_body));
    first = false;
    auto* row = new QWidget(m_body);
    auto* r = new QHBoxLayout(row);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(p.label, row);
    title->setFont(theme::font(theme::kBodyLarge));
    texts->addWidget(title);
    auto* subtitle = new QLabel(vi794PresetSubtitle(p), row);
    subtitle->setFont(theme::font(theme::kBodySmall));
    subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    texts->addWidget(subtitle);
    r->addLayout(texts, 1);
    auto* editButton = presetIconButton(kIconEdit, theme::kOnSurface, QStringLiteral("Edit"), row);
    connect(editButton, &QToolButton::clicked, this, [this, p] { startDetached(edit(p), QStringLiteral("kx204 edit preset")); });
    r->addWidget(editButton);
    auto* del = presetIconButton(kIconDelete, theme::colorScheme().error, QStringLiteral("Delete"), row);
    connect(del, &QToolButton::clicked, this, [this, p] { startDetached(remove(p), QStringLiteral("kx204 delete preset")); });
    r->addWidget(del);
    col->addWidget(row);
  }
  col->addStretch(1);
}

QCoro::Task<void> Vi794PresetsPage::add() {
  QPointer<Vi794PresetsPage> self(this);
  std::shared_ptr<Device> device = m_device;
  QCoro::Task<std::optional<Vi794ScenePreset>> editor =
      showVi794PresetEditor(this, device->desired().canvas, device->sources(), std::nullopt);
  const std::optional<Vi794ScenePreset> preset = co_await std::move(editor);
  if (!self || !preset) co_return;
  QCoro::Task<bool> stored = device->upsertPreset(Vi794ScenePreset(*preset));
  co_await std::move(stored);
  if (self) self->reload();
}

QCoro::Task<void> Vi794PresetsPage::edit(Vi794ScenePreset preset) {
  QPointer<Vi794PresetsPage> self(this);
  std::shared_ptr<Device> device = m_device;
  QCoro::Task<std::optional<Vi794ScenePreset>> editor = showVi794PresetEditor(this, preset.canvas, device->sources(), preset);
  const std::optional<Vi794ScenePreset> edited = co_await std::move(editor);
  if (!self || !edited) co_return;
  QCoro::Task<bool> stored = device->upsertPreset(Vi794ScenePreset(*edited));
  co_await std::move(stored);
  if (self) self->reload();
}

QCoro::Task<void> Vi794PresetsPage::remove(Vi794ScenePreset preset) {
  QPointer<Vi794PresetsPage> self(this);
  // The title in the dialog itself, then the question, "Cancel" and a filled "Delete".
  auto* box = new QDialog(this);
  box->setObjectName(QStringLiteral("kx204DeletePreset"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QStringLiteral("Delete preset?"));
  auto* col = new QVBoxLayout(box);
  auto* title = new QLabel(QStringLiteral("Delete preset?"), box);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* text = new QLabel(QStringLiteral("Delete “") + preset.label + QStringLiteral("”? This cannot be undone."), box);
  text->setObjectName(QStringLiteral("kx204DeletePresetText"));
  text->setWordWrap(true);
  col->addWidget(text);
  auto* no = new QPushButton(QStringLiteral("Cancel"), box);
  no->setAutoDefault(false);
  auto* yes = new QPushButton(QStringLiteral("Delete"), box);
  yes->setObjectName(QStringLiteral("kx204DeletePresetConfirm"));
  connect(no, &QPushButton::clicked, box, &QDialog::reject);
  connect(yes, &QPushButton::clicked, box, &QDialog::accept);
  addDialogButtonRow(col, no, yes);
  // Wide enough that the question reads on one or two lines, not a column.
  box->setMinimumWidth(340);
  QCoro::Task<int> shown = showDialogAndWait(box);
  const int answer = co_await std::move(shown);
  if (!self || answer != QDialog::Accepted) co_return;
  std::shared_ptr<Device> device = self->m_device;
  QCoro::Task<bool> removed = device->deletePreset(QString(preset.id));
  co_await std::move(removed);
  if (self) self->reload();
}

QCoro::Task<void> openVi794PresetsPage(QWidget* parent, std::shared_ptr<Device> device) {
  auto* page = new Vi794PresetsPage(std::move(device), parent);
  page->setAttribute(Qt::WA_DeleteOnClose);
  QCoro::Task<int> shown = showDialogAndWait(page);
  co_await std::move(shown);
}

}  // namespace brelo::kx204
