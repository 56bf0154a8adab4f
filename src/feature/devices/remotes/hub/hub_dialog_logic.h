#pragma once
// What the hub's dialogs decide, without widgets: the batch add's address
// list and its checks, the tuning dialog's number reading and the group
// editor's new ids.
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "data/device_item.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::remotes::hub {

struct BatchAddResult {
  QString kxId;
  QStringList addresses;
};

// The nine kinds a hub can add, as (model id, label), in menu order.
const QList<QPair<QString, QString>>& hubBrandChoices();

// Addresses split at runs of blanks, commas and semicolons; first occurrences in order.
QStringList parsedIps(const QString& text);
bool hasDuplicateInput(const QString& text);
// The first failed check's text, or none when the list may be added.
std::optional<QString> batchAddError(const QStringList& addresses, const QList<DeviceItem>& devices);
QString batchAddButtonText(int count);

// A whole decimal number with an optional sign, or "0x" hexadecimal.
std::optional<int> parseTuningInt(const QString& text);

// The id after the highest stored group id (1 without groups).
int nextGroupId(const QList<RemoteHubGroup>& groups);
// The ticked ids that belong to a member, ascending.
QList<int> memberIdsInOrder(const QList<int>& ticked, const QList<DeviceItem>& members);

}  // namespace brelo::remotes::hub
