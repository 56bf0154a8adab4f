#pragma once
// The HMmx status as the mixer pushes it, read into the port records, and the
// command texts of both command sets. Pure functions over the ports map.
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx371 {

// The status lines grouped by number text, each in the order in which the
// number first appeared; a number reported twice collects both.
struct StatusLines {
  std::vector<std::pair<QString, QStringList>> blocks;
  std::vector<std::pair<QString, QStringList>> levels;
};

StatusLines splitStatus(const QString& buffer);

struct InElement {
  int input = 0;
  int level = 0;
};
// The In elements of one block's lines, in line order; unreadable pieces are logged and skipped.
QList<InElement> readInElements(const QStringList& lines);
// The level of a number's lines: the last readable one; none when none reads.
std::optional<int> readLevel(const QStringList& lines);

// Takes the reported routing and levels into `ports`, then creates the
// records of ports that are still missing. Raises when a block or level
// number is not an integer; what was taken over before stays.
void applyStatus(Json& ports, const StatusLines& status, int inputCount, int outputCount);

Json defaultInputRecord(int number, int outputCount);
Json defaultOutputRecord(int number, int inputCount);

// A whole decimal number, optionally signed; none for anything else.
std::optional<int> decimalInt(const QString& text);

// The command text, or an empty text for a command or command set outside
// the tables. Raises std::invalid_argument for a missing argument or one
// that is not a decimal integer.
QString generateCommand(const Json& ports, const QStringList& arguments, const QString& command,
                        const QString& commandSet);

}  // namespace brelo::kx371
