#pragma once
// The application's own information (its version) as the About dialog reads it.
#include <QString>
#include <QCoroTask>

namespace brelo {

// The application's version; the build's version when the application set none.
QCoro::Task<QString> getPackageInfo();
// The build's version (the project's version in CMake): the About dialog and
// the MCP server's "serverInfo" both report it.
QString buildVersion();

}  // namespace brelo
