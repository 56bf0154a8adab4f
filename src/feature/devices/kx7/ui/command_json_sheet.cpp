#include "feature/devices/kx7/ui/command_json_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace tx = json_sheet_texts;

namespace {

constexpr int kViewerWidth = 640;
constexpr int kViewerHeight = 480;
constexpr int kPasteWidth = 640;
constexpr int kPasteHeight = 420;
// A dialog closed by "Apply" after the callback succeeded.
constexpr int kPasteApplied = 3;

QFont jsonMonospaceFont() {
  QFont f = theme::font(theme::kBodySmall);
  f.setFamilies({QStringLiteral("Courier"), QStringLiteral("monospace")});
  f.setStyleHint(QFont::Monospace);
  return f;
}

QLabel* jsonTitleLabel(const QString& title, QWidget* parent) {
  auto* label = new QLabel(title, parent);
  label->setFont(theme::font(theme::kTitleMedium, true));
  label->setWordWrap(true);
  return label;
}

}  // namespace

ReadonlyJsonDialog::ReadonlyJsonDialog(const QString& title, const QString& json, PageContext* messages,
                                       QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_selectAll(new QPushButton(QString::fromUtf8(tx::kSelectAll), this)),
      m_copy(new QPushButton(QString::fromUtf8(tx::kCopy), this)), m_close(new QPushButton(QString::fromUtf8(tx::kClose), this)),
      m_messages(messages) {
  setObjectName(QStringLiteral("readonlyJsonDialog"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing);
  col->setSpacing(theme::kSpacing);
  col->addWidget(jsonTitleLabel(title, this));
  m_text->setPlainText(json);
  m_text->setReadOnly(true);
  m_text->setFont(jsonMonospaceFont());
  m_text->setFixedSize(kViewerWidth, kViewerHeight);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  col->addWidget(m_text);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  for (QPushButton* b : {m_selectAll, m_copy, m_close}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    actions->addWidget(b);
  }
  col->addLayout(actions);
  connect(m_selectAll, &QPushButton::clicked, this, [this] {
    m_text->setFocus();
    m_text->selectAll();
  });
  connect(m_copy, &QPushButton::clicked, this, [this] {
    // The whole text, whatever part of it is selected.
    QApplication::clipboard()->setText(m_text->toPlainText());
    if (m_messages) m_messages->showMessage(QString::fromUtf8(tx::kCopied), tx::kCopiedMessageMs);
  });
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

PasteJsonDialog::PasteJsonDialog(const QString& title, const QString& hint, PasteJsonApply onApply, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_error(new QLabel(this)),
      m_cancel(new QPushButton(QString::fromUtf8(tx::kCancel), this)),
      m_apply(new QPushButton(QString::fromUtf8(tx::kApply), this)), m_onApply(std::move(onApply)) {
  setObjectName(QStringLiteral("pasteJsonDialog"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing);
  col->setSpacing(theme::kSpacing);
  col->addWidget(jsonTitleLabel(title, this));
  auto* box = new QWidget(this);
  box->setFixedSize(kPasteWidth, kPasteHeight);
  auto* boxCol = new QVBoxLayout(box);
  boxCol->setContentsMargins(0, 0, 0, 0);
  boxCol->setSpacing(theme::kSpacingSmall);
  auto* hintLabel = new QLabel(hint, box);
  hintLabel->setWordWrap(true);
  hintLabel->setFont(theme::font(theme::kBodySmall));
  boxCol->addWidget(hintLabel);
  m_text->setFont(jsonMonospaceFont());
  m_text->setPlaceholderText(QString::fromUtf8(tx::kPastePlaceholder));
  boxCol->addWidget(m_text, 1);
  m_error->setWordWrap(true);
  m_error->setFont(theme::font(theme::kBodySmall));
  m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_error->hide();
  boxCol->addWidget(m_error);
  col->addWidget(box);
  m_cancel->setAutoDefault(false);
  m_apply->setAutoDefault(false);
  addDialogButtonRow(col, m_cancel, m_apply);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, [this] { startDetached(apply(), QStringLiteral("paste JSON apply")); });
}

QString PasteJsonDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void PasteJsonDialog::setError(const QString& text) {
  m_error->setText(text);
  m_error->setVisible(!text.isEmpty());
}

QCoro::Task<void> PasteJsonDialog::apply() {
  if (m_applying) co_return;
  m_applying = true;
  setError({});
  QPointer<PasteJsonDialog> self(this);
  const QString text = m_text->toPlainText();
  QString error;
  try {
    co_await m_onApply(text);
  } catch (const LayoutFormatError& e) {
    error = e.message();
  } catch (const JsonError& e) {
    error = QString::fromUtf8(e.what());
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  m_applying = false;
  if (error.isEmpty()) {
    done(kPasteApplied);
  } else {
    setError(error);
  }
}

QCoro::Task<void> showReadonlyJsonDialog(QPointer<QWidget> parent, QString json, QString title,
                                         QPointer<PageContext> messages) {
  auto* dialog = new ReadonlyJsonDialog(title, json, messages.data(), parent.data());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  co_await showDialogAndWait(dialog);
}

QCoro::Task<bool> showPasteJsonDialog(QPointer<QWidget> parent, QString hint, PasteJsonApply onApply, QString title) {
  auto* dialog = new PasteJsonDialog(title, hint, std::move(onApply), parent.data());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const int code = co_await showDialogAndWait(dialog);
  co_return code == kPasteApplied;
}

}  // namespace brelo::kx7
