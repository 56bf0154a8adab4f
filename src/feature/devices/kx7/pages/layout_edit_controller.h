#pragma once
// The device page's edit machinery: the edit session over the one layout, the
// edit-mode switch, explicit saves, discarding back to the snapshot and the
// question asked before unsaved edits would be left behind. No widgets: the
// page implements LayoutEditHost (dialog, message bars, rebuilds, side panel).
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_edit_session.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/layout_stored_base.h"
#include "feature/devices/kx7/pages/stored_layout_guard.h"

namespace brelo::kx7 {

enum class UnsavedLayoutChoice { save, discard, cancel };

// The answer when a save would replace changes written elsewhere meanwhile.
enum class LayoutConflictChoice { keepEditing, writeOver, takeStored };

namespace layout_edit_texts {
inline constexpr char kLayoutSaved[] = "Layout saved";
inline constexpr char kErrorSavingLayout[] = "Error saving layout";
inline constexpr char kErrorSavingLayoutPrefix[] = "Error saving layout: ";
// Save on a demo device, whose layout is never stored.
inline constexpr char kDemoLayoutNotKept[] =
    "Demo layouts are not kept: your changes last until you leave this page. Add a device of your own to keep a "
    "layout.";
inline constexpr char kDemoAddDevice[] = "Add device";
inline constexpr int kDemoNoticeMs = 8000;
inline constexpr char kExitEditTitle[] = "Exit edit mode?";
inline constexpr char kExitEditMessage[] = "You have unsaved layout changes. Save them before leaving edit mode?";
inline constexpr char kLeaveLayoutTitle[] = "Leave layout?";
inline constexpr char kLeaveLayoutMessage[] = "You have unsaved layout changes. Save them before leaving this device?";
// A draft kept aside when the application was ended with unsaved edits.
inline constexpr char kRestoreDraftTitle[] = "Restore unsaved changes?";
inline constexpr char kRestoreDraftMessage[] =
    "Brelo was closed before your last changes to this layout were saved. Restore them?";
inline constexpr char kRestoreDraft[] = "Restore";
// The store holds changes made outside the editor since the edits began.
inline constexpr char kConflictTitle[] = "Layout changed elsewhere";
inline constexpr char kConflictMessagePrefix[] = "Since your edits began, this layout was changed outside the editor: ";
inline constexpr char kConflictMessageSuffix[] =
    ". Saving your edits now would write over those changes.\n\nKeep editing writes nothing and keeps your edits.";
inline constexpr char kConflictKeepEditing[] = "Keep editing";
inline constexpr char kConflictWriteOver[] = "Overwrite their changes";
inline constexpr char kConflictTakeStored[] = "Drop my edits";
inline constexpr char kTookStoredLayout[] = "Your edits were dropped: the layout as stored is shown";
// Added to the draft question when the layout changed after the draft was kept.
inline constexpr char kDraftChangedPrefix[] = "The layout was changed elsewhere since then: ";
inline constexpr char kDraftChangedSuffix[] = ". Saving restored changes asks before writing over that.";
inline constexpr char kEnterEditTooltip[] = "Enter Edit Mode";
inline constexpr char kExitEditTooltip[] = "Exit Edit Mode";
inline constexpr char kSaveLayoutTooltip[] = "Save layout";
}  // namespace layout_edit_texts

// What the hosting page provides.
class LayoutEditHost {
 public:
  virtual ~LayoutEditHost() = default;
  // The page is still on screen; answers after it closed change nothing.
  virtual bool isShown() const = 0;
  virtual void rebuild() = 0;
  // Added to the page's message queue with the default display time.
  virtual void showMessage(const QString& text) = 0;
  // Save / Discard / Cancel; none when the dialog was closed otherwise.
  virtual QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(const QString& message,
                                                                                  const QString& title) = 0;
  // The device side panel: open means a session opening, open or in error.
  virtual bool isDevicePanelOpen() const = 0;
  virtual QCoro::Task<void> closeDevicePanel() = 0;
  // Around a discard the layout's variables change identity.
  virtual void detachVariableListeners() = 0;
  virtual void attachVariableListeners() = 0;
  virtual void rebuildScheduledMacros(bool force) = 0;
  // The question when a save would write over changes made elsewhere; none
  // (closed otherwise) keeps editing.
  virtual QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(const QString& message) = 0;
  // The layout as stored replaces the one in memory (the edits go); false
  // when it could not be read.
  virtual QCoro::Task<bool> replaceWithStoredLayout() = 0;
};

class LayoutEditController : public QObject {
  Q_OBJECT
 public:
  // `layout` may be null until the page has loaded one; `editMode` and `guard`
  // belong to the page and outlive this controller.
  LayoutEditController(DeviceItem record, LayoutEditHost& host, GlobalEditModeController& editMode,
                       StoredLayoutGuard& guard, QObject* parent = nullptr);

