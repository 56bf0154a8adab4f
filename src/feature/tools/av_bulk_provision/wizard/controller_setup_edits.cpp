#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

void AvBulkProvisionController::setSwitchIp(const QString& ip) {
}

void AvBulkProvisionController::setSwitchModel(std::optional<SwitchModel> model) {
}

void AvBulkProvisionController::setEndpointProductLine(EndpointProductLine line) {
}

void AvBulkProvisionController::setPortIsolationMode(PortIsolationMode mode) {
}

void AvBulkProvisionController::setIpPools(const IpPoolConfig& pools) {
}

void AvBulkProvisionController::resetIpPoolsToDefaults() {
}

void AvBulkProvisionController::setFastMode(bool on) {
}

void AvBulkProvisionController::setDryRun(bool on) {
}

void AvBulkProvisionController::setPortInstallerLabel(int port, const QString& label) {
}

void AvBulkProvisionController::cyclePortRole(int port) {
}

void AvBulkProvisionController::setPortPlanRole(int port, PortPlanRole role) {
}

void AvBulkProvisionController::setPortRangeRole(int from, int to, PortPlanRole role) {
}

void AvBulkProvisionController::setAllPortRoles(PortPlanRole role) {
}

void AvBulkProvisionController::clearAllNonCriticalPorts() {
}

void AvBulkProvisionController::toggleProvisionPort(int port) {
}

void AvBulkProvisionController::setProvisionPorts(const QList<int>& ports) {
}

void AvBulkProvisionController::selectAllProvisionPorts() {
}

void AvBulkProvisionController::deselectAllProvisionPorts() {
}

void AvBulkProvisionController::resetProvisionPortsToDefault() {
}

void AvBulkProvisionController::setCriticalPorts(const QList<int>& ports) {
}

void AvBulkProvisionController::suggestManualIsolationIfNeeded() {
}

void AvBulkProvisionController::_batchEdit(const std::function<void()>& edit) {
}

bool AvBulkProvisionController::usesManualCabling() const {
  return bool{};
}

bool AvBulkProvisionController::usesAdHocManualProvisioning() const {
  return bool{};
}

bool AvBulkProvisionController::usesAdHocPairProvisioning() const {
  return bool{};
}

bool AvBulkProvisionController::usesVi794MacBench() const {
  return bool{};
}

bool AvBulkProvisionController::usesBenchAuto() const {
  return bool{};
}

bool AvBulkProvisionController::switchPortControlAvailable() const {
  return bool{};
}

bool AvBulkProvisionController::isBenchProvisioning() const {
  return bool{};
}

bool AvBulkProvisionController::isProvisionWriteInFlight() const {
  return bool{};
}

}  // namespace brelo::avbp
