#pragma once
// How a record's layout text is stored: the app installs the step at
// start-up (HTTP passwords move to the credential store), and the device
// store applies it to every record it writes, whoever wrote the record.
#include <functional>

#include <QString>

namespace brelo {

// An empty function stores layout text as it is.
void setStoredLayoutText(std::function<QString(QString)> step);
// The text as the store writes it.
QString storedLayoutText(QString layoutText);

}  // namespace brelo
