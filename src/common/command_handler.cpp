#include "common/command_handler.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace command_handler_detail {

constexpr const char* kVersion100 = "1.0.0";
constexpr const char* kMethodHttp = "http";

// Parameter values in their text form.
QString valueText(const Json& v) { return jsonValueText(v); }

// The parameter map for the log: credential-like values hidden.
QString paramsForLog(const Json& params) { return jsonEncode(redactJsonForLog(params)); }

// A command text for the log with the values of credential-like parameters hidden.
QString commandForLog(QString command, const Json& params) {
  if (!params.is_object()) return command;
  for (auto it = params.begin(); it != params.end(); ++it) {
    const QString value = valueText(*it);
    if (value.isEmpty()) continue;
    if (!isSecretKeyName(QString::fromStdString(it.key())) && !looksLikeCredential(value)) continue;
    command.replace(value, QString::fromLatin1(kRedacted));
    QString escaped = value;
    escaped.replace(QLatin1Char('{'), QStringLiteral("\\{")).replace(QLatin1Char('}'), QStringLiteral("\\}"));
    command.replace(escaped, QString::fromLatin1(kRedacted));
    command.replace(QString::fromLatin1(QUrl::toPercentEncoding(value)), QString::fromLatin1(kRedacted));
  }
  return command;
}

QString stringParam(const Json& params, const char* key, bool* present = nullptr) {
  auto it = params.is_object() ? params.find(key) : params.end();
  const bool has = params.is_object() && it != params.end() && !it->is_null();
  if (present) *present = has;
  return has ? valueText(*it) : QString();
}

}  // namespace command_handler_detail

struct CommandHandler::Data {
  Json catalogue;
};

CommandHandler::CommandHandler(const Json& catalogue) : m_data(std::make_unique<Data>()) {
  m_data->catalogue = catalogue;
}
CommandHandler::~CommandHandler() = default;

QStringList CommandHandler::supportedVersions() { return {QString::fromLatin1(command_handler_detail::kVersion100)}; }

Json CommandHandler::validateParams(const QString& commandKey, const Json& params) const {
  const Json& cat = m_data->catalogue;
  const Json& def = cat["http"][commandKey.toStdString()];
  if (!def.is_object()) return params;
  auto p = def.find("params");
  if (p == def.end() || !p->is_object() || p->empty()) return params;
  Json copy = params.is_object() ? params : Json::object();
  for (auto it = p->begin(); it != p->end(); ++it) {
    const std::string& name = it.key();
    const Json& pd = *it;
    const bool required = pd.is_object() && pd.value("required", false) == true;
    const bool present = copy.contains(name);
    if (!present) {
      if (required) throw CommandHandlerError("Missing required parameter: " + name);
      if (pd.is_object() && pd.contains("default")) copy[name] = pd["default"];
      continue;
    }
    if (pd.is_object() && pd.value("type", Json()) == "rangeInt") {
      const Json& v = copy[name];
      const Json min = pd.value("min", Json());
      const Json max = pd.value("max", Json());
      const bool ok = v.is_number_integer() && min.is_number() && max.is_number() && v >= min && v <= max;
      if (!ok) {
        throw CommandHandlerError("Parameter " + name + " must be an integer between " +
                                  jsonValueText(min).toStdString() + " and " + jsonValueText(max).toStdString());
      }
    }
  }
  return copy;
}

QString CommandHandler::buildCommandV1_0_0(const QString& method, const QString& commandKey, const Json& params) const {
  const Json& cat = m_data->catalogue;
  const Json& def = cat[method.toStdString()][commandKey.toStdString()];
  const Json tmpl = def.is_object() ? def.value("commandString", Json()) : def;
  if (!tmpl.is_string()) {
    throw CommandHandlerError(("Invalid command template for " + commandKey + " in method " + method).toStdString());
  }
  QString command = jsonString(tmpl);
  if (params.is_object()) {
    for (auto it = params.begin(); it != params.end(); ++it) {
      const QString placeholder = QStringLiteral("{{") + QString::fromStdString(it.key()) + QStringLiteral("}}");
      if (command.contains(placeholder)) {
        QString value = command_handler_detail::valueText(*it);
        value.replace(QLatin1Char('{'), QStringLiteral("\\{")).replace(QLatin1Char('}'), QStringLiteral("\\}"));
        command.replace(placeholder, value);
      } else {
        debugLog(QStringLiteral("Warning: Placeholder %1 not found in command.").arg(placeholder));
      }
    }
  }
  static const QRegularExpression unresolved(QStringLiteral("\\{\\{\\w+\\}\\}"));
  if (unresolved.match(command).hasMatch()) {
    debugLog(QStringLiteral("Warning: Unresolved placeholders remain in command: %1")
                 .arg(command_handler_detail::commandForLog(command, params)));
  }
  return command;
}

