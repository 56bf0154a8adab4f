#pragma once
// The unit names page without a window: one text per nameable unit, keyed
// "enc:<id>" / "dec:<id>", the sync from the controller and the batch apply
// of the changed rows. The page holds a dialog pause of polling while it
// lives; after every wait it checks that it still does.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <vector>

#include "feature/devices/kx305/device.h"

namespace brelo::kx305 {

namespace texts {
inline constexpr const char* kNamesTitle = "Unit Names";
inline constexpr const char* kNamesSync = "Sync";
inline constexpr const char* kNamesApply = "Apply";
inline constexpr const char* kNamesHelp =
    "Names are stored on the controller. Sync pulls GET ENC/DEC STATUS; Apply sends SET \u2026 NAME for changed rows. "
    "Long-press on Routing still renames one unit.";
inline constexpr const char* kNoEncoders = "No encoders in inventory.";
inline constexpr const char* kNoDecoders = "No decoders in inventory.";
inline constexpr const char* kEncodersHeading = "Encoders";
inline constexpr const char* kDecodersHeading = "Decoders";
inline constexpr const char* kEncLabel = "ENC";
inline constexpr const char* kDecLabel = "DEC";
inline constexpr const char* kIdPrefix = "ID ";
inline constexpr const char* kIdSuffix = " \u00B7 spaces become underscores";
inline constexpr const char* kFetching = "Fetching names from controller\u2026";
inline constexpr const char* kSynced = "Synced %1 encoder(s), %2 decoder(s).";
inline constexpr const char* kNoCommissioned = "No commissioned units yet \u2014 Sync Controller first.";
inline constexpr const char* kNoUnitsToQuery = "No units to query.";
inline constexpr const char* kSyncFailed = "Sync failed: ";
inline constexpr const char* kNoNameChanges = "No name changes to apply.";
inline constexpr const char* kApplying = "Applying %1 name(s)\u2026";
inline constexpr const char* kApplied = "Applied %1 name(s).";
inline constexpr const char* kApplyFailed = "Apply failed: ";
}  // namespace texts

// "enc:<id>" or "dec:<id>" ("?" when the id does not resolve).
QString unitRowKey(const Json& unit, bool encoder);
// The alias, else the true name, else "".
QString currentUnitName(const Json& unit);

class NamesSetupController : public QObject {
  Q_OBJECT
 public:
  // Begins the dialog pause and builds the rows.
  explicit NamesSetupController(std::shared_ptr<Device> device, QObject* parent = nullptr);
  // Releases the pause.
  ~NamesSetupController() override;
  // The page has been left: the pause ends now (once).
  void releasePause();

  Device& device() const { return *m_device; }
  Json units(bool encoders) const { return m_device->nameableUnits(encoders); }
  // The row's text (none when the key has no row yet).
  QString text(const QString& key) const { return m_texts.value(key); }
  bool hasRow(const QString& key) const { return m_texts.contains(key); }
  void setText(const QString& key, const QString& text) { m_texts[key] = text; }
  bool busy() const { return m_busy; }
  QString status() const { return m_status; }

  void rebuildControllers(bool forceFromUnits = false);
  std::vector<UnitNameEdit> collectEdits() const;
  QCoro::Task<void> syncFromController(bool silentIfEmpty = false);
  QCoro::Task<void> apply();

 Q_SIGNALS:
  void changed();

 private:
  void setBusy(bool busy, const QString& status);

  std::shared_ptr<Device> m_device;
  QHash<QString, QString> m_texts;
  bool m_busy = false;
  bool m_paused = false;
  QString m_status;
};

}  // namespace brelo::kx305
