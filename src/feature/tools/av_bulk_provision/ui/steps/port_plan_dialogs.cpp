#include "feature/tools/av_bulk_provision/ui/steps/port_plan_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "widgets/dialog_button_row.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace port_plan_dialogs_detail {

QHBoxLayout* planDialogActions(QDialog* dialog, QPushButton** cancel, QPushButton** confirm, const char* cancelText,
                       const char* confirmText) {
  *cancel = step_ui::textButton(step_ui::stepUiText(cancelText), dialog);
  *confirm = step_ui::textButton(step_ui::stepUiText(confirmText), dialog);
  (*confirm)->setDefault(true);
  QHBoxLayout* row = dialogButtonRow(*cancel, {}, *confirm);
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(*confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  return row;
}

}  // namespace port_plan_dialogs_detail

using namespace port_plan_dialogs_detail;

PortPlanLabelDialog::PortPlanLabelDialog(int port, const QString& label, QWidget* parent) : QDialog(parent), m_port(port) {
  setWindowTitle(step_ui::stepUiText(kTitlePrefix) + QString::number(port));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 12);
  column->setSpacing(8);
  column->addWidget(step_ui::heading(windowTitle(), this));
  m_field = new QLineEdit(label, this);
  column->addWidget(step_ui::formField(step_ui::stepUiText(kFieldLabel), m_field, step_ui::stepUiText(kHint), this));
  column->addWidget(step_ui::mutedText(step_ui::stepUiText(kHelper), this));
  column->addLayout(planDialogActions(this, &m_cancel, &m_save, kCancel, kSave));
  m_field->setFocus(Qt::OtherFocusReason);
  setMinimumWidth(300);
}

PortPlanRangeRequest PortPlanRangeDialog::parse(const QString& from, const QString& to, PortPlanRole role, int portCount) {
  bool ok = false;
  PortPlanRangeRequest r;
  r.role = role;
  const int f = from.trimmed().toInt(&ok);
  r.from = ok ? f : 1;
  const int t = to.trimmed().toInt(&ok);
  r.to = ok ? t : portCount;
  return r;
}

PortPlanRangeDialog::PortPlanRangeDialog(int portCount, QWidget* parent) : QDialog(parent), m_portCount(portCount) {
  setWindowTitle(step_ui::stepUiText(kTitle));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 12);
  column->setSpacing(10);
  column->addWidget(step_ui::heading(step_ui::stepUiText(kTitle), this));
  auto* numbers = new QHBoxLayout;
  numbers->setSpacing(12);
  m_from = new QLineEdit(QStringLiteral("1"), this);
  m_to = new QLineEdit(QString::number(portCount), this);
  for (QLineEdit* f : {m_from, m_to}) f->setInputMethodHints(Qt::ImhDigitsOnly);
  numbers->addWidget(step_ui::formField(step_ui::stepUiText(kFrom), m_from, QString(), this), 1);
  numbers->addWidget(step_ui::formField(step_ui::stepUiText(kTo), m_to, QString(), this), 1);
  column->addLayout(numbers);
  m_role = new QComboBox(this);
  m_role->addItem(step_ui::stepUiText(kEncoder), int(PortPlanRole::encoder));
  m_role->addItem(step_ui::stepUiText(kDecoder), int(PortPlanRole::decoder));
  m_role->addItem(step_ui::stepUiText(kSkip), int(PortPlanRole::skip));
  column->addWidget(step_ui::formField(step_ui::stepUiText(kRole), m_role, this));
  column->addLayout(planDialogActions(this, &m_cancel, &m_apply, kCancel, kApply));
  setMinimumWidth(300);
}

PortPlanRangeRequest PortPlanRangeDialog::request() const {
  return parse(m_from->text(), m_to->text(), PortPlanRole(m_role->currentData().toInt()), m_portCount);
}

}  // namespace brelo::avbp
