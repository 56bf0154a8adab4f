#pragma once
// The routing wizard without a window: four steps (switch count, switch
// properties, ports, VLANs) over a private copy of the driver's settings
// document, the moves between them, and the apply that builds the new port
// map and seeds the page captures. The wizard's pages bind their fields to
// the step forms here; only the VLANs step talks to the switches.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx325/main_page_controller.h"

namespace brelo::kx325 {

class RoutingWizard;

// Step 1: the number of switches.
struct CountStepForm {
  std::optional<int> value;
  QString message;  // "" or "Please select a value"
};

// Step 2: per switch the port count and six fields (address, user name,
// password, Tx, Rx and link counts), as typed.
struct PropertiesRow {
  QString ports;
  std::array<QString, 6> fields;
  QString portsMessage;
  std::array<QString, 6> messages;
};
namespace prop {
enum Field : int { address = 0, username, password, txCount, rxCount, linkCount };
}  // namespace prop

// Step 3: the port number behind every input, output and link port, by the
// running index of its kind over all switches.
enum class PortKind { input = 0, output = 1, link = 2 };
struct PortsStepForm {
  std::array<QStringList, 3> texts;     // by kind, running index
  std::array<QStringList, 3> messages;  // "" or "< 0"
  std::array<QList<int>, 3> perSwitch;  // counts of each switch (index s - 1)
  int switchCount = 0;
};

// One line of the VLANs step: the switch's page for one input.
struct VlanCheck {
  bool vlanExists = false;
  std::optional<int> code;
  QString error;  // set when the check itself failed
};

class RoutingWizard : public QObject {
  Q_OBJECT
 public:
  // `confirm` shows a confirmation with the text and answers true for
  // Continue, false or none otherwise.
  using Confirm = std::function<QCoro::Task<std::optional<bool>>(QString)>;
  RoutingWizard(DevicePtr device, Confirm confirm, QPointer<PageContext> context = {}, QObject* parent = nullptr);

  DevicePtr device() const { return m_device; }
  Json settings;
  std::array<bool, 4> stepCompleted{};
  std::array<bool, 4> stepChanged{};
  int currentStep = 0;
  // Bright tab label: its step is shown or the step before it is complete.
  bool tabBright(int index) const;

  QCoro::Task<void> goToStep(int step, bool changed);
  QCoro::Task<bool> submitForm(int step, QString action);
  // The Continue and Back buttons.
  QCoro::Task<void> continuePressed();
  QCoro::Task<void> backPressed();
  // The last apply's record store failed (the driver still holds the new state).
  bool storeFailed = false;

  // --- step 1 ---
  CountStepForm count;
  bool validateCount();
  QCoro::Task<void> pickCount(int value);

  // --- step 2 ---
  std::vector<PropertiesRow> rows;
  void editProperty(int switchIndex, int field, const QString& text);
  void editPorts(int switchIndex, const QString& text);
  bool validateProperties();
  void saveProperties();
  // Enter in the last switch's link count.
  QCoro::Task<void> submitProperties();

  // --- step 3 ---
  PortsStepForm portsForm;
  // Running index of field j of `kind` on switch s (1-based), or -1.
  int runningIndex(PortKind kind, int s, int j) const;
  void editPort(PortKind kind, int index, const QString& text);
  // The step form: per-switch forms in order, stopping at the first failing one.
  bool validatePorts();
  // Every per-switch form (Enter in the last field shows every message).
  bool validateAllPorts();
  void savePortFields();
  QCoro::Task<void> submitPorts(bool fromLastField);

  // --- step 4 ---
  QCoro::Task<QList<VlanCheck>> checkVLANsExist(int switchNumber);
  // Creates the VLANs on every switch at once; true when every request succeeded.
  QCoro::Task<bool> createVlans();
  // Per switch: completed checks that read the switch's pages.
  QList<int> refreshCounts;

 Q_SIGNALS:
  void changed();
  void closeRequested();
  // A message for the main page (after the wizard closed).
  void message(const QString& text);

 private:
  Json& switchSettings(int s);
  int switchTotal() const;
  void loadStep(int step);
  void rebuildBlock(int k);
  QCoro::Task<bool> apply();
  bool validatePortForm(PortKind kind, int s);
  bool mounted() const { return !m_context || m_context->mounted(); }

  DevicePtr m_device;
  Confirm m_confirm;
  QPointer<PageContext> m_context;
};

}  // namespace brelo::kx325
