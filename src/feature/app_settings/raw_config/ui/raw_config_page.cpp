#include "feature/app_settings/raw_config/ui/raw_config_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/app_settings/raw_config/raw_config_constants.h"
#include "feature/app_settings/raw_config/ui/raw_config_icons.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::raw_config {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* label(const QString& t, int size, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(t, parent);
  l->setFont(theme::font(size, bold));
  l->setWordWrap(true);
  return l;
}

void dim(QLabel* l) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kSecondaryText);
  l->setPalette(p);
}

QFont monospace() {
  QFont f(QStringLiteral("monospace"));
  f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Courier"), QStringLiteral("monospace")});
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(theme::points(theme::kBodySmall));
  return f;
}

// The large-copy question: "Cancel" and "Copy anyway"; dismissing is no.
QCoro::Task<bool> askLargeCopy(QPointer<QWidget> parent, QString title, QString body) {
  QDialog* dialog = largeCopyDialog(parent, title, body);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QCoro::Task<int> shown = showDialogAndWait(dialog);
  const int result = co_await std::move(shown);
  co_return result == QDialog::Accepted;
}

}  // namespace

QDialog* largeCopyDialog(QWidget* parent, const QString& title, const QString& body) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(title);
  auto* col = new QVBoxLayout(dialog);
  col->addWidget(label(title, theme::kTitleMedium, dialog, true));
  col->addWidget(label(body, theme::kBodyMedium, dialog));
  auto* cancel = new QPushButton(text(kCancel), dialog);
  auto* copy = new QPushButton(text(kCopyAnyway), dialog);
  QObject::connect(copy, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  addDialogButtonRow(col, cancel, copy);
  return dialog;
}

RawConfigPage::RawConfigPage(QWidget* parent) : Page(parent), m_controller(new RawConfigController(this)) {
  setObjectName(QStringLiteral("rawConfigPage"));
  setWindowTitle(text(kExportTitle));

  auto* actions = new QWidget(this);
  auto* bar = new QHBoxLayout(actions);
  bar->setContentsMargins(0, 0, 0, 0);
  m_selectAll = appBarButton(actions, kIconSelectAll, text(kSelectAll));
  m_copy = appBarButton(actions, kIconContentCopy, text(kCopyAll));
  m_export = appBarButton(actions, kIconFileDownload, text(kExportAll));
  bar->addWidget(m_selectAll);
  bar->addWidget(m_copy);
  bar->addWidget(m_export);
  setTopBarActions(actions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);

  // Filter row: the key, and the value field twice as wide, both dense
  // outlined fields labelled on their outlines.
  auto* filter = new QHBoxLayout;
  filter->setSpacing(theme::kSpacingSmall);
  m_key = new QComboBox;
  m_key->addItem(QStringLiteral("id"), QStringLiteral("id"));
  m_key->addItem(QStringLiteral("tag"), QStringLiteral("tag"));
  m_key->addItem(QStringLiteral("KX id"), QStringLiteral("kxid"));
  m_key->addItem(QStringLiteral("Display name"), QStringLiteral("displayname"));
  m_key->setCurrentIndex(1);
  m_key->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_key->setMinimumContentsLength(6);
  filter->addWidget(styledField(theme::FieldStyle::outlinedDense, text(kFilterKeyLabel), m_key, this), 1);
  m_value = new QLineEdit;
  m_value->setObjectName(QStringLiteral("rawConfigFilter"));
  m_value->setClearButtonEnabled(true);
  m_value->setToolTip(text(kClearFilter));
  filter->addWidget(styledField(theme::FieldStyle::outlinedDense, text(kFilterValueLabel), m_value, this), 2);
  col->addLayout(filter);
  m_hint = label(QString(), theme::kBodySmall, this);
  dim(m_hint);
  col->addWidget(m_hint);

  m_views = new QStackedWidget(this);
  col->addWidget(m_views, 1);

  // Summary, scrolling when the window is too short for the scope card.
  auto* summaryScroll = new QScrollArea(m_views);
  summaryScroll->setObjectName(QStringLiteral("rawConfigSummaryScroll"));
  summaryScroll->setFrameShape(QFrame::NoFrame);
  summaryScroll->setWidgetResizable(true);
  summaryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* summary = new QWidget;
  auto* sCol = new QVBoxLayout(summary);
  sCol->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame(summary);
  card->setObjectName(QStringLiteral("rawConfigScopeCard"));
  card->setStyleSheet(QStringLiteral("#rawConfigScopeCard { background: %1; border-radius: 12px; }")
                          .arg(theme::kPrimaryContainer.name()));
  auto* cCol = new QVBoxLayout(card);
  cCol->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  cCol->addWidget(label(text(kCurrentScope), theme::kTitleMedium, card, true));
  m_scopeLine = label(QString(), theme::kBodyMedium, card);
  cCol->addWidget(m_scopeLine);
  auto* note = label(text(kScopeNote), theme::kBodySmall, card);
  dim(note);
  cCol->addWidget(note);
  auto* buttons = new QHBoxLayout;
  m_showRaw = new QPushButton(card);
  m_exportScope = new QPushButton(text(kExportScope), card);
  buttons->addWidget(m_showRaw);
  buttons->addWidget(m_exportScope);
  buttons->addStretch(1);
  cCol->addLayout(buttons);
  auto* warning = label(text(kPasswordWarning), theme::kBodySmall, card);
  QPalette warn = warning->palette();
  warn.setColor(QPalette::WindowText, theme::kWarning);
  warning->setPalette(warn);
  cCol->addWidget(warning);
  m_omit = new QCheckBox(text(kOmitPasswords), card);
  cCol->addWidget(m_omit);
  sCol->addWidget(card);
  m_listHeader = label(QString(), theme::kTitleSmall, summary, true);
  sCol->addWidget(m_listHeader);
  m_list = new QListWidget(summary);
  m_list->setFont(theme::font(theme::kBodyMedium));
  m_list->setSelectionMode(QAbstractItemView::NoSelection);
  m_list->setTextElideMode(Qt::ElideRight);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; padding: 2px; }")
                            .arg(theme::withOpacity(theme::kOnSurface, 0.2).name(QColor::HexArgb)));
  sCol->addWidget(m_list, 1);
  m_empty = label(text(kAdjustFilter), theme::kBodyMedium, summary);
  m_empty->setAlignment(Qt::AlignCenter);
  dim(m_empty);
  sCol->addWidget(m_empty, 1);
  summaryScroll->setWidget(summary);
  m_views->addWidget(summaryScroll);

  // Raw view.
  auto* raw = new QWidget(m_views);
  auto* rCol = new QVBoxLayout(raw);
  rCol->setContentsMargins(0, 0, 0, 0);
  auto* rawTop = new QHBoxLayout;
  m_rawLine = label(QString(), theme::kBodyMedium, raw, true);
  m_rawLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  rawTop->addWidget(m_rawLine, 1);
  auto* back = new QPushButton(text(kBackToSummary), raw);
  rawTop->addWidget(back);
  rCol->addLayout(rawTop);
  m_rawField = new QPlainTextEdit(raw);
  m_rawField->setReadOnly(true);
  m_rawField->setFont(monospace());
  rCol->addWidget(m_rawField, 1);
  m_views->addWidget(raw);

  m_controller->setClipboard = [](QString t) { QApplication::clipboard()->setText(t); };
  QPointer<RawConfigPage> self(this);
  m_controller->askLargeCopy = [self](QString title, QString body) -> QCoro::Task<bool> {
    co_return co_await askLargeCopy(QPointer<QWidget>(self.data()), title, body);
  };
  connect(m_controller, &RawConfigController::message, this,
          [](QString t, int seconds) { showRSnackbar(t, seconds); });
  connect(m_controller, &RawConfigController::changed, this, &RawConfigPage::redraw);
  connect(m_value, &QLineEdit::textEdited, m_controller, &RawConfigController::setFilterText);
  connect(m_value, &QLineEdit::returnPressed, m_controller, &RawConfigController::submitFilter);
  connect(m_value, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The clear button empties the field without an edit.
    if (t.isEmpty() && !m_controller->filterText().isEmpty()) m_controller->clearFilter();
  });
  connect(m_key, &QComboBox::currentIndexChanged, this,
          [this](int) { m_controller->setFilterKey(m_key->currentData().toString()); });
  connect(m_omit, &QCheckBox::toggled, m_controller, &RawConfigController::setOmitPasswords);
  connect(m_showRaw, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->enterRawJsonMode(), QStringLiteral("raw config: raw view")); });
  connect(m_exportScope, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->exportToFile(), QStringLiteral("raw config: export")); });
  connect(m_export, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->exportToFile(), QStringLiteral("raw config: export")); });
  connect(m_copy, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->copyAll(), QStringLiteral("raw config: copy")); });
  connect(m_selectAll, &QToolButton::clicked, this, &RawConfigPage::selectAll);
  connect(back, &QPushButton::clicked, m_controller, &RawConfigController::exitRawJsonMode);
  redraw();
}

