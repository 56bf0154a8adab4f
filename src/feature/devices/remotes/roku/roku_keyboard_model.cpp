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
  co_return co_await sendOne(&RokuRemoteController::sendLiteral, character);
}

QCoro::Task<bool> RokuKeyboardModel::name(QString ecpName) {
  co_return co_await sendOne(&RokuRemoteController::sendKeypressName, ecpName);
}

// The send is named by a member pointer and made inside the try: a task starts as it is made.
QCoro::Task<bool> RokuKeyboardModel::sendOne(QCoro::Task<void> (RokuRemoteController::*send)(QString), QString value) {
  if (m_gate && m_gate()) co_return false;
  RokuRemoteController* controller = m_controller;
  if (!controller) co_return false;
  const ErrorHandler onError = m_onError;
  std::exception_ptr failure;
  try {
    co_await (controller->*send)(value);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && onError) onError(failure);
  co_return !failure;
}

QCoro::Task<RokuPasteOutcome> RokuKeyboardModel::sendPasted(QString fieldText) {
  const QString text = fieldText.trimmed();
  if (text.isEmpty() || !m_controller) co_return RokuPasteOutcome{};
  if (m_gate && m_gate()) co_return RokuPasteOutcome{};  // the field keeps its text
  const ErrorHandler onError = m_onError;
  RokuRemoteController* controller = m_controller;
  int sent = 0;
  std::exception_ptr failure;
  try {
    sent = co_await controller->sendText(text);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Shown once; the field keeps its text.
    if (onError) onError(failure);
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
