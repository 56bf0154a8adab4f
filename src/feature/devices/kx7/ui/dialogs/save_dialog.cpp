#include "feature/devices/kx7/ui/dialogs/save_dialog.h"

#include <QCoroSignal>

#include "widgets/signal_relay.h"

namespace brelo::kx7 {

SaveDialog::~SaveDialog() {
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(-1);
  }
}

void SaveDialog::finish(std::optional<bool> answer) {
  m_answer = answer;
  QDialog::done(answer ? QDialog::Accepted : QDialog::Rejected);
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(answer ? 1 : -1);
  }
}

void SaveDialog::done(int code) {
  // Escape and the window's close button: no answer, nothing written. Enter
  // reaches the default "Save" button instead.
  if (!m_reported) {
    finish(std::nullopt);
    return;
  }
  QDialog::done(code);
}

QCoro::Task<std::optional<bool>> SaveDialog::openAndWait(QPointer<SaveDialog> dialog) {
  if (!dialog) co_return std::nullopt;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  SignalRelay relay;
  QObject::connect(dialog.data(), &SaveDialog::answered, &relay, &SignalRelay::fire);
  const int code = co_await qCoro(&relay, &SignalRelay::fired);
  if (code != 1) co_return std::nullopt;
  co_return true;
}

}  // namespace brelo::kx7
