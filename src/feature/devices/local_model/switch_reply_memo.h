#pragma once
// The last reply of one status read of a switch and what it was made into.
// Most polls bring the same bytes as the one before: those are not decoded
// or scraped again, and a cached value is written only when it differs, so
// a poll that brings nothing new still replaces a local edit of its path.
#include <QByteArray>

#include "common/json.h"

namespace brelo {
struct HttpResponse;
}

namespace brelo::multi_switch {

struct ReplyMemo {
  bool valid = false;
  int statusCode = 0;
  QByteArray contentType;
  QByteArray bytes;
  Json value;
  // A number the value came with or was made for (a count of matches, a port count).
  int number = 0;

  // True when `response` is the answer `value` was made from.
  bool matches(const HttpResponse& response) const;
  // Remembers `response` and what it was made into.
  void remember(const HttpResponse& response, Json made);
};

// Equal as their encoded texts would be: same types, members in the same
// order, numbers bit for bit (nlohmann's == takes 1 and 1.0 as equal).
bool sameJson(const Json& a, const Json& b);
// `target` becomes `value` unless it already is that, as encoded text.
void assignIfDifferent(Json& target, const Json& value);

}  // namespace brelo::multi_switch
