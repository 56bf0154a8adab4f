#pragma once
// Every address a job holds comes from storage or an MCP client: it is
// checked here before anything is sent to it or handed to a command.
#include <optional>

#include <QString>

namespace brelo::avbp {

// Four dot-separated decimal parts of 1 to 3 digits, each 0 to 255; no
// blanks, signs or other characters.
bool isDottedIpv4(const QString& text);
// The trimmed address when it is a dotted IPv4 address, else none.
std::optional<QString> checkedIpv4(const QString& text);
// A dotted IPv4 address or a host name of letters, digits, "." and "-" that
// does not start with "-" (so it never reads as an option).
bool isSwitchHost(const QString& text);
// The number of addresses from start to end inclusive (0 when end is before
// start or either is not an address).
qint64 ipv4Span(const QString& start, const QString& end);
// The 32-bit value of a checked address.
std::optional<quint32> ipv4Value(const QString& text);

}  // namespace brelo::avbp
