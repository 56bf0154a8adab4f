#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_presets_page.h"

#include <functional>

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "widgets/card_frame.h"
#include "widgets/clear_layout.h"
#include "widgets/divider_line.h"
#include "widgets/field_frame.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/message_bar.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes {

namespace t = vorrin_presets_text;

namespace {

constexpr int kBarIconSize = 24;
constexpr int kRowIconSize = 20;
constexpr ushort kBackGlyph = kIconArrowBack;
constexpr ushort kAddGlyph = kIconAdd;
constexpr ushort kStarGlyph = kIconStar;
constexpr ushort kStarOutlineGlyph = kIconStarBorder;
constexpr ushort kEditGlyph = kIconModeEditOutline;
constexpr ushort kDeleteGlyph = kIconDeleteOutline;

// The app bar's way back, as on the presets page.
QToolButton* backButton(QDialog* page, const char* name) {
  auto* back = new QToolButton(page);
  back->setObjectName(QLatin1String(name));
  back->setIcon(glyphIcon(kBackGlyph, theme::kOnSurface, kBarIconSize));
  back->setIconSize(QSize(kBarIconSize, kBarIconSize));
  back->setToolTip(QString::fromUtf8(vorrin_presets_text::kBack));
  back->setAutoRaise(true);
  QObject::connect(back, &QToolButton::clicked, page, &QDialog::reject);
  return back;
}

QLabel* heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kTitleLarge, true));
  return l;
}

QScrollArea* scrollOf(QWidget* body, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(body);
  return scroll;
}

QLineEdit* settingField(const QString& text, const char* name, QValidator* validator, QWidget* parent) {
  auto* f = new QLineEdit(text, parent);
  f->setObjectName(QLatin1String(name));
  f->setValidator(validator);
  f->setMinimumWidth(56);
  return f;
}

// A tap on a custom preset's row opens the editor, as its pencil does.
class RowTap : public QObject {
 public:
  RowTap(std::function<void()> onTap, QObject* parent) : QObject(parent), m_onTap(std::move(onTap)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      m_onTap();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onTap;
};

}  // namespace

// ---- the editor

VorrinPresetEditorPage::VorrinPresetEditorPage(const VorrinLayoutPreset& preset, QList<VorrinSourceDraft> sources,
                                               QWidget* parent)
    : QDialog(parent), m_model(preset), m_library(VorrinPresetEditorModel::library(sources)) {
  setObjectName(QStringLiteral("vorrinPresetEditor"));
  setWindowTitle(QString::fromUtf8(t::kEditPreset));
  resize(pageWindowSize(parent, kEditorWindowMost, QSize(480, 640)));
  auto* col = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // The bar holds one action, the text button Save; leaving by Back saves nothing.
  bar->addWidget(backButton(this, "vorrinPresetEditorBack"));
  bar->addWidget(heading(QString::fromUtf8(t::kEditPreset), this), 1);
  auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
  saveButton->setObjectName(QStringLiteral("vorrinPresetSave"));
  saveButton->setFlat(true);
  saveButton->setAutoDefault(false);
  connect(saveButton, &QPushButton::clicked, this, &VorrinPresetEditorPage::save);
  bar->addWidget(saveButton);
  col->addLayout(bar);
  auto* body = new QWidget;
  m_body = new QVBoxLayout(body);
  col->addWidget(scrollOf(body, this), 1);
  // The editor's messages float over its bottom edge, as a page's do.
  m_messageBar = new PageMessageBar(&m_context, this);
  m_messageBar->setObjectName(QStringLiteral("vorrinPresetMessage"));
  rebuild();
}

QString VorrinPresetEditorPage::message() const { return m_messageBar->showing() ? m_messageBar->text() : QString(); }

void VorrinPresetEditorPage::save() {
  m_outcome = m_model.save();
  if (!m_outcome) {
    m_context.showMessage(QString::fromUtf8(t::kNameRequired), kMessageMs);
    return;
  }
  accept();
}

