#pragma once
// What a message bar reports: an outcome of no particular sign, one that went
// through, or one that failed. The bar takes its colours from the kind.

namespace brelo {

enum class MessageKind { neutral, success, failure };

}  // namespace brelo
