#include "feature/mcp/domains/kx7/layout_kit_api_view.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::mcp {

namespace {

using kx7::IndexMapping;
using kx7::LayoutKitCommand;
using kx7::LayoutKitSlice;

std::string kitViewUtf8(const QString& s) { return s.toStdString(); }

Json textList(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(kitViewUtf8(s));
  return out;
}

QString trimmed(const std::optional<QString>& s) { return s ? s->trimmed() : QString(); }

std::optional<QString> _payload(const LayoutKitCommand& c) {
  if (const QString line = trimmed(c.line); !line.isEmpty()) return line;
  if (const QString hex = trimmed(c.hex); !hex.isEmpty()) return hex;
  if (const QString path = trimmed(c.path); !path.isEmpty()) {
    QString method;
    if (c.method) method = kx7::httpMethodName(*c.method).toUpper();
    else method = c.kind.value_or(QString()).contains(QLatin1String("post")) ? QStringLiteral("POST") : QStringLiteral("GET");
    return method + QLatin1Char(' ') + path;
  }
  return std::nullopt;
}

const QRegularExpression& _tokenPattern() {
  static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([^{}]+?)\\s*\\}\\}"));
  return re;
}

QStringList _tokens(const QString& payload) {
  QStringList out;
  if (!payload.contains(QLatin1String("{{"))) return out;
  auto it = _tokenPattern().globalMatch(payload);
  while (it.hasNext()) {
    const QString name = it.next().captured(1);
    if (!name.isEmpty() && !out.contains(name)) out << name;
  }
  return out;
}

Json _axis(const IndexMapping& m) {
  Json a = Json::object();
  a["token"] = kitViewUtf8(m.placeholderName);
  a["axis"] = kitViewUtf8(m.indexName);
  QString op = kx7::indexOperationTypeName(m.operationType);
  op = op.mid(op.lastIndexOf(QLatin1Char('.')) + 1);
  a["operation"] = kitViewUtf8(op);
  if (m.listValues && !m.listValues->isEmpty()) a["values"] = kitViewUtf8(*m.listValues);
  if (m.operationType == kx7::IndexOperationType::offset && m.offset) a["offset"] = *m.offset;
  if (m.operationType == kx7::IndexOperationType::multiply && m.multiplier) a["multiplier"] = *m.multiplier;
  return a;
}

Json _placement(const LayoutKitSlice& slice, int position) {
  Json p = Json::object();
  p["sliceId"] = kitViewUtf8(slice.id);
  p["cell"] = kitViewUtf8(kx7::layoutKitCellTypeName(slice.cell));
  const bool grid = slice.expandSingleCommandToGrid;
  p["placement"] = grid ? "grid" : "single";
  if (slice.commandIds.size() > 1) p["edge"] = position;
  if (!slice.stateLabels.isEmpty()) p["stateLabels"] = textList(slice.stateLabels);
  if (!slice.stateValues.isEmpty()) p["stateValues"] = textList(slice.stateValues);
  QString label = slice.labelTemplate.value_or(QString());
  if (!slice.labelTemplate) label = slice.buttonLabelTemplate.value_or(QString());
  if (!label.isEmpty()) p["label"] = kitViewUtf8(label);
  if (slice.dropdownOptions && !slice.dropdownOptions->isEmpty()) p["options"] = textList(*slice.dropdownOptions);
  if (slice.initialValue && !slice.initialValue->isEmpty()) p["initialValue"] = kitViewUtf8(*slice.initialValue);
  if (!grid && slice.groupCustomValueMappings && slice.groupCustomValueMappings->is_object() &&
      !slice.groupCustomValueMappings->empty())
    p["defaults"] = *slice.groupCustomValueMappings;
  if (!slice.indexMappings.isEmpty()) {
    Json axes = Json::array();
    for (const auto& m : slice.indexMappings)
      if (m) axes.push_back(_axis(*m));
    p["axes"] = std::move(axes);
  }
  return p;
}

bool _matches(const QString& needle, const LayoutKitCommand& c, const std::optional<QString>& payload,
              const QStringList& tokens) {
  const QString hay = (c.id + QLatin1Char(' ') + c.name + QLatin1Char(' ') + payload.value_or(QString()) +
                       QLatin1Char(' ') + tokens.join(QLatin1Char(' ')))
                          .toLower();
  return hay.contains(needle);
}

}  // namespace

Json layoutKitApiSurface(const kx7::LayoutKitDefinition& definition, const std::optional<QString>& query) {
  const QString shown = query.value_or(QString()).trimmed();
  const QString needle = shown.toLower();

  QHash<QString, Json> placements;
  for (const LayoutKitSlice& slice : definition.slices) {
    for (int i = 0; i < slice.commandIds.size(); ++i) {
      const auto& id = slice.commandIds.at(i);
      if (!id || id->isEmpty()) continue;
      auto it = placements.find(*id);
      if (it == placements.end()) it = placements.insert(*id, Json::array());
      it->push_back(_placement(slice, i));
    }
  }

  Json commands = Json::array();
  for (const LayoutKitCommand& c : definition.commands) {
    const std::optional<QString> payload = _payload(c);
    const QStringList tokens = payload ? _tokens(*payload) : QStringList();
    if (!needle.isEmpty() && !_matches(needle, c, payload, tokens)) continue;
    Json e = Json::object();
    e["id"] = kitViewUtf8(c.id);
    e["name"] = kitViewUtf8(c.name);
    if (c.kind && !c.kind->isEmpty()) e["kind"] = kitViewUtf8(*c.kind);
    if (payload) e["payload"] = kitViewUtf8(*payload);
    if (c.body && !c.body->isEmpty()) e["body"] = kitViewUtf8(*c.body);
    if (!tokens.isEmpty()) e["tokens"] = textList(tokens);
    e["placements"] = placements.value(c.id, Json::array());
    commands.push_back(std::move(e));
  }

  Json view = Json::object();
  view["id"] = kitViewUtf8(definition.id);
  view["title"] = kitViewUtf8(definition.title);
  view["view"] = "api";
  if (!shown.isEmpty()) view["query"] = kitViewUtf8(shown);
  view["commandCount"] = definition.commands.size();
  view["matched"] = commands.size();
  view["commands"] = std::move(commands);
  return view;
}

}  // namespace brelo::mcp
