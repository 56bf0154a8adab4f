#include "feature/devices/kx7/commands/command_form_checks.h"

#include <exception>

#include <QRegularExpression>
#include <QStringList>

#include "common/json.h"

namespace brelo::kx7 {

namespace cfcTexts = command_form_texts;

JsonPtr parseHttpHeaders(const QString& text) {
  if (text.trimmed().isEmpty()) return nullptr;
  auto out = std::make_shared<Json>(Json::object());
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (line.isEmpty() || colon <= 0) continue;
    const QString name = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    if (name.compare(QLatin1String("cookie"), Qt::CaseInsensitive) == 0) continue;
    (*out)[name.toStdString()] = value.toStdString();
  }
  if (out->empty()) return nullptr;
  return out;
}

std::optional<QString> validateHeaders(const std::optional<QString>& text, bool batchMode) {
  if (batchMode && isBatchNoChangeText(text)) return std::nullopt;
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const QStringList lines = text->split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) return QString::fromLatin1(cfcTexts::kHeaderInvalidFormat).arg(i + 1);
    if (line.left(colon).trimmed().compare(QLatin1String("cookie"), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(cfcTexts::kHeaderUseCookies).arg(i + 1);
  }
  return std::nullopt;
}

std::optional<QString> validateCookies(const std::optional<QString>& text, bool batchMode) {
  if (batchMode && isBatchNoChangeText(text)) return std::nullopt;
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_\\-.=; ]+$"));
  static const QRegularExpression cookieName(QStringLiteral("^[A-Za-z0-9_\\-.]+$"));
  const QString trimmed = text->trimmed();
  if (!allowed.match(trimmed).hasMatch()) return QString::fromLatin1(cfcTexts::kCookieInvalidChars);
  const QStringList pieces = trimmed.split(QLatin1Char(';'));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString piece = pieces[i].trimmed();
    if (piece.isEmpty()) continue;
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq <= 0) return QString::fromLatin1(cfcTexts::kCookieInvalidFormat).arg(i + 1);
    const QString name = piece.left(eq).trimmed();
    if (!cookieName.match(name).hasMatch()) return QString::fromLatin1(cfcTexts::kCookieInvalidName).arg(i + 1).arg(name);
  }
  return std::nullopt;
}

QString formatHexString(const QString& hex) {
  QString compact = hex;
  compact.remove(QLatin1Char(' '));
  compact = compact.toUpper();
  QStringList pairs;
  for (qsizetype i = 0; i < compact.size(); i += 2) pairs.append(compact.mid(i, 2));
  return pairs.join(QLatin1Char(' '));
}

PayloadConversion convertPayloadFormat(const QString& text, std::optional<PayloadFormat> from, PayloadFormat to,
                                       bool batchMode) {
  if ((batchMode && isBatchNoChangeText(text)) || text.isEmpty()) return {true, text, {}};
  const PayloadFormat source = from.value_or(PayloadFormat::string);
  try {
    if (source == PayloadFormat::string && to == PayloadFormat::hex)
      return {true, formatHexString(LayoutCommand::stringToHex(LayoutCommand::parseEscapeSequences(text))), {}};
    if (source == PayloadFormat::hex && to == PayloadFormat::string)
      return {true, LayoutCommand::toDisplayString(LayoutCommand::hexToString(text)), {}};
  } catch (const std::exception& e) {
    return {false, text, QString::fromLatin1(cfcTexts::kConvertError) + QString::fromUtf8(e.what())};
  }
  return {true, text, {}};
}

}  // namespace brelo::kx7
