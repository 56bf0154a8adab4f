#include "feature/devices/kx709/ui/widgets/add_tx_rx_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx709/unit_dialogs.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "widgets/dialog_button_row.h"
#include "widgets/page_controls/ip_addr_helper.h"
#include "widgets/theme.h"

namespace brelo::kx709 {

namespace add_modal_detail {

QLabel* errorLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  l->setFont(theme::font(theme::kBodySmall));
  l->hide();
  return l;
}

QLineEdit* addressField(const char* label, QWidget* parent) {
  auto* f = new QLineEdit(parent);
  f->setPlaceholderText(QLatin1String(label));
  f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), f));
  f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return f;
}

void showProblem(QLabel* label, const std::optional<QString>& problem) {
  label->setText(problem.value_or(QString()));
  label->setVisible(problem.has_value());
}

}  // namespace add_modal_detail

using namespace add_modal_detail;

AddTxRxModal::AddTxRxModal(DevicePtr device, QString type, QPointer<PageContext> context, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_type(std::move(type)), m_context(std::move(context)) {
  setObjectName(QStringLiteral("kx709AddTxRxModal"));
  setModal(true);
  const bool rx = m_type == QLatin1String(keys::kRx);
  setWindowTitle(QLatin1String(rx ? texts::kAddReceiver : texts::kAddTransmitter));
  const style::ScrolledBody scrolled = style::scrolledBody(this);
  QVBoxLayout* outer = scrolled.outer;
  QWidget* body = scrolled.body;
  QVBoxLayout* col = scrolled.column;

  auto* modes = new QHBoxLayout;
  m_single = new QToolButton(body);
  m_single->setText(QLatin1String(texts::kSingle));
  m_range = new QToolButton(body);
  m_range->setText(QLatin1String(texts::kIpRange));
  for (QToolButton* b : {m_single, m_range}) {
    b->setCheckable(true);
    b->setMinimumWidth(110);
    b->setStyleSheet(style::toggleStyle());
    modes->addWidget(b);
  }
  modes->addStretch();
  col->addLayout(modes);
  connect(m_single, &QToolButton::clicked, this, [this] { pressMode(0); });
  connect(m_range, &QToolButton::clicked, this, [this] { pressMode(1); });

  m_singleForm = new QWidget(body);
  auto* sf = new QVBoxLayout(m_singleForm);
  sf->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QLatin1String(rx ? texts::kAddReceiver : texts::kAddTransmitter), m_singleForm);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  sf->addWidget(heading);
  m_ip = addressField(texts::kIpLabel, m_singleForm);
  sf->addWidget(m_ip);
  m_ipError = errorLabel(m_singleForm);
  sf->addWidget(m_ipError);
  sf->addWidget(new IpAddrHelper(m_ip, m_singleForm));
  col->addWidget(m_singleForm);

  m_rangeForm = new QWidget(body);
  auto* rf = new QVBoxLayout(m_rangeForm);
  rf->setContentsMargins(0, 0, 0, 0);
  auto* rangeHeading =
      new QLabel(QLatin1String(rx ? texts::kAddRangeReceivers : texts::kAddRangeTransmitters), m_rangeForm);
  rangeHeading->setFont(theme::font(theme::kTitleMedium, true));
  rf->addWidget(rangeHeading);
  m_start = addressField(texts::kStartingIp, m_rangeForm);
  rf->addWidget(m_start);
  m_startError = errorLabel(m_rangeForm);
  rf->addWidget(m_startError);
  rf->addWidget(new IpAddrHelper(m_start, m_rangeForm));
  m_end = addressField(texts::kEndingIp, m_rangeForm);
  rf->addWidget(m_end);
  m_endError = errorLabel(m_rangeForm);
  rf->addWidget(m_endError);
  col->addWidget(m_rangeForm);
  col->addStretch();

  // The single address is also the range's start: it carries over.
  connect(m_ip, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (m_start->text() != t) m_start->setText(t);
  });
  connect(m_start, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (m_ip->text() != t) m_ip->setText(t);
  });
  connect(m_start, &QLineEdit::textEdited, this, [this](const QString& t) { m_end->setText(followRangeField(t, m_end->text())); });
  connect(m_end, &QLineEdit::textEdited, this, [this](const QString& t) { m_start->setText(followRangeField(t, m_start->text())); });

  m_cancel = new QPushButton(QLatin1String(texts::kCancel), this);
  m_cancel->setFlat(true);
  m_cancel->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  m_add = new QPushButton(QLatin1String(texts::kAdd), this);
  m_add->setAutoDefault(false);
  m_cancel->setAutoDefault(false);
  addDialogButtonRow(outer, m_cancel, m_add);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_add, &QPushButton::clicked, this, [this] { startDetached(runAdd(), QStringLiteral("kx709 add units")); });
  resize(420, 420);
  showMode();
}

QString AddTxRxModal::ipProblem() const { return m_ipError->isHidden() ? QString() : m_ipError->text(); }
QString AddTxRxModal::startProblem() const { return m_startError->isHidden() ? QString() : m_startError->text(); }
QString AddTxRxModal::endProblem() const { return m_endError->isHidden() ? QString() : m_endError->text(); }

void AddTxRxModal::pressMode(int index) {
  m_modes[index] = !m_modes[index];
  m_modes[1 - index] = false;
  showMode();
}

void AddTxRxModal::showMode() {
  m_single->setChecked(m_modes[0]);
  m_range->setChecked(m_modes[1]);
  m_singleForm->setVisible(m_modes[0]);
  m_rangeForm->setVisible(!m_modes[0]);
}

QCoro::Task<void> AddTxRxModal::runAdd() {
  QPointer<AddTxRxModal> self(this);
  const DevicePtr device = m_device;
  const QPointer<PageContext> context = m_context;
  if (QWidget* w = focusWidget()) w->clearFocus();
  AddOutcome out;
  if (m_modes[0]) {
    showProblem(m_ipError, singleAddressProblem(*device, m_ip->text()));
    out = co_await addSingleUnit(device, m_type, m_ip->text());
  } else {
    const RangeProblems p = rangeProblems(*device, m_start->text(), m_end->text());
    showProblem(m_startError, p.start);
    showProblem(m_endError, p.end);
    out = co_await addUnitRange(device, m_type, m_start->text(), m_end->text());
  }
  if (out.added && !out.stored && context) context->showMessage(QLatin1String(texts::kStoreFailed));
  if (!self) co_return;
  Q_EMIT addFinished(out.added);
  if (out.added) accept();
}

}  // namespace brelo::kx709
