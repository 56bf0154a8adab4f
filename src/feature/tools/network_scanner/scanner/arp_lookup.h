#pragma once
// The MAC address of a neighbour from the operating system's ARP table.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::network_scanner {

// Runs a program directly (no shell) with its arguments; the standard
// output, or none when the program could not be started or did not end in
// time.
using ProgramRunner = std::function<QCoro::Task<std::optional<QByteArray>>(QString program, QStringList arguments)>;

struct ArpLookupSettings {
  ProgramRunner runner;                                     // empty: QProcess
  QString procArpPath = QStringLiteral("/proc/net/arp");    // read when "arp" cannot run
  std::chrono::milliseconds runTimeout{3000};               // a hung "arp" ends the lookup
};

class ArpLookup {
 public:
  static QCoro::Task<std::optional<QString>> lookupMacAddress(QString address, ArpLookupSettings settings = {});
  // The MAC of the first line that names `address` as a whole token (so
  // 192.168.1.1 never takes the line of 192.168.1.10), lower case with ":";
  // none for no such line or the all-zero MAC.
  static std::optional<QString> parseArpOutput(const QString& output, const QString& address);
  static QCoro::Task<std::optional<QByteArray>> runProgram(QString program, QStringList arguments,
                                                           std::chrono::milliseconds timeout);
};

}  // namespace brelo::network_scanner
