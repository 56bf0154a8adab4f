#include "feature/tools/av_bulk_provision/ui/widgets/failed_registry_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/clear_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace ft = failed_text;

namespace failed_panel_detail {

QPushButton* textButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(theme::font(theme::kLabelLarge));
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 8px; }"
                     "QPushButton:disabled { color: %2; }")
          .arg(theme::kPrimary.name(), theme::cssColour(theme::kDisabledContent)));
  return button;
}

QCoro::Task<void> retryVia(QPointer<AvBulkProvisionController> c, QString id) {
  if (c) co_await c->retryFailedEntry(std::move(id));
}

QCoro::Task<void> removeVia(QPointer<AvBulkProvisionController> c, QString id) {
  if (c) co_await c->removeRegistryEntry(std::move(id));
}

QCoro::Task<void> removeAllFailedVia(QPointer<AvBulkProvisionController> c) {
  if (c) co_await c->removeAllFailedRegistryEntries();
}

}  // namespace failed_panel_detail

QString failedEntryErrorText(const std::optional<QString>& lastError) {
  const QString text = lastError.value_or(QString());
  if (text.size() <= kFailedErrorMaxChars) return text;
  return text.left(kFailedErrorMaxChars) + QString::fromUtf8(ft::kEllipsis);
}

// ---- row ----

FailedRegistryRow::FailedRegistryRow(const DeviceRegistryEntry& entry, std::function<void()> onRemove,
                                     std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), m_entry(entry) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(theme::kSpacingSmall);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  m_role = ps::textLabel(deviceRoleLabel(entry.role), theme::kLabelLarge, theme::kOnSurface, this);
  line->addWidget(m_role);
  if (entry.assignedIp && !entry.assignedIp->isEmpty()) {
    m_separator =
        ps::textLabel(QString::fromUtf8(ft::kSeparator), theme::kLabelLarge, theme::kHintText, this);
    line->addWidget(m_separator);
    m_link = pipeline_address::ipLink(*entry.assignedIp, theme::font(theme::kLabelLarge), true, kLinkIconSize, this);
    line->addWidget(m_link);
  }
  line->addStretch(1);
  column->addLayout(line);
  const QString error = failedEntryErrorText(entry.lastError);
  if (!error.isEmpty()) {
    m_error = ps::textLabel(error, ps::kErrorLine, theme::kError, this);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
  }
  row->addLayout(column, 1);
  m_remove = failed_panel_detail::textButton(QString::fromUtf8(ft::kRemove), this);
  m_retry = failed_panel_detail::textButton(QString::fromUtf8(ft::kRetry), this);
  m_remove->setEnabled(bool(onRemove));
  m_retry->setEnabled(bool(onRetry));
  if (onRemove) connect(m_remove, &QPushButton::clicked, this, [onRemove] { onRemove(); });
  if (onRetry) connect(m_retry, &QPushButton::clicked, this, [onRetry] { onRetry(); });
  row->addWidget(m_remove, 0, Qt::AlignVCenter);
  row->addWidget(m_retry, 0, Qt::AlignVCenter);
}

QString FailedRegistryRow::roleText() const { return m_role->text(); }

std::optional<QString> FailedRegistryRow::errorText() const {
  if (!m_error) return std::nullopt;
  return m_error->text();
}

// ---- panel ----

FailedRegistryPanel::FailedRegistryPanel(AvBulkProvisionController* controller, QWidget* parent,
                                         FailedRegistryActions actions)
    : QFrame(parent), m_controller(controller), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("failedRegistryPanel"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  m_column->setSpacing(6);
  // The controller's operations where the caller gave none; the pointer is
  // checked at the tap, the panel may outlive the controller.
  QPointer<AvBulkProvisionController> c = m_controller;
  if (!m_actions.retry) m_actions.retry = [c](QString id) { return failed_panel_detail::retryVia(c, std::move(id)); };
  if (!m_actions.remove)
    m_actions.remove = [c](QString id) { return failed_panel_detail::removeVia(c, std::move(id)); };
  if (!m_actions.removeAllFailed)
    m_actions.removeAllFailed = [c] { return failed_panel_detail::removeAllFailedVia(c); };
  if (m_controller) {
    ps::rebuildOnChange(m_controller, this, [this] { rebuild(); });
    rebuild();
  } else {
    showState({}, false);
  }
}

