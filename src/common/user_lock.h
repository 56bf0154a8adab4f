#pragma once
// The per-device user lock: an installer locks single functions of one
// device in the record's data ("installer" section); pages ask checkUserLock
// before they show or run a lockable function (true = allowed).
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "common/model_registry.h"
#include "data/device_item.h"

namespace brelo {

// The section used for records without data, and the template for new ones.
Json defaultUserLockMap();
// The functions every kind has ("tag", "ipaddr", "loginDetails").
const QStringList& commonSelectedList();
// Model id -> driver constructor (no login, no record), from the installed registry.
const std::vector<DispatchEntry>& deviceConstructors();
// The kinds that offer the lock editor.
const QStringList& userLockSupportedIds();

bool isUserLockSupported(const DeviceItem& item);
Json fetchDeviceSpecificUserLockableMap(const DeviceItem& item);
bool checkUserLock(const DeviceItem& item, const QString& functionKey);

// Restarts the shared budget of refusal and fall-through log lines (tests).
void resetUserLockLogBudget();

}  // namespace brelo
