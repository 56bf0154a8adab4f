#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/record_json.h"
#include "feature/devices/kx7/commands/command_order.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"

namespace brelo::kx7 {
namespace {

std::atomic<qint64> g_importIdCounter{0};

// Every placeholder in one pass: an id that holds "%1" stays as it is.
QString importMessage(const char* text, const QString& a, const QString& b = {}) {
  const QString message = QString::fromUtf8(text);
  return b.isNull() ? message.arg(a) : message.arg(a, b);
}

InsertCommandCellType importCellTypeOf(LayoutKitCellType t) {
  switch (t) {
    case LayoutKitCellType::button: return InsertCommandCellType::button;
    case LayoutKitCellType::toggle: return InsertCommandCellType::toggle;
    case LayoutKitCellType::dropdown: return InsertCommandCellType::dropdown;
    case LayoutKitCellType::dropdownWithLabel: break;
  }
  return InsertCommandCellType::dropdownWithLabel;
}

// Lends its name and transport to the controls of a canvas-only import; it
// never joins the layout.
LayoutCommandPtr importShellCommand(const LayoutKitCommand& templ) {
  auto c = std::make_shared<LayoutCommand>();
  c->id = QStringLiteral("shell_") + templ.id;
  c->name = templ.name;
  c->type = CommandType::custom;
  c->protocol = Protocol::tcp;
  c->payloadFormat = PayloadFormat::string;
  c->telnetRequireReady = false;
  c->followRedirects = true;
  c->maxRedirects = 5;
  c->responseType = QStringLiteral("json");
  c->requestTimeout = 5000;
  return c;
}

bool importRectsOverlap(const GridBounds& a, const GridBounds& b) {
  return a.right > b.left && b.right > a.left && a.bottom > b.top && b.bottom > a.top;
}

// The import's working copy. It shares every existing component, command,
// group and macro (the import only appends to those lists) but has its own
// lists, its own page objects and its own copies of the variables (a grid may
// seed a shared variable's value), so nothing of `layout` changes until the
// commit. Much cheaper than a round trip through JSON on large layouts.
std::unique_ptr<LayoutModel> importWorkingCopy(const LayoutModel& l) {
  auto w = std::make_unique<LayoutModel>(l.version, l.name, l.canvasWidth, l.canvasHeight, nullptr,
                                         l.infiniteCanvasMode);
  for (const OperationPagePtr& page : *l.pages) w->pages->push_back(page ? std::make_shared<OperationPage>(*page) : page);
  for (const LayoutVariablePtr& v : *l.variables) w->variables->push_back(v ? LayoutVariable::fromJson(v->toJson()) : v);
  *w->commands = *l.commands;
  *w->macros = *l.macros;
  *w->buttonGroups = *l.buttonGroups;
  *w->commandFolders = *l.commandFolders;
  *w->commandOrder = *l.commandOrder;
  w->metadata = l.metadata ? makeJsonPtr(*l.metadata) : nullptr;
  w->lastModifiedEpochMs = l.lastModifiedEpochMs;
  return w;
}

qint64 importGridCellCount(const LayoutKitSlice& s, qint64 whenNoRows) {
  const qint64 columns = std::max<qint64>(s.grid.columns, 1);
  if (!s.grid.rows || *s.grid.rows < 1) return whenNoRows;
  return *s.grid.rows * columns;
}

}  // namespace

QString LayoutKitImporter::_nextId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const qint64 n = ++g_importIdCounter;
  return QStringLiteral("%1_%2").arg(static_cast<qint64>(micros)).arg(n);
}

LayoutKitPreflightOutcome LayoutKitImporter::preflight(const LayoutKitDefinitionPtr& definition) {
  LayoutKitPreflightOutcome out;
  out.definition = definition;
  out.hadAutoRename = !definition->detectTemplateCommandIdConflicts().isEmpty();
  if (out.hadAutoRename) out.definition = definition->autoRenameTemplateCommandIds();
  out.definition->validateOrThrow();
  return out;
}

QString LayoutKitImporter::_suggestDuplicateFolderName(const LayoutModel& layout, const QString& name) {
  QSet<QString> used;
  if (layout.commandFolders) {
    for (const CommandFolderPtr& f : *layout.commandFolders) {
      if (f) used.insert(f->name);
    }
  }
  if (!used.contains(name)) return name;
  for (qint64 n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)").arg(name, QString::number(n));
    if (!used.contains(candidate)) return candidate;
  }
}

