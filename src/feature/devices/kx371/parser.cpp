#include "feature/devices/kx371/parser.h"

#include <stdexcept>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx371/constants.h"

namespace brelo::kx371 {

namespace parser_detail {

constexpr const char* kHmmxOpener = "HMmx no=\"";
constexpr const char* kLevelOpener = "HLevCtrl no=\"";
constexpr const char* kInOpener = "In no=\"";
constexpr const char* kTagCloser = "\">";

// The text after the first `opener` up to the next tag closer (or the end);
// none when the opener is missing.
std::optional<QString> numberText(const QString& line, const char* opener) {
  const QLatin1String open(opener);
  const qsizetype at = line.indexOf(open);
  if (at < 0) return std::nullopt;
  const qsizetype from = at + open.size();
  const qsizetype end = line.indexOf(QLatin1String(kTagCloser), from);
  return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

void append(std::vector<std::pair<QString, QStringList>>& into, const QString& key, const QStringList& lines) {
  for (auto& entry : into) {
    if (entry.first == key) {
      entry.second += lines;
      return;
    }
  }
  into.emplace_back(key, lines);
}

Json zeros(int count) { return Json(std::vector<int>(static_cast<size_t>(count > 0 ? count : 0), 0)); }

int requireInt(const QString& text, const char* what) {
  const std::optional<int> n = decimalInt(text);
  if (!n) throw std::invalid_argument(std::string(what) + " is not an integer: " + text.toStdString());
  return *n;
}

}  // namespace parser_detail
using namespace parser_detail;

std::optional<int> decimalInt(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (qsizetype k = i; k < t.size(); ++k)
    if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const int value = t.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

StatusLines splitStatus(const QString& buffer) {
  StatusLines out;
  QStringList block;
  QString number;
  const QStringList lines = buffer.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("<HMmx"))) {
      const std::optional<QString> n = numberText(line, kHmmxOpener);
      if (!n) {
        debugLog(QStringLiteral("Error parsing HMmx key from line: ") + line + QStringLiteral(", error: no number"));
        block.clear();
        number.clear();
      } else {
        block = QStringList{line};
        number = *n;
      }
    } else if (line.contains(QLatin1String("</HMmx>"))) {
      block << line;
      if (!number.isEmpty()) append(out.blocks, number, block);
      block.clear();
      number.clear();
    } else if (!number.isEmpty()) {
      block << line;
    }
    if (line.contains(QLatin1String("</HLevCtrl>"))) {
      const std::optional<QString> n = numberText(line, kLevelOpener);
      if (!n) {
        debugLog(QStringLiteral("Error parsing HLevCtrl key from line: ") + line +
                 QStringLiteral(", error: no number"));
      } else {
        append(out.levels, *n, QStringList{line});
      }
    }
  }
  return out;
}

QList<InElement> readInElements(const QStringList& lines) {
  QList<InElement> out;
  for (const QString& line : lines) {
    const QStringList pieces = line.split(QLatin1String("</In"));
    for (const QString& piece : pieces) {
      if (!piece.contains(QLatin1String(kInOpener))) continue;
      const std::optional<QString> inputText = numberText(piece, kInOpener);
      const qsizetype closer = piece.indexOf(QLatin1String(kTagCloser));
      std::optional<int> input = inputText ? decimalInt(*inputText) : std::nullopt;
      std::optional<int> level;
      if (closer >= 0) {
        const qsizetype from = closer + 2;
        const qsizetype next = piece.indexOf(QLatin1String(kTagCloser), from);
        level = decimalInt(next < 0 ? piece.mid(from) : piece.mid(from, next - from));
      }
      if (!input || !level) {
        debugLog(QStringLiteral("Error parsing In element: ") + piece + QStringLiteral(", error: not an integer"));
        continue;
      }
      out.push_back({*input, *level});
    }
  }
  return out;
}

std::optional<int> readLevel(const QStringList& lines) {
  std::optional<int> level;
  for (const QString& line : lines) {
    if (!line.contains(QLatin1String(kLevelOpener))) continue;
    const qsizetype closer = line.indexOf(QLatin1String(kTagCloser));
    const qsizetype end = line.indexOf(QLatin1String("</HLevCtrl>"), closer < 0 ? 0 : closer);
    std::optional<int> value;
    if (closer >= 0 && end > closer) value = decimalInt(line.mid(closer + 2, end - closer - 2));
    if (!value) {
      debugLog(QStringLiteral("Error parsing HLevCtrl volume from line: ") + line +
               QStringLiteral(", error: not an integer"));
      continue;
    }
    level = value;
  }
  return level;
}

