#pragma once
// What the windowless controllers of the family main pages share: the page's
// context, the shown tab, the application's background and resume steps for
// the page's driver, the standard close, and the steps the page frame runs
// around its standard menu dialogs, and Apply. A family adds its start, and
// overrides only the steps that do more than show the dialog.
#include <functional>
#include <memory>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/json_fwd.h"
#include "common/page_lifecycle.h"

namespace brelo {

// Shows a dialog and completes when it closes: with the dialog's answer, or
// none when it was dismissed.
using FamilyResultStep = std::function<QCoro::Task<std::optional<Json>>()>;
// Shows a dialog and completes when it closes.
using FamilyDialogStep = std::function<QCoro::Task<void>()>;
// Stores a page's record; false when the store refused it.
using FamilyRecordSaver = std::function<QCoro::Task<bool>(DeviceItem)>;

class FamilyPageController : public QObject {
  Q_OBJECT
 public:
  ~FamilyPageController() override;

  // The page's driver.
  virtual DriverPtr driver() const = 0;
  int tab() const { return m_tab; }
  // The page's tab count; a page whose tabs follow its device says so here.
  virtual int tabCount() const { return m_tabs; }
  // By default a tab within the page's count becomes the shown one.
  virtual void selectTab(int index);

  // The steps around the page's standard menu dialogs; by default each only
  // shows its dialog.
  virtual QCoro::Task<void> runPortNames(FamilyResultStep open);
  virtual QCoro::Task<void> runPresetNames(FamilyResultStep open);
  virtual QCoro::Task<void> runSavePreset(FamilyDialogStep open);
  virtual QCoro::Task<void> runLoadPreset(FamilyDialogStep open);

  // Apply of the page's choice: whether there is one to apply, and the
  // apply, true when the device took it. By default there is none.
  virtual bool canApply() const { return false; }
  virtual QCoro::Task<bool> apply();

  // By default the standard background and resume steps for the driver.
  virtual QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }

 Q_SIGNALS:
  void tabChanged(int index);
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 protected:
  // `logTag` names the family in the log of a failed lifecycle step; `tabs`
  // is the page's tab count.
  FamilyPageController(QString logTag, int tabs, QObject* parent);

  // Keeps `context` and follows the application's lifecycle until the close.
  void followLifecycle(QPointer<PageContext> context);
  bool mounted() const { return !m_disposed && isMounted(m_context); }
  // The driver's part of the close; by default the standard one.
  virtual void disposeDriver();
  // Stores `record` through `saver` in the background (none: nothing is stored).
  static void saveRecord(FamilyRecordSaver saver, DeviceItem record, const QString& logTag);
  // The saver into the application's device store, the pages' default.
  static FamilyRecordSaver deviceStoreSaver();

  QPointer<PageContext> m_context;
  int m_tab = 0;

 private:
  QString m_logTag;
  int m_tabs;
  QMetaObject::Connection m_lifecycle;
  bool m_disposed = false;
};

// The standard start for a page whose driver is a `D`: the route's driver
// when it is one (any other is left aside), else `current`, else a new one.
template <typename D>
std::shared_ptr<D> startFamilyDriver(const DeviceRouteArgs& args, std::shared_ptr<D> current,
                                     QPointer<PageContext> context) {
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<D>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, current, std::make_shared<D>(), std::move(context));
  if (auto d = std::dynamic_pointer_cast<D>(driver)) return d;
  return current;
}

// The texts of the standard menu entries of a family's menu `E`; empty for
// an entry of the family's own.
template <typename E>
const char* standardFamilyMenuText(E entry) {
  if (entry == E::manual) return "Product Manual";
  if (entry == E::portInfo) return "Input/Output Setup";
  if (entry == E::modeNameSetup) return "Preset Name Setup";
  if (entry == E::saveMode) return "Save Preset";
  if (entry == E::loadMode) return "Load Preset";
  return "";
}

// The standard texts, with the preset names entry called "App Presets".
template <typename E>
const char* appPresetsFamilyMenuText(E entry) {
  if (entry == E::modeNameSetup) return "App Presets";
  return standardFamilyMenuText(entry);
}

// A controller whose page drives one `D`: a driver of its own from the
// construction on, which the start may replace with the route's. A family
// whose start differs declares a `start` of its own, which the page calls
// in place of this one.
template <typename D>
class FamilyDriverController : public FamilyPageController {
 public:
  std::shared_ptr<D> device() const { return m_device; }
  DriverPtr driver() const override { return m_asDriver(m_device); }
  // The standard start: the route's driver or this one, then the lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
    m_device = m_startDriver(args, m_device, context);
    followLifecycle(std::move(context));
  }

 protected:
  FamilyDriverController(QString logTag, int tabs, QObject* parent)
      : FamilyPageController(std::move(logTag), tabs, parent),
        m_device(std::make_shared<D>()),
        m_asDriver([](const std::shared_ptr<D>& d) -> DriverPtr { return d; }),
        m_startDriver(&startFamilyDriver<D>) {}

  std::shared_ptr<D> m_device;

 private:
  // The steps that need `D` complete, taken where the family builds its
  // controller, so that the family's headers need only declare `D`.
  DriverPtr (*m_asDriver)(const std::shared_ptr<D>&);
  std::shared_ptr<D> (*m_startDriver)(const DeviceRouteArgs&, std::shared_ptr<D>, QPointer<PageContext>);
};

}  // namespace brelo