void FailedRegistryPanel::rebuild() {
  if (m_controller)
    showState(m_controller->job.registry, m_controller->isRegistryMutationBlocked());
  else
    showState(m_shownRegistry, m_shownBlocked);
}

void FailedRegistryPanel::showState(const QList<DeviceRegistryEntry>& registry, bool blocked) {
  m_shownRegistry = registry;
  m_shownBlocked = blocked;
  clearLayout(m_column);
  m_title = m_empty = m_note = nullptr;
  m_clearAll = nullptr;
  m_rows.clear();
  QList<DeviceRegistryEntry> failed;
  for (const DeviceRegistryEntry& e : registry)
    if (e.status == ProvisioningStatus::failed) failed.append(e);

  if (failed.isEmpty()) {
    setStyleSheet(QStringLiteral("#failedRegistryPanel { border: 1px solid %1; border-radius: 12px; }")
                      .arg(theme::cssColour(ps::kOutlineVariant)));
    m_empty = ps::textLabel(QString::fromUtf8(ft::kNone), theme::kBodySmall, theme::kHintText, this);
    m_column->addWidget(m_empty);
  } else {
    setStyleSheet(QStringLiteral("#failedRegistryPanel { background: %1; border-radius: 12px; }")
                      .arg(theme::cssColour(theme::withOpacity(theme::kErrorContainer, 0.25))));
    m_title =
        ps::textLabel(QString::fromUtf8(ft::kTitle).arg(failed.size()), theme::kTitleSmall, theme::kError, this, true);
    m_column->addWidget(m_title);
    if (blocked) {
      m_note =
          ps::textLabel(QString::fromUtf8(ft::kBlockedNote), theme::kLabelSmall, theme::kHintText, this);
      m_note->setWordWrap(true);
      m_column->addWidget(m_note);
    }
    if (failed.size() >= 2) {
      m_clearAll = failed_panel_detail::textButton(QString::fromUtf8(ft::kClearAll), this);
      m_clearAll->setEnabled(!blocked);
      connect(m_clearAll, &QPushButton::clicked, this, [this] { runAction(m_actions.removeAllFailed()); });
      m_column->addWidget(m_clearAll, 0, Qt::AlignLeft);
    }
    for (const DeviceRegistryEntry& e : failed) {
      std::function<void()> remove, retry;
      if (!blocked) {
        const QString id = e.id;
        remove = [this, id] { runAction(m_actions.remove(id)); };
        retry = [this, id] { runAction(m_actions.retry(id)); };
      }
      auto* row = new FailedRegistryRow(e, std::move(remove), std::move(retry), this);
      m_rows.append(row);
      m_column->addWidget(row);
    }
  }
  if (!m_lastActionError.isEmpty()) {
    QLabel* error = ps::textLabel(m_lastActionError, ps::kErrorLine, theme::kError, this);
    error->setWordWrap(true);
    m_column->addWidget(error);
  }
}

void FailedRegistryPanel::runAction(QCoro::Task<void> task) {
  // What the operation raises is shown here, never left to escape the click.
  QPointer<FailedRegistryPanel> self(this);
  auto guarded = [](QCoro::Task<void> t, QPointer<FailedRegistryPanel> panel) -> QCoro::Task<void> {
    std::exception_ptr error;
    try {
      co_await std::move(t);
    } catch (...) {
      error = std::current_exception();
    }
    if (!panel) co_return;
    panel->m_lastActionError = error ? exceptionMessage(error, QStringLiteral("Unknown error")) : QString();
    panel->rebuild();
  };
  startDetached(guarded(std::move(task), self), QStringLiteral("failed registry action"));
}

QString FailedRegistryPanel::titleText() const { return m_title ? m_title->text() : QString(); }
bool FailedRegistryPanel::emptyShown() const { return m_empty != nullptr; }
bool FailedRegistryPanel::blockedNoteShown() const { return m_note != nullptr; }
QString FailedRegistryPanel::actionError() const { return m_lastActionError; }

}  // namespace brelo::avbp
