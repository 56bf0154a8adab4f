#pragma once
// What the kx7 layout tools need from the application: devices, their
// layouts as JSON text, the command queue and the product list. The tools
// never touch the stores themselves, so tests hand them a fake.
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

struct Kx7NewDevice {
  QString host;
  QString name;
  std::optional<QString> password;
  std::optional<int> productModelId;
  std::optional<QString> productKxId;
  std::optional<QString> tag;
  std::optional<QString> username;
};

struct Kx7PresetRequest {
  QString presetId;
  double originX = 0;
  double originY = 0;
  std::optional<qint64> rows;
  std::optional<qint64> columns;
  std::optional<QStringList> options;
  std::optional<QString> sharedCommandId;
};

struct Kx7KitImport {
  QString destination;
  QString deviceId;
  bool dryRun = false;
  std::optional<qint64> expectedVersion;
  QString kitId;
  QString mode;
  std::optional<QString> pageId;
  std::optional<QStringList> sliceIds;
};

// A device's layout document as a map, and whether its record holds stored
// layout text (the device row's "hasLayout").
struct Kx7LayoutMap {
  Json layout;
  bool hasStoredLayout = false;
};

// The same read as a shared read-only map, for answers that hold the whole
// document and are written without a copy of it.
struct Kx7SharedLayoutRead {
  std::shared_ptr<const Json> layout;
  bool hasStoredLayout = false;
};

// Thrown by saveLayoutJsonIfVersion: the stored layout's version moved on
// before the write's turn came; nothing was written.
class Kx7StaleLayout : public std::runtime_error {
 public:
  explicit Kx7StaleLayout(qint64 current)
      : std::runtime_error("stored layout version changed"), currentEpochMs(current) {}
  qint64 currentEpochMs;
};

// The refusal of a layout that neither of the store's readers reads, followed
// by the reader's error; a save and its dry run refuse with these words.
inline constexpr const char* kKx7LayoutNotDeserialized = "Layout did not pass the app deserializer: ";

// Failures are McpToolException; a device id is the tool's text as given.
class Kx7McpBridge {
 public:
  virtual ~Kx7McpBridge() = default;

  virtual QCoro::Task<Json> listDevices() = 0;
  // The detailed row, or null for an id of no record.
  virtual QCoro::Task<Json> getDevice(QString deviceId) = 0;
  virtual QCoro::Task<QString> getLayoutJson(QString deviceId) = 0;
  // The empty text, or the note that the layout was recovered leniently.
  virtual QCoro::Task<QString> saveLayoutJson(QString deviceId, QString layoutJson) = 0;
  // As saveLayoutJson, but the stored version is checked again in the
  // device's write chain, just before the write: when it is no longer
  // `expectedEpoch` (a save that waited in the chain landed first), throws
  // Kx7StaleLayout and writes nothing. Stores without a write chain have
  // nothing more to check.
  virtual QCoro::Task<QString> saveLayoutJsonIfVersion(QString deviceId, QString layoutJson, qint64 expectedEpoch) {
    Q_UNUSED(expectedEpoch);
    co_return co_await saveLayoutJson(deviceId, layoutJson);
  }
  virtual std::optional<Json> liveVariableValue(const QString& variableId) = 0;
  // Writes the open layout page's live value; false when no page is open or
  // its store has no variable of that id.
  virtual bool setLiveVariableValue(const QString& variableId, const Json& value) = 0;
  // The device record id of the open layout page, or none.
  virtual std::optional<int> openLayoutDeviceId() = 0;
  virtual QCoro::Task<QString> executeCommandJson(QString deviceId, Json command) = 0;
  virtual QCoro::Task<QString> executeCommand(QString deviceId, QString commandId) = 0;
  virtual QCoro::Task<Json> getExecutionState(QString deviceId) = 0;
  virtual QCoro::Task<QStringList> deviceLibraryCommandIds(QString deviceId) = 0;
  // The new row, or null when no product matches.
  virtual QCoro::Task<Json> addDevice(Kx7NewDevice device) = 0;
  // The detailed row after the update, or null when the store refused it.
  virtual QCoro::Task<Json> updateDeviceRow(QString deviceId, Json patch) = 0;
  virtual QCoro::Task<bool> deleteDevice(QString deviceId) = 0;
  virtual QCoro::Task<Json> listProducts() = 0;
  // None when the component parses, else the failure's text.
  virtual QCoro::Task<std::optional<QString>> validateComponent(Json component) = 0;

  // Preset rows, all or those of one kind.
  virtual QCoro::Task<Json> listComponentPresets(std::optional<QString> kind) = 0;
  // The components and group of one preset placed at the origin.
  virtual QCoro::Task<Json> buildComponentPreset(Kx7PresetRequest request) = 0;
  // Kit rows passing every given filter.
  virtual QCoro::Task<Json> listLayoutKits(std::optional<QString> category, std::optional<QString> query,
                                           std::optional<QString> tag) = 0;
  // The kit's detail, or its "api" view (the view exactly "api"), or null
  // when the catalogue has no such kit.
  virtual QCoro::Task<Json> getLayoutKit(QString kitId, std::optional<QString> query, std::optional<QString> view) = 0;
  // Imports a kit into a working copy of the layout and, unless a dry run,
  // writes it once.
  virtual QCoro::Task<Json> importLayoutKit(Kx7KitImport request) = 0;

  // The layout as getLayoutJson reads it, without the round trip through
  // text, and the record's "hasLayout"; for reads that answer the whole
  // document. The same failures as getLayoutJson.
  virtual QCoro::Task<Kx7LayoutMap> getLayoutMap(QString deviceId) {
    const QString text = co_await getLayoutJson(deviceId);
    Kx7LayoutMap out;
    try {
      out.layout = Json::parse(text.toStdString());
    } catch (const Json::parse_error& e) {
      throw McpToolException(QStringLiteral("Layout JSON for ") + deviceId + QStringLiteral(" is malformed: ") +
                             QString::fromUtf8(e.what()));
    }
    const Json row = co_await getDevice(deviceId);
    out.hasStoredLayout = row.is_object() && row.value("hasLayout", Json()) == Json(true);
    co_return out;
  }

  // getLayoutMap's read, shared: the app hands out the decoded map it keeps.
  virtual QCoro::Task<Kx7SharedLayoutRead> getSharedLayoutRead(QString deviceId) {
    Kx7LayoutMap read = co_await getLayoutMap(deviceId);
    co_return Kx7SharedLayoutRead{std::make_shared<const Json>(std::move(read.layout)), read.hasStoredLayout};
  }

  // The layout that getLayoutJson answers, as a shared read-only map, for
  // tools that only read it (reviews of large layouts read it often). The
  // default decodes getLayoutJson; the app keeps the last decoded map of a
  // record while its stored text stays the same.
  virtual QCoro::Task<std::shared_ptr<const Json>> getSharedLayoutMap(QString deviceId) {
    const QString text = co_await getLayoutJson(deviceId);
    co_return std::make_shared<const Json>(Json::parse(text.toStdString()));
  }
};

}  // namespace brelo
