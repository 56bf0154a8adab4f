#include "feature/devices/kx7/pages/layout_edit_controller.h"

#include <exception>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "feature/devices/kx7/persistence/layout_drafts.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

namespace brelo::kx7 {

LayoutEditController::LayoutEditController(DeviceItem record, LayoutEditHost& host,
                                           GlobalEditModeController& editMode, StoredLayoutGuard& guard,
                                           QObject* parent)
    : QObject(parent), m_record(std::move(record)), m_host(host), m_editMode(editMode), m_guard(guard) {
  connect(&m_editMode, &GlobalEditModeController::valueChanged, this,
          &LayoutEditController::onGlobalEditModeChanged);
}

QString LayoutEditController::editToggleTooltip() const {
  return QString::fromUtf8(isEditMode() ? layout_edit_texts::kExitEditTooltip : layout_edit_texts::kEnterEditTooltip);
}

void LayoutEditController::clearPendingLayoutSaves() {
  if (m_layout) LayoutStorage::clearPendingForDevice(m_record);
}

void LayoutEditController::ensureEditSession() {
  if (!m_layout) return;
  clearPendingLayoutSaves();
  if (!m_session.isActive()) m_session.beginSession(*m_layout);
}

void LayoutEditController::markLayoutDirty() {
  if (!m_layout) return;
  clearPendingLayoutSaves();
  if (!m_session.isActive()) m_session.beginSession(*m_layout);
  if (m_session.isDirty()) {
    m_session.markDirty();
    return;
  }
  m_session.markDirty();
  m_host.rebuild();
}

void LayoutEditController::renewCleanSnapshot() {
  if (m_layout && m_session.isActive() && !m_session.isDirty()) m_session.beginSession(*m_layout);
}

QCoro::Task<bool> LayoutEditController::persistLayout(bool showSnackBar) {
  const SaveOutcome outcome = co_await saveEdits(showSnackBar);
  co_return outcome == SaveOutcome::written;
}

QCoro::Task<LayoutEditController::SaveOutcome> LayoutEditController::saveEdits(bool showSnackBar) {
  if (!m_layout) co_return SaveOutcome::failed;
  if (m_record.isDemo()) {
    if (m_session.isActive()) m_session.beginSession(*m_layout);
    if (m_host.isShown() && showSnackBar) showDemoNotKept();
    if (m_host.isShown()) m_host.rebuild();
    co_return SaveOutcome::written;
  }
  QPointer<LayoutEditController> self(this);
  // Another writer changed the stored layout since the edits began: the
  // user decides before anything is written over it. The store checks again
  // at the write's turn; a write that landed before it is asked about too.
  LayoutStoredBase::Check check = checkStore();
  while (true) {
    std::optional<QString> agreed;
    while (check.movedOn) {
      QString message = QString::fromUtf8(layout_edit_texts::kConflictMessagePrefix) + check.changes.text() +
                        QString::fromUtf8(layout_edit_texts::kConflictMessageSuffix);
      const std::optional<LayoutConflictChoice> choice = co_await m_host.showLayoutConflictDialog(message);
      if (!self || !m_host.isShown() || !m_layout) co_return SaveOutcome::keptEditing;
      switch (choice.value_or(LayoutConflictChoice::keepEditing)) {
        case LayoutConflictChoice::keepEditing: co_return SaveOutcome::keptEditing;
        case LayoutConflictChoice::takeStored: {
          const bool taken = co_await m_host.replaceWithStoredLayout();
          if (!self || !taken || !m_layout) co_return SaveOutcome::keptEditing;
          // The stored layout is the new starting point; the edits are gone.
          if (m_session.isActive()) m_session.beginSession(*m_layout);
          if (m_host.isShown()) {
            if (showSnackBar) m_host.showMessage(QString::fromUtf8(layout_edit_texts::kTookStoredLayout));
            m_host.rebuild();
          }
          co_return SaveOutcome::tookStored;
        }
        case LayoutConflictChoice::writeOver: break;
      }
      // The answer covers what the question showed; a write that landed while
      // it was open is asked about again.
      const LayoutStoredBase::Check again = checkStore();
      if (!again.movedOn) break;
      if (again.storedText == check.storedText) {
        agreed = check.storedText;
        break;
      }
      check = again;
    }
    const std::optional<SaveOutcome> outcome = co_await writeEdits(showSnackBar, std::move(agreed));
    if (outcome) co_return *outcome;
    if (!self || !m_host.isShown() || !m_layout) co_return SaveOutcome::keptEditing;
    check = checkStore();
  }
}

std::function<bool(const QString&)> LayoutEditController::unmovedCondition() const {
  return [base = m_base, record = m_record, layout = m_layout](const QString&) mutable {
    return !base.check(record, layout.get()).movedOn;
  };
}

QCoro::Task<bool> LayoutEditController::writeUnlessStoreMoved() {
  if (!m_layout) co_return false;
  DeviceItem record = m_record;
  std::shared_ptr<LayoutModel> layout = m_layout;
  std::function<bool(const QString&)> condition = unmovedCondition();
  const VersionedLayoutWrite write =
      co_await LayoutStorage::saveLayoutImmediateIf(std::move(record), std::move(layout), std::move(condition));
  co_return write.outcome == VersionedLayoutWrite::Outcome::written;
}

QCoro::Task<std::optional<LayoutEditController::SaveOutcome>> LayoutEditController::writeEdits(
    bool showSnackBar, std::optional<QString> agreed) {
  clearPendingLayoutSaves();
  QPointer<LayoutEditController> self(this);
  std::exception_ptr error;
  bool saved = false;
  try {
    DeviceItem record = m_record;
    std::shared_ptr<LayoutModel> layout = m_layout;
    // Run at the write's turn, with nothing between it and the write.
    std::function<bool(const QString&)> mayWrite = [self, agreed](const QString& stored) {
      if (!self) return false;
      if (agreed && stored == *agreed) return true;
      return !self->checkStore().movedOn;
    };
    const VersionedLayoutWrite write =
        co_await LayoutStorage::saveLayoutImmediateIf(std::move(record), std::move(layout), std::move(mayWrite));
    if (write.outcome == VersionedLayoutWrite::Outcome::stale) co_return std::nullopt;
    saved = write.outcome == VersionedLayoutWrite::Outcome::written;
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return error || !saved ? SaveOutcome::failed : SaveOutcome::written;
  if (error) {
    if (m_host.isShown() && showSnackBar)
      m_host.showMessage(QString::fromUtf8(layout_edit_texts::kErrorSavingLayoutPrefix) + exceptionMessage(error));
    co_return SaveOutcome::failed;
  }
  if (saved) {
    // The user chose to keep this layout: it is no longer a substitute, and
    // the store now holds whatever was bounded when it was read.
    m_guard.userSaved();
    m_layout->boundedOnLoad = {};
    if (m_session.isActive()) m_session.beginSession(*m_layout);
    // What was written is the version the next edits start from.
    if (std::optional<QString> written = LayoutStorage::lastTextWrittenFrom(m_record, m_layout.get()))
      m_base.take(std::move(*written));
  }
  if (m_host.isShown() && showSnackBar)
    m_host.showMessage(QString::fromUtf8(saved ? layout_edit_texts::kLayoutSaved : layout_edit_texts::kErrorSavingLayout));
  if (saved && m_host.isShown()) m_host.rebuild();
  co_return saved ? SaveOutcome::written : SaveOutcome::failed;
}

void LayoutEditController::showDemoNotKept() {
  AppShell* shell = AppShell::instance();
  if (!shell) return;
  closeAllSnackbars();
  AppShell::GlobalBar bar;
  bar.text = QString::fromUtf8(layout_edit_texts::kDemoLayoutNotKept);
  bar.actionText = QString::fromUtf8(layout_edit_texts::kDemoAddDevice);
  bar.durationMs = layout_edit_texts::kDemoNoticeMs;
  bar.onTap = [] {
    if (AppShell* s = AppShell::instance()) {
      const QString route = QString::fromUtf8(kRouteCategoryPage);
      startDetached(s->pushNamed(route, RouteArgs{}), QStringLiteral("KX-7 demo add device"));
    }
  };
  shell->showGlobalBar(std::move(bar));
}

bool LayoutEditController::discardLayoutEdits() {
  if (!m_layout) return false;
  m_host.detachVariableListeners();
  try {
    m_session.discard(*m_layout);
  } catch (const std::exception& e) {
    // The snapshot could not be read back: the edits stay, and so does the flag.
    debugLog(QStringLiteral("KX-7: could not restore the layout snapshot: %1").arg(QString::fromUtf8(e.what())));
    m_host.attachVariableListeners();
    return false;
  }
  m_host.attachVariableListeners();
  clearPendingLayoutSaves();
  if (storeMovedOn()) {
    // Changes made elsewhere meanwhile are not written over with the old
    // layout: the stored one is taken instead.
    startDetached(m_host.replaceWithStoredLayout(), QStringLiteral("KX-7 discard takes the stored layout"));
  } else if (m_guard.mayWriteAutomatically()) {
    // A substitute for an unreadable stored layout is never written on our own.
    startDetached(LayoutStorage::saveLayoutImmediateIf(m_record, m_layout, unmovedCondition()),
                  QStringLiteral("KX-7 discard save"));
  }
  ++m_layoutRevision;
  m_host.rebuildScheduledMacros(true);
  m_host.rebuild();
  return true;
}

QCoro::Task<bool> LayoutEditController::confirmUnsavedOrProceed(QString message, QString title) {
  if (!m_session.isDirty()) co_return true;
  QPointer<LayoutEditController> self(this);
  const std::optional<UnsavedLayoutChoice> choice = co_await m_host.showUnsavedLayoutDialog(message, title);
  if (!self || !m_host.isShown()) co_return false;
  switch (choice.value_or(UnsavedLayoutChoice::cancel)) {
    case UnsavedLayoutChoice::save: {
      // Taking the stored layout instead leaves nothing unsaved either.
      const SaveOutcome outcome = co_await saveEdits(true);
      co_return outcome == SaveOutcome::written || outcome == SaveOutcome::tookStored;
    }
    case UnsavedLayoutChoice::discard: co_return discardLayoutEdits();
    case UnsavedLayoutChoice::cancel: break;
  }
  co_return false;
}

void LayoutEditController::onEditModeEntered() {
  if (!m_layout) return;
  ensureEditSession();
  m_editMode.enterEditMode();
  m_host.rebuild();
}

QCoro::Task<void> LayoutEditController::onEditModeExitRequested() {
  if (!m_editMode.value()) co_return;
  QPointer<LayoutEditController> self(this);
  QString message = QString::fromUtf8(layout_edit_texts::kExitEditMessage);
  QString title = QString::fromUtf8(layout_edit_texts::kExitEditTitle);
  const bool proceed = co_await confirmUnsavedOrProceed(std::move(message), std::move(title));
  if (!self || !proceed || !m_host.isShown()) co_return;
  m_session.endSession();
  m_editMode.exitEditMode();
  m_host.rebuild();
}

QCoro::Task<void> LayoutEditController::toggleEditMode() {
  if (m_editMode.value()) {
    co_await onEditModeExitRequested();
  } else {
    onEditModeEntered();
  }
}

void LayoutEditController::onGlobalEditModeChanged(bool value) {
  if (!value) return;
  ensureEditSession();
  startDetached(m_host.closeDevicePanel(), QStringLiteral("KX-7 close side panel"));
}

bool LayoutEditController::canLeaveDirectly() const { return !m_host.isDevicePanelOpen() && !m_session.isDirty(); }

QCoro::Task<bool> LayoutEditController::requestLeave() {
  QPointer<LayoutEditController> self(this);
  if (m_host.isDevicePanelOpen()) {
    co_await m_host.closeDevicePanel();
    co_return false;
  }
  const bool proceed = co_await confirmLeave();
  if (!self || !proceed || !m_host.isShown()) co_return false;
  m_session.endSession();
  co_return true;
}

QCoro::Task<bool> LayoutEditController::confirmLeave() {
  QString message = QString::fromUtf8(layout_edit_texts::kLeaveLayoutMessage);
  QString title = QString::fromUtf8(layout_edit_texts::kLeaveLayoutTitle);
  const bool proceed = co_await confirmUnsavedOrProceed(std::move(message), std::move(title));
  co_return proceed;
}

void LayoutEditController::keepUnsavedAside() {
  if (!m_layout || !m_session.isDirty() || m_record.isDemo()) return;
  LayoutDrafts::keep(m_record.id, *m_layout, m_base.text());
  debugLog(QStringLiteral("KX-7: unsaved layout edits of device %1 kept as a draft").arg(m_record.id));
}

void LayoutEditController::restoreDraft(const LayoutModel& draft, std::optional<QString> draftBase) {
  if (!m_layout) return;
  ensureEditSession();
  if (draftBase) m_base.take(std::move(*draftBase));
  m_host.detachVariableListeners();
  m_layout->replaceContentsFrom(draft);
  m_host.attachVariableListeners();
  ++m_layoutRevision;
  m_host.rebuildScheduledMacros(true);
  markLayoutDirty();
  m_host.rebuild();
}

}  // namespace brelo::kx7
