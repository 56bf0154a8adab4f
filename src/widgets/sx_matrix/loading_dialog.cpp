#include "widgets/sx_matrix/loading_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::sx_matrix {

namespace loading_dialog_detail {

constexpr int kDot = 8;
constexpr int kDotGap = 4;

QString dotStyle(bool green) {
  return QStringLiteral("background:%1;border-radius:%2px;").arg(green ? theme::kOnline.name() : QStringLiteral("grey")).arg(kDot / 2);
}

}  // namespace loading_dialog_detail
using namespace loading_dialog_detail;

LoadingDialog::LoadingDialog(sx_binary::MatrixPtr device, QPointer<PageContext> context, QWidget* parent,
                             std::chrono::milliseconds period)
    : QDialog(parent), m_run(new sx_binary::LoadingRun(std::move(device), std::move(context), period, this)) {
  setObjectName(QStringLiteral("sxLoadingDialog"));
  setModal(true);
  setWindowTitle(QStringLiteral("Reading the matrix"));
  auto* column = new QVBoxLayout(this);
  auto* dots = new QHBoxLayout;
  dots->setSpacing(kDotGap);
  for (int j = 0; j < sx_binary::kPorts; ++j) {
    auto* dot = new QLabel(this);
    dot->setFixedSize(kDot, kDot);
    m_dots << dot;
    dots->addWidget(dot);
  }
  column->addLayout(dots);
  m_cancel = new QPushButton(QLatin1String(sx_binary::texts::kCancel), this);
  m_cancel->setObjectName(QStringLiteral("sxLoadingCancel"));
  column->addWidget(m_cancel, 0, Qt::AlignHCenter);
  connect(m_cancel, &QPushButton::clicked, m_run, &sx_binary::LoadingRun::cancel);
  connect(m_run, &sx_binary::LoadingRun::progressed, this, [this](int count) { paintDots(count); });
  connect(m_run, &sx_binary::LoadingRun::closeRequested, this, [this] { done(QDialog::Accepted); });
  paintDots(0);
}

LoadingDialog::~LoadingDialog() { m_run->stop(); }

int LoadingDialog::greenDots() const { return m_run->count(); }

void LoadingDialog::paintDots(int count) {
  for (int j = 0; j < m_dots.size(); ++j) m_dots[j]->setStyleSheet(dotStyle(j < count));
}

void LoadingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  m_run->start();
}

// Escape does not close it; Cancel asks the run to stop at its next tick.
void LoadingDialog::reject() {}

// The run ends whichever way the overlay goes.
void LoadingDialog::done(int code) {
  m_run->stop();
  QDialog::done(code);
}

}  // namespace brelo::sx_matrix
