#include "feature/devices/kx709/ui/groups_page.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/record_fields.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "feature/devices/kx709/ui/widgets/edit_group_alert_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/icon_font.h"

namespace brelo::kx709 {

namespace groups_page_detail {

using device_detail::intAt;
using device_detail::textAt;

// One row of a route menu: the unit's icon, its name and its group id in a
// pill. A click on the row chooses it (a widget row does not trigger by itself).
class RouteMenuRow : public QWidget {
 public:
  RouteMenuRow(QWidgetAction* action, QMenu* menu, ushort icon, const QString& name, const QString& pill, bool current,
               bool twoLines)
      : QWidget(menu), m_action(action), m_menu(menu) {
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("kx709RouteRow"));
    // The current route in blue, every other row in white.
    const QColor colour = current ? theme::kPrimary : QColor(Qt::white);
    setStyleSheet(QStringLiteral("#kx709RouteRow{background:transparent;}#kx709RouteRow:hover{background:%1;}")
                      .arg(theme::withOpacity(theme::kPrimary, 0.3).name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(10);
    line->addWidget(glyphIconLabel(icon, colour, style::kIconSize, this));
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("kx709RouteName"));
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour.name()));
    const QFontMetrics fm(label->font());
    constexpr int kNameWidth = 220;
    if (twoLines) {
      // At most two lines: what is beyond them ends in an ellipsis.
      label->setWordWrap(true);
      label->setText(fm.elidedText(name, Qt::ElideRight, 2 * kNameWidth - fm.averageCharWidth()));
      label->setMaximumHeight(2 * fm.lineSpacing() + 2);
      // A name that fits one line keeps to one.
      label->setMinimumWidth(std::min(fm.horizontalAdvance(name) + 2, kNameWidth));
    } else {
      label->setText(fm.elidedText(name, Qt::ElideRight, kNameWidth));
    }
    label->setMaximumWidth(kNameWidth);
    line->addWidget(label, 1);
    auto* chip = new QLabel(pill, this);
    chip->setObjectName(QStringLiteral("kx709RoutePill"));
    chip->setAlignment(Qt::AlignCenter);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chip->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:10px;padding:1px 8px;}")
                            .arg(theme::kOnPrimary.name(), colour.name()));
    line->addWidget(chip);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (m_menu) m_menu->close();
    if (m_action) m_action->trigger();
  }

 private:
  QPointer<QWidgetAction> m_action;
  QPointer<QMenu> m_menu;
};

QString cardStyle(bool on) {
  // The card's two labels take its text colour.
  const QColor fill = on ? theme::kPrimary : style::kLightGrey;
  const QColor text = on ? QColor(Qt::white) : style::kDarkText;
  return QStringLiteral("QPushButton{background:%1;border-radius:6px;padding:6px;}"
                        "QLabel{color:%2;background:transparent;}")
      .arg(fill.name(), text.name());
}

// A receiver card: its name on at most two lines above its address in italics.
QPushButton* receiverCard(const QString& name, const QString& ip, QWidget* parent) {
  auto* card = new QPushButton(parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(2);
  auto* nameLabel = new QLabel(name, card);
  nameLabel->setWordWrap(true);
  nameLabel->setAlignment(Qt::AlignCenter);
  nameLabel->setMaximumHeight(nameLabel->fontMetrics().lineSpacing() * 2);
  auto* ipLabel = new QLabel(ip, card);
  ipLabel->setObjectName(QStringLiteral("kx709ReceiverCardIp"));
  QFont italic = ipLabel->font();
  italic.setItalic(true);
  ipLabel->setFont(italic);
  ipLabel->setAlignment(Qt::AlignCenter);
  for (QLabel* l : {nameLabel, ipLabel}) {
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(l);
  }
  card->setToolTip(name);
  return card;
}

QWidget* windowOf(QWidget* w) { return w->window() ? w->window() : w; }

}  // namespace groups_page_detail

using namespace groups_page_detail;

// --- member dialog ---