Json defaultInputRecord(int number, int outputCount) {
  return Json{{keys::kName, QLatin1String(texts::kInputPrefix) + QString::number(number)},
              {keys::kOut, Json::array()},
              {keys::kVol, zeros(outputCount)},
              {keys::kShow, true}};
}

Json defaultOutputRecord(int number, int inputCount) {
  return Json{{keys::kName, QLatin1String(texts::kOutputPrefix) + QString::number(number)},
              {keys::kIn, Json::array()},
              {keys::kVol, zeros(inputCount)},
              {keys::kRoutingVol, zeros(inputCount)},
              {keys::kShow, true}};
}

void applyStatus(Json& ports, const StatusLines& status, int inputCount, int outputCount) {
  if (!ports.is_object()) ports = Json::object();
  if (!ports[keys::kInputs].is_object()) ports[keys::kInputs] = Json::object();
  if (!ports[keys::kOutputs].is_object()) ports[keys::kOutputs] = Json::object();
  Json& inputs = ports[keys::kInputs];
  Json& outputs = ports[keys::kOutputs];

  for (const auto& [numberText, lines] : status.blocks) {
    const int n = requireInt(numberText, "block number");
    Json in = Json::array();
    Json crosspoints = zeros(inputCount);
    for (const InElement& e : readInElements(lines)) {
      if (e.input == kIgnoredInput || e.input < 0 || e.input >= inputCount) continue;
      in.push_back(e.input);
      crosspoints[static_cast<size_t>(e.input)] = e.level;
    }
    if (n == kIgnoredOutput) continue;
    const int index = n - kFirstOutputNumber;
    const std::string key = std::to_string(n - kFirstOutputNumber + 1);
    if (index < 0 || index >= outputCount) {
      debugLog(QStringLiteral("getAllSettings: Skipping output %1 (outputIndex: %2, outputCount: %3)")
                   .arg(QString::fromStdString(key), QString::number(index), QString::number(outputCount)));
      continue;
    }
    if (!outputs.contains(key) || !outputs[key].is_object()) outputs[key] = defaultOutputRecord(index + 1, inputCount);
    outputs[key][keys::kIn] = std::move(in);
    outputs[key][keys::kRoutingVol] = std::move(crosspoints);
  }

  for (const auto& [numberText, lines] : status.levels) {
    const int p = requireInt(numberText, "level number");
    const std::optional<int> level = readLevel(lines);
    if (p < kFirstOutputNumber) {
      if (p == kIgnoredInput) continue;
      const std::string key = std::to_string(p + 1);
      if (p < 0 || p >= inputCount) {
        debugLog(QStringLiteral("getAllSettings: Skipping input volume %1 (inputIndex: %2, inputCount: %3)")
                     .arg(QString::fromStdString(key), QString::number(p), QString::number(inputCount)));
        continue;
      }
      if (!inputs.contains(key) || !inputs[key].is_object()) inputs[key] = defaultInputRecord(p + 1, outputCount);
      Json& vol = inputs[key][keys::kVol];
      if (!vol.is_array() || static_cast<int>(vol.size()) != outputCount) vol = zeros(outputCount);
      if (level && p < static_cast<int>(vol.size())) vol[static_cast<size_t>(p)] = *level;
    } else {
      if (p == kIgnoredOutput) continue;
      const int index = p - kFirstOutputNumber;
      const std::string key = std::to_string(index + 1);
      if (index >= outputCount) {
        debugLog(QStringLiteral("getAllSettings: Skipping output volume %1 (outputIndex: %2, outputCount: %3)")
                     .arg(QString::fromStdString(key), QString::number(index), QString::number(outputCount)));
        continue;
      }
      if (!outputs.contains(key) || !outputs[key].is_object()) outputs[key] = defaultOutputRecord(index + 1, inputCount);
      Json& vol = outputs[key][keys::kVol];
      if (!vol.is_array() || static_cast<int>(vol.size()) != inputCount) vol = zeros(inputCount);
      if (level && index < static_cast<int>(vol.size())) vol[static_cast<size_t>(index)] = *level;
    }
  }

  int createdInputs = 0;
  int createdOutputs = 0;
  for (int n = 1; n <= inputCount; ++n) {
    const std::string key = std::to_string(n);
    if (inputs.contains(key)) continue;
    debugLog(QStringLiteral("getAllSettings: Missing input port %1, creating with default structure").arg(n));
    inputs[key] = defaultInputRecord(n, outputCount);
    ++createdInputs;
  }
  for (int n = 1; n <= outputCount; ++n) {
    const std::string key = std::to_string(n);
    if (outputs.contains(key)) continue;
    debugLog(QStringLiteral("getAllSettings: Missing output port %1, creating with default structure").arg(n));
    outputs[key] = defaultOutputRecord(n, inputCount);
    ++createdOutputs;
  }
  if (createdInputs + createdOutputs > 0)
    debugLog(QStringLiteral("getAllSettings: Created %1 missing input(s) and %2 missing output(s)")
                 .arg(createdInputs).arg(createdOutputs));
}

