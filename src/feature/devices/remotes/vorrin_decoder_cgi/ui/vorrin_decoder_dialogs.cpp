#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_dialogs.h"
#include "widgets/literal_text.h"

#include <algorithm>
#include <memory>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/clear_layout.h"
#include "widgets/sheet_drag_handle.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes {

namespace {

constexpr int kSourceIconSize = 20;
constexpr ushort kSourceAddGlyph = kIconAdd;
constexpr ushort kSourceEditGlyph = kIconEdit;
constexpr ushort kSourceRemoveGlyph = kIconDeleteOutline;

QLabel* secondary(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kBodySmall));
  l->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  return l;
}

QLabel* elided(const QString& text, int width, QLabel* label) {
  label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width));
  label->setToolTip(text);
  return label;
}

}  // namespace

// ---- discard question

QString vorrinDiscardText(int n) {
  return QStringLiteral("Discard ") + QString::number(n) + QStringLiteral(" staged change") +
         (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" and reload from the device?");
}

QCoro::Task<bool> askVorrinDiscard(QWidget* parent, int pendingCount) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("vorrinDiscardDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromUtf8(vorrin_page_text::kDiscardTitle));
  auto* col = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromUtf8(vorrin_page_text::kDiscardTitle), dialog);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* text = new QLabel(vorrinDiscardText(pendingCount), dialog);
  text->setWordWrap(true);
  col->addWidget(text);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("vorrinDiscardCancel"));
  auto* confirm = new QPushButton(literalAmpersands(QString::fromUtf8(vorrin_page_text::kDiscardAndRefresh)), dialog);
  confirm->setObjectName(QStringLiteral("vorrinDiscardConfirm"));
  QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, cancel, confirm);
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  const int code = co_await std::move(shown);
  co_return code == QDialog::Accepted;
}

// ---- "Status polling"

VorrinPollModeDialog::VorrinPollModeDialog(VorrinPollMode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
  setObjectName(QStringLiteral("vorrinPollDialog"));
  setWindowTitle(QStringLiteral("Status polling"));
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Status polling"), this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(heading);
  m_label = new QLabel(this);
  m_label->setObjectName(QStringLiteral("vorrinPollLabel"));
  m_label->setAlignment(Qt::AlignHCenter);
  m_label->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(m_label);
  m_description = secondary(QString(), this);
  m_description->setObjectName(QStringLiteral("vorrinPollDescription"));
  m_description->setAlignment(Qt::AlignHCenter);
  col->addWidget(m_description);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QStringLiteral("vorrinPollSlider"));
  m_slider->setRange(0, 4);
  m_slider->setPageStep(1);
  m_slider->setTickPosition(QSlider::TicksBelow);
  m_slider->setTickInterval(1);
  m_slider->setValue(int(mode));
  m_slider->setMinimumWidth(260);
  connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
    m_mode = VorrinPollModes::fromIndex(v);
    redraw();
  });
  col->addWidget(m_slider);
  auto* ends = new QHBoxLayout;
  ends->addWidget(secondary(QStringLiteral("Off"), this));
  ends->addStretch(1);
  ends->addWidget(secondary(QStringLiteral("Full"), this));
  col->addLayout(ends);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("vorrinPollCancel"));
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("vorrinPollSave"));
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addDialogButtonRow(col, cancel, save);
  redraw();
}

void VorrinPollModeDialog::redraw() {
  m_label->setText(VorrinPollModes::label(m_mode));
  m_description->setText(VorrinPollModes::description(m_mode));
  m_slider->setToolTip(VorrinPollModes::label(m_mode));
}

QCoro::Task<std::optional<VorrinPollMode>> showVorrinPollModeDialog(QWidget* parent, VorrinPollMode mode) {
  auto* dialog = new VorrinPollModeDialog(mode, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto chosen = std::make_shared<std::optional<VorrinPollMode>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [chosen, dialog] { *chosen = dialog->mode(); });
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  co_await std::move(shown);
  co_return std::optional<VorrinPollMode>(*chosen);
}