void RawConfigPage::selectAll() {
  if (!m_controller->rawMode()) {
    showRSnackbar(text(kOpenRawFirst));
    return;
  }
  m_rawField->setFocus();
  QPointer<RawConfigPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_rawField->selectAll();
    showRSnackbar(QStringLiteral("Selected %1 characters").arg(self->m_rawField->toPlainText().size()));
  });
}

void RawConfigPage::redraw() {
  const RawConfigController& c = *m_controller;
  const bool empty = c.scope().empty();
  if (m_value->text() != c.filterText()) {
    const QSignalBlocker quiet(m_value);
    m_value->setText(c.filterText());
  }
  m_hint->setText(c.hintLine());
  m_scopeLine->setText(c.scopeLine());
  m_showRaw->setText(text(c.encoding() ? kEncoding : kShowRaw));
  m_showRaw->setEnabled(!c.encoding() && !empty);
  m_exportScope->setEnabled(!c.exporting() && !empty);
  m_export->setEnabled(!c.exporting());
  m_export->setIcon(materialIcon(c.exporting() ? kIconHourglassEmpty : kIconFileDownload, theme::kOnSurface));
  m_selectAll->setVisible(c.rawMode());
  m_listHeader->setText(c.listHeader());
  m_list->clear();
  m_list->addItems(c.labels());
  m_list->setVisible(!empty);
  m_empty->setVisible(empty);
  if (c.rawMode()) {
    if (m_rawField->toPlainText() != c.rawText()) m_rawField->setPlainText(c.rawText());
    m_rawLine->setText(QStringLiteral("Raw JSON · %1 device(s) · %2 characters").arg(c.scope().size()).arg(c.rawText().size()));
    m_views->setCurrentIndex(1);
  } else {
    m_rawField->clear();
    m_views->setCurrentIndex(0);
  }
}

}  // namespace brelo::raw_config
