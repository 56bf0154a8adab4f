#pragma once
// The poll of an open driver page: a periodic timer whose every tick reads
// the device's state through the driver, rebuilds ports and presets, logs
// what changed and bumps the driver's refresh counter.
#include <chrono>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

inline constexpr std::chrono::milliseconds kDefaultRefreshPeriod{5000};

// Cancels the driver's running timer, starts a new periodic one (first tick
// one period from now), stores it in driver->time and returns it. A tick
// that comes while the same driver's previous poll still runs is skipped.
QTimer* refreshTimer(const QString& label, const DriverPtr& driver, QPointer<PageContext> context,
                     std::chrono::milliseconds delay = kDefaultRefreshPeriod, bool suppressPrint = false);

// Differences of `newMap` against `oldMap`: {"changes": bool, "changesList":
// [{"key": "a | b", "old": ..., "new": ...}, ...]}. Only the old map's keys
// are walked: a removed key is a change, an added one is not.
Json parseChanges(const Json& newMap, const Json& oldMap, bool suppressPrint, const QString& prefix = QString());

// A value in its plain text form for log lines ({k: v}, [a, b]).
QString plainValueText(const Json& value);

}  // namespace brelo
