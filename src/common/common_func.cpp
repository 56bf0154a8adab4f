#include "common/common_func.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"

namespace brelo {

namespace common_func_detail {

// An asset or file name that stays inside its folder: no absolute path, no
// ".." step, no empty name. Model ids reach these names from device records.
bool isContainedRelativePath(const QString& path, bool allowSubfolders) {
  if (path.isEmpty() || path.contains(QChar(0))) return false;
  if (QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
    return false;
  const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
  if (!allowSubfolders && parts.size() != 1) return false;
  for (const QString& p : parts) {
    if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".")) return false;
  }
  return true;
}

}  // namespace common_func_detail

QByteArray utf8Encode(const QString& text) { return text.toUtf8(); }

QString base64UrlEncode(const QString& text) {
  try {
    const QByteArray b64 = text.toUtf8().toBase64();
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(b64)));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("base64UrlEncode error: %1").arg(QString::fromUtf8(e.what())));
    return QString();
  }
}

QString removeNullCharacters(const QString& text) {
  if (text.isEmpty()) return text;
  QString out = text;
  out.remove(QChar(0));
  return out;
}

QStringList filterAsciiAndSymbols(const QString& text) {
  static const QString kMarker = QStringLiteral("%%%");
  QString marked;
  marked.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u <= 0x7E) {
      marked.append(c);
    } else {
      marked.append(kMarker);
    }
  }
  return marked.split(kMarker, Qt::SkipEmptyParts);
}

Json extractKeyValuePairs(const QString& text) {
  static const QRegularExpression re(QStringLiteral("\"([^\"]+)\":\"([^\"]*)\""));
  Json out = Json::object();
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out[m.captured(1).toStdString()] = m.captured(2).toStdString();
  }
  return out;
}

QString parseCcToTc(const QString& text) {
  static const QRegularExpression re(QStringLiteral("[A-Z]+[a-z]*|[a-z]+"));
  QStringList words;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const QString w = it.next().captured(0);
    if (w == w.toUpper()) {
      words << w;
    } else {
      words << (w.left(1).toUpper() + w.mid(1).toLower());
    }
  }
  return words.join(QLatin1Char(' '));
}

bool checkIp(const QString& text) {
  // ASCII digits only: a device address never holds other numerals. "\z",
  // not "$", which would also match before a final line feed.
  static const QRegularExpression re(QStringLiteral(
      "^(1[0-9]{2}|2[0-4][0-9]|25[0-5]|[1-9][0-9]|[1-9])\\."
      "(1[0-9]{2}|2[0-4][0-9]|25[0-5]|[1-9][0-9]|[0-9])\\."
      "(1[0-9]{2}|2[0-4][0-9]|25[0-5]|[1-9][0-9]|[0-9])\\."
      "(1[0-9]{2}|2[0-4][0-9]|25[0-5]|[1-9][0-9]|[0-9])\\z"));
  return re.match(text).hasMatch();
}

bool isDottedQuad(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString& p : parts) {
    if (p.isEmpty() || p.size() > 3) return false;
    for (QChar c : p)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    if (p.toInt() > 255) return false;
  }
  return true;
}

namespace common_func_detail {
int parseDecimalPart(const QString& part) {
  static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
  bool ok = false;
  const int v = part.toInt(&ok);
  if (!ok || !re.match(part).hasMatch()) {
    throw std::invalid_argument("Invalid number: " + part.toStdString());
  }
  return v;
}
}  // namespace common_func_detail

QList<int> getIPList(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() < 4) throw std::invalid_argument("Invalid IP address: " + text.toStdString());
  QList<int> out;
  for (int i = 0; i < 4; ++i) out << common_func_detail::parseDecimalPart(parts[i]);
  return out;
}

QString intToIp(qint64 n) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((n >> 24) & 255)
      .arg((n >> 16) & 255)
      .arg((n >> 8) & 255)
      .arg(n & 255);
}

QString ipToHex(const QString& text) {
  if (text.isEmpty()) return QString();
  QString out;
  for (const QString& part : text.split(QLatin1Char('.'))) {
    const int v = common_func_detail::parseDecimalPart(part);
    out += QString::number(v, 16).rightJustified(2, QLatin1Char('0'));
  }
  return out;
}

QString replacePlaceholder(const QString& text, const QStringList& values) {
  static const QRegularExpression re(QStringLiteral("%\\([^)]+\\)"));
  QString out;
  qsizetype last = 0;
  qsizetype next = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    if (next < values.size()) {
      out += values[next++];
    } else {
      out += m.captured(0);
    }
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

QString addLeadingZeros(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

const QRegularExpression& defaultInputRegex() {
  static const QRegularExpression re(QStringLiteral("[^\\x{20}-\\x{7E}]"));
  return re;
}

bool landscapeCheck(double logicalWidth) {
  const bool landscape = logicalWidth >= 500;
  debugLog(landscape ? QStringLiteral("Orientation: landscape") : QStringLiteral("Orientation: portrait"));
  return landscape;
}

QCoro::Task<std::optional<QString>> fromAsset(QString assetPath, QString fileName) {
  try {
    if (!common_func_detail::isContainedRelativePath(assetPath, true)) {
      throw std::runtime_error("invalid asset path: " + assetPath.toStdString());
    }
    if (!common_func_detail::isContainedRelativePath(fileName, false)) {
      throw std::runtime_error("invalid file name: " + fileName.toStdString());
    }
    const QByteArray bytes = Assets::readBytes(assetPath);
    const QString dir = AppPaths::documentsDir();
    QDir().mkpath(dir);
    const QString target = dir + QLatin1Char('/') + fileName;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
      throw std::runtime_error("cannot write " + target.toStdString() + ": " + file.errorString().toStdString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
      throw std::runtime_error("cannot write " + target.toStdString() + ": " + file.errorString().toStdString());
    }
    co_return target;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("fromAsset error: %1").arg(QString::fromUtf8(e.what())));
  }
  co_return std::nullopt;
}

QCoro::Task<QString> loadHtmlAsset() { co_return Assets::readText(QString::fromLatin1(kDefaultConfigPageAsset)); }

QCoro::Task<std::optional<PdfManual>> getPdf(QString modelId, std::function<void(const PdfManual&)> open) {
  bool isInt = false;
  const qlonglong id = modelId.toLongLong(&isInt);
  if (isInt && id < 0) co_return std::nullopt;  // the application's own kinds have no manual
  // The file name is built from the id, so only a plain run of digits may
  // name one: no sign, space, separator or dot reaches the path.
  const bool digitsOnly = !modelId.isEmpty() && std::all_of(modelId.cbegin(), modelId.cend(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  if (!digitsOnly) {
    debugLog(QStringLiteral("getPdf: no manual for model id \"%1\"").arg(modelId));
    co_return std::nullopt;
  }
  const QString fileName = modelId + QStringLiteral(".pdf");
  const QString assetPath = QStringLiteral("source/pdf/") + fileName;
  const auto path = co_await fromAsset(assetPath, fileName);
  if (!path) co_return std::nullopt;
  PdfManual manual{*path, QStringLiteral("KX-") + modelId + QStringLiteral(" Manual")};
  if (open) open(manual);
  co_return manual;
}

QCoro::Task<bool> showConfirmationModal(ConfirmationPrompt& prompt, QString message,
                                        std::function<QCoro::Task<void>()> action) {
  const bool yes = co_await prompt.ask(message);
  if (!yes) co_return false;
  if (action) co_await action();
  co_return true;
}

}  // namespace brelo