  void setLayout(std::shared_ptr<LayoutModel> layout) { m_layout = std::move(layout); }
  const std::shared_ptr<LayoutModel>& layout() const { return m_layout; }
  void setRecord(DeviceItem record) { m_record = std::move(record); }

  const LayoutEditSession& session() const { return m_session; }
  bool isDirty() const { return m_session.isDirty(); }
  bool isEditMode() const { return m_editMode.value(); }
  // Raised when the layout's contents were replaced in place.
  int layoutRevision() const { return m_layoutRevision; }

  // The app bar: the save button shows while there are unsaved edits.
  bool showsSaveButton() const { return m_session.isDirty(); }
  QString editToggleTooltip() const;

  void clearPendingLayoutSaves();
  // Run before any change of the layout.
  void ensureEditSession();
  // Reported after every change.
  void markLayoutDirty();
  // The layout's contents were replaced from the store while the session was
  // open and clean: the new contents become the baseline.
  void renewCleanSnapshot();

  // The stored version the edits start from: the text the page loaded or
  // last wrote itself.
  void takeStoredBase(QString storedText) { m_base.take(std::move(storedText)); }
  const LayoutStoredBase& storedBase() const { return m_base; }
  // What the record holds now against that base.
  LayoutStoredBase::Check checkStore() { return m_base.check(m_record, m_layout.get()); }
  // Another writer changed the stored layout since: the page writes nothing
  // on its own over it.
  bool storeMovedOn() { return m_layout && !m_record.isDemo() && checkStore().movedOn; }
  // The check of the page's own writes (the close, a discard, the stale
  // reload), run by the store at the write's turn: the write goes ahead only
  // while no other writer changed the stored layout since the base. It holds
  // copies, so it outlives this controller.
  std::function<bool(const QString&)> unmovedCondition() const;
  // Writes the layout under that check; false when refused or failed.
  QCoro::Task<bool> writeUnlessStoreMoved();

  // True when the layout was written. When the store holds changes made
  // elsewhere since the edits began, the user is asked first: keep editing
  // (nothing written, false), write over them, or take the stored layout
  // (the edits go, false). A demo record is never written: its
  // edits are taken as saved for this visit (true), and the notice says so
  // and offers to add a device instead of reporting a failure.
  QCoro::Task<bool> persistLayout(bool showSnackBar = true);
  enum class SaveOutcome { written, failed, keptEditing, tookStored };
  QCoro::Task<SaveOutcome> saveEdits(bool showSnackBar);
  // False when the snapshot could not be read back; the edits then stay.
  bool discardLayoutEdits();
  // True when the caller may go on.
  QCoro::Task<bool> confirmUnsavedOrProceed(QString message, QString title);

  void onEditModeEntered();
  QCoro::Task<void> onEditModeExitRequested();
  QCoro::Task<void> toggleEditMode();

  // Back handling: leaving directly is allowed only with the side panel
  // closed and nothing unsaved.
  bool canLeaveDirectly() const;
  // A back request that was held back; true when the page should now leave.
  QCoro::Task<bool> requestLeave();
  // The question of a Back with unsaved edits ("Leave layout?"), asked as
  // well before the window closes; true when the caller may go on.
  QCoro::Task<bool> confirmLeave();

  // The application ends with nobody to ask: unsaved edits are kept as a
  // draft apart from the saved layout, with the stored version they started
  // from (nothing for a demo record, whose layout is never kept). Raises
  // BoxError when the store cannot be written.
  void keepUnsavedAside();
  // A kept draft replaces the layout in memory as unsaved edits over the
  // saved layout, which stays the baseline a discard returns to. The draft's
  // edits started from `draftBase` (none: from the layout as stored now), so
  // a save asks when the layout was changed elsewhere since.
  void restoreDraft(const LayoutModel& draft, std::optional<QString> draftBase = std::nullopt);

 private:
  void onGlobalEditModeChanged(bool value);
  void showDemoNotKept();
  // None when, at its turn, the store held a change the check had not seen.
  // `agreed`: the stored text the user chose to write over.
  QCoro::Task<std::optional<SaveOutcome>> writeEdits(bool showSnackBar, std::optional<QString> agreed);

  DeviceItem m_record;
  LayoutEditHost& m_host;
  GlobalEditModeController& m_editMode;
  StoredLayoutGuard& m_guard;
  std::shared_ptr<LayoutModel> m_layout;
  LayoutEditSession m_session;
  LayoutStoredBase m_base;
  int m_layoutRevision = 0;
};

}  // namespace brelo::kx7
