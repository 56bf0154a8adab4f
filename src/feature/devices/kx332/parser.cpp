#include "feature/devices/kx332/parser.h"

#include <stdexcept>

#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx332/constants.h"

namespace brelo::kx332 {

namespace parser_detail {

constexpr const char* kHeadKeys[] = {"mac", "ipaddr", "netmask", "gateway", "name", "dhcp"};

std::string key(const char* prefix, int n, const char* suffix = "") {
  return prefix + std::to_string(n) + suffix;
}

}  // namespace parser_detail
using namespace parser_detail;

Json defaultStatusRecord() {
  Json r = Json::object();
  r["mac"] = "0E=46:58:4E:10:27:9A";
  r["ipaddr"] = "999.999.999.999";
  r["netmask"] = "255.255.255.0";
  r["gateway"] = "192.168.1.1";
  r["name"] = "8*8HDMI2.0Matrix";
  r["dhcp"] = "0";
  for (int n = 1; n <= kPortCount; ++n) r[key("o", n)] = "3010001";
  for (int n = 1; n <= kPortCount; ++n) r[key("i", n)] = std::to_string(n);
  for (int n = 1; n <= kPortCount; ++n) r[key("o", n, "name")] = "Out" + std::to_string(n);
  for (int n = 1; n <= kPortCount; ++n) r[key("i", n, "name")] = "In" + std::to_string(n);
  return r;
}

Json parseStatusAnswer(const QString& body) {
  const QStringList fields = body.split(QLatin1Char('&'));
  if (fields.size() < kMinFields) throw std::runtime_error("the status answer has too few fields");
  const QStringList inputs = fields[kInputNamesField].split(QLatin1Char('.'));
  const QStringList outputs = fields[kOutputNamesField].split(QLatin1Char('.'));
  if (inputs.size() < kPortCount || outputs.size() < kPortCount)
    throw std::runtime_error("the status answer has too few names");
  Json r = Json::object();
  int f = 0;
  for (const char* k : kHeadKeys) r[k] = fields[f++];
  for (int n = 1; n <= kPortCount; ++n) r[key("o", n)] = fields[f++];
  for (int n = 1; n <= kPortCount; ++n) {
    bool ok = false;
    fields[f].trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error("a source of the status answer is no number");
    r[key("i", n)] = fields[f++].trimmed();
  }
  for (int n = 1; n <= kPortCount; ++n) r[key("o", n, "name")] = outputs[n - 1];
  for (int n = 1; n <= kPortCount; ++n) r[key("i", n, "name")] = inputs[n - 1];
  return r;
}

void shiftSources(Json& record, int delta) {
  int shifted[kPortCount];
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = key("i", n);
    bool ok = false;
    const int v = record.contains(k) ? jsonValueText(record[k]).toInt(&ok) : 0;
    if (!ok) throw std::runtime_error("source " + k + " is no number");
    shifted[n - 1] = v + delta;
  }
  for (int n = 1; n <= kPortCount; ++n) record[key("i", n)] = std::to_string(shifted[n - 1]);
}

}  // namespace brelo::kx332
