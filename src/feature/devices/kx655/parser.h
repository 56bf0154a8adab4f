#pragma once
// KX-655: the settings document, the global port table, the preset table and
// the routing bitmaps as pure functions of the cached switch replies. The
// driver holds the data; these read and rebuild it.
#include <cstdint>
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/local_model/switch_cgi_forms.h"

namespace brelo::kx655 {

// --- paths and documents ---

// The thirteen reads of one switch, in poll order.
QStringList pollPaths();
QString presetPath(int preset);
// Where the routing write keeps the last routing sent in `mode`.
QString modeSnapshotPath(int mode);
// 24 for the model id "655", 48 for any other.
int portCountForModel(const QString& kxId);

// The document and preset table a new driver starts with.
Json constructorSettings();
Json constructorModes();
// "Preset1" .. "Preset8", "Current".
Json defaultModeNames();
// A switch entry of the switch list.
Json switchEntry(int switchId, const QString& address, const QString& alias, int portCount);
// The document of a record without a usable saved one: the record's address
// as switch 1 and a made-up switch of `portCount` ports; `random(100)` decides
// each link state.
Json defaultSkeleton(const QString& address, int portCount, const std::function<int(int)>& random);
// The document from an older record's `portnamelist` map.
Json migrateLegacy(const Json& old, const Json& base, const QString& address, int portCount);

// --- replies ---

// An integer of a reply: a JSON integer or its decimal text.
std::optional<std::int64_t> replyInt(const Json& value);
// "Input", "Output" or "Mgmt" for a port list's kind text.
QString parsePortMode(const Json& modetype);
// The "data" of one cached reply of a switch's status record, or null.
const Json& replyData(const Json& settings, const QString& switchId, const char* path);
// The decoded reply holds the switch's "not logged in" answer.
bool isNotAuth(const Json& reply);

// --- port table ---

// Rebuilds the port table from every switch's replies; `old` gives the
// filter flags to keep. Raises when a switch's record has no port list.
Json parsePorts(const Json& settings, const Json& old);
// Rebuilds presets 1..8 of `modes` from switch 1's replies and mirrors their
// names into the options; stops at the first preset the switch does not name.
void parsePresets(Json& settings, Json& modes);
QString getPortName(const Json& entry, const Json& settings);
// Global keys of the entries holding `key` ("inPort" / "outPort"), sorted by
// switch, then by that number.
QList<int> sortedPortKeys(const Json& ports, const char* key);

// --- routing ---

struct Outmaps {
  std::int64_t outmap = 0;
  std::int64_t outmap2 = 0;
};
Outmaps generateOutmaps(const QList<int>& outPorts, int portCount);
// Writes every input's bitmaps from the port table into its switch's VLAN record.
void parseSettings(Json& settings, const Json& ports, int portCount);
// The routing form body of one switch (pairs of its VLAN record).
QString setPostStringForSwitch(const Json& settings, int mode, int switchId);
// Names of the ports routed to or from `entry`.
QStringList parseConnectedPorts(const Json& entry, const Json& ports, const Json& settings);
// "[a, b]".
QString connectedPortsText(const QStringList& names);
// The switch's offset by the stored port counts of the list.
int getPortOffsetForSwitch(const Json& settings, int switchId);
// A global port index as the number within its switch (unchanged when it is
// not one of that switch's ports).
int getLocalPortIndex(const Json& settings, int globalIndex, int switchId);

// The routing body of a preset load: the pairs of every routed output of the table.
QString setPostString(const Json& ports, int mode);

// --- form bodies (every value percent-encoded) ---
// The shared ones: framing, accounts, reboot, the log form.
using namespace switch_cgi::shared_forms;

QString presetRenameBody(int preset, const QString& name);
// `port` is the number within the switch.
QString portEditBody(int port, const QString& name, const QString& type);

// --- accounts ---

struct PrivilegeDecision {
  QString privilege;  // "admin" or "user"
  QString scheme;     // "none", "adminSingleAccount", ...
};
PrivilegeDecision decidePrivilege(const Json& users, const QString& login);
// Switch 1's account list, or none.
const Json* primaryUsers(const Json& settings);

}  // namespace brelo::kx655