SelectReceiversAlertDialog::SelectReceiversAlertDialog(DevicePtr device, int groupId, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_groupId(groupId) {
  setObjectName(QStringLiteral("kx709SelectReceiversDialog"));
  setModal(true);
  const Json* g = groupById(*m_device, groupId);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kSelectReceiversFor) + (g ? textAt(*g, keys::kName) : QString()), this);
  setWindowTitle(title->text());
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_selected = groupMembers(*m_device, groupId);
  QWidget* win = parent ? windowOf(parent) : nullptr;
  const QSize area = win ? win->size() : QSize(800, 600);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setMinimumSize(area.width() * 8 / 10, area.height() / 2);
  auto* inner = new QWidget(scroll);
  auto* grid = new QGridLayout(inner);
  const int columns = std::max(1, area.width() / 150);
  int i = 0;
  for (const Json& rx : m_device->units(keys::kRx)) {
    const int id = intAt(rx, keys::kId, -1);
    auto* card = receiverCard(textAt(rx, keys::kName), textAt(rx, keys::kIp), inner);
    card->setProperty("receiverId", id);
    card->setMinimumHeight(56);
    paint(card, m_selected.contains(id));
    connect(card, &QPushButton::clicked, this, [this, card, id] {
      if (m_selected.contains(id))
        m_selected.remove(id);
      else
        m_selected.insert(id);
      paint(card, m_selected.contains(id));
    });
    m_cards << card;
    grid->addWidget(card, i / columns, i % columns);
    ++i;
  }
  grid->setRowStretch(i / columns + 1, 1);
  scroll->setWidget(inner);
  col->addWidget(scroll, 1);
  style::addCancelSaveRow(this, col, [this] { save(); });
}

void SelectReceiversAlertDialog::paint(QPushButton* card, bool on) { card->setStyleSheet(cardStyle(on)); }

void SelectReceiversAlertDialog::save() {
  applyMembers(*m_device, m_groupId, m_selected);
  accept();
}

// --- add-group dialog ---

AddGroupDialog::AddGroupDialog(DevicePtr device, QString* pendingColor, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_pending(pendingColor) {
  setObjectName(QStringLiteral("kx709AddGroupDialog"));
  setModal(true);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kAddNewGroup), this);
  setWindowTitle(title->text());
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_name = new QLineEdit(newGroupName(*m_device), this);
  col->addWidget(m_name);
  m_color = new QComboBox(this);
  for (const QString& c : Device::groupColors()) m_color->addItem(style::groupColorDot(style::groupColor(c)), c, c);
  m_color->setCurrentIndex(std::max(0, static_cast<int>(m_color->findData(*m_pending))));
  col->addWidget(m_color);
  connect(m_color, &QComboBox::currentIndexChanged, this, [this](int i) {
    *m_pending = i < 0 ? QString::fromLatin1(texts::kColorNone) : m_color->itemData(i).toString();
    m_device->refresh.increment();
  });
  style::addCancelSaveRow(this, col, [this] { save(); });
  resize(340, 10);
}

void AddGroupDialog::save() {
  addGroup(*m_device, m_name->text(), *m_pending);
  accept();
}

// --- page ---

GroupsPage::GroupsPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent)
    : Kx709TabPage(std::move(device), std::move(context), parent),
      m_pendingColor(QString::fromLatin1(texts::kColorNone)) {
  setObjectName(QStringLiteral("kx709GroupsPage"));
  fixDuplicateReceiverIdsInGroups(*m_device);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  m_sections = new QVBoxLayout(inner);
  scroll->setWidget(inner);
  col->addWidget(scroll);
  // A round button with the add icon.
  m_addGroup = new QPushButton(this);
  m_addGroup->setIcon(glyphIcon(style::kAddGlyph, Qt::white, style::kIconSize));
  m_addGroup->setIconSize(QSize(style::kIconSize, style::kIconSize));
  m_addGroup->setObjectName(QStringLiteral("kx709AddGroup"));
  m_addGroup->setFixedSize(48, 48);
  m_addGroup->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:24px;padding:0;font-size:20px;font-weight:bold;}")
                                .arg(theme::kPrimary.name()));
  connect(m_addGroup, &QPushButton::clicked, this, [this] { openAddGroup(); });
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { scheduleRebuild(); });
  rebuild();
}

void GroupsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_addGroup->move(width() - m_addGroup->width() - 16, height() - m_addGroup->height() - 16);
  m_addGroup->raise();
  QWidget* win = windowOf(this);
  if (tileColumns(win->width(), win->height()) != m_builtColumns) scheduleRebuild();
}

