#include "feature/devices/kx7/ui/command_library_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/command_library_icons.h"
#include "widgets/divider_line.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr int kLibraryDialogAccepted = QDialog::Accepted;
constexpr int kMoveDialogWidth = 360;
constexpr int kEditFolderWidth = 520;
constexpr int kEditFolderListMax = 240;
constexpr int kFolderNameDialogWidth = 360;
constexpr int kChoiceDialogWidth = 420;

QVBoxLayout* libraryDialogColumn(QDialog* d, const QString& title) {
  auto* col = new QVBoxLayout(d);
  col->setContentsMargins(theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing);
  col->setSpacing(theme::kSpacing);
  auto* label = new QLabel(title, d);
  label->setObjectName(QStringLiteral("dialogTitle"));
  label->setFont(theme::font(theme::kTitleMedium, true));
  label->setWordWrap(true);
  col->addWidget(label);
  d->setWindowTitle(title);
  return col;
}

QHBoxLayout* libraryActionRow(QVBoxLayout* col) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  col->addLayout(row);
  return row;
}

void makeLibraryDestructive(QPushButton* b) {
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                       .arg(theme::kRed.name(), theme::colorScheme().onSurface.name()));
}

}  // namespace

TextPromptDialog::TextPromptDialog(const QString& title, const QString& label, const QString& initial,
                                   const QString& okText, bool allowBlank, QWidget* parent)
    : QDialog(parent), m_field(new QLineEdit(this)), m_ok(new QPushButton(okText, this)),
      m_cancel(new QPushButton(QString::fromUtf8(command_library_texts::kCancel), this)), m_allowBlank(allowBlank) {
  setObjectName(QStringLiteral("folderNameDialog"));
  setFixedWidth(kFolderNameDialogWidth);
  QVBoxLayout* col = libraryDialogColumn(this, title);
  auto* caption = new QLabel(label, this);
  caption->setFont(theme::font(theme::kLabelMedium));
  col->addWidget(caption);
  m_field->setText(initial);
  m_field->selectAll();
  m_field->setFocus();
  col->addWidget(m_field);
  QHBoxLayout* actions = libraryActionRow(col);
  m_cancel->setFlat(true);
  actions->addWidget(m_cancel);
  actions->addWidget(m_ok);
  m_ok->setDefault(true);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_ok, &QPushButton::clicked, this, [this] {
    if (!m_allowBlank && text().isEmpty()) return;
    accept();
  });
}

QString TextPromptDialog::text() const { return m_field->text().trimmed(); }

ChoiceDialog::ChoiceDialog(const QString& title, const QString& text, const QString& okText, bool destructive,
                           QWidget* parent)
    : QDialog(parent), m_text(new QLabel(text, this)), m_ok(new QPushButton(okText, this)),
      m_cancel(new QPushButton(QString::fromUtf8(command_library_texts::kCancel), this)) {
  setObjectName(QStringLiteral("choiceDialog"));
  setFixedWidth(kChoiceDialogWidth);
  QVBoxLayout* col = libraryDialogColumn(this, title);
  m_text->setWordWrap(true);
  m_text->setFont(theme::font(theme::kBodyMedium));
  col->addWidget(m_text);
  QHBoxLayout* actions = libraryActionRow(col);
  m_cancel->setFlat(true);
  actions->addWidget(m_cancel);
  actions->addWidget(m_ok);
  if (destructive) makeLibraryDestructive(m_ok);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // The dialog's own size hint lays the wrapped text out wider than the fixed
  // width, so a long text would be cut: take the height the text needs there.
  setMinimumHeight(layout()->totalHeightForWidth(kChoiceDialogWidth));
}

