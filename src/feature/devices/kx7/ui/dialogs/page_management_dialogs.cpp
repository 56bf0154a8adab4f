#include "feature/devices/kx7/ui/dialogs/page_management_dialogs.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"
#include "widgets/dialog_button_row.h"
#include "widgets/signal_relay.h"
#include "widgets/theme.h"
#include "widgets/field_frame.h"

namespace brelo::kx7 {

namespace pmt = page_management_text;

namespace {

constexpr int kDialogWidth = 480;
constexpr double kListMaxHeightShare = 0.5;
constexpr int kIdRole = Qt::UserRole;
const char* const kRowName = "pageRow";
const char* const kNameField = "nameField";
const char* const kSubtitle = "subtitle";
const char* const kDuplicate = "duplicate";
const char* const kRemove = "remove";
const char* const kHighlighted = "highlighted";

QString latin(const char* s) { return QString::fromLatin1(s); }

int screenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 800;
}

}  // namespace

ConfigurePagesDialog::ConfigurePagesDialog(std::unique_ptr<LayoutModel> draft, QString currentPageId, QWidget* parent)
    : QDialog(parent),
      m_state(std::move(draft), std::move(currentPageId)),
      m_list(new QListWidget),
      m_add(new QPushButton(latin(pmt::kAddPage))),
      m_cancel(new QPushButton(latin(pmt::kCancel))),
      m_save(new QPushButton(latin(pmt::kSave))) {
  const theme::ColorScheme& s = theme::colorScheme();
  setModal(true);
  setWindowTitle(latin(pmt::kDialogTitle));
  setFixedWidth(kDialogWidth);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(24, 20, 24, 16);
  root->setSpacing(theme::kSpacingSmall);
  auto* title = new QLabel(latin(pmt::kDialogTitle));
  title->setFont(theme::font(theme::kTitleLarge, true));
  root->addWidget(title);
  root->addWidget(dialog_blocks::hint(latin(pmt::kHint)));

  m_list->setDragDropMode(QAbstractItemView::InternalMove);
  m_list->setDefaultDropAction(Qt::MoveAction);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setFocusPolicy(Qt::NoFocus);
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setSpacing(2);
  // Only the current page's row is marked; the list's own selection is not.
  m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } "
                                       "QListWidget::item, QListWidget::item:selected, QListWidget::item:hover "
                                       "{ background: transparent; border: none; }"));
  root->addWidget(m_list);
  // A drop rearranges the list's own rows; the state takes the new order and
  // the rows are drawn again from it, once the drop has finished.
  connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] { syncOrderFromList(); });
  connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, [this] { syncOrderFromList(); });

  m_add->setFlat(true);
  m_add->setIcon(dialog_blocks::glyphIcon(dialog_blocks::Glyph::plus, s.primary));
  m_add->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; }").arg(s.primary.name()));
  root->addWidget(m_add, 0, Qt::AlignLeft);

  m_save->setDefault(true);
  addDialogButtonRow(root, m_cancel, m_save);

  connect(m_add, &QPushButton::clicked, this, [this] { m_state.addPage(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
  connect(m_save, &QPushButton::clicked, this, [this] {
    m_result = m_state.save();
    finish(true);
  });
  connect(&m_state, &ConfigurePagesState::rowsChanged, this, &ConfigurePagesDialog::rebuild);
  rebuild();
}

ConfigurePagesDialog::~ConfigurePagesDialog() {
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(-1);
  }
}

void ConfigurePagesDialog::rebuild() {
  const theme::ColorScheme& s = theme::colorScheme();
  const QSignalBlocker block(m_list->model());
  m_list->clear();
  const QStringList& ids = m_state.orderedIds();
  for (int i = 0; i < ids.size(); ++i) {
    const QString id = ids[i];
    auto* item = new QListWidgetItem;
    item->setData(kIdRole, id);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);

    auto* row = new QWidget;
    row->setObjectName(latin(kRowName));
    const bool current = id == m_state.currentPageId();
    row->setProperty(kHighlighted, current);
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 8px; }")
                           .arg(latin(kRowName), current ? theme::withOpacity(s.primary, 0.16).name(QColor::HexArgb)
                                                        : QStringLiteral("transparent")));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 6, 4, 6);
    h->setSpacing(theme::kSpacingSmall);

    // The handle passes presses on to the list, which starts the drag.
    auto* handle = new QLabel;
    handle->setPixmap(dialog_blocks::glyphIcon(dialog_blocks::Glyph::dragHandle, theme::kHintText).pixmap(20, 20));
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle->setCursor(Qt::OpenHandCursor);
    h->addWidget(handle);

    auto* fieldBox = new QVBoxLayout;
    fieldBox->setSpacing(2);
    auto* field = new QLineEdit(m_state.nameText(id));
    field->setObjectName(latin(kNameField));
    connect(field, &QLineEdit::textEdited, this, [this, id](const QString& t) { m_state.setNameText(id, t); });
    fieldBox->addWidget(styledField(theme::FieldStyle::outlinedDense, m_state.rowLabel(i), field));
    auto* subtitle = new QLabel(m_state.rowSubtitle(i));
    subtitle->setObjectName(latin(kSubtitle));
    subtitle->setFont(theme::font(theme::kLabelSmall));
    QPalette sp = subtitle->palette();
    sp.setColor(QPalette::WindowText, theme::kHintText);
    subtitle->setPalette(sp);
    fieldBox->addWidget(subtitle);
    h->addLayout(fieldBox, 1);

    auto* duplicate = new QToolButton;
    duplicate->setObjectName(latin(kDuplicate));
    duplicate->setAutoRaise(true);
    duplicate->setIcon(dialog_blocks::glyphIcon(dialog_blocks::Glyph::duplicate, s.onSurface));
    duplicate->setToolTip(latin(pmt::kDuplicateTooltip));
    connect(duplicate, &QToolButton::clicked, this, [this, id] {
      const qsizetype at = m_state.orderedIds().indexOf(id);
      if (at >= 0) m_state.duplicateRow(at);
    });
    h->addWidget(duplicate);

    auto* remove = new QToolButton;
    remove->setObjectName(latin(kRemove));
    remove->setAutoRaise(true);
    const bool removable = m_state.canRemove();
    remove->setEnabled(removable);
    remove->setIcon(dialog_blocks::glyphIcon(dialog_blocks::Glyph::remove, removable ? s.error : theme::kDisabledContent));
    remove->setToolTip(m_state.removeTooltip());
    connect(remove, &QToolButton::clicked, this, [this, id] {
      const qsizetype at = m_state.orderedIds().indexOf(id);
      if (at >= 0) startDetached(confirmAndRemove(int(at)), QStringLiteral("configure pages remove"));
    });
    h->addWidget(remove);

    item->setSizeHint(row->sizeHint());
    m_list->addItem(item);
    m_list->setItemWidget(item, row);
  }
  m_list->clearSelection();
  m_list->setCurrentItem(nullptr);
  int contentHeight = 0;
  for (int i = 0; i < m_list->count(); ++i) contentHeight += m_list->sizeHintForRow(i) + 2 * m_list->spacing();
  m_list->setFixedHeight(std::min(contentHeight + 4, int(screenHeight() * kListMaxHeightShare)));
  adjustSize();
}

