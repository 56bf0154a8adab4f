#pragma once
// What the application context does for the Dante tools. Each call opens a
// fresh session store over the controller's record; a live apply builds a
// Dante device that lives for that call only.
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo::mcp_dante {

inline constexpr const char* kStoreCorruptCode = "dante_store_corrupt";

QCoro::Task<Json> listControllers();
QCoro::Task<Json> getRoutes(QString deviceId);
QCoro::Task<Json> setRoutes(QString deviceId, bool execute, std::optional<Json> routes, std::optional<QString> sheet);
QCoro::Task<Json> applyPreset(QString deviceId, bool execute, QString presetName);
QCoro::Task<Json> savePreset(QString deviceId, std::optional<QString> notes, QString presetName);

}  // namespace brelo::mcp_dante
