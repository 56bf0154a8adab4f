#pragma once
// The text of a caught failure, for logs and messages: what() of a standard
// exception, "unknown error" for anything else.
#include <exception>

#include <QString>

namespace brelo {

QString exceptionMessage(const std::exception_ptr& error);
// The same with `otherwise` for anything but a standard exception.
QString exceptionMessage(const std::exception_ptr& error, const QString& otherwise);

}  // namespace brelo
