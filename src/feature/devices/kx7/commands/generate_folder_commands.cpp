#include "feature/devices/kx7/commands/generate_folder_commands.h"

#include <algorithm>

#include <QRegularExpression>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace {

bool targetAllDigits(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

ParsedTargetRow targetPlainRow(const QString& line) {
  ParsedTargetRow row;
  row.host = line;
  const QString lower = line.toLower();
  if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) return row;
  const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0 || colon == line.size() - 1) return row;
  const QString digits = line.mid(colon + 1);
  if (digits.size() > 5 || !targetAllDigits(digits)) return row;
  row.host = line.left(colon);
  row.port = digits.toLongLong();
  return row;
}

JsonPtr generatedOwnMap(const JsonPtr& map) { return map ? std::make_shared<Json>(*map) : nullptr; }

}  // namespace

QList<ParsedTargetRow> parseTargetLines(const QString& text) {
  QList<ParsedTargetRow> rows;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();  // also drops the CR of CR LF
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.contains(QLatin1Char('\t'))) {
      QStringList parts;
      for (const QString& p : line.split(QLatin1Char('\t'))) {
        const QString part = p.trimmed();
        if (!part.isEmpty()) parts << part;
      }
      if (parts.size() >= 2) {
        ParsedTargetRow row;
        row.label = parts[0];
        row.host = parts[1];
        if (parts.size() >= 3) {
          bool ok = false;
          const qint64 port = parts[2].toLongLong(&ok, 10);
          if (ok) row.port = port;
        }
        rows.push_back(row);
        continue;
      }
      if (parts.size() == 1) rows.push_back(targetPlainRow(parts[0]));
      continue;
    }
    rows.push_back(targetPlainRow(line));
  }
  return rows;
}

QString applyNamePattern(const QString& pattern, int index, const ParsedTargetRow& row) {
  QString out = pattern;
  out.replace(QLatin1String("{{index}}"), QString::number(index));
  out.replace(QLatin1String("{{ip}}"), row.host);
  out.replace(QLatin1String("{{name}}"), row.label.value_or(QString()));
  out.replace(QLatin1String("{{port}}"), row.port ? QString::number(*row.port) : QString());
  return out.trimmed();
}

LayoutCommandPtr blankTcpTemplate(const QString& ip) {
  LayoutCommand::CustomArgs args;
  args.id = QStringLiteral("_template");
  args.name = QStringLiteral("_");
  args.protocol = Protocol::tcp;
  if (!ip.isEmpty()) args.target = ip;
  return LayoutCommand::custom(args);
}

LayoutCommandPtr blankHttpTemplate(const QString& ip) {
  LayoutCommand::CustomArgs args;
  args.id = QStringLiteral("_template");
  args.name = QStringLiteral("_");
  args.protocol = Protocol::http;
  args.httpMethod = HttpMethod::get;
  const QString host = ip.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : ip.trimmed();
  args.target = QStringLiteral("http://%1/").arg(host);
  return LayoutCommand::custom(args);
}

QList<LayoutCommandPtr> folderCustomFirst(const LayoutModel& layout, const QString& folderId) {
  QList<LayoutCommandPtr> inFolder;
  QList<LayoutCommandPtr> others;
  for (const auto& c : *layout.commands) {
    if (c->type != CommandType::custom) continue;
    (c->folderId && *c->folderId == folderId ? inFolder : others).push_back(c);
  }
  auto byName = [](const LayoutCommandPtr& a, const LayoutCommandPtr& b) {
    return a->name.toLower() < b->name.toLower();
  };
  std::stable_sort(inFolder.begin(), inFolder.end(), byName);
  std::stable_sort(others.begin(), others.end(), byName);
  return inFolder + others;
}

GenerateResult generateFolderCommands(const GenerateRequest& request, const CommandFolder& folder,
                                      qint64 baseMicros) {
  GenerateResult result;
  const QList<ParsedTargetRow> rows = parseTargetLines(request.targetsText);
  if (rows.isEmpty()) {
    result.error = QString::fromLatin1(generate_texts::kNoTargets);
    return result;
  }
  LayoutCommandPtr tpl;
  switch (request.kind) {
    case TemplateKind::existing:
      tpl = request.source ? request.source : blankTcpTemplate(request.ipAddress);
      break;
    case TemplateKind::blankHttp:
      tpl = blankHttpTemplate(request.ipAddress);
      break;
    case TemplateKind::blankTcp:
      tpl = blankTcpTemplate(request.ipAddress);
      break;
  }
  const QString pattern = request.namePattern.trimmed().isEmpty() ? QString::fromLatin1(generate_texts::kDefaultPattern)
                                                                   : request.namePattern;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const ParsedTargetRow& row = rows[i];
    QString name = applyNamePattern(pattern, static_cast<int>(i) + 1, row);
    if (name.isEmpty()) name = row.label && !row.label->isEmpty() ? *row.label : row.host;
    LayoutCommandPtr c = tpl->copyWith({});
    c->folderId = folder.id;
    c->id = QString::number(baseMicros + i);
    c->name = name;
    c->type = CommandType::custom;
    c->target = row.host;
    if (row.port) c->port = row.port;
    c->parameters = generatedOwnMap(tpl->parameters);
    c->httpHeaders = generatedOwnMap(tpl->httpHeaders);
    result.commands.push_back(c);
  }
  return result;
}

}  // namespace brelo::kx7
