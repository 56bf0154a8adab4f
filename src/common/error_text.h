#pragma once
// The text of a caught failure, for logs and messages: what() of a standard
// exception, "unknown error" for anything else.
#include <exception>

#include <QString>

namespace brelo {

QString exceptionMessage(const std::exception_ptr& error);

}  // namespace brelo
