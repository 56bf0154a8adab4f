#include "feature/devices/kx204/ui/source_editor_sheet.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPen>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx204/main_page_controller.h"
#include "feature/devices/kx204/ui/vi794_channel_field.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "widgets/icon_names.h"
#include "widgets/menu_button.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/dialog_button_row.h"
#include "widgets/spinner.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/clear_layout.h"
#include "widgets/divider_line.h"
#include "widgets/elided_label.h"
#include "widgets/theme_looks.h"

namespace brelo::kx204 {

namespace {

constexpr int kKindBadgeIcon = 12;  // the kind badge's glyph

// A small form dialog; answers the fields' texts after "Save".
QCoro::Task<std::optional<QStringList>> askFields(QWidget* parent, QString title, QList<std::pair<QString, QString>> fields,
                                                 QList<QString> notes, bool channelField) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("kx204SourceDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* col = new QVBoxLayout(dialog);
  col->addWidget(new QLabel(title, dialog));
  QList<QLineEdit*> edits;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    auto* e = new QLineEdit(fields[i].second, dialog);
    e->setObjectName(QStringLiteral("kx204Field%1").arg(i));
    if (channelField && i == fields.size() - 1) attachVi794ChannelFormatter(e);
    // The application's outlined field, its label on the outline and its
    // note below it.
    col->addWidget(styledField(theme::FieldStyle::outlined, fields[i].first, e, dialog));
    if (i < notes.size() && !notes[i].isEmpty()) col->addWidget(new QLabel(notes[i], dialog));
    edits << e;
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("Save"), dialog);
  save->setDefault(true);
  QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, cancel, save);
  dialog->setMinimumWidth(std::clamp((parent ? parent->width() : 400) - 48, 280, 420));
  auto values = std::make_shared<std::optional<QStringList>>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [values, edits] {
    QStringList out;
    for (QLineEdit* e : edits) out << e->text();
    *values = out;
  });
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  co_await std::move(shown);
  co_return *values;
}

}  // namespace

Vi794SourceKindBadge::Vi794SourceKindBadge(Vi794SourceKind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
  QFont f = theme::font(theme::kLabelSmall, true);
  f.setPointSizeF(11);
  setFont(f);
  setAccessibleName(text());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString Vi794SourceKindBadge::text() const {
  return m_kind == Vi794SourceKind::tx ? QStringLiteral("TX") : QStringLiteral("Stream");
}

QColor Vi794SourceKindBadge::background() const {
  return m_kind == Vi794SourceKind::tx ? theme::colorScheme().primaryContainer : theme::colorScheme().secondaryContainer;
}

QColor Vi794SourceKindBadge::foreground() const {
  return m_kind == Vi794SourceKind::tx ? theme::colorScheme().onPrimaryContainer : theme::colorScheme().onSecondaryContainer;
}

QSize Vi794SourceKindBadge::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(6 + kKindBadgeIcon + 4 + fm.horizontalAdvance(text()) + 8, std::max(18, fm.height() + 4));
}