QString CommandHandler::buildCommand(const QString& commandKey, const Json& params, const QString& version) const {
  using namespace command_handler_detail;
  const Json& cat = m_data->catalogue;
  if (!cat.is_object() || cat.value("version", Json()) != version.toStdString()) {
    throw CommandHandlerError(("Unsupported version: " + version).toStdString());
  }
  if (!cat.contains(kMethodHttp) || !cat[kMethodHttp].is_object()) {
    throw CommandHandlerError("Unsupported method: http");
  }
  if (!cat[kMethodHttp].contains(commandKey.toStdString())) {
    throw CommandHandlerError(("Command " + commandKey + " not found for method http").toStdString());
  }
  const Json resolved = validateParams(commandKey, params);
  if (!supportedVersions().contains(version)) {
    throw CommandHandlerError(("No command builder found for version: " + version).toStdString());
  }
  const QString command = buildCommandV1_0_0(QString::fromLatin1(kMethodHttp), commandKey, resolved);
  debugLog(QStringLiteral("Building command for method: http, commandKey: %1").arg(commandKey));
  debugLog(QStringLiteral("Resolved parameters: %1").arg(paramsForLog(resolved)));
  debugLog(QStringLiteral("Generated command: %1").arg(commandForLog(command, resolved)));
  return command;
}

QCoro::Task<QString> CommandHandler::executeCommand(QString commandKey, Json params) {
  QStringList versions = supportedVersions();
  std::sort(versions.begin(), versions.end(), std::greater<QString>());
  const QString command = buildCommand(commandKey, params, versions.first());
  co_return co_await sendHttpCommand(command, params);
}

QCoro::Task<QString> CommandHandler::sendHttpCommand(QString command, Json params) {
  using namespace command_handler_detail;
  bool hasHost = false;
  bool hasUrl = false;
  const QString host = stringParam(params, "host", &hasHost);
  const QString givenUrl = stringParam(params, "url", &hasUrl);
  if (hasHost && host == QLatin1String(kDemoAddress)) {
    co_return QStringLiteral("Simulated command send for host %1: %2").arg(host, command);
  }
  try {
    bool hasMethod = false;
    const QString method = stringParam(params, "httpMethod", &hasMethod);
    QString url;
    if (hasUrl) {
      url = givenUrl;
    } else if (hasHost) {
      url = QStringLiteral("http://") + host + QLatin1Char('/') + command;
    } else {
      debugLog(QStringLiteral("No address provided"));
    }
    const QUrl parsed(url);
    if (url.isEmpty() || !parsed.isValid()) throw std::runtime_error("no valid URL");
    // Neither marker names a real device.
    if (parsed.host() == QLatin1String(kNoAddress) || parsed.host() == QLatin1String(kDemoAddress)) {
      throw std::runtime_error("refused address " + parsed.host().toStdString());
    }
    HttpResponse response;
    if (hasMethod && method == QLatin1String("POST")) {
      debugLog(QStringLiteral("Sending POST to %1 with body %2").arg(commandForLog(url, params), commandForLog(command, params)));
      const HttpBody body(command);
      const std::optional<HttpOptions> options =
          SharedHttpService::createOptions(QStringLiteral("application/x-www-form-urlencoded"));
      response = co_await SharedHttpService::post(url, body, options);
    } else {
      debugLog(QStringLiteral("Sending GET to %1").arg(commandForLog(url, params)));
      response = co_await SharedHttpService::get(url);
    }
    co_return QStringLiteral("HTTP response: ") + (response.text.isEmpty() ? QString::fromUtf8(response.bytes)
                                                                           : response.text);
  } catch (const std::exception& e) {
    throw CommandHandlerError(std::string("Failed to send HTTP command: ") + e.what());
  }
}

}  // namespace brelo