void VorrinPresetEditorPage::rebuild() {
  clearLayout(m_body);
  QWidget* body = m_body->parentWidget();
  auto* name = new QLineEdit(m_model.label, body);
  name->setObjectName(QStringLiteral("vorrinPresetName"));
  connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { m_model.label = text; });
  m_body->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Name"), name, body));

  auto* layoutHeading = new QLabel(QStringLiteral("Layout"), body);
  layoutHeading->setFont(theme::font(theme::kTitleSmall, true));
  m_body->addWidget(layoutHeading);
  auto* chips = new QHBoxLayout;
  for (const VorrinLayoutPreset* builtIn : {&VorrinLayoutPreset::builtin1x1(), &VorrinLayoutPreset::builtin2x2()}) {
    auto* chip = new QPushButton(builtIn->label(), body);
    chip->setObjectName(QStringLiteral("vorrinPresetLayout_") + builtIn->id());
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    const bool selected = m_model.selectedLayout().id() == builtIn->id();
    chip->setChecked(selected);
    connect(chip, &QPushButton::clicked, this, [this, builtIn, selected] {
      if (!selected) m_model.setLayout(*builtIn);
      // Deferred: this button goes with the rebuild.
      QMetaObject::invokeMethod(this, &VorrinPresetEditorPage::rebuild, Qt::QueuedConnection);
    });
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  m_body->addLayout(chips);

  const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
  const QRegularExpression kAudioBit(QStringLiteral("[01]?"));
  for (int w = 0; w < m_model.wndnum; ++w) {
    auto* card = new CardFrame(body);
    card->setObjectName(QStringLiteral("vorrinPresetWindow") + QString::number(w));
    auto* c = new QVBoxLayout(card);
    auto* title = new QLabel(QStringLiteral("Window ") + QString::number(w + 1), card);
    title->setFont(theme::font(theme::kTitleSmall, true));
    c->addWidget(title);
    auto* source = new QComboBox(card);
    source->setObjectName(QStringLiteral("vorrinPresetSource"));
    source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    source->setMinimumContentsLength(16);
    const QList<VorrinSourceChoice> choices = m_model.choices(w, m_library);
    int current = 0;
    for (int i = 0; i < choices.size(); ++i) {
      source->addItem(choices[i].text, choices[i].value);
      source->setItemData(i, VorrinSourceDraft::maskedUri(choices[i].value), Qt::ToolTipRole);
      if (choices[i].value.trimmed() == m_model.slotDrafts[w].uri.trimmed()) current = i;
    }
    source->setCurrentIndex(current);
    connect(source, &QComboBox::activated, this,
            [this, w, source](int i) { m_model.slotDrafts[w].uri = source->itemData(i).toString(); });
    // The editor's fields are all of one shape, the dense field of its name.
    c->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Source"), source, card));
    auto* settings = new QHBoxLayout;
    // Side by side and equally wide.
    auto add = [&](const char* label, QLineEdit* field) {
      settings->addWidget(styledField(theme::FieldStyle::outlinedDense, QLatin1String(label), field, card), 1);
    };
    VorrinSlotDraft& d = m_model.slotDrafts[w];
    auto* cache = settingField(d.cache, "vorrinPresetCache", new QRegularExpressionValidator(kDigits, card), card);
    connect(cache, &QLineEdit::textChanged, this, [this, w](const QString& v) { m_model.slotDrafts[w].cache = v; });
    auto* audio = settingField(d.audio, "vorrinPresetAudio", new QRegularExpressionValidator(kAudioBit, card), card);
    audio->setMaxLength(1);
    connect(audio, &QLineEdit::textChanged, this, [this, w](const QString& v) { m_model.slotDrafts[w].audio = v; });
    auto* pindex = settingField(d.pindex, "vorrinPresetPindex", new QRegularExpressionValidator(kDigits, card), card);
    connect(pindex, &QLineEdit::textChanged, this, [this, w](const QString& v) { m_model.slotDrafts[w].pindex = v; });
    add("Cache", cache);
    add("Audio", audio);
    add("Pindex", pindex);
    c->addLayout(settings);
    m_body->addWidget(card);
  }
  m_body->addStretch(1);
}

