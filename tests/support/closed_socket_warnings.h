#pragma once
// Counts Qt's "device not open" warnings (a read or write on a closed
// socket) while it lives, passing every message on to the handler before it.
#include <QString>
#include <QtGlobal>

namespace brelo::test {

class ClosedSocketWarnings {
 public:
  ClosedSocketWarnings() {
    s_count = 0;
    s_previous = qInstallMessageHandler(&ClosedSocketWarnings::handle);
  }
  ~ClosedSocketWarnings() { qInstallMessageHandler(s_previous); }
  ClosedSocketWarnings(const ClosedSocketWarnings&) = delete;
  ClosedSocketWarnings& operator=(const ClosedSocketWarnings&) = delete;
  int count() const { return s_count; }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("device not open"))) ++s_count;
    if (s_previous) s_previous(type, context, text);
  }
  static inline int s_count = 0;
  static inline QtMessageHandler s_previous = nullptr;
};

}  // namespace brelo::test
