#pragma once
// KX-325/KX-254 PoE managed switch: the driver as far as the login dispatch,
// the pages and the user lock need it: the switch's web form login, the poll
// of every switch, PoE writes and VLAN routing.
#include <chrono>
#include <functional>

#include <QDeadlineTimer>
#include <QStringList>

#include "common/basic_driver.h"
#include "common/json.h"
#include "services/shared_http_service.h"

namespace brelo::kx325 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX325", "/MainPageKX254"};

namespace paths {
inline constexpr const char* kLoginCookie = "/en/login_cookie.htm";
inline constexpr const char* kLoginReferer = "/en/login.htm";
inline constexpr const char* kLogoutReferer = "/en/redirect_login_cookie.htm";
}  // namespace paths

// An authenticated request's result (the driver's own failure answer is 500 "error").
struct SwitchAnswer {
  int status = 500;
  QString body = QStringLiteral("error");
};

// Address and login of one request: a switch's own block, or the record's.
struct SwitchLogin {
  QString address;
  QString username;
  QString password;
};

struct LoginArgs {
  std::optional<QString> ipaddr;
  std::optional<QString> username;
  std::optional<QString> password;
  int index = 0;  // accepted, not used
};

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Address and credentials default to the record's.
  QCoro::Task<ConnResult> login(DeviceItem record, LoginArgs args);
  QCoro::Task<ConnResult> logout(DeviceItem record);

  // The header set of the switch's browser-like requests for address A, user
  // name U and password P (the cookie carries them: the switch needs it).
  static HttpRequestHeaders browserHeaders(const QString& address, const QString& user, const QString& password,
                                           const char* refererPath);

  // --- state (the pages read these directly) ---
  int currentTab = 0;
  int portCount = 24;
  QStringList inputPorts;   // port-map keys of the router inputs ("" when none matches)
  QStringList outputPorts;  // port-map keys of the router outputs
  QList<int> selectedInputs;
  QList<int> selectedOutputs;
  std::chrono::milliseconds poeSettle{5000};  // polls pause after a PoE write

  static Json defaultSettings();
  // The settings document as stored: every switch block's password sealed.
  static Json sealSwitchPasswords(Json doc);
  static void openSwitchPasswords(Json& doc);
  // `modenamelist` := the sealed settings document; false (text kept) when
  // the passwords cannot be sealed.
  bool storeSettingsText();
  // Default or stored state for `item`, then the port map and lists.
  void init();
  // The port map and the (sealed) settings document into the record's texts;
  // false when the settings could not be sealed (the old text stays).
  bool writeStateToRecord();
  // Writes the record to the device store; tests give their own.
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;
  // The record (texts as they stand) into the store; true at once for the
  // demo address, unless `evenDemo` (the PoE page's favourites).
  QCoro::Task<bool> storeRecord(bool evenDemo = false);
  bool isDemo() const;
  // The router block ("settings" of the settings document).
  const Json& routerBlock() const;
  int switchCount() const;
  // Switch block `id` ("1", "2", ...), or null.
  const Json& switchBlock(const QString& id) const;
  // The address and credentials of switch `id`: its block's, the record's
  // user name and password where the block has none.
  SwitchLogin loginFor(const QString& id) const;

  // --- requests ---
  // Logs in to `login.address` and sends one GET or POST there; the failure
  // answer when the login or the request fails.
  // Never raises.
  QCoro::Task<SwitchAnswer> authenticatedRequest(SwitchLogin login, QString method, QString path,
                                                 QByteArray body = {}, std::optional<HttpRequestHeaders> headers = std::nullopt);
  QCoro::Task<SwitchAnswer> getRequestRawString(SwitchLogin login, QString path);

  // --- polling ---
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  Json parsePorts(const Json& settings) override;
  void updateLists();
  QStringList parseConnectedPorts(const Json& record) const;

  // --- writes ---
  // PoE power of ports of the switch with block key switchIndex + 1; true on 200.
  QCoro::Task<bool> setPoe(int port, bool enabled, int switchIndex);
  QCoro::Task<bool> batchSetPoe(QList<int> ports, bool enabled, int switchIndex);
  // Creates the router's input VLANs on one switch, one after another
  // (`vlanJobGap` apart), and writes the membership of the inputs that sit
  // on it; one result per input (true when the switch created it).
  QCoro::Task<QList<bool>> setupSwitchVlans(SwitchLogin login, QString switchId, Json settingsDocument);
  std::chrono::milliseconds vlanJobGap{1500};
  // --- routing page ---
  std::chrono::milliseconds routingPause{4000};
  void toggleOutput(int position);
  void selectAllOutputs();
  // Routes the selected outputs to the input at `position`: the input's VLAN
  // on every switch holding one of them, and the VLAN each moved output
  // leaves, without it. Nothing happens without a selected output.
  QCoro::Task<void> routeToInput(int position);
  // Takes the selected outputs off the inputs they play, on every switch.
  QCoro::Task<void> unlinkSelected();
  // The VLAN membership of an input on one switch as the port records say:
  // its own port (on its switch), the switch's link ports and its outputs there.
  QList<int> derivedMembers(const Json& input, int switchNumber) const;
  // Saves the running configuration of every switch (answers not examined).
  QCoro::Task<void> saveConfig();
  // Restarts every switch, each logged in at the record's address with its
  // user name and password; true only when every switch answered 200.
  QCoro::Task<bool> reboot();

 private:
  void pauseRefresh(std::chrono::milliseconds pause);
  QCoro::Task<void> writeVlan(int switchNumber, int vid, QList<int> members);
  Json* recordAt(int position, const char* type);

  QString m_kindId = QStringLiteral("325");
  // Counts the local writes (each pauses the poll); the end of the latest pause.
  quint64 m_localWrites = 0;
  QDeadlineTimer m_pauseUntil{QDeadlineTimer::Forever};
};

}  // namespace brelo::kx325