QCoro::Task<std::optional<VorrinLayoutPreset>> showVorrinPresetEditor(QWidget* parent, VorrinLayoutPreset preset,
                                                                      QList<VorrinSourceDraft> sources) {
  if (preset.builtIn()) co_return std::nullopt;
  auto* editor = new VorrinPresetEditorPage(preset, std::move(sources), parent);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  auto saved = std::make_shared<std::optional<VorrinLayoutPreset>>();
  QObject::connect(editor, &QDialog::accepted, editor, [saved, editor] { *saved = editor->outcome(); });
  QCoro::Task<int> shown = showDialogAndWait(editor);
  co_await std::move(shown);
  co_return std::optional<VorrinLayoutPreset>(*saved);
}

// ---- the presets page

VorrinPresetsPage::VorrinPresetsPage(QList<VorrinPlaylistUri> slotList, VorrinVopos vopos,
                                     std::shared_ptr<DeviceItem> item, QList<VorrinSourceDraft> sources, QWidget* parent)
    : QDialog(parent),
      m_slots(std::move(slotList)),
      m_vopos(std::move(vopos)),
      m_item(std::move(item)),
      m_sources(std::move(sources)),
      m_favorites{QLatin1String(vorrin::kBuiltin1x1Id), QLatin1String(vorrin::kBuiltin2x2Id)} {
  setObjectName(QStringLiteral("vorrinPresetsPage"));
  setWindowTitle(QString::fromUtf8(t::kPresets));
  resize(pageWindowSize(parent, kListWindowMost, QSize(480, 640)));
  auto* col = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // The app bar's way back to the decoder page.
  bar->addWidget(backButton(this, "vorrinPresetsBack"));
  bar->addWidget(heading(QString::fromUtf8(t::kPresets), this), 1);
  auto* add = new QToolButton(this);
  add->setObjectName(QStringLiteral("vorrinPresetsAdd"));
  add->setIcon(glyphIcon(kAddGlyph, theme::kOnSurface, kBarIconSize));
  add->setIconSize(QSize(kBarIconSize, kBarIconSize));
  add->setAutoRaise(true);
  add->setToolTip(QString::fromUtf8(t::kAddPreset));
  connect(add, &QToolButton::clicked, this, [this] { startDetached(addFromCapture(), QStringLiteral("vorrin add preset")); });
  bar->addWidget(add);
  col->addLayout(bar);
  auto* body = new QWidget;
  m_list = new QVBoxLayout(body);
  m_list->setContentsMargins(0, 0, 0, 0);
  col->addWidget(scrollOf(body, this), 1);
  reload();
}

QList<VorrinLayoutPreset> VorrinPresetsPage::all() const { return VorrinDecoderLayouts::allPresets(m_custom); }

void VorrinPresetsPage::reload() {
  m_custom = VorrinLayoutPresetStore::load(*m_item);
  m_favorites = VorrinLayoutPresetStore::loadFavoriteIds(*m_item);
  rebuild();
  Q_EMIT reloaded();
}

