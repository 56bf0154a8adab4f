#pragma once
// The text forms and checks of the stream preview editor: the address map
// as lines, the generated source menu, and which player options a layout
// may set.
#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_action_item.h"

namespace brelo::kx7 {

// "key|url" (or key, tab, url) per line; a bare address is unkeyed.
StreamUrlTable parseRtspValueUrlLines(const QString& text);
// One line per entry: "key|url", or the url alone for the empty key.
QString formatRtspStreamUrlByValue(const StreamUrlTable& table);
// A numeric key is labelled by the address's last path segment or host
// (never its user name or password); any other key by itself.
QString streamSourceMenuLabel(const QString& key, const QString& address);
// `items` with one "set variable" item per keyed address not yet offered.
QList<LayoutActionItem> appendStreamSources(const QList<LayoutActionItem>& items, const StreamUrlTable& table,
                                            const QString& variableId);
// The option names of a player options text that the player would refuse
// (outside its allow-list), in text order, each once.
QStringList refusedStreamMpvOptions(const QString& optionsText);
// The address with any password replaced by "****", for showing it
// anywhere but its own field.
QString maskStreamUrlCredentials(const QString& url);

}  // namespace brelo::kx7