void ConfigurePagesDialog::syncOrderFromList() {
  if (m_syncQueued) return;
  m_syncQueued = true;
  QPointer<ConfigurePagesDialog> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_syncQueued = false;
    QStringList ids;
    for (int i = 0; i < self->m_list->count(); ++i) ids << self->m_list->item(i)->data(kIdRole).toString();
    ids.removeAll(QString());
    const QStringList before = self->m_state.orderedIds();
    self->m_state.adoptRowOrder(ids);
    // An unexplained order (or none at all) is drawn back as the state holds it.
    if (self->m_state.orderedIds() == before) self->rebuild();
  });
}

QCoro::Task<void> ConfigurePagesDialog::confirmAndRemove(int row) {
  const OperationPagePtr page = m_state.removablePage(row);
  if (!page) co_return;
  QPointer<ConfigurePagesDialog> self(this);
  const QString id = page->id;
  const QString name = page->name;
  const qsizetype count = page->components.size();
  QPointer<QWidget> context(this);
  const std::optional<bool> answer = co_await showPageDeleteConfirmDialog(context, count, name);
  if (!self || self->m_reported || !answer.value_or(false)) co_return;
  self->m_state.removePageById(id);
}

QLineEdit* ConfigurePagesDialog::nameField(int row) const {
  QWidget* w = m_list->itemWidget(m_list->item(row));
  return w ? w->findChild<QLineEdit*>(latin(kNameField)) : nullptr;
}

QLabel* ConfigurePagesDialog::rowSubtitleLabel(int row) const {
  QWidget* w = m_list->itemWidget(m_list->item(row));
  return w ? w->findChild<QLabel*>(latin(kSubtitle)) : nullptr;
}