void VorrinPresetsPage::rebuild() {
  clearLayout(m_list);
  QWidget* body = m_list->parentWidget();
  const QColor primary = theme::colorScheme().primary;
  for (const VorrinLayoutPreset& p : all()) {
    auto* row = new QWidget(body);
    row->setObjectName(QStringLiteral("vorrinPresetRow_") + p.id());
    auto* h = new QHBoxLayout(row);
    auto* texts = new QVBoxLayout;
    auto* label = new QLabel(p.label(), row);
    label->setFont(theme::font(theme::kBodyLarge));
    texts->addWidget(label);
    auto* subtitle = new QLabel(vorrinPresetSubtitle(p), row);
    subtitle->setFont(theme::font(theme::kBodySmall));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().onSurfaceVariant.name()));
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    const bool favorite = m_favorites.contains(p.id());
    auto* star = new QToolButton(row);
    star->setObjectName(QStringLiteral("vorrinPresetStar"));
    // A filled star in the primary colour for a favourite, an outlined one otherwise.
    star->setIcon(favorite ? glyphIcon(kStarGlyph, primary, kRowIconSize)
                           : glyphIcon(kStarOutlineGlyph, theme::kOnSurface, kRowIconSize));
    star->setIconSize(QSize(kRowIconSize, kRowIconSize));
    star->setAutoRaise(true);
    star->setToolTip(favorite ? QStringLiteral("Remove favorite") : QStringLiteral("Add favorite"));
    connect(star, &QToolButton::clicked, this,
            [this, p] { startDetached(toggleFavorite(p), QStringLiteral("vorrin favorite")); });
    h->addWidget(star);
    if (!p.builtIn()) {
      auto* editButton = new QToolButton(row);
      editButton->setObjectName(QStringLiteral("vorrinPresetEdit"));
      editButton->setIcon(glyphIcon(kEditGlyph, theme::kOnSurface, kRowIconSize));
      editButton->setIconSize(QSize(kRowIconSize, kRowIconSize));
      editButton->setAutoRaise(true);
      editButton->setToolTip(QStringLiteral("Edit"));
      connect(editButton, &QToolButton::clicked, this, [this, p] { startDetached(edit(p), QStringLiteral("vorrin edit preset")); });
      h->addWidget(editButton);
      auto* deleteButton = new QToolButton(row);
      deleteButton->setObjectName(QStringLiteral("vorrinPresetDelete"));
      deleteButton->setIcon(glyphIcon(kDeleteGlyph, theme::colorScheme().error, kRowIconSize));
      deleteButton->setIconSize(QSize(kRowIconSize, kRowIconSize));
      deleteButton->setAutoRaise(true);
      deleteButton->setToolTip(QStringLiteral("Delete"));
      connect(deleteButton, &QToolButton::clicked, this,
              [this, p] { startDetached(remove(p), QStringLiteral("vorrin delete preset")); });
      h->addWidget(deleteButton);
      row->setCursor(Qt::PointingHandCursor);
      row->installEventFilter(
          new RowTap([this, p] { startDetached(edit(p), QStringLiteral("vorrin edit preset")); }, row));
    }
    m_list->addWidget(row);
    m_list->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, body));
  }
  m_list->addStretch(1);
}

QCoro::Task<void> VorrinPresetsPage::toggleFavorite(VorrinLayoutPreset preset) {
  QPointer<VorrinPresetsPage> self(this);
  std::shared_ptr<DeviceItem> item = m_item;
  QCoro::Task<void> write = VorrinLayoutPresetStore::toggleFavorite(*item, preset.id());
  co_await std::move(write);
  if (self) self->reload();
}

QCoro::Task<void> VorrinPresetsPage::saveList(QList<VorrinLayoutPreset> presets) {
  QPointer<VorrinPresetsPage> self(this);
  std::shared_ptr<DeviceItem> item = m_item;
  QCoro::Task<void> write = VorrinLayoutPresetStore::save(*item, std::move(presets));
  co_await std::move(write);
  if (self) self->reload();
}

QCoro::Task<void> VorrinPresetsPage::edit(VorrinLayoutPreset preset) {
  if (preset.builtIn()) co_return;
  QPointer<VorrinPresetsPage> self(this);
  QCoro::Task<std::optional<VorrinLayoutPreset>> editor = showVorrinPresetEditor(this, preset, m_sources);
  m_dialog = findChild<VorrinPresetEditorPage*>();
  const std::optional<VorrinLayoutPreset> edited = co_await std::move(editor);
  if (!self || !edited) co_return;
  QList<VorrinLayoutPreset> next;
  for (const VorrinLayoutPreset& p : self->m_custom) next.append(p.id() == edited->id() ? *edited : p);
  QCoro::Task<void> saved = self->saveList(next);
  co_await std::move(saved);
}

