#pragma once
// What the shared port table page drives, without widgets: a driver's port
// table editor over the shared PortTableModel. The driver's editor decides
// how an edit reaches the switches (its write strategy) and what is left to
// do once the page has closed.
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "feature/devices/local_model/port_table_model.h"

namespace brelo::multi_switch {

// A section's title: "Switch <id>", then " · " and the alias and address of
// the first switch list entry with that id (the empty ones left out); for
// switch 0 without either, the record's own address.
QString switchTitle(const Json& settings, int switchId, const QString& deviceAddress);
// The same for any id, with `fallback` in place of the alias and address
// when the entry gives neither (or no entry has the id).
QString switchTitleOr(const Json& settings, int switchId, const QString& fallback);

class PortTableEditor : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Shown state and message bar of the page; unset: nothing is shown.
  QPointer<PageContext> context;

  virtual PortTableModel& model() = 0;
  virtual bool busy() const = 0;
  // Reads the switches (not for a demo device), then builds the rows.
  virtual QCoro::Task<void> loadPortNamesAndInitialize() = 0;

  // The row's edits as the page's controls make them.
  virtual void editAlias(int row, const QString& text) = 0;
  virtual void editInputId(int row, const QString& text) = 0;
  virtual void chooseType(int row, const QString& type) = 0;
  // Applies an accepted batch and hands its fields to the write path.
  virtual void applyBatch(const PortTableModel::BatchRequest& request) = 0;
  // "Fix Input VLANs": every input's VLAN made to exist and carry the input.
  virtual QCoro::Task<void> fixInputVlans() = 0;

  // The back step: flushes pending edits and rebuilds the driver's ports.
  // Gives the work left for after the page has closed (unset: none); it holds
  // the driver, never the editor. None: the step failed (the editor has told
  // why) and the page stays, so a new back request tries again.
  virtual QCoro::Task<std::optional<std::function<QCoro::Task<void>()>>> leaveAndFinish() = 0;

  // Editors that keep every edit until "Save Changes": the page then offers
  // "Save Changes" and "Reset Fields" in place of "Fix Input VLANs".
  virtual bool savesAll() const { return false; }
  virtual void resetFields() {}
  // "Save Changes"; saveEnded gives the dialog it ends with, if any.
  virtual QCoro::Task<void> runSave();
  // The title of a switch's section; by default `switchTitle`.
  virtual QString sectionTitle(const Json& settings, int switchId, const QString& deviceAddress) const;

 Q_SIGNALS:
  void changed();
  void saveEnded(QString title, QString text);
};

}  // namespace brelo::multi_switch
