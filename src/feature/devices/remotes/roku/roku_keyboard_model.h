#pragma once
// The logic of the Roku keyboard pad: the shift state, what each key sends,
// and the "Paste & send" field's whole text sent as one queued operation.
// Every failure reaches the error callback once; the pad only draws.
#include <exception>
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/roku/roku_remote_controller.h"

namespace brelo {

struct RokuPasteOutcome {
  bool clearField = false;
  std::optional<QString> message;  // a floating message of 4 s
};

class RokuKeyboardModel : public QObject {
  Q_OBJECT
 public:
  using ErrorHandler = std::function<void(std::exception_ptr)>;
  // Asked before every send; true means the send is taken care of (a demo
  // record says so to the user) and nothing goes to the player.
  using SendGate = std::function<bool()>;
  static constexpr int kMessageMs = 4000;

  RokuKeyboardModel(RokuRemoteController* controller, ErrorHandler onError, QObject* parent = nullptr);

  bool shift() const { return m_shift; }
  void toggleShift();
  void setSendGate(SendGate gate) { m_gate = std::move(gate); }
  // What a letter key shows and sends under the current shift.
  QString capLabel(const QString& character) const;
  QString sendChar(const QString& character) const;

  QCoro::Task<bool> literal(QString character);
  QCoro::Task<bool> name(QString ecpName);
  // Trims the text; nothing for an empty one.
  QCoro::Task<RokuPasteOutcome> sendPasted(QString fieldText);

  static int printableCount(const QString& text);

 Q_SIGNALS:
  void shiftChanged(bool on);

 private:
  // One key or character: false when gated, without a controller, or failed (the failure goes to the handler).
  QCoro::Task<bool> sendOne(QCoro::Task<void> (RokuRemoteController::*send)(QString), QString value);
  QPointer<RokuRemoteController> m_controller;
  ErrorHandler m_onError;
  SendGate m_gate;
  bool m_shift = false;
};

}  // namespace brelo