FolderChoiceDialog::FolderChoiceDialog(const QString& title, const QList<std::shared_ptr<CommandFolder>>& folders,
                                       QWidget* parent)
    : QDialog(parent), m_cancel(new QPushButton(QString::fromUtf8(command_library_texts::kCancel), this)) {
  setObjectName(QStringLiteral("folderChoiceDialog"));
  setFixedWidth(kMoveDialogWidth);
  QVBoxLayout* col = libraryDialogColumn(this, title);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget(area);
  auto* listCol = new QVBoxLayout(list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(0);
  auto addRow = [&](const QIcon& icon, const QString& text, std::optional<QString> id) {
    auto* b = new QPushButton(icon, text, list);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; }"));
    listCol->addWidget(b);
    m_rows << b;
    connect(b, &QPushButton::clicked, this, [this, id] {
      m_choice = id;
      accept();
    });
  };
  addRow(libraryIcon(LibraryIcon::folderOff, theme::kOnSurface), QString::fromUtf8(command_library_texts::kMoveNoFolder), std::nullopt);
  for (const auto& f : folders) addRow(libraryIcon(LibraryIcon::folder, theme::kOnSurface), f->name, f->id);
  listCol->addStretch();
  area->setWidget(list);
  area->setMaximumHeight(360);
  col->addWidget(area);
  QHBoxLayout* actions = libraryActionRow(col);
  m_cancel->setFlat(true);
  actions->addWidget(m_cancel);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

EditFolderDialog::EditFolderDialog(const QString& folderName, QList<LayoutCommandPtr> candidates, QWidget* parent)
    : QDialog(parent), m_candidates(std::move(candidates)), m_count(new QLabel(this)),
      m_selectAll(new QPushButton(QString::fromUtf8(command_library_texts::kSelectAll), this)),
      m_clearAll(new QPushButton(QString::fromUtf8(command_library_texts::kClearAll), this)),
      m_edit(new QPushButton(QString::fromUtf8(command_library_texts::kEditSelected), this)),
      m_cancel(new QPushButton(QString::fromUtf8(command_library_texts::kCancel), this)) {
  setObjectName(QStringLiteral("editFolderDialog"));
  setFixedWidth(kEditFolderWidth);
  QVBoxLayout* col = libraryDialogColumn(this, QString::fromUtf8(command_library_texts::kBatchEditTitle) + folderName);
  m_count->setWordWrap(true);
  col->addWidget(m_count);
  auto* buttons = new QHBoxLayout;
  m_selectAll->setFlat(true);
  m_clearAll->setFlat(true);
  buttons->addWidget(m_selectAll);
  buttons->addWidget(m_clearAll);
  buttons->addStretch();
  col->addLayout(buttons);
  col->addWidget(dividerLine(Qt::Horizontal, theme::kFaintLine, this));
  if (m_candidates.isEmpty()) {
    col->addWidget(new QLabel(QString::fromUtf8(command_library_texts::kNoCommandsInFolderDot), this));
  } else {
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(area);
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    for (const auto& c : m_candidates) {
      const QString kind = QLatin1String(c->type == CommandType::device ? command_library_texts::kDeviceCommandRow : command_library_texts::kCustomCommand);
      auto* box = new QCheckBox(list);
      // A check box does not wrap: a long name is cut with an ellipsis (the
      // whole name in the tool tip) instead of running off the list.
      const int textWidth = kEditFolderWidth - 2 * (theme::kSpacing + 8) -
                            box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
                            box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) -
                            area->verticalScrollBar()->sizeHint().width();
      const QString name = box->fontMetrics().elidedText(c->name, Qt::ElideRight, textWidth);
      box->setText(name + QLatin1Char('\n') + kind);
      if (name != c->name) box->setToolTip(c->name);
      box->setChecked(true);
      listCol->addWidget(box);
      m_rows << box;
      connect(box, &QCheckBox::toggled, this, &EditFolderDialog::refresh);
    }
    area->setWidget(list);
    area->setMaximumHeight(kEditFolderListMax);
    col->addWidget(area);
  }
  QHBoxLayout* actions = libraryActionRow(col);
  m_cancel->setFlat(true);
  actions->addWidget(m_cancel);
  actions->addWidget(m_edit);
  connect(m_selectAll, &QPushButton::clicked, this, [this] {
    for (QCheckBox* b : m_rows) b->setChecked(true);
  });
  connect(m_clearAll, &QPushButton::clicked, this, [this] {
    for (QCheckBox* b : m_rows) b->setChecked(false);
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_edit, &QPushButton::clicked, this, &QDialog::accept);
  refresh();
}

QList<LayoutCommandPtr> EditFolderDialog::chosen() const {
  QList<LayoutCommandPtr> out;
  for (qsizetype i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i]->isChecked()) out << m_candidates[i];
  }
  return out;
}

void EditFolderDialog::refresh() {
  const qsizetype n = chosen().size();
  m_count->setText(QString::fromUtf8(command_library_texts::kBatchEditChoose).arg(n).arg(m_candidates.size()));
  m_edit->setEnabled(n > 0);
}

QCoro::Task<std::optional<QString>> askFolderName(QPointer<QWidget> parent, QString title, QString initial,
                                                  QString okText, bool allowBlank) {
  QPointer<TextPromptDialog> d =
      new TextPromptDialog(title, QString::fromUtf8(command_library_texts::kFolderNameLabel), initial, okText, allowBlank, parent.data());
  const int code = co_await showDialogAndWait(d.data());
  if (!d) co_return std::nullopt;
  d->deleteLater();
  if (code != kLibraryDialogAccepted) co_return std::nullopt;
  co_return d->text();
}

QCoro::Task<bool> askChoice(QPointer<QWidget> parent, QString title, QString text, QString okText, bool destructive) {
  auto* d = new ChoiceDialog(title, text, okText, destructive, parent.data());
  d->setAttribute(Qt::WA_DeleteOnClose);
  const int code = co_await showDialogAndWait(d);
  co_return code == kLibraryDialogAccepted;
}

QCoro::Task<std::optional<std::optional<QString>>> askMoveTarget(QPointer<QWidget> parent, QString title,
                                                                 QList<std::shared_ptr<CommandFolder>> folders) {
  QPointer<FolderChoiceDialog> d = new FolderChoiceDialog(title, folders, parent.data());
  const int code = co_await showDialogAndWait(d.data());
  if (!d) co_return std::nullopt;
  d->deleteLater();
  if (code != kLibraryDialogAccepted) co_return std::nullopt;
  co_return d->choice();
}

QCoro::Task<QList<LayoutCommandPtr>> askFolderBatchEdit(QPointer<QWidget> parent, QString folderName,
                                                        QList<LayoutCommandPtr> candidates) {
  QPointer<EditFolderDialog> d = new EditFolderDialog(folderName, candidates, parent.data());
  const int code = co_await showDialogAndWait(d.data());
  if (!d) co_return QList<LayoutCommandPtr>{};
  d->deleteLater();
  if (code != kLibraryDialogAccepted) co_return QList<LayoutCommandPtr>{};
  co_return d->chosen();
}

}  // namespace brelo::kx7
