#include "feature/devices/remotes/hub/ui/hub_groups.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/hub/constants.h"
#include "feature/devices/remotes/hub/hub_dialog_logic.h"
#include "feature/devices/remotes/hub/ui/hub_dialogs.h"
#include "widgets/clear_layout.h"
#include "widgets/icon_names.h"
#include "widgets/sheet_drag_handle.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::remotes::hub {

namespace {
QString groupMemberLabel(const DeviceItem& d) { return d.tag.isEmpty() ? d.displayName : d.tag; }
}  // namespace

GroupWrite writeEditedGroup(DeviceItem& hub, const QList<DeviceItem>& members,
                            const std::optional<RemoteHubGroup>& existing, const QString& rawName,
                            const QList<int>& ticked) {
  const QString name = rawName.trimmed();
  const QList<int> ids = memberIdsInOrder(ticked, members);
  if (name.isEmpty()) return {std::nullopt, QString::fromUtf8(text::kGroupNeedsName)};
  if (ids.isEmpty()) return {std::nullopt, QString::fromUtf8(text::kPickOne)};
  QList<RemoteHubGroup> groups = RemoteHubStore::groupsOf(hub);
  RemoteHubGroup written;
  if (!existing) {
    written = RemoteHubGroup{nextGroupId(groups), name, ids};
    groups << written;
  } else {
    for (RemoteHubGroup& g : groups)
      if (g.id == existing->id) {
        g = g.copyWith(ids, name);
        written = g;
        break;
      }
  }
  RemoteHubStore::writeGroups(hub, groups);
  return {written, {}};
}

GroupWrite writeSelectionGroup(DeviceItem& hub, const QList<DeviceItem>& members, const QString& rawName,
                               const QList<int>& selected) {
  const QString name = rawName.trimmed();
  if (name.isEmpty()) return {std::nullopt, QString::fromUtf8(text::kGroupNeedsName)};
  QList<RemoteHubGroup> groups = RemoteHubStore::groupsOf(hub);
  const QList<int> ids = memberIdsInOrder(selected, members);
  if (ids.isEmpty()) return {};
  const RemoteHubGroup group{nextGroupId(groups), name, ids};
  groups << group;
  RemoteHubStore::writeGroups(hub, groups);
  return {group, {}};
}

// ---------------------------------------------------------------- editor

namespace {

// One member of the editor's list: check box, title and brand subtitle; a
// tap anywhere on the row ticks it.
class GroupMemberCheckRow : public QWidget {
 public:
  using QWidget::QWidget;
  QCheckBox* box = nullptr;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (box && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) box->toggle();
  }
};

}  // namespace

EditGroupDialog::EditGroupDialog(QList<DeviceItem> members, std::optional<RemoteHubGroup> existing, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("hubEditGroup"));
  const QString title = existing ? QStringLiteral("Edit group") : QStringLiteral("New group");
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* t = new QLabel(title, this);
  t->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(t);
  m_name = new QLineEdit(this);
  m_name->setPlaceholderText(QStringLiteral("Lobby wall"));
  if (existing) m_name->setText(existing->name);
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("Name"), m_name, this));
  if (!existing) m_name->setFocus();
  col->addWidget(new QLabel(QStringLiteral("Members"), this));
  auto* scroll = new QScrollArea(this);
  scroll->setFixedHeight(240);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  auto* list = new QVBoxLayout(inner);
  QSet<int> memberIds;
  for (const DeviceItem& m : members) memberIds.insert(m.id);
  if (existing)
    for (int id : existing->memberIds)
      if (memberIds.contains(id) && !m_ticked.contains(id)) m_ticked << id;
  for (const DeviceItem& m : members) {
    auto* row = new GroupMemberCheckRow(inner);
    row->setObjectName(QStringLiteral("hubGroupMemberRow%1").arg(m.id));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("hubGroupMember%1").arg(m.id));
    box->setChecked(m_ticked.contains(m.id));
    row->box = box;
    h->addWidget(box);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto* title = new QLabel(groupMemberLabel(m), row);
    title->setObjectName(QStringLiteral("hubGroupMemberTitle"));
    title->setFont(theme::font(theme::kBodyMedium));
    auto* subtitle = new QLabel(RemoteHubStore::brandLabel(m), row);
    subtitle->setObjectName(QStringLiteral("hubGroupMemberSubtitle"));
    subtitle->setFont(theme::font(theme::kLabelSmall));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    const int id = m.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setTicked(id, on); });
    list->addWidget(row);
  }
  list->addStretch(1);
  scroll->setWidget(inner);
  col->addWidget(scroll);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, cancel, save);
  setMinimumWidth(340);
}

