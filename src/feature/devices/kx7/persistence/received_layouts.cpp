#include "feature/devices/kx7/persistence/received_layouts.h"

#include "common/json.h"
#include "common/json_read.h"
#include "data/device_item.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/received_component_ids.h"

namespace brelo::kx7 {

namespace {

// Reasons quoted in one message; the rest are counted only.
constexpr qsizetype kReasonsShown = 3;
constexpr const char* kNotALayout = "\"layoutData\" is not a layout (%1)";
constexpr const char* kNotReadWhole = "\"layoutData\" is not a layout the app reads whole (%1)";
constexpr const char* kLayoutsRefused = "%1 device(s) hold a layout that cannot be stored here: %2";

}  // namespace

namespace {

// The checks on a received layout text, on one parse; `parsed` (when given)
// takes the document of a text that passes.
std::optional<QString> layoutTextRefusal(const QString& layoutText, std::optional<Json>* parsed) {
  // No layout at all is fine; text the layout reader cannot take would be
  // stored and then read as an empty default layout.
  if (layoutText.isEmpty()) return std::nullopt;
  std::optional<Json> layout = jsonTryParseStrict(layoutText.toStdString());
  if (!layout) return QString::fromLatin1(kNotALayout).arg(QStringLiteral("not JSON"));
  if (!layout->is_object())
    return QString::fromLatin1(kNotALayout).arg(QStringLiteral("a JSON ") + QLatin1String(layout->type_name()));
  if (std::optional<QString> refusal = layoutPortRefusal(*layout)) return refusal;
  // The text is stored as sent and read by the store's readers: what the
  // strict one refuses would come back in part, or as one empty default page.
  if (const std::optional<QString> notWhole = incomingLayoutNotReadWhole(*layout))
    return QString::fromLatin1(kNotReadWhole).arg(*notWhole);
  if (parsed) *parsed = std::move(layout);
  return std::nullopt;
}

}  // namespace

std::optional<QString> receivedLayoutTextRefusal(const QString& layoutText) {
  return layoutTextRefusal(layoutText, nullptr);
}

std::optional<QString> screenReceivedLayoutText(QString& layoutText) {
  std::optional<Json> layout;
  if (std::optional<QString> refusal = layoutTextRefusal(layoutText, &layout)) return refusal;
  if (layout && giveReceivedComponentIds(*layout) > 0) layoutText = jsonEncode(*layout);
  return std::nullopt;
}

namespace {

std::optional<QString> namedByRow(const Json& row, const std::optional<QString>& refusal) {
  if (!refusal) return std::nullopt;
  return DeviceIdentity::syncIdentityKey(row) + QStringLiteral(": ") + *refusal;
}

}  // namespace

std::optional<QString> screenReceivedRow(const Json& row, DeviceItem& read) {
  return namedByRow(row, screenReceivedLayoutText(read.layoutData));
}

std::optional<QString> receivedRowLayoutRefusal(const Json& row) {
  std::optional<DeviceItem> read;
  try {
    read = DeviceItem::toItem(row);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return namedByRow(row, receivedLayoutTextRefusal(read->layoutData));
}

ReceivedRowsScreen screenReceivedRows(const Json& rows) {
  ReceivedRowsScreen out;
  if (!rows.is_array()) {
    out.accepted.notAList = true;
    return out;
  }
  out.accepted.items.reserve(qsizetype(rows.size()));
  for (const Json& row : rows) {
    std::optional<DeviceItem> read = out.accepted.read(row);
    if (!read) continue;  // the store refuses it with its own words
    if (std::optional<QString> refusal = screenReceivedRow(row, *read)) out.refusals << *refusal;
    else out.accepted.items.push_back(std::move(*read));
  }
  return out;
}

QString receivedLayoutsRefusedText(const QStringList& refusals) {
  QString reasons = refusals.mid(0, kReasonsShown).join(QStringLiteral("; "));
  if (refusals.size() > kReasonsShown) reasons += QStringLiteral(" (+%1 more)").arg(refusals.size() - kReasonsShown);
  return QString::fromLatin1(kLayoutsRefused).arg(refusals.size()).arg(reasons);
}

}  // namespace brelo::kx7