void GroupsPage::rebuild() {
  m_rebuildPending = false;
  m_titles.clear();
  m_tiles.clear();
  m_routeButtons.clear();
  if (m_body) {
    m_sections->removeWidget(m_body);
    m_body->deleteLater();
  }
  m_body = new QWidget(this);
  auto* col = new QVBoxLayout(m_body);
  QWidget* win = windowOf(this);
  m_builtColumns = tileColumns(win->width(), win->height());
  const double aspect = tileAspect(win->width(), win->height());
  const int tileWidth = std::max(100, (width() > 0 ? width() - 40 : win->width()) / m_builtColumns - 8);
  const Json groups = m_device->settings()[keys::kGroups];
  int section = 0;
  for (const Json& group : groups.is_array() ? groups : Json::array()) {
    const int groupId = intAt(group, keys::kId, -1);
    const QString colorName = groupColorName(group);
    const QColor color = style::groupColor(colorName);
    const bool none = colorName == QLatin1String(texts::kColorNone);
    auto* head = new QHBoxLayout;
    // The kind's icon in the group's colour.
    auto* icon = glyphIconLabel(style::groupIconGlyph(groupIconName(group)), none ? style::kTileBorderFallback : color,
                                style::kIconSize, m_body);
    icon->setObjectName(QStringLiteral("kx709GroupIcon"));
    icon->setProperty("glyph", int(style::groupIconGlyph(groupIconName(group))));
    head->addWidget(icon);
    const QString title = groupTitle(group, section);
    m_titles << title;
    auto* titleLabel = new QLabel(title, m_body);
    titleLabel->setFont(theme::font(theme::kTitleMedium, true));
    head->addWidget(titleLabel, 1);
    if (m_device->deviceEditing) {
      auto* edit = style::iconButton(style::kEditNoteGlyph, theme::kOnSurface, QLatin1String(texts::kEditGroup), m_body);
      connect(edit, &QToolButton::clicked, this, [this, groupId] { openEditGroup(groupId); });
      head->addWidget(edit);
      auto* add = style::iconButton(style::kAddGlyph, theme::kOnSurface, QLatin1String(texts::kSelectReceiversFor), m_body);
      connect(add, &QToolButton::clicked, this, [this, groupId] { openMembers(groupId); });
      head->addWidget(add);
    }
    auto* route = style::iconButton(style::kInputGlyph, theme::kOnSurface, QString(), m_body);
    connect(route, &QToolButton::clicked, this, [this, route, groupId] {
      QMenu* menu = groupMenu(groupId);
      menu->popup(route->mapToGlobal(QPoint(0, route->height())));
    });
    m_routeButtons.insert(section, route);
    head->addWidget(route);
    col->addLayout(head);
    auto* rule = new QFrame(m_body);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:grey;"));
    col->addWidget(rule);
    auto* grid = new QGridLayout;
    int i = 0;
    for (const UnitRef& ref : groupTiles(*m_device, group)) {
      const Json* rx = m_device->unit(ref);
      const QString playing = playingTransmitterName(*m_device, *rx);
      auto* tile = new QPushButton(m_body);
      tile->setFixedSize(tileWidth, static_cast<int>(tileWidth / aspect));
      const QColor border = none ? style::kTileBorderFallback : color;
      tile->setStyleSheet(QStringLiteral("QPushButton{border:2px solid %1;border-radius:8px;background:transparent;}")
                              .arg(border.name()));
      auto* tc = new QVBoxLayout(tile);
      tc->setContentsMargins(6, 6, 6, 6);
      auto* name = new QLabel(textAt(*rx, keys::kName), tile);
      name->setWordWrap(true);
      name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
      name->setAlignment(Qt::AlignCenter);
      name->setStyleSheet(QStringLiteral("color:white;background:transparent;border:none;"));
      tc->addWidget(name, 1);
      auto* band = new QFrame(tile);
      band->setStyleSheet(QStringLiteral("QFrame{background:%1;border:none;border-radius:4px;}")
                              .arg(none ? QStringLiteral("transparent") : color.name()));
      auto* bandRow = new QHBoxLayout(band);
      bandRow->setContentsMargins(4, 2, 4, 2);
      auto* playingLabel = new QLabel(band);
      // Long transmitter names end in an ellipsis beside the group-id pill.
      playingLabel->setText(playingLabel->fontMetrics().elidedText(playing, Qt::ElideRight, std::max(20, tileWidth - 56)));
      playingLabel->setToolTip(playing);
      playingLabel->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(none ? "white" : "black"));
      bandRow->addWidget(playingLabel, 1);
      auto* pill = new QLabel(QString::number(intAt(*rx, keys::kGroupId, -1)), band);
      pill->setStyleSheet(QStringLiteral("background:white;color:black;border-radius:6px;padding:0 6px;"));
      bandRow->addWidget(pill);
      tc->addWidget(band);
      connect(tile, &QPushButton::clicked, this, [this, tile, ref] {
        QMenu* menu = receiverMenu(ref);
        menu->popup(tile->mapToGlobal(QPoint(0, tile->height())));
      });
      m_tiles[section] << tile;
      grid->addWidget(tile, i / m_builtColumns, i % m_builtColumns);
      ++i;
    }
    grid->setColumnStretch(m_builtColumns, 1);
    col->addLayout(grid);
    ++section;
  }
  col->addStretch();
  m_sections->addWidget(m_body);
  m_addGroup->setVisible(m_device->deviceEditing);
  m_addGroup->raise();
}

