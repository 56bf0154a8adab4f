#pragma once
// Ready-made groups of controls: d-pads, number pads, transport and volume
// buttons, a matrix of dropdowns and a TV mosaic scene. The palette places
// them; the MCP layout tools list the catalogue and insert a preset as JSON.
// Builders are pure over their id generator.
#include <functional>
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/editor/component_palette.h"

class QObject;

namespace brelo::kx7 {

enum class MatrixOutputOptionStyle { zeroToSeven, oneToEight, zeroToFifteen, oneToSixteen };

// The chip label of a style ("0–7 (8 outputs)" ...).
QString matrixOutputOptionStyleLabel(MatrixOutputOptionStyle style);
// "0".."7", "1".."8", "0".."15" or "1".."16".
QStringList matrixOptionStrings(MatrixOutputOptionStyle style);

struct MatrixPresetDialogResult {
  qint64 rows = 2;
  qint64 columns = 2;
  double cellWidth = 140;
  double cellHeight = 56;
  double horizontalGap = 8;
  double verticalGap = 8;
  MatrixOutputOptionStyle outputOptionStyle = MatrixOutputOptionStyle::oneToEight;
  QString labelTemplate = QStringLiteral("R{{rowIndex}} C{{colIndex}}");
};

using ComponentPresetResult = PalettePresetResult;
using PresetIdGenerator = std::function<QString()>;

// A preset id the builders do not know, or matrix arguments out of range.
class ComponentPresetArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

namespace preset_text {
inline constexpr char kUnknownPreset[] = "Unknown component preset \"%1\"";
inline constexpr char kInvalidMatrix[] = "matrix rows/columns invalid (need >=1 and rows*columns <= 256)";
}  // namespace preset_text

struct ComponentPresetCatalogEntry {
  QString id;
  QString label;
  QString kind;
  qint64 componentCount = 0;
  double footprintWidth = 0;
  double footprintHeight = 0;
  bool requiresCommandBind = false;
  bool needsMatrixArgs = false;

  Json toJson() const;
};

const QList<ComponentPresetCatalogEntry>& componentPresetCatalog();

// The palette's eight entries; the matrix entry asks `askMatrix` first.
using MatrixPresetAsk = std::function<QCoro::Task<std::optional<MatrixPresetDialogResult>>(QObject* context)>;
QList<PalettePresetDefinition> componentPresets(MatrixPresetAsk askMatrix);

ComponentPresetResult buildDpad5(const PresetIdGenerator& generateId);
ComponentPresetResult buildDpad4(const PresetIdGenerator& generateId);
ComponentPresetResult buildNumpad12(const PresetIdGenerator& generateId);
ComponentPresetResult buildNumpad10(const PresetIdGenerator& generateId);
ComponentPresetResult buildTransport(const PresetIdGenerator& generateId);
ComponentPresetResult buildVolume(const PresetIdGenerator& generateId);
ComponentPresetResult buildTvMosaic1Plus3(const PresetIdGenerator& generateId);
ComponentPresetResult buildMatrixDropdownGridPreset(const MatrixPresetDialogResult& request,
                                                    const PresetIdGenerator& generateId);

// Throws ComponentPresetArgumentError for an unknown id.
ComponentPresetResult buildComponentPresetSync(const QString& presetId, const PresetIdGenerator& generateId,
                                               const std::optional<MatrixPresetDialogResult>& matrixRequest);

struct ComponentPresetJsonArgs {
  std::optional<qint64> rows;
  std::optional<qint64> columns;
  std::optional<QStringList> options;
  std::optional<QString> sharedCommandId;
  double originX = 0;
  double originY = 0;
};

// Throws ComponentPresetArgumentError for an unknown id or bad matrix size.
Json buildComponentPresetJson(const QString& presetId, const PresetIdGenerator& generateId,
                              const ComponentPresetJsonArgs& args = {});

}  // namespace brelo::kx7
