#pragma once
// Device rows that reach this installation whole (LAN sync, a raw
// configuration import, the web configuration page) are stored as they come,
// layouts included. A layout that aims a command at a port outside 1..65535
// would send to another port (70536 reaches 5000), and one whose port is no
// port (80.5, "80", a list) would lose its command or group when it is read;
// a layout text that is no JSON object would read as an empty layout, and one
// the strict layout reader refuses (a canvas side that is a text, a version
// other than "1.0.0") would be read in part or as one empty default page.
// Such a row is refused with the reason before anything is stored; the rows
// around it are judged on their own.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json.h"
#include "data/device_data.h"

namespace brelo::kx7 {

// Why the row's layout cannot be stored: "<device>: <port refusal>" or
// "<device>: \"layoutData\" is not a layout the app reads whole (<the strict
// reader's error>)", the device named by its sync identity; none when it can
// (a row that cannot be read at all is the store's to refuse).
std::optional<QString> receivedRowLayoutRefusal(const Json& row);
// The same for one layout text, without the device: none for the empty text.
std::optional<QString> receivedLayoutTextRefusal(const QString& layoutText);
// The same checks, on one read of the text, for a text that is to be stored:
// when it passes, its components of a type this app does not know that came
// without an id are given one (every later read names them alike).
std::optional<QString> screenReceivedLayoutText(QString& layoutText);
// screenReceivedLayoutText for the layout of `read`, the record read from
// `row`, with the refusal worded as receivedRowLayoutRefusal words it.
std::optional<QString> screenReceivedRow(const Json& row, DeviceItem& read);

// Each row is read once, here: the store is handed the records read (and the
// rows it cannot read at all, to refuse with its own words), not the rows.
struct ReceivedRowsScreen {
  SyncedRows accepted;   // the rows whose layouts can be stored, in their order
  QStringList refusals;  // one reason per row left out
};
ReceivedRowsScreen screenReceivedRows(const Json& rows);

// "<n> device(s) hold a layout that cannot be stored here: <the first
// reasons>", for a refusal or a partial apply.
QString receivedLayoutsRefusedText(const QStringList& refusals);

}  // namespace brelo::kx7
