#include "feature/devices/kx655/ui/widgets/mode_name_setup_alert_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/device.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx655 {

ModeNameSetupAlertDialog::ModeNameSetupAlertDialog(std::shared_ptr<Device> device, QPointer<PageContext> context,
                                                   QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_context(std::move(context)), m_form(m_device) {
  setObjectName(QStringLiteral("kx655PresetNames"));
  setWindowTitle(QString::fromLatin1(kPresetNamesTitle));
  m_form.open();
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kPresetNamesTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  // The rows scroll between the title and the actions where the window is
  // shorter than all of them.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget(scroll);
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < m_form.texts.size(); ++k) {
    auto* number = new QLabel(QString::number(k + 1), rows);
    number->setFont(theme::font(theme::kBodyLarge, true));
    auto* field = new QLineEdit(m_form.texts[k], rows);
    field->setObjectName(QStringLiteral("kx655PresetName%1").arg(k));
    if (k == 0) field->setEnabled(m_form.firstEditable());
    auto* error = new QLabel(rows);
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, theme::kError);
    error->setPalette(p);
    error->hide();
    grid->addWidget(number, k * 2, 0);
    grid->addWidget(field, k * 2, 1);
    grid->addWidget(error, k * 2 + 1, 1);
    m_fields << field;
    m_errors << error;
  }
  grid->setRowStretch(grid->rowCount(), 1);
  scroll->setWidget(rows);
  col->addWidget(scroll, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  m_save = new QPushButton(QString::fromLatin1(kPresetNamesSave), this);
  m_save->setObjectName(QStringLiteral("kx655PresetNamesSave"));
  connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), QStringLiteral("KX655 preset names")); });
  addCancelButton(this, actions);
  actions->addWidget(m_save);
  col->addLayout(actions);
}

QCoro::Task<bool> ModeNameSetupAlertDialog::save() {
  QPointer<ModeNameSetupAlertDialog> self(this);
  for (int k = 0; k < m_fields.size(); ++k) m_form.texts[k] = m_fields[k]->text();
  const bool valid = m_form.validate();
  for (int k = 0; k < m_errors.size(); ++k) {
    m_errors[k]->setText(m_form.errors.value(k));
    m_errors[k]->setVisible(!m_form.errors.value(k).isEmpty());
  }
  if (!valid) co_return false;
  m_save->setEnabled(false);
  const bool ok = co_await m_form.save(m_context);
  if (!self) co_return ok;
  m_save->setEnabled(true);
  Q_EMIT saved(ok);
  if (isVisible()) accept();
  co_return ok;
}

}  // namespace brelo::kx655
