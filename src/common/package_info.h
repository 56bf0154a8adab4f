#pragma once
// The application's own information (its version) as the About dialog reads it.
#include <QString>
#include <QCoroTask>

namespace brelo {

// The application's version; the build's version when the application set none.
QCoro::Task<QString> getPackageInfo();

}  // namespace brelo
