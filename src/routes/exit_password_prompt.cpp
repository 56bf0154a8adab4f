#include "routes/exit_password_prompt.h"

#include <QPointer>

#include "common/debug_log.h"
#include "feature/app_settings/settings_lock.h"

namespace brelo {

QCoro::Task<bool> ExitPasswordPrompt::submit(QString typed) {
  if (m_checking) co_return false;
  m_checking = true;
  QPointer<ExitPasswordPrompt> self(this);
  bool accepted = false;
  try {
    co_await SettingsLock::load();
    accepted = co_await SettingsLock::verify(typed);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Return to device list: checking the password failed: %1").arg(QString::fromUtf8(e.what())));
  }
  if (!self) co_return accepted;
  m_checking = false;
  if (!accepted) m_error = QString::fromLatin1(exit_dialog_text::kIncorrect);
  Q_EMIT changed();
  co_return accepted;
}

}  // namespace brelo
