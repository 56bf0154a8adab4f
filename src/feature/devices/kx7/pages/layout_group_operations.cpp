#include "feature/devices/kx7/pages/layout_group_operations.h"

#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {

namespace {


ComponentPtr firstOnPage(const OperationPage& page, const QString& id) {
  for (const auto& c : page.components)
    if (c && c->id == id) return c;
  return nullptr;
}

// A plain copy of a component whose fields are values (Qt lists and maps
// copy on write), with the new geometry.
// The types whose own copyWithLayout keeps their derived fields (aspect
// ratio, source size, track geometry) consistent with the new box.
template <typename T, typename Changes>
ComponentPtr copyWithOwnLayout(const ComponentPtr& component, const ComponentGeometryChanges& g) {
  const auto* typed = dynamic_cast<const T*>(component.get());
  if (!typed) return component;
  Changes changes;
  changes.x = g.x;
  changes.y = g.y;
  changes.width = g.width;
  changes.height = g.height;
  changes.zIndex = g.zIndex;
  return typed->copyWithLayout(changes);
}

template <typename T>
ComponentPtr copyAs(const ComponentPtr& component, const ComponentGeometryChanges& g) {
  const auto* typed = dynamic_cast<const T*>(component.get());
  if (!typed) return component;
  auto copy = std::make_shared<T>(*typed);
  copy->x = g.x.value_or(typed->x);
  copy->y = g.y.value_or(typed->y);
  copy->width = g.width.value_or(typed->width);
  copy->height = g.height.value_or(typed->height);
  copy->zIndex = g.zIndex.value_or(typed->zIndex);
  return copy;
}

std::optional<double> entryNumber(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace

QString deleteComponentMessage(const QString& componentId) {
  return QStringLiteral("Delete component \"%1\"? Associated variables will be removed.").arg(componentId);
}

QString deleteGroupMessage(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral("Delete group \"%1\" and its %2 %3? Commands in the library are kept.")
      .arg(groupName, QString::number(memberCount), controlNoun(memberCount));
}

QString ungroupMessage(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral(
             "Remove group \"%1\"? %2 %3 remain on the canvas but lose shared command, variable, and index "
             "mapping configuration.")
      .arg(groupName, QString::number(memberCount), controlNoun(memberCount));
}

QString resetGroupMessage(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral("Reset positions of %1 %2 in \"%3\" to their original layout?")
      .arg(memberCount)
      .arg(controlNoun(memberCount))
      .arg(groupName);
}

PropertyPanelValues computePropertyPanelValues(const LayoutModel& layout, const OperationPage& page,
                                               const PanelSelection& selection) {
  PropertyPanelValues v;
  for (const auto& id : selection.selectedIds) {
    if (auto c = firstOnPage(page, id)) {
      v.selectedComponents.push_back(c);
      ++v.selectionCount;
    }
  }

  std::optional<QString> primary;
  if (selection.isolatedMemberId)
    primary = selection.isolatedMemberId;
  else if (!selection.selectedGroupId && !selection.selectedIds.isEmpty())
    primary = selection.selectedIds.first();
  if (primary) v.component = firstOnPage(page, *primary);

  if (selection.selectedGroupId) {
    if (auto group = layout.getGroupById(*selection.selectedGroupId)) {
      bool allOnPage = true;
      for (const auto& id : *group->componentIds) {
        if (!firstOnPage(page, id)) {
          allOnPage = false;
          break;
        }
      }
      if (allOnPage) v.group = group;
    }
  }

  const bool wholeGroup = selection.selectedGroupId.has_value() && !selection.isolatedMemberId.has_value();
  v.sidebarTitle = QString::fromUtf8(wholeGroup ? group_operation_text::kGroupPropertiesTitle
                                                : group_operation_text::kPropertiesTitle);
  return v;
}

bool replaceGroup(LayoutModel& layout, const ButtonGroupPtr& group) {
  if (!group) return false;
  auto& groups = *layout.buttonGroups;
  for (qsizetype i = 0; i < groups.size(); ++i) {
    if (groups[i] && groups[i]->id == group->id) {
      groups[i] = group;
      layout.invalidateComponentGroupIndex();
      return true;
    }
  }
  return false;
}

qsizetype applyCommandUpdate(LayoutModel& layout, QHash<QString, LayoutCommandPtr>& commandsMap,
                             const LayoutCommandPtr& command) {
  if (!command) return -1;
  auto& commands = *layout.commands;
  qsizetype index = -1;
  for (qsizetype i = 0; i < commands.size(); ++i) {
    if (commands[i] && commands[i]->id == command->id) {
      index = i;
      break;
    }
  }
  if (index >= 0) {
    commands[index] = command;
  } else {
    commands.push_back(command);
    index = commands.size() - 1;
  }
  commandsMap.insert(command->id, command);
  return index;
}

ComponentPtr createComponentCopyWith(const ComponentPtr& component, const ComponentGeometryChanges& g) {
  if (!component) return component;
  const QString& type = component->type;
  if (type == QLatin1String("image")) return copyWithOwnLayout<ImageComponent, ImageLayoutChanges>(component, g);
  if (type == QLatin1String("rtsp")) return copyWithOwnLayout<RTSPComponent, RtspLayoutChanges>(component, g);
  if (type == QLatin1String("slider")) return copyWithOwnLayout<SliderComponent, ComponentBoxChanges>(component, g);
  if (type == QLatin1String("button")) return copyAs<ButtonComponent>(component, g);
  if (type == QLatin1String("dropdown")) return copyAs<DropdownComponent>(component, g);
  if (type == QLatin1String("dropdownWithLabel")) return copyAs<DropdownWithLabelComponent>(component, g);
  if (type == QLatin1String("pageJumpButton")) return copyAs<PageJumpButtonComponent>(component, g);
  if (type == QLatin1String("devicePanelButton")) return copyAs<DevicePanelButtonComponent>(component, g);
  if (type == QLatin1String("pageJumpDropdown")) return copyAs<PageJumpDropdownComponent>(component, g);
  if (type == QLatin1String("toggleButton")) return copyAs<ToggleButtonComponent>(component, g);
  if (type == QLatin1String("toggleGroup")) return copyAs<ToggleGroupComponent>(component, g);
  if (type == QLatin1String("popupMenu")) {
    auto copy = copyAs<PopupMenuComponent>(component, g);
    if (auto* menu = dynamic_cast<PopupMenuComponent*>(copy.get()); menu && copy != component) {
      QList<LayoutActionItem> items;
      items.reserve(menu->items.size());
      for (const auto& item : menu->items) items.push_back(item.copyWith());
      menu->items = std::move(items);
    }
    return copy;
  }
  if (g.everyType && type == QLatin1String("text")) return copyAs<TextComponent>(component, g);
  if (g.everyType && type == QLatin1String("radioGroup")) return copyAs<RadioGroupComponent>(component, g);
  // "placeholder", and "text" and "radioGroup" for a reset: kept where they are.
  return component;
}

QStringList resetGroupLayout(const LayoutModel& layout, OperationPage& page, const QString& groupId) {
  QStringList replaced;
  auto group = layout.getGroupById(groupId);
  if (!group) return replaced;

  QList<ComponentPtr> members;
  for (const auto& id : *group->componentIds)
    if (auto c = firstOnPage(page, id)) members.push_back(c);
  if (members.isEmpty()) return replaced;

  QHash<QString, ComponentPtr> rebuilt;
  const Json* recorded = group->originalLayouts.get();
  const bool hasRecorded = recorded && recorded->is_object() && !recorded->empty();
  if (!hasRecorded) {
    const double w = members.first()->width;
    const double h = members.first()->height;
    const qint64 columns = group->gridColumns.value_or(0);
    for (qsizetype i = 0; i < members.size(); ++i) {
      ComponentGeometryChanges g;
      if (columns >= 1) {
        g.x = double(i % columns) * (w + kGroupResetGap);
        g.y = double(i / columns) * (h + kGroupResetGap);
      } else {
        g.x = double(i) * (w + kGroupResetGap);
        g.y = 0.0;
      }
      rebuilt.insert(members[i]->id, createComponentCopyWith(members[i], g));
    }
  } else {
    for (const auto& member : members) {
      auto it = recorded->find(member->id.toStdString());
      if (it == recorded->end() || !it->is_object()) continue;
      ComponentGeometryChanges g{entryNumber(*it, "x"), entryNumber(*it, "y"), entryNumber(*it, "width"),
                                 entryNumber(*it, "height")};
      rebuilt.insert(member->id, createComponentCopyWith(member, g));
    }
  }

  for (auto& c : page.components) {
    if (!c) continue;
    auto it = rebuilt.find(c->id);
    if (it == rebuilt.end() || it.value() == c) continue;
    c = it.value();
    replaced.push_back(it.key());
    rebuilt.erase(it);  // only the first component with an id is a member
  }
  return replaced;
}

QString controlNoun(qsizetype count) { return count == 1 ? QStringLiteral("control") : QStringLiteral("controls"); }

}  // namespace brelo::kx7