namespace parser_detail {

const QString& argumentAt(const QStringList& arguments, int at) {
  if (at >= arguments.size()) throw std::invalid_argument("generateCommand: missing argument " + std::to_string(at));
  return arguments[at];
}

int intArgument(const QStringList& arguments, int at) {
  return requireInt(argumentAt(arguments, at), "generateCommand argument");
}

const Json* outputRecord(const Json& ports, int outputIndex) {
  if (!ports.is_object()) return nullptr;
  const auto outs = ports.find(keys::kOutputs);
  if (outs == ports.end() || !outs->is_object()) return nullptr;
  const auto rec = outs->find(std::to_string(outputIndex + 1));
  if (rec == outs->end() || !rec->is_object()) return nullptr;
  return &*rec;
}

// Element `i` of the record's list under `key` when it is an integer there.
std::optional<int> listInt(const Json* record, const char* key, int i) {
  if (!record) return std::nullopt;
  const auto list = record->find(key);
  if (list == record->end() || !list->is_array() || i < 0 || i >= static_cast<int>(list->size())) return std::nullopt;
  const Json& v = (*list)[static_cast<size_t>(i)];
  if (!v.is_number_integer()) return std::nullopt;
  return v.get<int>();
}

}  // namespace parser_detail

QString generateCommand(const Json& ports, const QStringList& arguments, const QString& command,
                        const QString& commandSet) {
  if (commandSet == QLatin1String(cmd::kTcp)) {
    QString text;
    if (command == QLatin1String(cmd::kSwitchSource)) {
      argumentAt(arguments, 0);
      const int o = intArgument(arguments, 1);
      const Json* record = outputRecord(ports, o);
      QString elements;
      if (record) {
        const auto in = record->find(keys::kIn);
        const auto rv = record->find(keys::kRoutingVol);
        const int levels = rv != record->end() && rv->is_array() ? static_cast<int>(rv->size()) : 0;
        if (in != record->end() && in->is_array()) {
          for (const Json& v : *in) {
            if (!v.is_number_integer()) continue;
            const int i = v.get<int>();
            if (i < 0 || i >= levels) continue;
            const Json& level = (*rv)[static_cast<size_t>(i)];
            elements += QStringLiteral("<In no=\"%1\">%2</In>").arg(i).arg(QString::fromStdString(level.dump()));
          }
        }
      }
      text = QLatin1String(cmd::kSwitchSourceTemplate);
      text.replace(QLatin1String("<HMmx no=\"100\">"), QStringLiteral("<HMmx no=\"%1\">").arg(o + kFirstOutputNumber));
      text.replace(QLatin1String("<In no=\"0\">0</In>"), elements);
    } else if (command == QLatin1String(cmd::kSetVolume)) {
      argumentAt(arguments, 0);
      const int p = intArgument(arguments, 1);
      const int v = intArgument(arguments, 2);
      text = QLatin1String(cmd::kSetVolumeTemplate);
      text.replace(QLatin1String("<HLevCtrl no=\"100\""), QStringLiteral("<HLevCtrl no=\"%1\"").arg(p));
      text.replace(QLatin1String("0</HLevCtrl>"), QString::number(v) + QLatin1String("</HLevCtrl>"));
    } else {
      return {};
    }
    if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    return text;
  }
  if (commandSet == QLatin1String(cmd::kRs232)) {
    if (command == QLatin1String(cmd::kAddSource)) {
      const int i = intArgument(arguments, 0);
      const int o = intArgument(arguments, 1);
      const int z = listInt(outputRecord(ports, o), keys::kRoutingVol, i).value_or(0);
      QString text = QLatin1String(cmd::kAddSourceTemplate);
      text.replace(QLatin1Char('x'), QString::number(i + 1));
      text.replace(QLatin1Char('y'), QString::number(o + 1));
      text.replace(QLatin1Char('z'), QString::number(z));
      return text;
    }
    if (command == QLatin1String(cmd::kRemoveSource)) {
      const int i = intArgument(arguments, 0);
      const int o = intArgument(arguments, 1);
      QString text = QLatin1String(cmd::kRemoveSourceTemplate);
      text.replace(QLatin1Char('x'), QString::number(i + 1));
      text.replace(QLatin1Char('y'), QString::number(o + 1));
      return text;
    }
  }
  return {};
}

}  // namespace brelo::kx371