LayoutKitOrigin LayoutKitImporter::_autoPlaceOrigin(qsizetype cellCount, const QList<GridBounds>& placed,
                                                    const LayoutKitGridSpec& grid, const OperationPage& page) {
  const qint64 columns = std::max<qint64>(grid.columns, 1);
  const qint64 rows = (static_cast<qint64>(cellCount) + columns - 1) / columns;
  const double w = static_cast<double>(columns) * grid.width + static_cast<double>(columns - 1) * grid.hGap;
  const double h = static_cast<double>(rows) * grid.height + static_cast<double>(rows - 1) * grid.vGap;

  QList<GridBounds> obstacles;
  for (const ComponentPtr& c : page.components) {
    if (c) obstacles.push_back({c->x, c->y, c->x + c->width, c->y + c->height});
  }
  obstacles += placed;
  const double limit = page.canvasWidth > 0 ? page.canvasWidth : kAutoCanvasWidth;

  double x = kAutoStartX;
  double y = kAutoStartY;
  for (int attempt = 0; attempt < kAutoMaxTries; ++attempt) {
    const GridBounds candidate{x, y, x + w, y + h};
    bool hit = false;
    double rightmost = 0;
    for (const GridBounds& o : obstacles) {
      if (!importRectsOverlap(candidate, o)) continue;
      rightmost = hit ? std::max(rightmost, o.right) : o.right;
      hit = true;
    }
    if (!hit) return {x, y};
    x = rightmost + kAutoGapX;
    if (x + w > limit) {
      x = kAutoStartX;
      y = y + h + kAutoGapY;
    }
  }
  return {x, y};
}

