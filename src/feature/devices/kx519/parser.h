#pragma once
// KX-519/KX-765 switch: pure functions from the switch's replies and the
// driver's cache to what the driver and its pages use, and back to the form
// bodies the switch takes. No traffic, no driver object: the tests' heart.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/local_model/switch_cgi_forms.h"

namespace brelo::kx519 {

// --- ports and labels ---

// The key of a port in the ports map: its index as text.
std::string portKey(int index);

// 24 for the model id "519", 48 for any other.
int portCountForModel(const QString& kxId);
// "P" followed by the 0-based index plus 1: the name of a port without a description.
QString portLabel(int index);
// The description, or the port's "P" label when it has none.
QString portDisplayName(const QString& descp, int index);
// The "descp" of a map as text ("" when absent or not text).
QString descpOf(const Json& entry);
// "Input", "Output" or "Mgmt" for one entry of the port role reply.
QString parsePortMode(const Json& entry);
// The switch's role text of a role name ("Mgmt" for anything unknown).
QString roleText(const QString& role);

// The model's made-up layout: first H-1 inputs, next N-H-1 outputs, last 2 management.
struct DefaultLayout {
  int inputs = 0;   // indexes 0 .. inputs-1
  int outputs = 0;  // indexes inputs .. inputs+outputs-1
};
DefaultLayout defaultLayout(int portCount);
// Role name of a port in the default layout.
QString defaultRole(int index, int portCount);

// The whole default cache (switch replies and "options"); `random(bound)`
// gives an integer below bound for the made-up link states.
Json defaultSettings(int portCount, const std::function<int(int)>& random);
// Fills missing or mistyped members of the driver's "options" with defaults.
void normalizeOptions(Json& options);
// The settings entries at construction, before any record was read.
Json initialSettings();
Json initialModes();
// The path of the cached routing of mode M (1-4).
QString modePath(int mode);
// The eight poll paths: accounts first, the four mode routings last.
QStringList pollPaths();

// --- replies ---

// True when the body holds the switch's "not logged in" marker.
bool replyIsNotAuth(const QString& body);
// The body trimmed, with one "}" added when its braces do not balance.
QString repairReplyBody(const QString& body);
// An integer of a reply: a JSON integer or its decimal text.
std::optional<std::int64_t> replyInt(const Json& value);

// --- routing ---

// The active mode's routing entry's "data" (null when absent).
const Json& activeVlanData(const Json& settings);
Json& activeVlanData(Json& settings);
int activeMode(const Json& settings);

// Rebuilds `ports` in place from the cached replies.
void parsePorts(const Json& settings, Json& ports, int portCount);
struct Outmaps {
  std::int64_t outmap = 0;
  std::int64_t outmap2 = 0;
};
// The bit fields of the outputs that `input` feeds, from `ports`.
Outmaps generateOutmaps(const Json& ports, int input, int portCount);
// Writes every input's bit fields, from `ports`, into the cached active routing.
void parseSettings(Json& settings, const Json& ports, int portCount);

// The routing form body of `mode`: every routed output of `ports`.
QString setPostString(int mode, const Json& ports);

// --- derived views ---

// Port indexes of the entries holding `key` ("inPort" / "outPort"), sorted by it.
QList<int> sortedPortIndexes(const Json& ports, const char* key);
// Indexes of the ports whose link is up, ascending.
QList<int> linkupIndexes(const Json& settings);
// Labels of the ports routed to or from `port`.
QStringList parseConnectedPorts(int port, const Json& settings, const Json& ports);
// One link state per port (demo: routed ports count as up).
QList<bool> setLinkupGraphic(const Json& settings, const Json& ports, int portCount, bool demo);
// Ports to list for the role filter ("All", "Input", "Output", "Mgmt").
QList<int> filterDevice(const QString& filter, const Json& settings, int portCount);

// --- accounts ---

struct PrivilegeDecision {
  QString privilege;  // "admin" or "user"
  QString scheme;     // "none", "adminSingleAccount", ...
};
PrivilegeDecision decidePrivilege(const Json& users, const QString& userName);
// The cached account list (an empty list when absent).
const Json& cachedUsers(const Json& settings);

// --- form bodies (every value percent-encoded) ---
// The shared ones: framing, accounts, reboot, the log form.
using namespace switch_cgi::shared_forms;

QString portEditBody(int port, const QString& name, const QString& role);
// The three bodies that give the ports the default layout with no names.
QStringList resetBodies(int portCount);


}  // namespace brelo::kx519
