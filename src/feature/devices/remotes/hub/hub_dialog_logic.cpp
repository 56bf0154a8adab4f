#include "feature/devices/remotes/hub/hub_dialog_logic.h"

#include <algorithm>
#include <limits>

#include <QRegularExpression>
#include <QSet>

#include "common/common_func.h"
#include "feature/devices/remotes/hub/constants.h"

namespace brelo::remotes::hub {

namespace {
QStringList ipPieces(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
  QStringList out;
  for (const QString& piece : text.split(separators)) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}
}  // namespace

const QList<QPair<QString, QString>>& hubBrandChoices() {
  static const QList<QPair<QString, QString>> choices = {
      {QStringLiteral("-10"), QStringLiteral("Roku")},
      {QStringLiteral("-11"), QStringLiteral("Samsung")},
      {QStringLiteral("-12"), QStringLiteral("LG")},
      {QStringLiteral("-14"), QStringLiteral("TCL Google TV")},
      {QStringLiteral("-16"), QStringLiteral("Google TV / Android TV")},
      {QStringLiteral("-17"), QStringLiteral("Apple TV")},
      {QStringLiteral("-18"), QStringLiteral("KX-VI794TR / KX-204")},
      {QStringLiteral("-19"), QStringLiteral("Vorrin-4716 K7LITE")},
      {QStringLiteral("-20"), QStringLiteral("Vorrin-857 TR4NDI")},
  };
  return choices;
}

QStringList parsedIps(const QString& text) {
  QStringList out;
  for (const QString& piece : ipPieces(text))
    if (!out.contains(piece)) out << piece;
  return out;
}

bool hasDuplicateInput(const QString& text) {
  const QStringList pieces = ipPieces(text);
  return pieces.size() > QSet<QString>(pieces.begin(), pieces.end()).size();
}

std::optional<QString> batchAddError(const QStringList& addresses, const QList<DeviceItem>& devices) {
  if (addresses.isEmpty()) return QString::fromUtf8(text::kEnterOneIp);
  for (const QString& ip : addresses)
    if (!checkIp(ip)) return QString::fromUtf8(text::kInvalidIp) + ip;
  QSet<QString> used;
  for (const DeviceItem& d : devices)
    if (!d.ipaddr.isEmpty()) used.insert(d.ipaddr);
  for (const QString& ip : addresses)
    if (used.contains(ip)) return QString::fromUtf8(text::kIpInUse) + ip;
  return std::nullopt;
}

QString batchAddButtonText(int count) {
  return count == 0 ? QStringLiteral("Add remotes") : QStringLiteral("Add %1 remote(s)").arg(count);
}

std::optional<int> parseTuningInt(const QString& raw) {
  QString t = raw.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool negative = false;
  if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  int base = 10;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t = t.mid(2);
  }
  if (t.isEmpty()) return std::nullopt;
  for (QChar c : t)
    if (!(base == 16 ? c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c) : c.isDigit())) return std::nullopt;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  // Out of int range still means "a number": the clamps take it to a bound.
  const qlonglong s = negative ? -v : v;
  return int(std::clamp<qlonglong>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int nextGroupId(const QList<RemoteHubGroup>& groups) {
  int top = 0;
  bool any = false;
  for (const RemoteHubGroup& g : groups) {
    top = any ? std::max(top, g.id) : g.id;
    any = true;
  }
  return any ? top + 1 : 1;
}

QList<int> memberIdsInOrder(const QList<int>& ticked, const QList<DeviceItem>& members) {
  QSet<int> ids;
  for (const DeviceItem& m : members) ids.insert(m.id);
  QList<int> out;
  for (int id : ticked)
    if (ids.contains(id) && !out.contains(id)) out << id;
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace brelo::remotes::hub
