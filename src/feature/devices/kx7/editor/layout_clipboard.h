#pragma once
// The layout editor's own clipboard: component and group maps in process
// memory (never the desktop clipboard, never disk), shared by every layout
// page. A paste builds new components and groups with fresh ids, shifted a
// little further at every paste of the same copy, with variable bindings reset.
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/editor/layout_selection.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class VariableManager;

struct LayoutClipboardPayload {
  QList<Json> components;  // component maps, in the order of the copied ids
  QList<Json> groups;      // maps of the groups copied whole
  int pasteCount = 0;      // raised before each paste
};

struct LayoutPasteResult {
  QList<ComponentPtr> components;
  QList<ButtonGroupPtr> groups;
  bool isEmpty() const { return components.isEmpty(); }
};

// The distance between two pastes of one copy, in canvas units.
inline constexpr double kLayoutPasteStep = 16.0;

// What the selection means for copying and deleting on `page`: an isolated
// group member, else a picked radio component, else the selected group's
// members on the page, else the selected ids on the page.
QStringList componentIdsForCopy(const LayoutSelection& selection, const OperationPage& page);

// Raises std::invalid_argument ("componentIds: cannot be empty") for no ids.
LayoutClipboardPayload captureLayoutSelection(const QStringList& ids, const LayoutModel& layout,
                                              const OperationPage& page);

// Builds the pasted records without touching any layout. Raises the
// component readers' errors for a map without a text "id" or of an unknown
// type, and LayoutFormatError for a group's stored box without "x" or "y".
LayoutPasteResult pasteLayoutClipboard(const LayoutClipboardPayload& payload, QPointF offset);

class LayoutClipboard : public QObject {
  Q_OBJECT
 public:
  static LayoutClipboard& instance();

  static void write(LayoutClipboardPayload payload);
  // Drops a stored payload; nothing (and no new revision) without one.
  static void clear();
  static const std::optional<LayoutClipboardPayload>& payload();
  static bool hasPayload() { return payload().has_value(); }
  static int componentCount();
  // Raised whenever the payload is written or dropped; no other meaning.
  static int revision();
  // Raises the stored payload's paste count; the offset of the paste it is for.
  static std::optional<QPointF> takeNextPasteOffset();

 Q_SIGNALS:
  void revisionChanged(int revision);

 private:
  LayoutClipboard() = default;
  void bump();

  std::optional<LayoutClipboardPayload> m_payload;
  int m_revision = 0;
};

// ---- what the layout page does with it ----

// "Copied " / "Pasted " + N + " control" + "s" unless N is 1.
QString clipboardCopiedText(qsizetype count);
QString clipboardPastedText(qsizetype count);

// Copies what componentIdsForCopy gives; the number of controls copied
// (0: nothing happened, the clipboard is unchanged).
qsizetype copyLayoutSelection(const LayoutSelection& selection, const LayoutModel& layout, const OperationPage& page);

// The clear action: drops the clipboard when anything is selected or a
// payload is stored; true when the page is to clear the selection as well.
bool clearLayoutSelectionAndClipboard(const LayoutSelection& selection);

struct LayoutPasteOutcome {
  LayoutPasteResult result;
  ButtonGroupPtr groupToSelect;  // exactly one group was pasted
  QStringList idsToSelect;       // otherwise the new component ids
  std::optional<QString> focusId;  // exactly one component was pasted
};

// Pastes the clipboard into `page` of `layout`: raises the paste count,
// builds the records (raising as pasteLayoutClipboard does, before anything
// is inserted), appends the components with their variables, appends the
// groups, makes `store` (when given) hold exactly the layout's variables and
// bumps the modification time. Nothing without a payload or with an empty
// result. Selecting, marking dirty and the feedback are the page's.
LayoutPasteOutcome pasteLayoutSelection(LayoutModel& layout, OperationPage& page, VariableManager* store);

// Makes the store hold exactly the layout's variables.
void syncVariableStoreToLayout(VariableManager& store, const LayoutModel& layout);

}  // namespace brelo::kx7
