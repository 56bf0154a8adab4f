#include "feature/devices/remotes/roku/roku_keyboard_model.h"

#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/constants.h"

namespace brelo {

namespace w = roku_words;

RokuKeyboardModel::RokuKeyboardModel(RokuRemoteController* controller, ErrorHandler onError, QObject* parent)
    : QObject(parent), m_controller(controller), m_onError(std::move(onError)) {}

void RokuKeyboardModel::toggleShift() {
  m_shift = !m_shift;
  Q_EMIT shiftChanged(m_shift);
}

QString RokuKeyboardModel::capLabel(const QString& character) const {
  return m_shift ? character.toUpper() : character;
}

QString RokuKeyboardModel::sendChar(const QString& character) const {
  return m_shift ? character.toUpper() : character.toLower();
}

int RokuKeyboardModel::printableCount(const QString& text) {
  int n = 0;
  for (const char32_t cp : text.toUcs4())
    if (cp >= 32) ++n;
  return n;
}

QCoro::Task<bool> RokuKeyboardModel::literal(QString character) {
  if (!m_controller) co_return false;
  const ErrorHandler onError = m_onError;
  try {
    co_await m_controller->sendLiteral(character);
    co_return true;
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
  co_return false;
}

QCoro::Task<bool> RokuKeyboardModel::name(QString ecpName) {
  if (!m_controller) co_return false;
  const ErrorHandler onError = m_onError;
  try {
    co_await m_controller->sendKeypressName(ecpName);
    co_return true;
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
  co_return false;
}

QCoro::Task<RokuPasteOutcome> RokuKeyboardModel::sendPasted(QString fieldText) {
  const QString text = fieldText.trimmed();
  if (text.isEmpty() || !m_controller) co_return RokuPasteOutcome{};
  const ErrorHandler onError = m_onError;
  int sent = 0;
  try {
    sent = co_await m_controller->sendText(text);
  } catch (...) {
    // Shown once; the field keeps its text.
    if (onError) onError(std::current_exception());
    co_return RokuPasteOutcome{};
  }
  if (sent == 0) co_return RokuPasteOutcome{false, QString::fromLatin1(w::kNothingToSend)};
  RokuPasteOutcome out{true, std::nullopt};
  const int count = printableCount(text);
  if (count > w::kMaxTextChars)
    out.message = QString::fromLatin1(w::kSentFirst).arg(w::kMaxTextChars).arg(count);
  co_return out;
}

}  // namespace brelo
