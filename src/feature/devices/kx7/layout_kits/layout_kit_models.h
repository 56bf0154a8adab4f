#pragma once
// The in-memory form of a layout kit file (format version 1): commands by
// kind, slices that place them as grids, packs and import modes. Kits are
// read leniently (a key of the wrong JSON kind counts as absent) and checked
// strictly by validateOrThrow, whose messages are what the user sees.
#include <memory>
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

// A kit that cannot be used; its text form is the message alone.
class LayoutKitValidationException : public std::runtime_error {
 public:
  explicit LayoutKitValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

// A number key holding a value that is not a number.
class LayoutKitTypeError : public LayoutFormatError {
 public:
  using LayoutFormatError::LayoutFormatError;
};

enum class LayoutKitCellType { button, toggle, dropdown, dropdownWithLabel };
enum class LayoutKitImportMode { minimal, full, custom };

// Trimmed, exact names; anything else is a button.
LayoutKitCellType parseLayoutKitCellType(const QString& text);
QString layoutKitCellTypeName(LayoutKitCellType v);    // "button"
QString layoutKitCellTypeText(LayoutKitCellType v);    // "LayoutKitCellType.button"
QString layoutKitImportModeName(LayoutKitImportMode v);  // "minimal"
QString layoutKitImportModeText(LayoutKitImportMode v);  // "LayoutKitImportMode.minimal"
// Index mappings of a slice; non-objects are skipped, a non-array gives none.
IndexMappingList parseLayoutKitIndexMappings(const Json& value);

struct LayoutKitCommandDefaults;

struct LayoutKitCommand {
  QString id;
  QString name;
  std::optional<QString> kind;
  std::optional<QString> hex;
  std::optional<QString> line;
  std::optional<QString> path;
  std::optional<QString> body;
  std::optional<HttpMethod> method;
  JsonPtr full;  // a layout command object laid over the expansion, or none

  static LayoutKitCommand fromJson(const Json& map);
  // The layout command this template stands for on one device, without
  // folder or provenance. Raises what LayoutCommand::fromJson raises when
  // the `full` overlay holds a value it rejects.
  LayoutCommandPtr expand(const LayoutKitCommandDefaults& defaults, const QString& id,
                          const QString& deviceAddress) const;
};

struct LayoutKitGridSpec {
  qint64 columns = 1;
  std::optional<qint64> rows;
  double width = 100;
  double height = 50;
  double hGap = 10;
  double vGap = 10;

  static LayoutKitGridSpec fromJson(const Json& map);
};

struct LayoutKitOrigin {
  double x = 0;
  double y = 0;

  static LayoutKitOrigin fromJson(const Json& map);
};

struct LayoutKitSlice {
  QString id;
  QList<std::optional<QString>> commandIds;  // a null entry is a toggle edge without command
  LayoutKitCellType cell = LayoutKitCellType::button;
  LayoutKitGridSpec grid;
  std::optional<LayoutKitOrigin> origin;
  std::optional<QStringList> dropdownOptions;
  std::optional<QStringList> dropdownDisplayLabels;
  std::optional<QString> initialValue;
  std::optional<QString> labelTemplate;
  bool labelIndexStartAtOne = false;
  std::optional<QString> sharedVariableId;
  std::optional<QString> buttonLabelTemplate;
  IndexMappingList indexMappings;
  bool expandSingleCommandToGrid = false;
  JsonPtr groupCustomValueMappings;  // always an object
  QStringList stateLabels;
  QStringList stateValues;
  bool skipStyle = false;
  bool pressAndHold = false;

  static LayoutKitSlice fromJson(const Json& map);
  LayoutKitSlice copyWith(const QList<std::optional<QString>>& newCommandIds) const;
};

struct LayoutKitPack {
  QString id;
  QString title;
  std::optional<QString> description;
  QStringList commandIds;
  QStringList defaultIn;  // lower-cased mode names

  static LayoutKitPack fromJson(const Json& map);
};

struct LayoutKitModeConfig {
  bool enabled = false;
  std::optional<QStringList> sliceIds;
  bool allowSliceSelection = false;
  bool allowGridOverrides = false;
  bool allowCellTypeOverrides = false;

