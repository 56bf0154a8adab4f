#include "feature/mcp/domains/kx7/layout_review_targets.h"

#include <memory>
#include <stdexcept>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_review_targets_detail {

double canvasSide(const Json& layout, const char* key, double fallback) {
  auto it = layout.find(key);
  if (it == layout.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("layout ") + key + " must be a number");
  return it->get<double>();
}

}  // namespace layout_review_targets_detail

const kx7::DesignTarget* _getMetadataTarget(const Json& layout) {
  if (!layout.is_object()) return nullptr;
  auto metadata = layout.find("metadata");
  if (metadata == layout.end() || !metadata->is_object()) return nullptr;
  auto named = metadata->find("designTarget");
  if (named == metadata->end()) return nullptr;
  if (named->is_string()) {
    const QString id = jsonString(*named);
    return id.isEmpty() ? nullptr : kx7::designTargetById(id);
  }
  if (named->is_object()) {
    auto id = named->find("id");
    if (id != named->end() && id->is_string()) return kx7::designTargetById(jsonString(*id));
  }
  return nullptr;
}

std::pair<double, double> _layoutCanvasForTarget(const Json& layout) {
  using namespace layout_review_targets_detail;
  return {canvasSide(layout, "canvasWidth", kDefaultCanvasWidth),
          canvasSide(layout, "canvasHeight", kDefaultCanvasHeight)};
}

const kx7::DesignTarget* _inferDesignTarget(const Json& layout) {
  if (const kx7::DesignTarget* meta = _getMetadataTarget(layout)) return meta;
  const auto [width, height] = _layoutCanvasForTarget(layout);
  return kx7::nearestDesignTarget(width, height);
}

Json _designTargetSummary(const kx7::DesignTarget& target, const QString& source) {
  Json out = Json::object();
  out["id"] = target.id.toStdString();
  out["label"] = target.label.toStdString();
  out["dimensions"] = target.dimensions().toStdString();
  out["source"] = source.toStdString();
  return out;
}

void _throwUnknownDesignTarget(const QString& message, const QString& targetId) {
  throw McpToolException(message, QStringLiteral("unknown_design_target"),
                         std::make_shared<Json>(Json{{"target_id", targetId.toStdString()}}));
}

}  // namespace brelo::mcp
