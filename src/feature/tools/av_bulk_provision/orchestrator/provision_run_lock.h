#pragma once
// One live provisioning run at a time in the whole application: the wizard
// and the MCP tools each take this lock before a run touches the bench, and
// give it back when the run has ended.
#include <optional>

#include <QString>

namespace brelo::avbp {

enum class ProvisionRunOwner { wizard, mcp };

class ProvisionRunLock {
 public:
  static constexpr const char* kMcpRunInProgress = "An MCP provisioning run is in progress.";

  // False when another owner holds it. The MCP tools may not take it twice;
  // the wizard's holds are counted (a hand switch operation may still be
  // working when its run starts), each one given back by its own release.
  static bool tryAcquire(ProvisionRunOwner owner);
  // Only the holder releases it.
  static void release(ProvisionRunOwner owner);
  static std::optional<ProvisionRunOwner> holder();
  // What the wizard tells the installer while an MCP run holds the lock.
  static std::optional<QString> wizardRefusal();
  static void resetForTests();
};

}  // namespace brelo::avbp
