#pragma once
// What the shared code needs to know per model id: which driver class serves
// it, whether the login dispatch builds that driver, what the user lock does
// with it and whether it is a pooled remote. The table itself lives above the
// families and is installed at start-up; common code only reads it here.
#include <functional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/link_notes.h"

namespace brelo {

using DriverFactory = std::function<DriverPtr()>;

// One model id and the driver the caller builds for it; no factory means
// there is nothing to build.
struct DispatchEntry {
  QString modelId;
  DriverFactory make;
};

enum class DispatchDriver {
  // The page builds its own driver: the dispatch only answers success.
  none,
  // Built and logged in; the demo and no-address markers build nothing.
  afterLogin,
  // Also built (without a login) for the demo and no-address markers.
  alsoForMarkers,
};

enum class UserLockSupport {
  // The user lock never builds this driver: no model functions.
  none,
  // Built to read its lockable functions; no lock editor.
  listsFunctions,
  // Lists its functions and offers the lock editor.
  editor,
};

struct ModelRow {
  QStringList modelIds;
  DriverFactory make;
  DispatchDriver dispatch = DispatchDriver::afterLogin;
  UserLockSupport userLock = UserLockSupport::none;
  // Its pooled remote controller is released before a login and on deletion.
  bool remoteKind = false;
  // The session its driver opens (read when asked, so a family's moved login
  // options count); none: HTTP on port 80.
  std::function<net::LinkProbe()> linkProbe{};
};

// The session the driver of `modelId` opens, from the installed table.
net::LinkProbe linkProbeFor(const QString& modelId);

class ModelRegistry {
 public:
  // Rows in the program's order; a repeated id keeps its first row.
  // `releaseRemote` frees the pooled controller of a remote-kind record.
  using RemoteRelease = std::function<QCoro::Task<void>(int deviceId)>;
  explicit ModelRegistry(std::vector<ModelRow> rows, RemoteRelease releaseRemote = {});

  const std::vector<ModelRow>& rows() const { return m_rows; }
  // The row of a model id, or none.
  const ModelRow* find(const QString& modelId) const;

  // Every id in row order, with the factory the dispatch uses.
  const std::vector<DispatchEntry>& dispatchEntries() const { return m_dispatch; }
  // The ids the user lock builds a driver for, with their factory.
  const std::vector<DispatchEntry>& userLockEntries() const { return m_userLock; }
  const QStringList& userLockEditorIds() const { return m_editorIds; }
  const QStringList& remoteKindIds() const { return m_remoteIds; }
  const RemoteRelease& releaseRemote() const { return m_releaseRemote; }

  // The process-wide table; nullptr uninstalls. The caller keeps it alive.
  static void install(const ModelRegistry* registry);
  // The installed table, or nullptr; a missing table is logged once (naming
  // `reader`) until one is installed.
  static const ModelRegistry* installed(const char* reader);

 private:
  std::vector<ModelRow> m_rows;
  QHash<QString, qsizetype> m_index;
  std::vector<DispatchEntry> m_dispatch;
  std::vector<DispatchEntry> m_userLock;
  QStringList m_editorIds;
  QStringList m_remoteIds;
  RemoteRelease m_releaseRemote;
};

}  // namespace brelo