QString EditGroupDialog::name() const { return m_name->text(); }
void EditGroupDialog::setName(const QString& name) { m_name->setText(name); }
void EditGroupDialog::setTicked(int id, bool on) {
  m_ticked.removeAll(id);
  if (on) m_ticked << id;
}

SaveSelectionDialog::SaveSelectionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("hubSaveGroup"));
  setWindowTitle(QStringLiteral("Save as group"));
  auto* col = new QVBoxLayout(this);
  auto* t = new QLabel(QStringLiteral("Save as group"), this);
  t->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(t);
  m_name = new QLineEdit(this);
  m_name->setPlaceholderText(QStringLiteral("Lobby wall"));
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("Name"), m_name, this));
  m_name->setFocus();
  connect(m_name, &QLineEdit::returnPressed, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, cancel, save);
  setMinimumWidth(320);
}

QString SaveSelectionDialog::name() const { return m_name->text(); }
void SaveSelectionDialog::setName(const QString& name) { m_name->setText(name); }

// ---------------------------------------------------------------- sheet

ManageGroupsSheet::ManageGroupsSheet(DeviceItem& hub, QList<DeviceItem> members, std::function<void()> onChanged,
                                     HubMessage message, QWidget* parent)
    : QDialog(parent),
      m_hub(hub),
      m_members(std::move(members)),
      m_onChanged(std::move(onChanged)),
      m_message(std::move(message)),
      m_alive(std::make_shared<bool>(true)) {
  setObjectName(QStringLiteral("hubGroupsSheet"));
  setWindowTitle(QStringLiteral("Hub groups"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  auto* col = new QVBoxLayout(this);
  m_handle = new SheetDragHandle(this);
  col->addWidget(m_handle);
  auto* header = new QHBoxLayout();
  auto* t = new QLabel(QStringLiteral("Hub groups"), this);
  t->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(t, 1);
  auto* add = new QPushButton(glyphIcon(kIconAdd, theme::kOnSurface, 24), QString(), this);
  add->setIconSize(QSize(24, 24));
  add->setObjectName(QStringLiteral("hubAddGroup"));
  add->setToolTip(QStringLiteral("Add group"));
  add->setFlat(true);
  add->setEnabled(!m_members.isEmpty());
  connect(add, &QPushButton::clicked, this, [this] { startDetached(addGroup(), QStringLiteral("hub add group")); });
  header->addWidget(add);
  col->addLayout(header);
  auto* holder = new QWidget(this);
  m_list = new QVBoxLayout(holder);
  m_list->setContentsMargins(0, 0, 0, 12);
  m_list->setSpacing(4);
  col->addWidget(holder, 1);
  setMinimumSize(360, 300);
  refresh();
  rebuild();
}

ManageGroupsSheet::~ManageGroupsSheet() { *m_alive = false; }

void ManageGroupsSheet::placeInWindow(const QWidget* window) {
  if (!window) return;
  SheetDragHandle::placeAlongBottom(this, window, int(window->height() * 0.55), 12);
}

void ManageGroupsSheet::refresh() {
  const bool changed = RemoteHubStore::pruneGroupsToMembers(m_hub);
  m_groups = RemoteHubStore::visibleGroupsOf(m_hub);
  if (changed) startDetached(RemoteHubStore::persistHub(m_hub), QStringLiteral("hub groups prune"));
}

void ManageGroupsSheet::reload() {
  refresh();
  if (m_onChanged) m_onChanged();
  rebuild();
}

void ManageGroupsSheet::rebuild() {
  clearLayout(m_list);
  QWidget* holder = m_list->parentWidget();
  if (m_groups.isEmpty()) {
    auto* empty = new QLabel(m_members.isEmpty() ? QStringLiteral("Add remotes before creating groups.")
                                                 : QStringLiteral("No groups yet.\nSave a selection as a group for one-tap aiming."),
                             holder);
    empty->setObjectName(QStringLiteral("hubGroupsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);  // a narrow window wraps the hint instead of cutting it
    m_list->addWidget(empty, 1);
    return;
  }
  for (const RemoteHubGroup& g : m_groups) {
    auto* row = new QWidget(holder);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* open =
        new QPushButton(QStringLiteral("%1\n%2 remote(s)").arg(g.name, QString::number(g.memberIds.size())), row);
    open->setFlat(true);
    // A list row, read as text: the name over its count.
    open->setStyleSheet(QStringLiteral("text-align: left; color: %1;").arg(theme::kOnSurface.name()));
    auto* del = new QPushButton(glyphIcon(kIconDelete, theme::kOnSurface, 20), QString(), row);
    del->setIconSize(QSize(20, 20));
    del->setToolTip(QStringLiteral("Delete"));
    del->setFlat(true);
    const RemoteHubGroup group = g;
    connect(open, &QPushButton::clicked, this, [this, group] { startDetached(editGroup(group), QStringLiteral("hub edit group")); });
    connect(del, &QPushButton::clicked, this, [this, group] { startDetached(deleteGroup(group), QStringLiteral("hub delete group")); });
    h->addWidget(open, 1);
    h->addWidget(del);
    m_list->addWidget(row);
  }
  m_list->addStretch(1);
}

QCoro::Task<void> ManageGroupsSheet::addGroup() {
  const std::shared_ptr<bool> alive = m_alive;
  co_await showHubEditGroupSheet(this, m_hub, m_members, std::nullopt, m_message);
  if (*alive) reload();
}

QCoro::Task<void> ManageGroupsSheet::editGroup(RemoteHubGroup group) {
  const std::shared_ptr<bool> alive = m_alive;
  co_await showHubEditGroupSheet(this, m_hub, m_members, group, m_message);
  if (*alive) reload();
}

QCoro::Task<void> ManageGroupsSheet::deleteGroup(RemoteHubGroup group) {
  const std::shared_ptr<bool> alive = m_alive;
  const QString title = QStringLiteral("Delete group?");
  const QString body = QStringLiteral("Remove \u201c%1\u201d?").arg(group.name);
  const QString action = QStringLiteral("Delete");
  const bool yes = co_await showHubConfirm(this, title, body, action);
  if (!*alive || !yes) co_return;
  QList<RemoteHubGroup> kept;
  for (const RemoteHubGroup& g : RemoteHubStore::groupsOf(m_hub))
    if (g.id != group.id) kept << g;
  RemoteHubStore::writeGroups(m_hub, kept);
  const bool ok = co_await RemoteHubStore::persistHub(m_hub);
  if (!*alive) co_return;
  if (!ok && m_message) m_message(QString::fromUtf8(text::kSaveFailed));
  reload();
}

// ---------------------------------------------------------------- opening

QCoro::Task<void> showHubManageGroupsSheet(QWidget* parent, DeviceItem& hub, QList<DeviceItem> members,
                                           std::function<void()> onChanged, HubMessage message) {
  auto* sheet = new ManageGroupsSheet(hub, std::move(members), std::move(onChanged), std::move(message), parent);
  if (parent) sheet->placeInWindow(parent->window());
  QPointer<ManageGroupsSheet> guard(sheet);
  co_await showDialogAndWait(sheet);
  if (guard) guard->deleteLater();
}

QCoro::Task<void> showHubEditGroupSheet(QWidget* parent, DeviceItem& hub, QList<DeviceItem> members,
                                        std::optional<RemoteHubGroup> existing, HubMessage message) {
  auto* d = new EditGroupDialog(members, existing, parent);
  QPointer<EditGroupDialog> guard(d);
  const int code = co_await showDialogAndWait(d);
  if (!guard) co_return;
  const QString name = guard->name();
  const QList<int> ticked = guard->ticked();
  guard->deleteLater();
  if (code != QDialog::Accepted) co_return;
  const GroupWrite w = writeEditedGroup(hub, members, existing, name, ticked);
  if (!w.group) {
    if (!w.message.isEmpty() && message) message(w.message);
    co_return;
  }
  const bool ok = co_await RemoteHubStore::persistHub(hub);
  if (!ok && message) message(QString::fromUtf8(text::kSaveFailed));
}

QCoro::Task<std::optional<RemoteHubGroup>> showHubSaveSelectionAsGroupSheet(QWidget* parent, DeviceItem& hub,
                                                                            QList<DeviceItem> members,
                                                                            QList<int> selectedIds, HubMessage message) {
  if (selectedIds.isEmpty()) co_return std::nullopt;
  auto* d = new SaveSelectionDialog(parent);
  QPointer<SaveSelectionDialog> guard(d);
  const int code = co_await showDialogAndWait(d);
  if (!guard) co_return std::nullopt;
  const QString name = guard->name();
  guard->deleteLater();
  if (code != QDialog::Accepted) co_return std::nullopt;
  const GroupWrite w = writeSelectionGroup(hub, members, name, selectedIds);
  if (!w.group) {
    if (!w.message.isEmpty() && message) message(w.message);
    co_return std::nullopt;
  }
  const bool ok = co_await RemoteHubStore::persistHub(hub);
  if (!ok && message) message(QString::fromUtf8(text::kSaveFailed));
  co_return w.group;
}

}  // namespace brelo::remotes::hub