void Vi794SourceKindBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The primary container is as dark as the sheet and card behind the
  // badge: a faint outline keeps the encoder tag apart from them.
  if (m_kind == Vi794SourceKind::tx) p.setPen(QPen(theme::kOutlineVariant, 1));
  else p.setPen(Qt::NoPen);
  p.setBrush(background());
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  const QColor fg = foreground();
  const QRectF icon(6, (height() - kKindBadgeIcon) / 2.0, kKindBadgeIcon, kKindBadgeIcon);
  paintGlyph(p, m_kind == Vi794SourceKind::tx ? kIconCastConnected : kIconLink, icon, kKindBadgeIcon, fg);
  p.setPen(fg);
  p.drawText(QRectF(icon.right() + 4, 0, width() - icon.right() - 4 - 4, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

namespace {

// A source row's action: its icon, named by its tool tip.
// The search's spinners: small in the header, the icon's size on Find TX.
constexpr int kHeaderSpinner = 16;
// The add menu's two-line entries.
constexpr int kAddMenuEntryHeight = 56;
constexpr int kButtonSpinner = 18;
constexpr qreal kSpinnerStroke = 2.0;

QToolButton* rowIconButton(ushort glyph, const QString& name, QWidget* parent) {
  return glyphToolButton(glyph, theme::kOnSurface, 22, name, parent);
}

}  // namespace

SourceEditorSheet::SourceEditorSheet(const QList<Vi794Source>& library, EncoderScan scan, QWidget* parent)
    : QDialog(parent), m_model(library), m_scan(std::move(scan)) {
  setObjectName(QStringLiteral("kx204SourceEditor"));
  setWindowTitle(QStringLiteral("Sources"));
  if (!m_scan) m_scan = [] { return Vi794EncoderFind::scan(); };
  if (parent) resize(std::max(420, parent->width() * 2 / 3), parent->height() * 85 / 100);
  auto* col = new QVBoxLayout(this);
  m_body = new QWidget(this);
  new QVBoxLayout(m_body);
  col->addWidget(m_body, 1);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("kx204SourceMessage"));
  col->addWidget(m_message);
  auto* done = new QPushButton(QStringLiteral("Done"), this);
  done->setObjectName(QStringLiteral("kx204SourcesDone"));
  connect(done, &QPushButton::clicked, this, &SourceEditorSheet::finish);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  addCancelButton(this, actions)->setFlat(true);
  actions->addWidget(done);
  col->addLayout(actions);
  rebuild();
}

QString SourceEditorSheet::message() const { return m_message->text(); }
void SourceEditorSheet::say(const QString& text) { m_message->setText(text); }

void SourceEditorSheet::finish() {
  m_outcome = m_model.done();
  accept();
}

void SourceEditorSheet::saveTx(const TxDraft& draft, const std::optional<Vi794Source>& existing) {
  if (std::optional<QString> refused = m_model.saveTx(draft, existing)) say(*refused);
  rebuild();
}

void SourceEditorSheet::saveStream(const StreamDraft& draft, const std::optional<Vi794Source>& existing) {
  if (std::optional<QString> refused = m_model.saveStream(draft, existing)) say(*refused);
  rebuild();
}

QCoro::Task<void> SourceEditorSheet::editTx(std::optional<Vi794Source> existing) {
  QPointer<SourceEditorSheet> self(this);
  QCoro::Task<std::optional<QStringList>> ask = askFields(
      this, existing ? QStringLiteral("Edit TX") : QStringLiteral("Add encoder (TX)"),
      {{QStringLiteral("Label"), existing ? existing->label : QString()},
       {QStringLiteral("IP address"), existing ? existing->encoderIp : QString()},
       {QStringLiteral("MAC / channel"), existing ? Vi794ChannelInput::formatChannelInput(existing->encoderChannel) : QString()}},
      {QString(), QString(), QStringLiteral("Ethernet MAC or full channel id")}, true);
  const std::optional<QStringList> v = co_await std::move(ask);
  if (!self || !v) co_return;
  self->saveTx(TxDraft{v->at(0).trimmed(), v->at(1).trimmed(), v->at(2)}, existing);
}

QCoro::Task<void> SourceEditorSheet::editStream(std::optional<Vi794Source> existing) {
  QPointer<SourceEditorSheet> self(this);
  QCoro::Task<std::optional<QStringList>> ask =
      askFields(this, existing ? QStringLiteral("Edit stream") : QStringLiteral("Add RTSP stream"),
                {{QStringLiteral("Label"), existing ? existing->label : QString()},
                 {QStringLiteral("RTSP URL"), existing ? existing->rtspUrl : QString()}},
                {QString(), QStringLiteral("e.g. rtsp://192.168.1.10:554/stream")}, false);
  const std::optional<QStringList> v = co_await std::move(ask);
  if (!self || !v) co_return;
  self->saveStream(StreamDraft{v->at(0).trimmed(), v->at(1).trimmed()}, existing);
}

QCoro::Task<std::optional<QSet<QString>>> SourceEditorSheet::pickFound(QList<Vi794FoundEncoder> found) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("kx204FindDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Found %1").arg(found.size()));
  auto* col = new QVBoxLayout(dialog);
  auto picked = std::make_shared<QSet<QString>>();
  QList<QCheckBox*> boxes;
  for (const Vi794FoundEncoder& f : found) {
    picked->insert(f.channelId);
    auto* box = new QCheckBox(f.label() + QStringLiteral(" — ") + f.address + QStringLiteral(" · ") + f.channelId, dialog);
    box->setChecked(true);
    const QString id = f.channelId;
    connect(box, &QCheckBox::toggled, dialog, [picked, id](bool on) {
      if (on) picked->insert(id);
      else picked->remove(id);
    });
    col->addWidget(box);
    boxes << box;
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setAutoDefault(false);
  auto* add = new QPushButton(QStringLiteral("Add %1").arg(found.size()), dialog);
  for (QCheckBox* b : boxes)
    connect(b, &QCheckBox::toggled, add, [add, picked] {
      add->setText(QStringLiteral("Add %1").arg(picked->size()));
      add->setEnabled(!picked->isEmpty());
    });
  connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, cancel, add);
  auto answer = std::make_shared<std::optional<QSet<QString>>>();
  connect(dialog, &QDialog::accepted, dialog, [answer, picked] { *answer = *picked; });
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  co_await std::move(shown);
  co_return *answer;
}

