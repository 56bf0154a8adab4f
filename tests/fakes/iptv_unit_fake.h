#pragma once
// KX-709/KX-834 units on loopback, one per 127.0.0.N address: UDP 9002
// answers the scan frame, TCP 9001 takes IPTV_CMD frames and answers each by
// connecting back to the sender address and reply port the frame names (from
// the unit's own address), and Telnet 9999 answers the command lines with
// scripted, split, wrong-case or silent answers. Each unit keeps its name,
// group id, type and address.
#include <chrono>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace brelo::test {

class IptvUnitFake : public DeviceFake {
  Q_OBJECT
 public:
  enum class TelnetStyle {
    normal,     // echo line, value line, prompt, in one chunk
    split,      // the echo first, the value `splitGap` later
    wrongCase,  // "OK" instead of "Ok" for the set commands
    silent,     // takes the line, never answers
    echoOnly,   // repeats the command word and nothing else
  };

  struct Unit {
    QString name;
    int groupId = 0;
    bool transmitter = false;
    int port = 9001;  // reported in the scan reply
    int deviceState = 1;
    int streamType = 2;
    int streamingMode = 3;
    TelnetStyle telnet = TelnetStyle::normal;
    bool connectBack = true;  // answer frames on the reply port
    // Overrides the sender field of reply frames ("" keeps the unit's address).
    QString replySender;
    QString mac = QStringLiteral("AA:BB:CC:00:11:22");
    QString netmask = QStringLiteral("255.255.255.0");
    QString gateway = QStringLiteral("127.0.70.254");
    // Reported by get_static_ip ("" reports the unit's own address).
    QString staticIp;
    QString banner;  // sent when a Telnet connection opens
    QByteArray floodAfterAnswer;  // written after every Telnet answer
    QStringList refuse;  // command words answered with "invalid input"
    QStringList telnetLines;  // command lines received
    int telnetConnects = 0;
    QList<std::chrono::steady_clock::time_point> telnetConnectTimes;
    QList<int> frameCommands;  // command ids received over TCP
    QStringList namesSet;
    // Away (not yet at this address, or gone after moving): Telnet
    // connections are closed at once.
    bool present = true;
    // The address of the last set_static_ip, taken on the next reboot: the
    // unit leaves, and after moveDelay the unit of the fake at that address
    // (if any) comes up with this unit's MAC.
    QString pendingStaticIp;
    std::chrono::milliseconds moveDelay{200};
    int reboots = 0;
  };

  // `addresses`: one unit each; the ports are the units' real ones unless given.
  explicit IptvUnitFake(const QStringList& addresses, quint16 tcpPort = 9001, quint16 udpPort = 9002,
                        quint16 telnetPort = 9999, QObject* parent = nullptr);
  ~IptvUnitFake() override;

  bool listen();
  // One more scan socket on `address` (a loopback stand-in for the broadcast
  // address) that answers a scan for every unit that is up.
  bool listenScanGroup(const QString& address);
  Unit& unit(int i);
  std::chrono::milliseconds splitGap{300};

  // Unit `i` closes every open Telnet connection (as a restart does).
  void closeTelnetSessions(int i);

  // The scan reply datagram of unit `i` (as the unit would send it).
  QByteArray scanReply(int i) const;

 Q_SIGNALS:
  void frameAnswered(int unit, int commandId);
  // Unit `from` rebooted onto the address of unit `to`, which is now up.
  void moved(int from, int to);

 private:
  struct Sockets;
  void handleFrame(int i, const QByteArray& frame);
  void handleTelnetLine(int i, QTcpSocket* socket, const QString& line);
  void answerScan(int i, QUdpSocket* socket);
  void connectBack(int i, QHostAddress to, quint16 port, QByteArray frame);

  quint16 m_tcpPort;
  quint16 m_udpPort;
  quint16 m_telnetPort;
  std::vector<Unit> m_state;
  std::vector<std::unique_ptr<Sockets>> m_sockets;
  std::unique_ptr<QUdpSocket> m_scanGroup;
};

}  // namespace brelo::test
