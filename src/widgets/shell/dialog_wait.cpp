#include "widgets/shell/dialog_wait.h"

#include <memory>

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

#include "common/async/async_latch.h"

namespace brelo {

QCoro::Task<int> showDialogAndWait(QDialog* dialog) {
  if (!dialog) co_return QDialog::Rejected;
  struct Wait {
    AsyncLatch done;
    int result = QDialog::Rejected;
  };
  auto wait = std::make_shared<Wait>();
  // The connections die with the dialog; the latch lives in this frame.
  QObject::connect(dialog, &QDialog::finished, dialog, [wait](int result) {
    if (wait->done.isOpen()) return;
    wait->result = result;
    wait->done.open();
  });
  QObject::connect(dialog, &QObject::destroyed, [wait] { wait->done.open(); });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  co_await wait->done.wait();
  co_return wait->result;
}

}  // namespace brelo

namespace brelo {

QPushButton* addCancelButton(QDialog* dialog, QBoxLayout* row) {
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("dialogCancel"));
  cancel->setAutoDefault(false);
  // The dismiss is a text button, before the dialog's filled action.
  cancel->setFlat(true);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  return cancel;
}

QSize pageWindowSize(const QWidget* parent, QSize most, QSize fallback) {
  if (!parent) return fallback;
  return parent->size().boundedTo(most);
}

}  // namespace brelo
