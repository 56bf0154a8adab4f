#include "common/error_text.h"

namespace brelo {

QString exceptionMessage(const std::exception_ptr& error) { return exceptionMessage(error, QStringLiteral("unknown error")); }

QString exceptionMessage(const std::exception_ptr& error, const QString& otherwise) {
  if (!error) return otherwise;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return otherwise;
  }
}

}  // namespace brelo