QMenu* GroupsPage::transmitterMenu(const std::function<void(UnitRef)>& choose, int highlightGroupId) {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx709RouteMenu"));
  for (const Json& tx : m_device->units(keys::kTx)) {
    const bool isTx = textAt(tx, keys::kType) == QLatin1String(keys::kTx);
    const int gid = intAt(tx, keys::kGroupId, -1);
    // A receiver's menu: the pill "G" and the id, the name on up to two lines,
    // its current route in blue; a group's: the plain id, the name on one line.
    const bool receiverRows = highlightGroupId != -2;
    const QString pill = receiverRows ? QLatin1String(texts::kChipPrefix) + QString::number(gid) : QString::number(gid);
    const bool current = receiverRows && gid == highlightGroupId;
    auto* a = new QWidgetAction(m_menu);
    a->setText(textAt(tx, keys::kName));
    a->setDefaultWidget(new RouteMenuRow(a, m_menu, isTx ? style::kInputGlyph : style::kTvGlyph, textAt(tx, keys::kName),
                                         pill, current, receiverRows));
    m_menu->addAction(a);
    const UnitRef ref = m_device->refOf(tx, keys::kTx);
    connect(a, &QAction::triggered, this, [choose, ref] { choose(ref); });
  }
  return m_menu;
}

QMenu* GroupsPage::receiverMenu(const UnitRef& receiver) {
  const Json* rx = m_device->unit(receiver);
  const int current = rx ? intAt(*rx, keys::kGroupId, -1) : -1;
  QPointer<GroupsPage> self(this);
  return transmitterMenu(
      [self, receiver](UnitRef tx) {
        if (!self) return;
        auto run = [](QPointer<GroupsPage> page, DevicePtr d, UnitRef r, UnitRef t) -> QCoro::Task<void> {
          co_await routeReceiver(d, r, t);
          if (page) Q_EMIT page->routed();
        };
        startDetached(run(self, self->m_device, receiver, tx), QStringLiteral("kx709 route receiver"));
      },
      current);
}

QMenu* GroupsPage::groupMenu(int groupId) {
  QPointer<GroupsPage> self(this);
  return transmitterMenu(
      [self, groupId](UnitRef tx) {
        if (!self) return;
        auto run = [](QPointer<GroupsPage> page, DevicePtr d, int g, UnitRef t) -> QCoro::Task<void> {
          co_await routeGroup(d, g, t);
          if (page) Q_EMIT page->routed();
        };
        startDetached(run(self, self->m_device, groupId, tx), QStringLiteral("kx709 route group"));
      },
      -2);
}

void GroupsPage::track(QDialog* dialog) {
  m_dialog = dialog;
  auto wait = [](QPointer<GroupsPage> page, QPointer<QDialog> d) -> QCoro::Task<void> {
    co_await showDialogAndWait(d.data());
    if (d) d->deleteLater();
    if (page) Q_EMIT page->dialogClosed();
  };
  startDetached(wait(this, dialog), QStringLiteral("kx709 groups dialog"));
}

void GroupsPage::openAddGroup() {
  if (m_dialog) return;
  track(new AddGroupDialog(m_device, &m_pendingColor, this));
}

void GroupsPage::openMembers(int groupId) {
  if (m_dialog) return;
  track(new SelectReceiversAlertDialog(m_device, groupId, this));
  m_device->refresh.increment();
}

void GroupsPage::openEditGroup(int groupId) {
  if (m_dialog) return;
  track(new EditGroupAlertDialog(m_device, groupId, m_context, this));
  m_device->refresh.increment();
}

}  // namespace brelo::kx709
