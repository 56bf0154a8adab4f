#pragma once
// The application coming back to the foreground, for views that refresh what
// the PC may have changed meanwhile (its addresses, say). The desktop source
// lives with the widgets; tests emit `resumed` themselves.
#include <QObject>

namespace brelo::avbp {

class ApplicationResumeNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  void resumed();
};

}  // namespace brelo::avbp
