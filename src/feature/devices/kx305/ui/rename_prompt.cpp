#include "feature/devices/kx305/ui/rename_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx305/source_selection.h"
#include "feature/devices/kx305/main_page_controller.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

RenameUnitDialog::RenameUnitDialog(bool encoder, const QString& current, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("kx305RenameDialog"));
  setWindowTitle(QString::fromUtf8(encoder ? texts::kRenameEncoder : texts::kRenameDecoder));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(windowTitle(), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* label = new QLabel(QString::fromUtf8(texts::kRenameLabel), this);
  col->addWidget(label);
  m_field = new QLineEdit(current, this);
  m_field->setObjectName(QStringLiteral("kx305RenameField"));
  col->addWidget(m_field);
  auto* note = new QLabel(QString::fromUtf8(texts::kRenameNote), this);
  note->setFont(theme::font(theme::kBodySmall));
  col->addWidget(note);
  m_cancel = new QPushButton(QString::fromUtf8(texts::kCancel), this);
  m_save = new QPushButton(QString::fromUtf8(texts::kSave), this);
  m_save->setDefault(true);
  // A text Cancel before the one filled action.
  m_cancel->setFlat(true);
  m_cancel->setAutoDefault(false);
  addDialogButtonRow(col, m_cancel, m_save);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  const auto save = [this] {
    m_answer = m_field->text();
    accept();
  };
  connect(m_save, &QPushButton::clicked, this, save);
  connect(m_field, &QLineEdit::returnPressed, this, save);
  m_field->setFocus();
  m_field->selectAll();
}

QCoro::Task<void> promptRenameUnit(QPointer<QWidget> context, DevicePtr305 device, bool encoder, Json unit) {
  if (!context) co_return;
  auto* dialog = new RenameUnitDialog(encoder, unitName(unit), context.data());
  QPointer<RenameUnitDialog> guard(dialog);
  co_await showDialogAndWait(dialog);
  const std::optional<QString> answer = guard ? guard->answer() : std::nullopt;
  if (guard) guard->deleteLater();
  applyRenameAnswer(*device, encoder, unit, answer);
}

}  // namespace brelo::kx305
