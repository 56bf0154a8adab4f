#pragma once
// The tools that tools/list shows and tools/call accepts directly; the rest
// are reached through the meta tools.
#include <QString>
#include <QStringList>

namespace brelo {

bool mcpToolIsHot(const QString& name);
QStringList mcpHotToolNamesSorted();

}  // namespace brelo
