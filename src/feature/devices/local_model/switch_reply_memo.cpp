#include "feature/devices/local_model/switch_reply_memo.h"

#include <cstring>

#include "services/shared_http_service.h"

namespace brelo::multi_switch {

bool ReplyMemo::matches(const HttpResponse& response) const {
  return valid && statusCode == response.statusCode && bytes == response.bytes &&
         contentType == response.header(QByteArrayLiteral("content-type"));
}

void ReplyMemo::remember(const HttpResponse& response, Json made) {
  valid = true;
  statusCode = response.statusCode;
  contentType = response.header(QByteArrayLiteral("content-type"));
  bytes = response.bytes;
  value = std::move(made);
}

bool sameJson(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      const auto& x = a.get_ref<const Json::object_t&>();
      const auto& y = b.get_ref<const Json::object_t&>();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        if (i->first != j->first || !sameJson(i->second, j->second)) return false;
      return true;
    }
    case Json::value_t::array: {
      const auto& x = a.get_ref<const Json::array_t&>();
      const auto& y = b.get_ref<const Json::array_t&>();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!sameJson(x[i], y[i])) return false;
      return true;
    }
    case Json::value_t::number_float: {
      const double x = a.get<double>();
      const double y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

void assignIfDifferent(Json& target, const Json& value) {
  if (!sameJson(target, value)) target = value;
}

}  // namespace brelo::multi_switch
