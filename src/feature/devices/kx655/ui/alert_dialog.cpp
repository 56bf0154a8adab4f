#include "feature/devices/kx655/ui/alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

AlertDialog::AlertDialog(const QString& title, const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("kx655Alert"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  auto* body = new QLabel(text, this);
  body->setWordWrap(true);
  body->setFont(theme::font(theme::kBodyMedium));
  col->addWidget(body);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton(QString::fromLatin1(kAlertOk), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(ok);
  col->addLayout(row);
}

QCoro::Task<void> showAlert(QPointer<QWidget> parent, QString title, QString text) {
  QPointer<AlertDialog> dialog = new AlertDialog(title, text, parent.data());
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
}

}  // namespace brelo::kx655
