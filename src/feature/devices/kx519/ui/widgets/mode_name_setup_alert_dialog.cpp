#include "feature/devices/kx519/ui/widgets/mode_name_setup_alert_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx519/device.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx519 {

ModeNameSetupAlertDialog::ModeNameSetupAlertDialog(DevicePtr device, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx519ModeAliases"));
  setWindowTitle(QLatin1String(texts::kEditModeAliases));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kEditModeAliases), this);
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
  int r = 0;
  for (const AliasRow& row : aliasRows(*m_device)) {
    grid->addWidget(new QLabel(row.switchName, rows), r, 0);
    auto* field = new QLineEdit(row.alias, rows);
    field->setObjectName(QStringLiteral("kx519ModeAlias%1").arg(m_fields.size()));
    field->setEnabled(row.editable);
    grid->addWidget(field, r, 1);
    auto* problem = new QLabel(rows);
    problem->setFont(theme::font(theme::kBodySmall));
    QPalette p = problem->palette();
    p.setColor(QPalette::WindowText, theme::kError);
    problem->setPalette(p);
    problem->hide();
    grid->addWidget(problem, r + 1, 1);
    m_fields.append(field);
    m_problems.append(problem);
    r += 2;
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(r, 1);
  scroll->setWidget(rows);
  col->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_save = new QPushButton(QLatin1String(texts::kSave), this);
  addCancelButton(this, buttons);
  buttons->addWidget(m_save);
  col->addLayout(buttons);
  connect(m_save, &QPushButton::clicked, this, [this] {
    if (!m_busy) startDetached(runSave(), QStringLiteral("KX519 mode aliases"));
  });
  resize(420, 300);
}

QCoro::Task<void> ModeNameSetupAlertDialog::runSave() {
  QPointer<ModeNameSetupAlertDialog> self(this);
  m_busy = true;
  QStringList aliases;
  for (QLineEdit* f : m_fields) aliases << f->text();
  // Modes the switch does not report keep their alias.
  const QStringList current = modeNames(*m_device);
  for (int i = aliases.size(); i < current.size(); ++i) aliases << current[i];
  const DevicePtr device = m_device;
  const QList<std::optional<QString>> problems = co_await saveModeAliases(device, aliases);
  if (!self) co_return;
  m_busy = false;
  bool ok = true;
  for (int i = 0; i < m_problems.size(); ++i) {
    const std::optional<QString> p = i < problems.size() ? problems[i] : std::nullopt;
    m_problems[i]->setText(p.value_or(QString()));
    m_problems[i]->setVisible(p.has_value());
    ok = ok && !p;
  }
  if (ok) accept();
}

}  // namespace brelo::kx519
