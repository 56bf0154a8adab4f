#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"

#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

namespace {

// The chosen entry stays listed even when the filter hides it.
template <typename Ptr>
QList<Ptr> keepChosen(QList<Ptr> list, const QList<Ptr>& all, const std::optional<QString>& chosen) {
  if (!chosen) return list;
  for (const auto& item : list)
    if (item && item->id == *chosen) return list;
  for (const auto& item : all)
    if (item && item->id == *chosen) {
      list.prepend(item);
      break;
    }
  return list;
}

}  // namespace

std::optional<QString> resolvedFolderTitle(const LayoutModel* layout, const std::optional<QString>& folderId) {
  if (!folderId || folderId->isEmpty() || !layout || !layout->commandFolders) return std::nullopt;
  for (const auto& folder : *layout->commandFolders)
    if (folder && folder->id == *folderId) return folder->name;
  return std::nullopt;
}

QString commandPickerDisplayName(const LayoutModel* layout, const LayoutCommand& command) {
  const auto folder = resolvedFolderTitle(layout, command.folderId);
  if (folder && !folder->isEmpty()) return command.name + QStringLiteral(" (") + *folder + QLatin1Char(')');
  if (command.folderId && !command.folderId->isEmpty()) return command.name + QStringLiteral(" (?)");
  return command.name;
}

QList<LayoutCommandPtr> filteredCommandsWithSelected(const QList<LayoutCommandPtr>& commands, const LayoutModel* layout,
                                                     const QString& filter, const std::optional<QString>& chosen) {
  const QString query = filter.trimmed().toLower();
  QList<LayoutCommandPtr> list;
  for (const auto& c : commands) {
    if (!c) continue;
    if (query.isEmpty()) {
      list.push_back(c);
      continue;
    }
    const QStringList texts{c->name, c->id, c->payloadString.value_or(QString()), c->httpAdvancedRequest.value_or(QString()),
                            resolvedFolderTitle(layout, c->folderId).value_or(QString()),
                            c->folderId.value_or(QString())};
    if (std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.toLower().contains(query); }))
      list.push_back(c);
  }
  return keepChosen(list, commands, chosen);
}

QList<LayoutMacroPtr> filteredMacrosWithSelected(const QList<LayoutMacroPtr>& macros, const QString& filter,
                                                 const std::optional<QString>& chosen) {
  const QString query = filter.trimmed().toLower();
  QList<LayoutMacroPtr> list;
  for (const auto& m : macros) {
    if (!m) continue;
    if (query.isEmpty() || m->name.toLower().contains(query) || m->id.toLower().contains(query) ||
        macroTriggerName(m->trigger).contains(query))
      list.push_back(m);
  }
  return keepChosen(list, macros, chosen);
}

}  // namespace brelo::kx7
