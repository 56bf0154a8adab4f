#pragma once
// The error raised by the readers of the layout records when a map breaks
// their rules (missing required key, value of the wrong JSON kind) and by the
// payload conversions on a pair that is not hexadecimal.
#include <stdexcept>

#include <QString>

namespace brelo::kx7 {

class LayoutFormatError : public std::runtime_error {
 public:
  explicit LayoutFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace brelo::kx7
