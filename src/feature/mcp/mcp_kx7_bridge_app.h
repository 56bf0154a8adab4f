#pragma once
// The control-panel bridge over the application's stores: the device list,
// the layout store, the command queue, the product catalogue and the kit
// repository. Every call reads the stores afresh; the only state is the
// repository.
#include <QHash>

#include "data/device_item.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_kx7_bridge.h"

namespace brelo {

// Replies longer than this are cut in the command log.
inline constexpr qsizetype kKx7ReplyLogLimit = 500;

class AppKx7McpBridge final : public Kx7McpBridge {
 public:
  AppKx7McpBridge() = default;
  explicit AppKx7McpBridge(kx7::LayoutKitCatalogRepository kits) : m_kits(std::move(kits)) {}

  kx7::LayoutKitCatalogRepository& kits() { return m_kits; }

  QCoro::Task<Json> listDevices() override;
  QCoro::Task<Json> getDevice(QString deviceId) override;
  static Json deviceRowForMcp(const DeviceItem& device, bool detailed = false);
  QCoro::Task<QString> getLayoutJson(QString deviceId) override;
  QCoro::Task<QString> saveLayoutJson(QString deviceId, QString layoutJson) override;
  QCoro::Task<QString> saveLayoutJsonIfVersion(QString deviceId, QString layoutJson, qint64 expectedEpoch) override;
  std::optional<Json> liveVariableValue(const QString& variableId) override;
  bool setLiveVariableValue(const QString& variableId, const Json& value) override;
  std::optional<int> openLayoutDeviceId() override;
  QCoro::Task<QString> executeCommandJson(QString deviceId, Json command) override;
  QCoro::Task<QString> executeCommand(QString deviceId, QString commandId) override;
  QCoro::Task<Json> getExecutionState(QString deviceId) override;
  QCoro::Task<QStringList> deviceLibraryCommandIds(QString deviceId) override;
  QCoro::Task<Json> addDevice(Kx7NewDevice device) override;
  QCoro::Task<Json> updateDeviceRow(QString deviceId, Json patch) override;
  QCoro::Task<bool> deleteDevice(QString deviceId) override;
  QCoro::Task<Json> listProducts() override;
  QCoro::Task<std::optional<QString>> validateComponent(Json component) override;
  QCoro::Task<Json> listComponentPresets(std::optional<QString> kind) override;
  QCoro::Task<Json> buildComponentPreset(Kx7PresetRequest request) override;
  QCoro::Task<Json> listLayoutKits(std::optional<QString> category, std::optional<QString> query,
                                   std::optional<QString> tag) override;
  QCoro::Task<Json> getLayoutKit(QString kitId, std::optional<QString> query, std::optional<QString> view) override;
  QCoro::Task<Json> importLayoutKit(Kx7KitImport request) override;
  QCoro::Task<Kx7LayoutMap> getLayoutMap(QString deviceId) override;
  QCoro::Task<Kx7SharedLayoutRead> getSharedLayoutRead(QString deviceId) override;
  QCoro::Task<std::shared_ptr<const Json>> getSharedLayoutMap(QString deviceId) override;

 private:
  // Checks the text with the strict reader, else stores what the lenient
  // reader recovers, on condition of the stored version when one is given.
  QCoro::Task<QString> saveLayoutText(QString deviceId, QString layoutJson, std::optional<qint64> expectedEpoch);
  // The messages of what the reader left out of the record's stored text (an
  // entry it skipped, text it could not read), none for a clean read.
  // `unreadable` is set when the reader kept nothing of the text.
  QStringList entriesTheStoredReadSkips(const DeviceItem& device, bool& unreadable) const;

  kx7::LayoutKitCatalogRepository m_kits;
  // Decoded layouts by record id, each with the stored text it came from.
  struct DecodedLayout {
    QString storedText;
    std::shared_ptr<const Json> map;
  };
  QHash<int, DecodedLayout> m_decodedLayouts;
};

// Helpers of the device row, for the tools and tests.
// The text form of the layout's "name", or none (also for text that is not JSON).
std::optional<QString> mcpLayoutNameOf(const QString& layoutData);
// {"outputs", "inputs"} of a port-name document, or null.
Json mcpPortsSummary(const QString& portnamelist);
// "<reply>" when it is short enough, else its start and the total length.
QString mcpCutReply(const QString& reply);
// The catalogue view of one kit of the index.
Json mcpKitRow(const kx7::LayoutKitIndexEntry& entry);
// The catalogue view of one loaded kit: its row, then what the definition adds.
Json mcpKitDetail(const kx7::LayoutKitIndexEntry& entry, const kx7::LayoutKitDefinition& definition);

}  // namespace brelo
