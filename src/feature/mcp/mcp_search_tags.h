#pragma once
// Built-in concept tags of a tool name, so that searches find tools by what
// they are about rather than only by their names.
#include <QString>
#include <QStringList>

namespace brelo {

// Sorted, without duplicates.
QStringList mcpSearchTagsFor(const QString& name);

}  // namespace brelo
