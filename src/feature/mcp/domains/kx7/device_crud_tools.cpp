// kx7_list_products, kx7_add_device, kx7_update_device, kx7_delete_device:
// the device list itself, for every kind of device. They write device
// records, never a layout. User names and passwords go to the registry and
// appear in no answer and no message: "updated" names keys, not values.
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_layout_surface.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {
namespace device_crud_detail {

constexpr const char* kDeviceCrudAsset = "source/json/mcp/kx7_tools_device_crud.json";

QString crudText(const char* key) {
  return jsonString(_kx7ToolTexts(QString::fromLatin1(kDeviceCrudAsset)).at("texts").at(key));
}

std::string crudU8(const QString& text) { return text.toStdString(); }

const Json* crudMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Texts as they are, other values as compact JSON, absent or null as none.
std::optional<QString> crudTextForm(const Json& object, const char* key) {
  const Json* value = crudMember(object, key);
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return jsonString(*value);
  return QString::fromStdString(value->dump());
}

// An optional text argument: a text, absent or null; anything else is
// refused naming the argument and its kind. The value itself (a password)
// never goes into the message.
std::optional<QString> crudOptionalText(const Json& args, const char* key) {
  return _optionalTextArg(args, key, QStringLiteral("add_device"));
}

// Read as every tool reads an integer, except that a text (or another value
// that is no number) counts as not given: the product is then found by its
// kxId alone. A fraction is refused: another model than the one asked for
// (7 for 7.9) is never looked up.
std::optional<int> crudModelId(const Json& args) {
  constexpr McpIntegerRule kTextNotGiven{McpIntegerRule::Fraction::Refused, McpIntegerRule::Text::NotGiven};
  const std::optional<qint64> n = mcpIntegerArg(args, "product_model_id", QStringLiteral("kx7_add_device"),
                                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                kTextNotGiven);
  if (!n) return std::nullopt;
  return int(*n);
}

// The first product whose kxId or kxIdAlt (text forms) equals the id.
const Json* crudProductByKxId(const Json& products, const QString& kxId) {
  if (!products.is_array()) return nullptr;
  for (const Json& p : products) {
    if (crudTextForm(p, "kxId") == kxId || crudTextForm(p, "kxIdAlt") == kxId) return &p;
  }
  return nullptr;
}

std::optional<QString> crudNonEmptyText(const Json& row, const char* key) {
  auto text = crudTextForm(row, key);
  if (text && text->isEmpty()) return std::nullopt;
  return text;
}

QCoro::Task<McpToolResult> listProducts(Kx7McpBridge& bridge, Json) {
  const Json rows = co_await bridge.listProducts();
  co_return McpToolResult::json(rows);
}

QCoro::Task<McpToolResult> addDevice(Kx7McpBridge& bridge, Json args) {
  Kx7NewDevice request;
  const QString productKxId = _requireString(args, QStringLiteral("product_kx_id"));
  request.productKxId = productKxId;
  request.name = _requireString(args, QStringLiteral("name"));
  request.host = _requireString(args, QStringLiteral("ip"));
  request.productModelId = crudModelId(args);
  request.tag = crudOptionalText(args, "tag");
  request.username = crudOptionalText(args, "username");
  request.password = crudOptionalText(args, "password");

  Json row = co_await bridge.addDevice(std::move(request));
  if (row.is_null()) throw McpToolException(crudText("unknownProduct").arg(productKxId));

  if (!crudMember(row, "layoutMode")) {
    const Json products = co_await bridge.listProducts();
    const Json* product = crudProductByKxId(products, productKxId);
    const std::optional<QString> mainActivity =
        product ? crudTextForm(*product, "mainActivity") : crudTextForm(row, "mainActivity");
    row = mcpAttachLayoutSurface(row, mainActivity);
  }

  Json answer = Json::object();
  answer["created"] = true;
  answer["device"] = row;
  const Json* flag = crudMember(row, "isKx7LayoutSurface");
  if (!(flag && flag->is_boolean() && flag->get<bool>())) {
    const QString mode = crudTextForm(row, "layoutMode").value_or(QString());
    const QString page = crudNonEmptyText(row, "mainActivity").value_or(crudText("dedicatedPage"));
    answer["warning"] = crudU8(crudText("notKx7Warning").arg(mode, page));
    answer["isKx7LayoutSurface"] = false;
    answer["layoutMode"] = crudU8(mode);
  }
  co_return McpToolResult::json(answer);
}

// What a patch asks of the record, gathered before anything is written.
struct CrudPatchPlan {
  Json columns = Json::object();
  QStringList updated;
  Json ignoredKeys = Json::array();
  std::optional<QString> productKxId;
};

CrudPatchPlan crudPlanPatch(const Json& patch) {
  CrudPatchPlan plan;
  for (const auto& [key, value] : patch.items()) {
    const QString name = QString::fromStdString(key);
    if (key == "product_kx_id" || key == "kx_id") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw McpToolException(QStringLiteral("update_device: \"") + name + QStringLiteral("\" must be a non-empty string"));
      plan.productKxId = jsonString(value);
      plan.updated << name;
      continue;
    }
    const char* column = key == "tag" || key == "display_name" ? "tag"
                         : key == "ip"                         ? "ipaddr"
                         : key == "username"                   ? "username"
                         : key == "password"                   ? "password"
                                                               : nullptr;
    if (!column) throw McpToolException(crudText("unknownPatchKey").arg(name));
    if (!value.is_string())
      throw McpToolException(QStringLiteral("update_device: \"") + name + QStringLiteral("\" must be a string"));
    plan.columns[column] = value;
    if (key == "display_name") {
      plan.updated << QStringLiteral("tag");
      plan.ignoredKeys.push_back(Json{{"key", "display_name"}, {"reason", crudU8(crudText("displayNameReason"))}});
    } else {
      plan.updated << name;
    }
  }
  return plan;
}

// Binds the plan to the catalogue product of its kxId.
void crudBindProduct(CrudPatchPlan& plan, const Json& products) {
  const QString& kxId = *plan.productKxId;
  const Json* product = crudProductByKxId(products, kxId);
  if (!product)
    throw McpToolException(crudText("unknownProductKxId").arg(kxId), QStringLiteral("unknown_product"),
                           std::make_shared<Json>(Json{{"product_kx_id", crudU8(kxId)}}));
  plan.columns["kxId"] = crudU8(crudTextForm(*product, "kxId").value_or(QString()));
  // A product without an alternative id or type name keeps the record's own.
  if (const auto alt = crudNonEmptyText(*product, "kxIdAlt")) plan.columns["kxIdAlt"] = crudU8(*alt);
  if (const Json* name = crudMember(*product, "displayName");
      name && name->is_string() && !name->get_ref<const std::string&>().empty())
    plan.columns["displayName"] = *name;
  if (const Json* model = crudMember(*product, "modelId"); model && model->is_number()) {
    plan.columns["modelid"] =
        model->is_number_integer() ? model->get<std::int64_t>() : _truncateReal(model->get<double>());
  }
}

QCoro::Task<McpToolResult> updateDevice(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json patch = _requirePatch(args, QStringLiteral("update_device"));

  const Json before = co_await bridge.getDevice(deviceId);
  if (before.is_null()) throw McpToolException(QStringLiteral("Unknown device: ") + deviceId);
  const std::optional<QString> previousKxId = crudTextForm(before, "kxId");
  const std::optional<QString> previousMainActivity = crudTextForm(before, "mainActivity");

  CrudPatchPlan plan = crudPlanPatch(patch);
  if (plan.productKxId) {
    const Json products = co_await bridge.listProducts();
    crudBindProduct(plan, products);
  }
  if (plan.columns.empty()) throw McpToolException(QStringLiteral("update_device: patch produced no column updates"));

  Json row = co_await bridge.updateDeviceRow(deviceId, plan.columns);
  if (row.is_null()) throw McpToolException(QStringLiteral("Failed to update device ") + deviceId);

  if (!crudMember(row, "layoutMode")) {
    std::optional<QString> mainActivity = crudNonEmptyText(row, "mainActivity");
    const std::optional<QString> kxId = crudTextForm(row, "kxId");
    if (!mainActivity && kxId) {
      const Json products = co_await bridge.listProducts();
      if (products.is_array())
        for (const Json& p : products)
          if (crudTextForm(p, "kxId") == kxId) {
            mainActivity = crudTextForm(p, "mainActivity");
            break;
          }
    }
    row = mcpAttachLayoutSurface(row, mainActivity);
  }

  const QString previousMode = mcpLayoutMode(previousMainActivity, previousKxId);
  const QString mode = crudTextForm(row, "layoutMode")
                           .value_or(mcpLayoutMode(crudTextForm(row, "mainActivity"), crudTextForm(row, "kxId")));

  plan.updated.removeDuplicates();
  plan.updated.sort();
  Json updated = Json::array();
  for (const QString& key : plan.updated) updated.push_back(crudU8(key));

  Json answer = Json::object();
  answer["device_id"] = crudU8(deviceId);
  answer["updated"] = updated;
  answer["device"] = row;
  if (!plan.ignoredKeys.empty()) answer["ignoredKeys"] = plan.ignoredKeys;
  if (previousKxId && !previousKxId->isEmpty()) answer["previousKxId"] = crudU8(*previousKxId);
  if (const auto kxId = crudNonEmptyText(row, "kxId")) answer["kxId"] = crudU8(*kxId);
  answer["layoutMode"] = crudU8(mode);
  answer["isKx7LayoutSurface"] = mode == QLatin1String("kx-7");
  if (mode != previousMode) {
    answer["hint"] = crudU8(mode == QLatin1String("kx-7") ? crudText("hintNowKx7") : crudText("hintNowOther").arg(mode));
  }
  co_return McpToolResult::json(answer);
}

QCoro::Task<McpToolResult> deleteDevice(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool deleted = co_await bridge.deleteDevice(deviceId);
  if (!deleted) throw McpToolException(QStringLiteral("Failed to delete device ") + deviceId);
  co_return McpToolResult::json(Json{{"device_id", crudU8(deviceId)}, {"deleted", true}});
}

}  // namespace device_crud_detail

void _registerDeviceCrudTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QString::fromLatin1(device_crud_detail::kDeviceCrudAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_products"), [&bridge](Json args) {
    return device_crud_detail::listProducts(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_add_device"), [&bridge](Json args) {
    return device_crud_detail::addDevice(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_update_device"), [&bridge](Json args) {
    return device_crud_detail::updateDevice(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_delete_device"), [&bridge](Json args) {
    return device_crud_detail::deleteDevice(bridge, std::move(args));
  }));
}

}  // namespace brelo::mcp