  // A null or non-object value gives the disabled configuration.
  static LayoutKitModeConfig fromJson(const Json* map);
};

struct LayoutKitSupportedImports {
  LayoutKitImportMode defaultMode = LayoutKitImportMode::minimal;
  LayoutKitModeConfig minimal;
  LayoutKitModeConfig full;
  LayoutKitModeConfig custom;
  std::optional<QString> notes;

  // None (no "supportedImports" object) gives the built-in default: minimal alone.
  static LayoutKitSupportedImports fromJson(const Json* map);
  const LayoutKitModeConfig& mode(LayoutKitImportMode m) const;
};

struct LayoutKitCommandDefaults {
  std::optional<QString> telnetTarget;
  std::optional<qint64> telnetPort;
  bool telnetAppendCrlf = false;
  std::optional<ConnectionStrategy> telnetConnectionStrategy;
  std::optional<QString> telnetReadyPattern;
  std::optional<QString> telnetPreset;
  std::optional<qint64> udpPort;
  bool udpAppendCrlf = false;
  std::optional<QString> udpFrame;

  static LayoutKitCommandDefaults fromJson(const Json* map);
};

struct LayoutKitInsertionDefaults {
  std::optional<LayoutKitCellType> defaultCell;

  static LayoutKitInsertionDefaults fromJson(const Json* value);
};

// One template id that more than one command of a kit uses.
struct LayoutKitPreflightConflict {
  QString templateId;
  bool operator==(const LayoutKitPreflightConflict&) const = default;
};

// One selectable group of template ids.
struct LayoutKitSelectionBucket {
  QString id;
  QString title;
  std::optional<QString> description;
  QStringList commandIds;
};

class LayoutKitDefinition;
using LayoutKitDefinitionPtr = std::shared_ptr<const LayoutKitDefinition>;

class LayoutKitDefinition {
 public:
  int formatVersion = 1;
  QString id;
  QString title;
  std::optional<QString> description;
  QStringList tags;
  QString folderName;
  LayoutKitSupportedImports supportedImports;
  LayoutKitCommandDefaults commandDefaults;
  LayoutKitInsertionDefaults insertionDefaults;
  QList<LayoutKitCommand> commands;
  QList<LayoutKitSlice> slices;
  QList<LayoutKitPack> packs;

  // Raises LayoutKitValidationException for a version other than 1 and a
  // type error (LayoutFormatError) for a number key of another kind. Does
  // not validate.
  static LayoutKitDefinitionPtr fromJson(const Json& map);
  // Raises the first LayoutKitValidationException found.
  void validateOrThrow() const;

  // Raises LayoutKitValidationException for a slice id the kit lacks.
  QList<LayoutKitSlice> slicesForMode(LayoutKitImportMode mode) const;
  // Insertion-ordered, each id once.
  QStringList seedTemplateIdsForMode(LayoutKitImportMode mode) const;
  QList<LayoutKitPreflightConflict> detectTemplateCommandIdConflicts() const;
  LayoutKitDefinitionPtr autoRenameTemplateCommandIds() const;
  LayoutKitDefinitionPtr copyWith(const QList<LayoutKitCommand>& newCommands,
                                  const QList<LayoutKitSlice>& newSlices) const;
  QList<LayoutKitSelectionBucket> selectionBuckets() const;
};

struct LayoutKitIndexEntry {
  QString id;
  QString title;
  std::optional<QString> description;
  QStringList tags;
  QString asset;
  std::optional<QString> vendor;
  std::optional<QString> deviceFamily;
  std::optional<qint64> kitVersion;
  std::optional<qint64> commandCount;
  std::optional<qint64> sliceCount;
  std::optional<QString> category;
  std::optional<QString> source;
  std::optional<qint64> minimalCommandCount;
  std::optional<qint64> fullCommandCount;

  static LayoutKitIndexEntry fromJson(const Json& map);
};

}  // namespace brelo::kx7
