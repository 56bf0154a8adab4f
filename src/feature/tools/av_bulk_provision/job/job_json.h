#pragma once
// Typed readers of the job's JSON: a missing key or a null reads as absent;
// a present value of another JSON type raises JobFormatError.
#include <optional>
#include <string>

#include <QDateTime>
#include <QString>

#include "common/json.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"

namespace brelo::avbp::job_json {

const Json* member(const Json& map, const char* key);
void requireObject(const Json& value, const char* what);
std::optional<QString> optString(const Json& map, const char* key);
std::optional<int> optInt(const Json& map, const char* key);
std::optional<bool> optBool(const Json& map, const char* key);
const Json* optArray(const Json& map, const char* key);
const Json* optObject(const Json& map, const char* key);
QString reqString(const Json& map, const char* key);
int reqInt(const Json& map, const char* key);
// A present timestamp string that does not parse reads as absent.
std::optional<JobTime> optTime(const Json& map, const char* key);

template <typename E>
std::optional<E> optEnum(const Json& map, const char* key) {
  const std::optional<QString> name = optString(map, key);
  if (!name) return std::nullopt;
  return enumFromName<E>(*name);
}

// The UTF-8 form of a text for the job's JSON, copied straight from the
// UTF-16 code units when they are all ASCII (log lines, addresses, names).
std::string utf8(const QString& text);

inline Json orNull(const std::optional<QString>& v) { return v ? Json(utf8(*v)) : Json(nullptr); }
inline Json orNull(const std::optional<int>& v) { return v ? Json(*v) : Json(nullptr); }
inline Json orNull(const std::optional<JobTime>& v) { return v ? Json(jobTimestampUtf8(*v)) : Json(nullptr); }

}  // namespace brelo::avbp::job_json