QToolButton* ConfigurePagesDialog::duplicateButton(int row) const {
  QWidget* w = m_list->itemWidget(m_list->item(row));
  return w ? w->findChild<QToolButton*>(latin(kDuplicate)) : nullptr;
}

QToolButton* ConfigurePagesDialog::removeButton(int row) const {
  QWidget* w = m_list->itemWidget(m_list->item(row));
  return w ? w->findChild<QToolButton*>(latin(kRemove)) : nullptr;
}

bool ConfigurePagesDialog::rowHighlighted(int row) const {
  QWidget* w = m_list->itemWidget(m_list->item(row));
  return w && w->property(kHighlighted).toBool();
}

void ConfigurePagesDialog::finish(bool saved) {
  if (!saved) m_result.reset();
  QDialog::done(saved ? QDialog::Accepted : QDialog::Rejected);
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(saved ? 1 : -1);
  }
}

void ConfigurePagesDialog::done(int code) {
  // Escape and the window's close button: no result.
  if (!m_reported) {
    finish(false);
    return;
  }
  QDialog::done(code);
}

QCoro::Task<std::optional<ConfigurePagesDialogResult>> showConfigurePagesDialog(QPointer<QWidget> context,
                                                                                QString currentPageId,
                                                                                const LayoutModel& layout) {
  if (layout.pages->isEmpty()) co_return std::nullopt;
  QPointer<ConfigurePagesDialog> dialog =
      new ConfigurePagesDialog(cloneLayoutForPageEditing(layout), std::move(currentPageId), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto result = std::make_shared<std::optional<ConfigurePagesDialogResult>>();
  QObject::connect(dialog.data(), &ConfigurePagesDialog::answered, dialog.data(), [result, d = dialog.data()](int code) {
    if (code == 1) *result = d->result();
  });
  SignalRelay relay;
  QObject::connect(dialog.data(), &ConfigurePagesDialog::answered, &relay, &SignalRelay::fire);
  dialog->open();
  co_await qCoro(&relay, &SignalRelay::fired);
  co_return std::optional<ConfigurePagesDialogResult>(*result);
}

PageDeleteConfirmDialog::PageDeleteConfirmDialog(qsizetype controlCount, const QString& pageName, QWidget* parent)
    : QDialog(parent),
      m_body(pageDeleteConfirmBody(pageName, controlCount)),
      m_cancel(new QPushButton(latin(pmt::kCancel))),
      m_delete(new QPushButton(latin(pmt::kDelete))) {
  const theme::ColorScheme& s = theme::colorScheme();
  setModal(true);
  setWindowTitle(latin(pmt::kDeleteTitle));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(24, 20, 24, 16);
  root->setSpacing(theme::kSpacing);
  auto* title = new QLabel(latin(pmt::kDeleteTitle));
  title->setFont(theme::font(theme::kTitleLarge, true));
  root->addWidget(title);
  auto* text = new QLabel(m_body);
  text->setWordWrap(true);
  text->setFont(theme::font(theme::kBodyMedium));
  root->addWidget(text);
  m_delete->setFlat(true);
  m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(s.error.name()));
  addDialogButtonRow(root, m_cancel, m_delete);
  setFixedWidth(400);
  connect(m_cancel, &QPushButton::clicked, this, [this] { finish(0); });
  connect(m_delete, &QPushButton::clicked, this, [this] { finish(1); });
}

PageDeleteConfirmDialog::~PageDeleteConfirmDialog() {
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(-1);
  }
}

void PageDeleteConfirmDialog::finish(int code) {
  QDialog::done(code == 1 ? QDialog::Accepted : QDialog::Rejected);
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(code);
  }
}

void PageDeleteConfirmDialog::done(int code) {
  if (!m_reported) {
    finish(-1);
    return;
  }
  QDialog::done(code);
}

QCoro::Task<std::optional<bool>> showPageDeleteConfirmDialog(QPointer<QWidget> context, qsizetype controlCount,
                                                             QString pageName) {
  QPointer<PageDeleteConfirmDialog> dialog = new PageDeleteConfirmDialog(controlCount, pageName, context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  SignalRelay relay;
  QObject::connect(dialog.data(), &PageDeleteConfirmDialog::answered, &relay, &SignalRelay::fire);
  dialog->open();
  const int code = co_await qCoro(&relay, &SignalRelay::fired);
  if (code < 0) co_return std::nullopt;
  co_return code == 1;
}

}  // namespace brelo::kx7
