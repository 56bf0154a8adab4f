#pragma once
// Port numbering across the switches of a multi-unit device: the ports of all
// switches are counted from 0 in the order of the switch list
// ("options" -> "switches"); a switch's offset is the sum of the port counts
// listed before it, a port's local index its global index less that offset.
// Each driver gives the count of a switch entry that has no "portCount".
#include <optional>

#include <QByteArray>
#include <QString>

#include "common/json.h"
#include "common/json_same.h"

namespace brelo {
struct HttpResponse;
}

namespace brelo::multi_switch {

// An integer as it is, a decimal text read as one; anything else none.
std::optional<int> switchIdFrom(const Json& value);
// An integer, or a number or decimal text read leniently; none otherwise.
std::optional<int> lenientInt(const Json& value);

// A switch entry's "portCount", `fallback` when it has none that reads as a number.
int portCountOf(const Json& entry, int fallback);

// The switch list of a settings map; an empty list when it has none.
const Json& switchList(const Json& settings);

struct SwitchPlace {
  bool found = false;  // an entry has the id
  int offset = 0;      // the ports listed before it (all ports when not found)
  int portCount = 0;   // its own port count
  QString ipaddr;      // its address as written (may be empty or the demo address)
};
// The first map entry whose "switchId" (integer or decimal text) is `switchId`;
// entries that are not maps are passed over.
SwitchPlace findSwitch(const Json& switches, int switchId, int fallback);
// The sum of the port counts of every entry.
int totalPortCount(const Json& switches, int fallback);

// "GE<n>", the CGI name of local index n-1.
QString gePortName(int localIndex);

// Neither empty nor the demo address.
bool usableSwitchAddress(const QString& address);

// The last reply of one status read of a switch and what it was made into.
// Most polls bring the same bytes as the one before: those are not decoded
// or scraped again, and a cached value is written only when it differs, so
// a poll that brings nothing new still replaces a local edit of its path.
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

using brelo::sameJson;
// `target` becomes `value` unless it already is that, as encoded text.
void assignIfDifferent(Json& target, const Json& value);

}  // namespace brelo::multi_switch
