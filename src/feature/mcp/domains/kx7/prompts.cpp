#include <memory>

#include <QByteArray>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace {

constexpr const char* kPromptsAsset = "source/json/mcp/kx7_prompts.json";
constexpr const char* kNoDevice = "<device_id>";
constexpr const char* kDefaultSide = "2";
constexpr const char* kDefaultPreset = "dpad5";
constexpr const char* kDefaultOptions = "hdmi1,hdmi2,hdmi3,hdmi4";
constexpr const char* kDefaultLabel = "HDMI %1";

const Json& promptTexts() {
  static const Json texts = [] {
    const QByteArray bytes = Assets::readBytes(QLatin1String(kPromptsAsset));
    return jsonParseStrict(std::string_view(bytes.constData(), std::size_t(bytes.size())), kPromptsAsset);
  }();
  return texts;
}

const Json& promptEntry(const char* name) {
  for (const Json& p : promptTexts().at("prompts"))
    if (p.at("name") == name) return p;
  throw std::out_of_range(std::string("prompt text missing: ") + name);
}

QString lines(const Json& entry) {
  QStringList out;
  for (const Json& l : entry.at("text")) out << jsonString(l);
  return out.join(QLatin1Char('\n'));
}

QString line(const Json& entry, const char* key) { return jsonString(entry.at(key)); }

std::optional<QString> argText(const Json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  return it->is_string() ? jsonString(*it) : _valueText(*it);
}

QString deviceOf(const Json& args) { return argText(args, "device_id").value_or(QLatin1String(kNoDevice)); }

QStringList commaList(const QString& text) {
  QStringList out;
  for (const QString& piece : text.split(QLatin1Char(',')))
    if (const QString t = piece.trimmed(); !t.isEmpty()) out << t;
  return out;
}

Json promptJsonTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

qint64 intOr2(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 2;
}

Json one(const QString& text) { return Json::array({_userText(text)}); }

Json buildMatrixDropdown(const Json& args) {
  const Json& entry = promptEntry("kx7_matrix_dropdown");
  QString device = argText(args, "device_id").value_or(QString()).trimmed();
  const bool hasDevice = !device.isEmpty();
  if (!hasDevice) device = QLatin1String(kNoDevice);
  const QString rows = argText(args, "rows").value_or(QLatin1String(kDefaultSide));
  const QString columns = argText(args, "columns").value_or(QLatin1String(kDefaultSide));
  const QStringList options = commaList(argText(args, "options").value_or(QLatin1String(kDefaultOptions)));
  const QStringList givenLabels = commaList(argText(args, "labels").value_or(QString()));
  QStringList labels = givenLabels;
  if (labels.isEmpty())
    for (qsizetype i = 0; i < options.size(); ++i) labels << QString::fromLatin1(kDefaultLabel).arg(i + 1);

  const std::string d = device.toStdString();
  Json oneShot = Json::object();
  oneShot["device_id"] = d;
  oneShot["rows"] = intOr2(rows);
  oneShot["columns"] = intOr2(columns);
  oneShot["options"] = promptJsonTexts(options);
  oneShot["cell_type"] = "dropdownWithLabel";
  oneShot["style"] = "polished";
  if (!givenLabels.isEmpty()) oneShot["options_display_labels"] = promptJsonTexts(givenLabels);
  Json page = Json::object();
  page["device_id"] = d;
  page["name"] = "Source Select";
  page["target_id"] = "pc_1080";
  Json command = Json::object();
  command["name"] = "route";
  command["protocol"] = "tcp";
  command["target"] = "<device_ip>";
  command["port"] = 5000;
  command["payloadString"] = "OUT={{selectedValue}}";
  command["payloadFormat"] = "string";
  Json commands = Json::object();
  commands["device_id"] = d;
  commands["commands"] = Json::array({command});

  QString text = lines(entry);
  text.replace(QStringLiteral("«STEP0»"), line(entry, hasDevice ? "step0WithDevice" : "step0WithoutDevice"))
      .replace(QLatin1String("FENCE1"), _fence(oneShot))
      .replace(QLatin1String("FENCE2"), _fence(page))
      .replace(QLatin1String("FENCE3"), _fence(commands))
      .replace(QStringLiteral("«D»"), device)
      .replace(QStringLiteral("«R»"), rows)
      .replace(QStringLiteral("«C»"), columns)
      .replace(QStringLiteral("«O»"), QString::fromStdString(promptJsonTexts(options).dump()))
      .replace(QStringLiteral("«L»"), QString::fromStdString(promptJsonTexts(labels).dump()));
  return one(text);
}

Json buildButtonGridRadio(const Json& args) {
  QString text = lines(promptEntry("kx7_button_grid_radio"));
  text.replace(QStringLiteral("«D»"), deviceOf(args))
      .replace(QStringLiteral("«R»"), argText(args, "rows").value_or(QLatin1String(kDefaultSide)))
      .replace(QStringLiteral("«C»"), argText(args, "columns").value_or(QLatin1String(kDefaultSide)));
  return one(text);
}

Json buildInsertPreset(const Json& args) {
  QString text = lines(promptEntry("kx7_insert_preset"));
  text.replace(QStringLiteral("«D»"), deviceOf(args))
      .replace(QStringLiteral("«P»"), argText(args, "preset_id").value_or(QLatin1String(kDefaultPreset)));
  return one(text);
}

Json buildImportKit(const Json& args) {
  const Json& entry = promptEntry("kx7_import_kit");
  const QString kit = argText(args, "kit_id").value_or(QString());
  QString text = lines(entry);
  text.replace(QStringLiteral("«STEP3»"), line(entry, kit.isEmpty() ? "step3WithoutKit" : "step3WithKit"))
      .replace(QStringLiteral("«D»"), deviceOf(args))
      .replace(QStringLiteral("«K»"), kit);
  return one(text);
}

Json buildFixAndVerify(const Json& args) {
  QString text = lines(promptEntry("kx7_fix_and_verify"));
  text.replace(QStringLiteral("«D»"), deviceOf(args));
  return one(text);
}

}  // namespace

Json _userText(const QString& text) {
  Json m = Json::object();
  m["role"] = "user";
  m["content"] = {{"type", "text"}, {"text", text.toStdString()}};
  return m;
}

QString _fence(const Json& map) {
  return QStringLiteral("```json\n") + QString::fromStdString(map.dump(2)) + QStringLiteral("\n```");
}

void _registerPrompts(McpServer& server) {
  using Builder = Json (*)(const Json&);
  const std::pair<const char*, Builder> builders[] = {
      {"kx7_matrix_dropdown", buildMatrixDropdown}, {"kx7_button_grid_radio", buildButtonGridRadio},
      {"kx7_insert_preset", buildInsertPreset},     {"kx7_import_kit", buildImportKit},
      {"kx7_fix_and_verify", buildFixAndVerify}};
  for (const auto& [name, build] : builders) {
    const Json& entry = promptEntry(name);
    McpPrompt p;
    p.name = QString::fromLatin1(name);
    p.description = jsonString(entry.at("description"));
    p.arguments = std::make_shared<const Json>(entry.at("arguments"));
    p.builder = build;
    server.registerPrompt(std::move(p));
  }
}

}  // namespace brelo::mcp