// ---- add / edit source

VorrinSourceDialog::VorrinSourceDialog(const std::optional<VorrinSourceDraft>& existing, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("vorrinSourceDialog"));
  const QString title = existing ? QStringLiteral("Edit source") : QStringLiteral("Add source");
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(heading);
  m_alias = new QLineEdit(existing ? existing->alias() : QString(), this);
  m_alias->setObjectName(QStringLiteral("vorrinSourceAlias"));
  m_alias->setPlaceholderText(QStringLiteral("Friendly name"));
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("Alias"), m_alias, this));
  // A stored password is never shown: the field holds it masked, and a
  // mask left as it is keeps the stored one (confirm).
  if (existing) m_storedUri = existing->uri();
  m_uri = new QLineEdit(VorrinSourceDraft::maskedUri(m_storedUri), this);
  m_uri->setObjectName(QStringLiteral("vorrinSourceUri"));
  m_uri->setPlaceholderText(QStringLiteral("Any URL the decoder accepts"));
  m_uri->setMinimumWidth(320);
  // A long address reads from its scheme, not from its tail.
  m_uri->setCursorPosition(0);
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("URI"), m_uri, this));
  connect(m_alias, &QLineEdit::returnPressed, m_uri, [this] { m_uri->setFocus(); });
  connect(m_uri, &QLineEdit::returnPressed, this, &VorrinSourceDialog::confirm);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("vorrinSourceCancel"));
  cancel->setAutoDefault(false);
  m_confirm = new QPushButton(existing ? QStringLiteral("Save") : QStringLiteral("Add"), this);
  m_confirm->setObjectName(QStringLiteral("vorrinSourceConfirm"));
  m_confirm->setDefault(false);
  m_confirm->setAutoDefault(false);
  connect(m_confirm, &QPushButton::clicked, this, &VorrinSourceDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addDialogButtonRow(col, cancel, m_confirm);
  m_alias->setFocus();
}

void VorrinSourceDialog::confirm() {
  m_outcome = VorrinSourceInput{m_alias->text().trimmed(),
                                 VorrinSourceDraft::unmaskedUri(m_uri->text().trimmed(), m_storedUri.trimmed())};
  accept();
}

QCoro::Task<std::optional<VorrinSourceInput>> showVorrinSourceDialog(QWidget* parent,
                                                                     std::optional<VorrinSourceDraft> existing) {
  auto* dialog = new VorrinSourceDialog(existing, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto chosen = std::make_shared<std::optional<VorrinSourceInput>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [chosen, dialog] { *chosen = dialog->outcome(); });
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  co_await std::move(shown);
  co_return std::optional<VorrinSourceInput>(*chosen);
}

// ---- "Sources" sheet