LayoutKitImportOutcome LayoutKitImporter::importAtomically(LayoutModel& layout, const QString& deviceAddress,
                                                           const LayoutKitDefinition& kit, LayoutKitImportMode mode,
                                                           LayoutKitImportDestination destination,
                                                           const QString& pageId,
                                                           const std::optional<QStringList>& customSliceIds) {
  std::unique_ptr<LayoutModel> working = importWorkingCopy(layout);
  const bool library = destination != LayoutKitImportDestination::canvasOnly;
  const bool canvas = destination != LayoutKitImportDestination::libraryOnly;

  OperationPagePtr page;
  if (canvas) {
    for (const OperationPagePtr& p : *working->pages) {
      if (p && p->id == pageId) {
        page = p;
        break;
      }
    }
    if (!page) throw LayoutKitValidationException(importMessage(kits::kImportMissingPage, pageId));
  }

  QHash<QString, QString> newIdOf;
  QList<LayoutCommandPtr> newCommands;
  QString folderName = kit.folderName;

  if (library) {
    const QString folderId = _nextId();
    folderName = _suggestDuplicateFolderName(*working, kit.folderName);
    working->commandFolders->push_back(std::make_shared<CommandFolder>(folderId, folderName));
    const QString folderEntry = QStringLiteral("f:") + folderId;
    if (!working->commandOrder->contains(folderEntry)) working->commandOrder->push_back(folderEntry);
    for (const LayoutKitCommand& templ : kit.commands) {
      const QString id = _nextId();
      newIdOf.insert(templ.id, id);
      LayoutCommandPtr c = templ.expand(kit.commandDefaults, id, deviceAddress);
      c->folderId = folderId;
      c->layoutKitId = kit.id;
      c->layoutKitTemplateId = templ.id;
      c->layoutKitFingerprint = LayoutKitProvenance::fingerprintCommand(*c);
      newCommands.push_back(c);
    }
    insertGeneratedCommandsInOrder(*working, folderId, newCommands);
  }

  LayoutKitImportOutcome out;
  out.commandCount = static_cast<int>(newCommands.size());
  out.folderName = folderName;

  if (canvas) {
    QList<LayoutKitSlice> slices = kit.slicesForMode(mode);
    if (mode == LayoutKitImportMode::custom && customSliceIds) {
      QList<LayoutKitSlice> kept;
      for (const LayoutKitSlice& s : slices) {
        if (customSliceIds->contains(s.id)) kept.push_back(s);
      }
      slices = kept;
    }
    QHash<QString, LayoutCommandPtr> byId;
    for (const LayoutCommandPtr& c : *working->commands) {
      if (c && !byId.contains(c->id)) byId.insert(c->id, c);
    }
    QList<GridBounds> placed;
    for (const LayoutKitSlice& slice : slices) {
      const bool toggle = slice.cell == LayoutKitCellType::toggle;
      QList<LayoutCommandPtr> cells;
      QList<std::optional<QString>> stateIds;
      for (const std::optional<QString>& cid : slice.commandIds) {
        if (!cid) {
          if (toggle) stateIds.push_back(std::nullopt);
          continue;
        }
        if (library) {
          auto remapped = newIdOf.constFind(*cid);
          if (remapped == newIdOf.constEnd()) throw LayoutKitValidationException(importMessage(kits::kImportMissingRemap, slice.id, *cid));
          LayoutCommandPtr c = byId.value(*remapped);
          if (!c) throw LayoutKitValidationException(importMessage(kits::kImportMissingImported, *remapped, slice.id));
          cells.push_back(c);
          if (toggle) stateIds.push_back(*remapped);
        } else {
          const LayoutKitCommand* templ = nullptr;
          for (const LayoutKitCommand& k : kit.commands) {
            if (k.id == *cid) {
              templ = &k;
              break;
            }
          }
          if (!templ) throw LayoutKitValidationException(importMessage(kits::kImportMissingKitCommand, slice.id, *cid));
          cells.push_back(importShellCommand(*templ));
          if (toggle) stateIds.push_back(std::nullopt);
        }
      }

      QList<LayoutCommandPtr> gridCommands;
      if (toggle) {
        if (cells.isEmpty()) throw LayoutKitValidationException(importMessage(kits::kImportToggleNeedsCommand, slice.id));
        const qint64 n = slice.expandSingleCommandToGrid ? importGridCellCount(slice, 1) : 1;
        gridCommands = QList<LayoutCommandPtr>(n, cells.first());
      } else if (slice.expandSingleCommandToGrid) {
        if (cells.size() != 1) throw LayoutKitValidationException(importMessage(kits::kImportExpandNeedsOne, slice.id));
        gridCommands = QList<LayoutCommandPtr>(importGridCellCount(slice, slice.commandIds.size()), cells.first());
      } else {
        gridCommands = cells;
      }

      InsertGridParams p;
      p.pageId = pageId;
      p.commands = gridCommands;
      p.columns = std::max<qint64>(slice.grid.columns, 1);
      p.cellWidth = slice.grid.width;
      p.cellHeight = slice.grid.height;
      p.hGap = slice.grid.hGap;
      p.vGap = slice.grid.vGap;
      const LayoutKitOrigin origin = slice.origin ? *slice.origin : _autoPlaceOrigin(gridCommands.size(), placed, slice.grid, *page);
      p.originX = origin.x;
      p.originY = origin.y;
      p.cellType = importCellTypeOf(slice.cell);
      p.cellTypes = QList<InsertCommandCellType>(gridCommands.size(), p.cellType);
      p.groupButtons = true;
      p.bindCommandIds = library;
      p.dropdownOptions = slice.dropdownOptions;
      p.dropdownDisplayLabels = slice.dropdownDisplayLabels;
      p.dropdownInitialValue = slice.initialValue;
      p.dropdownLabelTemplate = slice.labelTemplate;
      p.labelIndexStartAtOne = slice.labelIndexStartAtOne;
      p.sharedVariableId = slice.sharedVariableId;
      p.buttonLabelTemplate = slice.buttonLabelTemplate;
      if (!slice.indexMappings.isEmpty()) p.kitIndexMappings = slice.indexMappings;
      if (slice.groupCustomValueMappings && slice.groupCustomValueMappings->is_object() &&
          !slice.groupCustomValueMappings->empty()) {
        p.groupCustomValueMappings = slice.groupCustomValueMappings;
      }
      p.useGridAxes = slice.expandSingleCommandToGrid || !slice.indexMappings.isEmpty();
      p.applyKitTheme = !slice.skipStyle;
      if (toggle) {
        p.stateLabels = slice.stateLabels;
        p.stateValues = slice.stateValues;
        p.toggleCommandIds = stateIds;
        p.pressAndHold = slice.pressAndHold;
      }
      LayoutCommandGridInsertResult r = insertCommandGrid(*working, &LayoutKitImporter::_nextId, p);
      placed.push_back(r.bounds);
      out.componentCount += static_cast<int>(r.components.size());
      out.groupCount += static_cast<int>(r.groups.size());
    }
  }

  layout.replaceContentsFrom(*working);
  return out;
}

}  // namespace brelo::kx7
