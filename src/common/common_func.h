#pragma once
// Small free helpers shared by drivers, pages and services: text and address
// conversions of the device protocols, asset copies, and the core side of the
// manual, confirmation and orientation helpers (the widgets sit in the UI).
#include <functional>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

// --- text encoding ---
QByteArray utf8Encode(const QString& text);
// Standard Base64 (with "=" padding) of the UTF-8 bytes, percent-encoded as a
// URI component. Never raises: a failure logs and gives "".
QString base64UrlEncode(const QString& text);
QString removeNullCharacters(const QString& text);
// Printable-ASCII runs of a text (binary status blobs hold names this way).
QStringList filterAsciiAndSymbols(const QString& text);
// Every "key":"value" stretch of a text, in order; a later key overwrites.
// The result is a JSON object of strings.
Json extractKeyValuePairs(const QString& text);
// inputName -> "Input Name"; all-capital words stay as they are.
QString parseCcToTc(const QString& text);

// --- addresses ---
bool checkIp(const QString& text);
// Four dot-separated parts of one to three ASCII digits, each at most 255;
// unlike checkIp it takes "0.0.0.0" and leading zeros.
bool isDottedQuad(const QString& text);
// The first four dotted parts as integers; raises std::invalid_argument when
// there are fewer or one is not a decimal integer.
QList<int> getIPList(const QString& text);
QString intToIp(qint64 value);
// "192.168.1.10" -> "c0a8010a"; raises std::invalid_argument on a non-number.
QString ipToHex(const QString& text);

// --- lists, placeholders, numbers ---
// Elements from `start` to `end` inclusive when `end` is an index inside the
// list, otherwise from `start` to the end.
template <typename List>
List getBytesFromByteArray(const List& list, qsizetype start, std::optional<qsizetype> end = std::nullopt) {
  const qsizetype n = list.size();
  if (start < 0) start = 0;
  if (start >= n) return List();
  if (end && *end >= 0 && *end < n) {
    if (*end < start) return List();
    return list.mid(start, *end - start + 1);
  }
  return list.mid(start);
}
// Each "%(name)" in turn takes the next value; leftovers stay.
QString replacePlaceholder(const QString& text, const QStringList& values);
QString addLeadingZeros(int value);
// Matches any character outside printable ASCII; name editors refuse such names.
const QRegularExpression& defaultInputRegex();
inline constexpr const char* kInvalidCharacterInput = "Invalid character input.";

// --- screen ---
// True for a logical width of at least 500 (the UI passes its screen width).
bool landscapeCheck(double logicalWidth);

// --- assets ---
inline constexpr const char* kDefaultConfigPageAsset = "source/html/config/defaultConfigPage.html";
// Copies an asset into the documents directory under `fileName` and gives the
// file's path; none (logged) on any failure, also for names that would leave
// the documents directory.
QCoro::Task<std::optional<QString>> fromAsset(QString assetPath, QString fileName);
// The web configuration page template.
QCoro::Task<QString> loadHtmlAsset();

// --- manual ---
struct PdfManual {
  QString path;
  QString title;
};
// Copies the model's manual; none for the application's own kinds (negative
// ids) and when the copy fails. `open` (the PDF viewer page) gets the result.
QCoro::Task<std::optional<PdfManual>> getPdf(QString modelId, std::function<void(const PdfManual&)> open = {});
// What a manual or details button says when there is nothing to open, so
// the tap never goes unanswered.
inline constexpr const char* kNoManual = "No manual is available for this model.";

// --- confirmation ---
// The yes/no dialog behind an interface so the flow runs without widgets.
class ConfirmationPrompt {
 public:
  virtual ~ConfirmationPrompt() = default;
  // True for yes; false for no or a dismissed dialog.
  virtual QCoro::Task<bool> ask(const QString& message) = 0;
};
// Asks; on yes waits for the action and answers true, otherwise false.
QCoro::Task<bool> showConfirmationModal(ConfirmationPrompt& prompt, QString message,
                                        std::function<QCoro::Task<void>()> action);

}  // namespace brelo