VorrinSourcesSheet::VorrinSourcesSheet(VorrinDecoderMainPageState* state, QWidget* parent)
    : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("vorrinSourcesSheet"));
  setWindowTitle(QStringLiteral("Sources"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  auto* col = new QVBoxLayout(this);
  m_handle = new SheetDragHandle(this);
  col->addWidget(m_handle);
  auto* heading = new QLabel(QStringLiteral("Sources"), this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(heading);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  m_list = new QVBoxLayout(body);
  m_list->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(body);
  // At most 45 % of the screen's height; scrolls beyond.
  const QScreen* screen = parent && parent->screen() ? parent->screen() : nullptr;
  scroll->setMaximumHeight(screen ? int(screen->availableGeometry().height() * 0.45) : 420);
  col->addWidget(scroll, 1);
  auto* add = new QPushButton(glyphIcon(kSourceAddGlyph, theme::kOnPrimary, kSourceIconSize), QStringLiteral("Add source"), this);
  add->setObjectName(QStringLiteral("vorrinSourcesAdd"));
  connect(add, &QPushButton::clicked, this, [this] { startDetached(edit(std::nullopt), QStringLiteral("vorrin add source")); });
  col->addWidget(add);
  setMinimumWidth(420);
  if (state) connect(state, &VorrinDecoderMainPageState::changed, this, &VorrinSourcesSheet::redraw);
  redraw();
}

void VorrinSourcesSheet::placeInWindow(const QWidget* window) {
  m_window = window;
  if (!window) return;
  // As tall as its content, along the window's bottom edge.
  layout()->activate();
  SheetDragHandle::placeAlongBottom(this, window, std::min(sizeHint().height(), window->height()), 0);
}

void VorrinSourcesSheet::redraw() {
  clearLayout(m_list);
  const QScopeGuard regrow([this] {
    if (m_window) placeInWindow(m_window);
  });
  if (!m_state) return;
  QWidget* body = m_list->parentWidget();
  if (m_state->sources().isEmpty()) {
    auto* empty = secondary(QStringLiteral("No sources yet. Add a URI to start staging."), body);
    empty->setObjectName(QStringLiteral("vorrinSourcesEmpty"));
    m_list->addWidget(empty);
  }
  for (const VorrinSourceDraft& s : m_state->sources()) {
    auto* row = new QWidget(body);
    row->setObjectName(QStringLiteral("vorrinSourceRow_") + s.id());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(row);
    title->setFont(theme::font(theme::kBodyMedium, true));
    texts->addWidget(elided(s.displayLabel(), 300, title));
    texts->addWidget(elided(VorrinSourceDraft::maskedUri(s.uri()), 300, secondary(QString(), row)));
    h->addLayout(texts, 1);
    auto* editButton = new QToolButton(row);
    editButton->setObjectName(QStringLiteral("vorrinSourceEdit"));
    editButton->setIcon(glyphIcon(kSourceEditGlyph, theme::kOnSurface, kSourceIconSize));
    editButton->setIconSize(QSize(kSourceIconSize, kSourceIconSize));
    editButton->setAutoRaise(true);
    editButton->setToolTip(QStringLiteral("Edit"));
    const VorrinSourceDraft copy = s;
    connect(editButton, &QToolButton::clicked, this,
            [this, copy] { startDetached(edit(copy), QStringLiteral("vorrin edit source")); });
    h->addWidget(editButton);
    auto* removeButton = new QToolButton(row);
    removeButton->setObjectName(QStringLiteral("vorrinSourceRemove"));
    removeButton->setIcon(glyphIcon(kSourceRemoveGlyph, theme::kOnSurface, kSourceIconSize));
    removeButton->setIconSize(QSize(kSourceIconSize, kSourceIconSize));
    removeButton->setAutoRaise(true);
    removeButton->setToolTip(QStringLiteral("Remove"));
    const QString id = s.id();
    connect(removeButton, &QToolButton::clicked, this, [this, id] {
      if (m_state) m_state->removeSource(id);
    });
    h->addWidget(removeButton);
    m_list->addWidget(row);
  }
  m_list->addStretch(1);
}

QCoro::Task<void> VorrinSourcesSheet::edit(std::optional<VorrinSourceDraft> existing) {
  QPointer<VorrinSourcesSheet> self(this);
  QCoro::Task<std::optional<VorrinSourceInput>> asked = showVorrinSourceDialog(this, existing);
  m_dialog = findChild<VorrinSourceDialog*>();
  const std::optional<VorrinSourceInput> input = co_await std::move(asked);
  if (!self || !self->m_state || !input) co_return;
  if (existing) self->m_state->editSource(existing->id(), input->first, input->second);
  else self->m_state->addSource(input->first, input->second);
}

QCoro::Task<void> showVorrinSourcesSheet(QWidget* parent, VorrinDecoderMainPageState* state) {
  auto* sheet = new VorrinSourcesSheet(state, parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  if (parent) sheet->placeInWindow(parent->window());
  QCoro::Task<int> shown = showDialogAndWait(sheet);
  co_await std::move(shown);
}

}  // namespace brelo::remotes