QCoro::Task<void> VorrinPresetsPage::remove(VorrinLayoutPreset preset) {
  if (preset.builtIn()) co_return;
  QPointer<VorrinPresetsPage> self(this);
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("vorrinPresetDeleteDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromUtf8(t::kDeletePreset));
  auto* col = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromUtf8(t::kDeletePreset), dialog);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* text = new QLabel(QStringLiteral("Delete “") + preset.label() + QStringLiteral("”? This cannot be undone."), dialog);
  text->setWordWrap(true);
  col->addWidget(text);
  auto* no = new QPushButton(QStringLiteral("Cancel"), dialog);
  no->setObjectName(QStringLiteral("vorrinPresetDeleteCancel"));
  auto* yes = new QPushButton(QStringLiteral("Delete"), dialog);
  yes->setObjectName(QStringLiteral("vorrinPresetDeleteConfirm"));
  QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, no, yes);
  m_dialog = dialog;
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  const int code = co_await std::move(shown);
  if (code != QDialog::Accepted || !self) co_return;
  QList<VorrinLayoutPreset> remaining;
  for (const VorrinLayoutPreset& p : self->m_custom)
    if (p.id() != preset.id()) remaining.append(p);
  QStringList favorites = self->m_favorites;
  favorites.removeOne(preset.id());
  std::shared_ptr<DeviceItem> item = self->m_item;
  QCoro::Task<void> write = VorrinLayoutPresetStore::saveFavoriteIds(*item, favorites);
  co_await std::move(write);
  if (!self) co_return;
  QCoro::Task<void> saved = self->saveList(remaining);
  co_await std::move(saved);
}

QCoro::Task<std::optional<QString>> VorrinPresetsPage::promptName() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("vorrinPresetNameDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromUtf8(t::kPresetName));
  auto* col = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromUtf8(t::kPresetName), dialog);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* field = new QLineEdit(QString::fromUtf8(t::kDefaultName), dialog);
  field->setObjectName(QStringLiteral("vorrinPresetNameField"));
  col->addWidget(styledField(theme::FieldStyle::outlinedDense, QStringLiteral("Name"), field, dialog));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("vorrinPresetNameCancel"));
  cancel->setAutoDefault(false);
  auto* add = new QPushButton(QStringLiteral("Add"), dialog);
  add->setObjectName(QStringLiteral("vorrinPresetNameAdd"));
  add->setAutoDefault(false);
  QObject::connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
  addDialogButtonRow(col, cancel, add);
  auto typed = std::make_shared<std::optional<QString>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [typed, field] { *typed = field->text().trimmed(); });
  m_dialog = dialog;
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  field->setFocus();
  field->selectAll();
  co_await std::move(shown);
  co_return std::optional<QString>(*typed);
}

QCoro::Task<void> VorrinPresetsPage::addFromCapture() {
  QPointer<VorrinPresetsPage> self(this);
  QCoro::Task<std::optional<QString>> asked = promptName();
  const std::optional<QString> name = co_await std::move(asked);
  if (!self || !name || name->isEmpty()) co_return;
  const QString id = QStringLiteral("custom_") + QString::number(QDateTime::currentMSecsSinceEpoch());
  const VorrinLayoutPreset preset = VorrinLayoutPreset::fromVopos(id, *name, self->m_slots, self->m_vopos);
  std::shared_ptr<DeviceItem> item = self->m_item;
  if (!self->m_favorites.contains(id)) {
    QStringList favorites = self->m_favorites;
    favorites.append(id);
    QCoro::Task<void> write = VorrinLayoutPresetStore::saveFavoriteIds(*item, favorites);
    co_await std::move(write);
    if (!self) co_return;
  }
  QList<VorrinLayoutPreset> next = self->m_custom;
  next.append(preset);
  QCoro::Task<void> saved = self->saveList(next);
  co_await std::move(saved);
  if (!self) co_return;
  QCoro::Task<void> opened = self->edit(preset);
  co_await std::move(opened);
}

QCoro::Task<void> openVorrinPresetsPage(QWidget* parent, QList<VorrinPlaylistUri> slotList, VorrinVopos vopos,
                                        std::shared_ptr<DeviceItem> item, QList<VorrinSourceDraft> sources) {
  auto* page = new VorrinPresetsPage(std::move(slotList), std::move(vopos), std::move(item), std::move(sources), parent);
  page->setAttribute(Qt::WA_DeleteOnClose);
  QCoro::Task<int> shown = showDialogAndWait(page);
  co_await std::move(shown);
}

}  // namespace brelo::remotes
