#pragma once
// The write step of the name editors: the device first, then the store.
// Success means both: the device accepted the names (or the driver has no
// such request) and the store wrote the record. A device that refused them
// gets nothing stored, so the record never claims names the device lacks.
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

struct NameWriteOutcome {
  bool sent = false;    // the device accepted (true also when nothing is sent)
  bool stored = false;  // DeviceData::updateDevice answered true
  bool ok() const { return sent && stored; }
};

// `send` is none when the driver has no device request. `record` is stored
// under its id; the store may give it an id and list order.
QCoro::Task<NameWriteOutcome> sendNamesThenStore(std::function<QCoro::Task<bool>()> send, DeviceItem& record);

// The editors' reset question in the shell's confirmation dialog; without a
// shell the answer is no.
QCoro::Task<bool> confirmReset(QString question);

// What both name editors keep beside their fields: the driver and the calling
// page, whether the dialog is still shown, whether a write runs, and the map
// the dialog closed with.
class NameChangeControllerBase : public QObject {
  Q_OBJECT
 public:
  ~NameChangeControllerBase() override;

  // The dialog was closed some other way.
  void dismiss() { m_shown = false; }
  bool shown() const { return m_shown; }
  // The map the dialog closed with, none before (or without) one.
  std::optional<Json> result() const;

 Q_SIGNALS:
  void fieldsChanged();
  void closeRequested();

 protected:
  NameChangeControllerBase(DriverPtr driver, QPointer<PageContext> context, QObject* parent);
  // Asks `question` when no write runs; true for a yes while the dialog is
  // still shown (one closed meanwhile counts as cancelled: nothing changes).
  QCoro::Task<bool> askReset(const char* question);

  DriverPtr m_driver;
  QPointer<PageContext> m_context;
  bool m_shown = true;
  bool m_busy = false;
  std::unique_ptr<Json> m_result;
};

}  // namespace brelo
