#include "common/port_map_controls.h"

#include <stdexcept>

#include "common/debug_log.h"
#include "common/json.h"

namespace brelo {

namespace {

const Json* portGroupEntry(const Json& ports, const char* group, const QString& key) {
  if (!ports.is_object()) return nullptr;
  auto g = ports.find(group);
  if (g == ports.end() || !g->is_object()) return nullptr;
  auto e = g->find(key.toStdString());
  if (e == g->end()) return nullptr;
  return &*e;
}

Json& requirePort(Json& ports, const char* group, const QString& key) {
  Json& g = ports.at(group);
  auto e = g.find(key.toStdString());
  if (e == g.end() || !e->is_object())
    throw std::runtime_error(std::string("no ") + group + " port " + key.toStdString());
  return *e;
}

}  // namespace

QStringList parseConnectedPorts(const Json& port, const Json& ports) {
  QStringList out;
  if (!port.is_object()) return out;
  if (auto in = port.find(PortMapKeys::kIn); in != port.end()) {
    if (!in->is_null()) out << jsonValueText(*in);
    return out;
  }
  if (auto feeds = port.find(PortMapKeys::kOut); feeds != port.end() && feeds->is_array()) {
    for (const Json& key : *feeds) {
      // An "out" entry naming no output has no name to show.
      const Json* output = portGroupEntry(ports, PortMapKeys::kOutputs, jsonValueText(key));
      if (!output || !output->is_object()) continue;
      auto name = output->find(PortMapKeys::kName);
      out << (name == output->end() ? QString() : jsonValueText(*name));
    }
  }
  return out;
}

bool cleanupChips(Json& ports, const QStringList& choiceInput, const QStringList& choiceOutput) {
  try {
    for (qsizetype i = 0; i < choiceOutput.size(); ++i) {
      const QString& o = choiceOutput.at(i);
      if (choiceInput.isEmpty()) throw std::runtime_error("no input selected");
      const QString s = choiceInput.first();
      Json& output = requirePort(ports, PortMapKeys::kOutputs, o);
      Json& input = requirePort(ports, PortMapKeys::kInputs, s);
      if (auto in = output.find(PortMapKeys::kIn); in != output.end() && jsonValueText(*in) == s) continue;
      Json& feeds = input[PortMapKeys::kOut];
      if (!feeds.is_array()) feeds = Json::array();
      feeds.push_back(o);
      output[PortMapKeys::kIn] = s;
      const int inputCount = static_cast<int>(ports.at(PortMapKeys::kInputs).size());
      for (int n = 1; n <= inputCount; ++n) {
        const QString key = QString::number(n);
        if (key == s) continue;
        Json& other = ports.at(PortMapKeys::kInputs)[key.toStdString()];
        if (!other.is_object()) continue;
        auto list = other.find(PortMapKeys::kOut);
        if (list == other.end() || !list->is_array()) continue;
        for (auto it = list->begin(); it != list->end();) {
          if (jsonValueText(*it) == o)
            it = list->erase(it);
          else
            ++it;
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("cleanupChips: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void addOrUpdateShowProperty(Json& ports) {
  const auto missing = [&](const char* group) {
    if (!ports.is_object()) return true;
    auto g = ports.find(group);
    return g == ports.end() || g->is_null();
  };
  if (missing(PortMapKeys::kInputs) || missing(PortMapKeys::kOutputs)) {
    debugLog(kShowMapNullLog);
    return;
  }
  for (const char* group : {PortMapKeys::kInputs, PortMapKeys::kOutputs}) {
    Json& g = ports[group];
    if (!g.is_object() && !g.is_array()) continue;
    for (Json& port : g) {
      if (!port.is_object()) continue;
      auto show = port.find(PortMapKeys::kShow);
      if (show != port.end() && !show->is_null()) continue;
      port[PortMapKeys::kShow] = true;
      debugLog(kShowUpdatedLog);
    }
  }
}

}  // namespace brelo