QCoro::Task<void> SourceEditorSheet::findTx(std::function<QCoro::Task<std::optional<QSet<QString>>>(QList<Vi794FoundEncoder>)> pick) {
  if (m_scanning) co_return;
  QPointer<SourceEditorSheet> self(this);
  m_scanning = true;
  rebuild();
  std::optional<QString> failure;
  QList<Vi794FoundEncoder> found;
  try {
    QCoro::Task<QList<Vi794FoundEncoder>> scan = m_scan();
    found = co_await std::move(scan);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (failure) {
    self->say(QString::fromUtf8(source_text::kFindFailed) + *failure);
  } else if (found.isEmpty()) {
    self->say(QString::fromUtf8(source_text::kNoneFound));
  } else if (!self->isVisible() && !pick) {
    // The sheet has closed meanwhile: nothing is added.
  } else {
    QCoro::Task<std::optional<QSet<QString>>> choose = pick ? pick(found) : self->pickFound(found);
    const std::optional<QSet<QString>> chosen = co_await std::move(choose);
    if (self && chosen && !chosen->isEmpty() && !self->m_outcome) self->say(self->m_model.addFound(found, *chosen));
  }
  if (!self) co_return;
  self->m_scanning = false;
  self->rebuild();
  Q_EMIT self->searchDone();
}

void SourceEditorSheet::rebuild() {
  auto* col = qobject_cast<QVBoxLayout*>(m_body->layout());
  clearLayout(col);
  auto* header = new QWidget(m_body);
  auto* hrow = new QHBoxLayout(header);
  hrow->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QStringLiteral("Sources"), header);
  title->setFont(theme::font(theme::kTitleMedium, true));
  hrow->addWidget(title, 1);
  const bool empty = m_model.sources().isEmpty();
  if (m_scanning && !empty) {
    auto* spinner = new CircularSpinner(header, kHeaderSpinner, kSpinnerStroke);
    spinner->setObjectName(QStringLiteral("kx204ScanSpinner"));
    hrow->addWidget(spinner);
  }
  auto findTxNow = [this] { startDetached(findTx(), QStringLiteral("kx204 find tx")); };
  auto addTx = [this] { startDetached(editTx(std::nullopt), QStringLiteral("kx204 add tx")); };
  auto addStream = [this] { startDetached(editStream(std::nullopt), QStringLiteral("kx204 add stream")); };
  if (!empty) {
    auto* add = new QToolButton(header);
    add->setObjectName(QStringLiteral("kx204AddSource"));
    add->setIcon(glyphIcon(kIconAdd, theme::kOnSurface, 24));
    add->setIconSize(QSize(24, 24));
    add->setAutoRaise(true);
    add->setToolTip(QStringLiteral("Add source"));
    add->setEnabled(!m_scanning);
    add->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add);
    // Each entry: its icon, its title and a one-line hint under it.
    const struct {
      ushort glyph;
      const char* title;
      const char* hint;
      std::function<void()> run;
    } entries[] = {{kIconRadar, "Find TX", "Scan LAN for encoders", findTxNow},
                   {kIconCastConnected, "Add encoder", "IP + MAC manually", addTx},
                   {kIconLink, "Add stream", "RTSP URL", addStream}};
    for (const auto& e : entries) {
      QAction* a = addMenuTile(menu, glyphIcon(e.glyph, theme::kOnSurface, 20), QString::fromUtf8(e.title),
                               QString::fromUtf8(e.hint), kAddMenuEntryHeight);
      connect(a, &QAction::triggered, this, e.run);
    }
    add->setMenu(menu);
    hideMenuIndicator(add);
    hrow->addWidget(add);
  }
  col->addWidget(header);

  if (empty) {
    col->addWidget(glyphIconLabel(kIconVideoCollection, theme::kOnSurfaceVariant, 48, m_body), 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("No sources yet"), m_body);
    title->setFont(theme::font(theme::kTitleMedium, true));
    col->addWidget(title, 0, Qt::AlignHCenter);
    col->addWidget(new QLabel(QStringLiteral("Add an encoder or stream to use on Apply."), m_body), 0, Qt::AlignHCenter);
    // One filled action (Find TX, with a radar); the manual ways are outlined.
    auto* find = new QPushButton(m_scanning ? QStringLiteral("Scanning…") : QStringLiteral("Find TX"), m_body);
    find->setObjectName(QStringLiteral("kx204FindTx"));
    if (m_scanning) new ButtonSpinner(find, kButtonSpinner, kSpinnerStroke, theme::kPrimary);
    else theme::setButtonIcon(find, glyphIcon(kIconRadar, theme::kOnPrimary, 20), 20);
    find->setEnabled(!m_scanning);
    connect(find, &QPushButton::clicked, this, findTxNow);
    col->addWidget(find);
    auto* enc = new QPushButton(QStringLiteral("Add encoder"), m_body);
    enc->setProperty("outlined", true);
    connect(enc, &QPushButton::clicked, this, addTx);
    col->addWidget(enc);
    auto* str = new QPushButton(QStringLiteral("Add stream"), m_body);
    str->setProperty("outlined", true);
    connect(str, &QPushButton::clicked, this, addStream);
    col->addWidget(str);
    col->addStretch(1);
    return;
  }
  RemoteSourceChipBar::Config chips;
  for (const Vi794Source& s : m_model.listed()) chips.items << RemoteSourceChipItem{s.id, s.label, vi794SourceSubtitle(s), false};
  chips.query = m_model.query();
  chips.showFilter = true;
  chips.alignment = Qt::AlignLeft;
  chips.emptyText = QStringLiteral("No matching sources");
  chips.onQueryChanged = [this](const QString& q) {
    m_model.setQuery(q);
    // Rebuilt after this edit has returned; the new field keeps the caret.
    QPointer<SourceEditorSheet> self(this);
    QMetaObject::invokeMethod(this, [self] {
      if (!self) return;
      self->rebuild();
      if (self->m_chipBar && self->m_chipBar->filterField()) {
        QLineEdit* f = self->m_chipBar->filterField();
        f->setFocus();
        f->setCursorPosition(int(f->text().size()));
      }
    }, Qt::QueuedConnection);
  };
  chips.onTap = [this](const QString& id) {
    for (const Vi794Source& s : m_model.sources())
      if (s.id == id) {
        if (s.isStream()) startDetached(editStream(s), QStringLiteral("kx204 edit stream"));
        else startDetached(editTx(s), QStringLiteral("kx204 edit tx"));
        return;
      }
  };
  chips.onShowHide = [this] {
    QList<RemoteSourceVisibilityRow> rows;
    for (const Vi794Source& s : m_model.sources()) rows << RemoteSourceVisibilityRow{s.id, s.label, s.visible, vi794SourceSubtitle(s)};
    QPointer<SourceEditorSheet> self(this);
    auto flow = [](QPointer<SourceEditorSheet> sheet, QList<RemoteSourceVisibilityRow> r) -> QCoro::Task<void> {
      QCoro::Task<std::optional<RemoteSourceVisibility>> d = showRemoteSourceVisibilityDialog(sheet, r);
      const std::optional<RemoteSourceVisibility> picked = co_await std::move(d);
      if (!sheet || !picked) co_return;
      QMap<QString, bool> visible;
      for (const auto& [id, on] : *picked) visible.insert(id, on);
      sheet->m_model.applyVisibility(visible);
      sheet->rebuild();
    };
    startDetached(flow(self, rows), QStringLiteral("kx204 sources visibility"));
  };
  m_chipBar = new RemoteSourceChipBar(chips, m_body);
  col->addWidget(m_chipBar);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  bool first = true;
  for (const Vi794Source& s : m_model.listed()) {
    // Rows separated by thin dividers.
    if (!first) rows->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, list));
    first = false;
    auto* row = new QWidget(list);
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(0, 2, 0, 2);
    auto* badge = new Vi794SourceKindBadge(s.kind, row);
    badge->setObjectName(QStringLiteral("kx204KindBadge_") + s.id);
    r->addWidget(badge, 0, Qt::AlignVCenter);
    // The label over its subtitle, one line each, cut with an ellipsis.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new ElidedLabel(s.label, row);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    const QString subtitle = vi794SourceSubtitle(s);
    if (!subtitle.isEmpty()) {
      auto* sub = new ElidedLabel(subtitle, row);
      sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      sub->setFont(theme::font(theme::kBodySmall));
      sub->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
      texts->addWidget(sub);
    }
    r->addLayout(texts, 1);
    auto* edit = rowIconButton(kIconEdit, QStringLiteral("Edit"), row);
    edit->setObjectName(QStringLiteral("kx204Edit_") + s.id);
    const Vi794Source copy = s;
    connect(edit, &QPushButton::clicked, this, [this, copy] {
      if (copy.isStream()) startDetached(editStream(copy), QStringLiteral("kx204 edit stream"));
      else startDetached(editTx(copy), QStringLiteral("kx204 edit tx"));
    });
    r->addWidget(edit);
    auto* remove = rowIconButton(kIconDelete, QStringLiteral("Remove"), row);
    remove->setObjectName(QStringLiteral("kx204Remove_") + s.id);
    const QString id = s.id;
    connect(remove, &QPushButton::clicked, this, [this, id] {
      m_model.remove(id);
      rebuild();
    });
    r->addWidget(remove);
    rows->addWidget(row);
  }
  rows->addStretch(1);
  auto* scroll = new QScrollArea(m_body);
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  col->addWidget(scroll, 1);
}

QCoro::Task<std::optional<QList<Vi794Source>>> showVi794SourceEditor(QWidget* parent, QList<Vi794Source> sources,
                                                                    EncoderScan scan) {
  auto* sheet = new SourceEditorSheet(sources, std::move(scan), parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<SourceEditorSheet> guard(sheet);
  auto outcome = std::make_shared<std::optional<QList<Vi794Source>>>();
  QObject::connect(sheet, &QDialog::accepted, sheet, [outcome, sheet] { *outcome = sheet->outcome(); });
  QCoro::Task<int> shown = showDialogAndWait(sheet);
  co_await std::move(shown);
  co_return *outcome;
}

}  // namespace brelo::kx204
