#pragma once
// Every ECP key the grid pad offers, in groups, with the chip's text and
// icon name; the grid sends each by its ECP name.
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

enum class RokuEcpGroup { power, navigation, playback, volume, info, searchFind, inputs, keyboard, game };

struct RokuEcpKeySpec {
  QString ecpKey;  // empty only for the keyboard chip, which is never sent
  QString label;
  QString icon;  // a pad icon name
  RokuEcpGroup group = RokuEcpGroup::power;
  std::optional<RemoteKey> remoteKey;
  bool repeats = false;
  bool primary = false;
};

QString rokuEcpGroupLabel(RokuEcpGroup group);
const QList<RokuEcpGroup>& allRokuEcpGroups();
// The 32 keys in catalogue order.
const QList<RokuEcpKeySpec>& rokuEcpCatalog();
QList<RokuEcpKeySpec> rokuEcpSpecsByGroup(RokuEcpGroup group);
// The chip that opens the keyboard sheet.
const RokuEcpKeySpec& rokuKeyboardChipSpec();

}  // namespace brelo
