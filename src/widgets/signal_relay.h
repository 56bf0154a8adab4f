#pragma once
// A stand-in to await a dialog's end on. QCoro resumes through a queued call
// on the object awaited; a dialog that deletes itself on closing would drop
// that call, so callers await this relay, which outlives the dialog.
#include <QObject>

namespace brelo {

class SignalRelay : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void fire(int code) { Q_EMIT fired(code); }

 Q_SIGNALS:
  void fired(int code);
};

}  // namespace brelo
