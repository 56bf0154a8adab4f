#pragma once
// A request to stop one running operation early. The owner cancels it; the
// operation's I/O watches it (the HTTP service aborts its reply) and ends.
#include <QObject>

namespace brelo {

class CancelToken : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool isCancelled() const { return m_cancelled; }
  // Only the first call emits.
  void cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    Q_EMIT cancelled();
  }

 Q_SIGNALS:
  void cancelled();

 private:
  bool m_cancelled = false;
};

}  // namespace brelo
