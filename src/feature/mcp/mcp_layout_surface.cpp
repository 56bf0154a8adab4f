#include "feature/mcp/mcp_layout_surface.h"

#include "common/json.h"

namespace brelo {

QString mcpLayoutMode(const std::optional<QString>& mainActivity, const std::optional<QString>& kxId) {
  const QString kx7 = QStringLiteral("kx-7");
  const QString premade = QStringLiteral("premade");
  const QString other = QStringLiteral("other");
  if (kxId && *kxId == QLatin1String("-2")) return kx7;
  if (mainActivity && *mainActivity == QLatin1String("MainPageKX-7")) return kx7;
  if (mainActivity && !mainActivity->isEmpty()) {
    const QString& a = *mainActivity;
    if (a.startsWith(QLatin1String("MainPageRemote")) || a == QLatin1String("MainPageWebShortcut") ||
        a == QLatin1String("MainPageinDevelopment"))
      return other;
    return a.startsWith(QLatin1String("MainPageKX")) ? premade : other;
  }
  return kxId && kxId->startsWith(QLatin1Char('-')) ? other : premade;
}

bool mcpIsKx7LayoutSurface(const std::optional<QString>& mainActivity, const std::optional<QString>& kxId) {
  return mcpLayoutMode(mainActivity, kxId) == QLatin1String("kx-7");
}

namespace {
std::optional<QString> entryText(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return jsonValueText(*it);
}
}  // namespace

Json mcpAttachLayoutSurface(const Json& row, const std::optional<QString>& mainActivityArg) {
  const std::optional<QString> kxId = entryText(row, "kxId");
  const std::optional<QString> mainActivity = mainActivityArg ? mainActivityArg : entryText(row, "mainActivity");
  Json out = row.is_object() ? row : Json::object();
  if (mainActivity && !mainActivity->isEmpty()) out["mainActivity"] = mainActivity->toStdString();
  const QString mode = mcpLayoutMode(mainActivity, kxId);
  out["layoutMode"] = mode.toStdString();
  out["isKx7LayoutSurface"] = mode == QLatin1String("kx-7");
  return out;
}

}  // namespace brelo
