#pragma once
// The KX-551 replies as maps: the account block of "/all_dat.get" and the
// ";" status reply of "/video.get". Pure functions, tested without a device.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx551 {

struct Account {
  QString key;
  QString user;
  QString password;
};

// The accounts of a status reply: the block from "lod1" up to ";INPORT",
// split at ";" into (user, password) element pairs. None when the block is
// missing or an element of a pair has no ":".
std::optional<QList<Account>> parseAccounts(const QString& reply);

// {"key": "value"} for each text holding ":" (value up to a second ":").
Json parseListStringsToMap(const QStringList& texts);

// The received map of a status reply: per output "1".."8" its video, second,
// audio-input and audio-output entries, then the tail's key:value pairs.
// Raises (with the reason) on a reply it cannot read; none for a reply of
// fewer than 50 segments.
std::optional<Json> parseStatusReply(const QString& reply);

// settings["names"] from a received map; raises when a name key is missing.
Json namesFromReceived(const Json& received);

}  // namespace brelo::kx551
