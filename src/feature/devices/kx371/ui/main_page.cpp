#include "feature/devices/kx371/ui/main_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/groups.h"
#include "feature/devices/kx371/level_box.h"
#include "feature/devices/kx371/page_logic.h"
#include "feature/devices/kx371/ui/group_edit_page.h"
#include "feature/devices/kx371/ui/group_page.h"
#include "feature/devices/kx371/ui/level_widgets.h"
#include "feature/devices/kx371/ui/routing_page.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/entry_menu.h"
#include "widgets/icon_font.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx371 {

namespace main_page_ui_detail {

constexpr int kMenuEntryHeight = 48;
constexpr int kTabIconSize = 24;
constexpr const char* kMenuTip = "Menu";
constexpr const char* kCmdSetTitle = "Command Mode";
constexpr const char* kInputVolTitle = "Input Volume";
constexpr const char* kClose = "Close";

}  // namespace main_page_ui_detail
using namespace main_page_ui_detail;

CmdSetModal::CmdSetModal(std::shared_ptr<Device> device, QWidget* parent) : QDialog(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx371CmdSetModal"));
  setWindowTitle(QString::fromUtf8(kCmdSetTitle));
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromUtf8(kCmdSetTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(title);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("RS232"), this));
  m_switch = new ToggleSwitch(this);
  m_switch->setChecked(commandSet(m_device->settings()) == QLatin1String(cmd::kTcp));
  row->addWidget(m_switch);
  row->addWidget(new QLabel(QStringLiteral("TCP"), this));
  column->addLayout(row);
  connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
    Json& s = m_device->settings();
    if (!s[keys::kSettings].is_object()) s[keys::kSettings] = Json::object();
    const char* set = on ? cmd::kTcp : cmd::kRs232;
    s[keys::kSettings][keys::kCmdSet] = set;
    debugLog(QStringLiteral("cmdSet: ") + QLatin1String(on ? "true" : "false") + QStringLiteral(", setting: ") +
             QLatin1String(set));
  });
}

InputVolumeControl::InputVolumeControl(std::shared_ptr<Device> device, QString key, QPointer<PageContext> context,
                                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("kx371InputVolume") + key);
  const int index = key.toInt() - 1;
  m_control = new LevelControl(device, BoxKind::inputVolume, LevelTarget{QLatin1String(keys::kInputs), key, index, false},
                               context, this);
  setFixedSize(80, 200);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const Json& inputs = device->ports()[keys::kInputs];
  const std::string k = key.toStdString();
  const QString name = portLabel(inputs.contains(k) ? inputs[k] : Json(), texts::kInputPrefix, QString::number(index + 1));
  auto* label = new QLabel(fontMetrics().elidedText(name, Qt::ElideRight, 70), this);
  label->setAlignment(Qt::AlignCenter);
  label->setToolTip(name);
  column->addWidget(label, 1);
  m_box = new LevelEdit(m_control, this);
  m_box->setFixedWidth(80);
  column->addWidget(m_box, 1);
  m_slider = new LevelSlider(m_control, Qt::Vertical, true, this);
  column->addWidget(m_slider, 4, Qt::AlignHCenter);
  connect(&device->refresh, &IntNotifier::changed, this, [this] {
    m_control->recordChanged();
    m_slider->sync();
  });
}

InputVolModal::InputVolModal(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("kx371InputVolModal"));
  setWindowTitle(QString::fromUtf8(kInputVolTitle));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  auto* title = new QLabel(QString::fromUtf8(kInputVolTitle), this);
  title->setFont(theme::font(theme::kTitleMedium));
  column->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* strip = new QWidget(scroll);
  auto* row = new QHBoxLayout(strip);
  for (const PortEntry& e : visiblePorts(device->ports(), keys::kInputs)) {
    auto* control = new InputVolumeControl(device, QString::fromStdString(e.key), context, strip);
    row->addWidget(control);
    m_controls << control;
  }
  row->addStretch();
  scroll->setWidget(strip);
  scroll->setMinimumHeight(230);
  column->addWidget(scroll, 1);
  m_close = new QPushButton(QString::fromUtf8(kClose), this);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(m_close, 0, Qt::AlignRight);
  if (parent && parent->window()) resize(parent->window()->width() - 4, 320);
}

MainPage::MainPage(QWidget* parent) : ControlledPageOf(QStringLiteral("kx371"), QString::fromUtf8(kMenuTip), parent) {
  setObjectName(QStringLiteral("kx371MainPage"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  m_bodyHost = new QWidget(this);
  m_body = new QVBoxLayout(m_bodyHost);
  m_body->setContentsMargins(0, 0, 0, 0);
  m_column->addWidget(m_bodyHost, 1);
  m_tabBar = new QWidget(this);
  m_tabBar->setObjectName(QStringLiteral("kx371TabBar"));
  m_tabRow = new QHBoxLayout(m_tabBar);
  m_tabRow->setContentsMargins(4, 2, 4, 2);
  m_tabBar->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;color:%1;}"
                                         "QToolButton:checked{color:%2;}")
                              .arg(theme::kOnSurfaceVariant.name(), theme::kPrimary.name()));
  m_column->addWidget(m_tabBar);
}

RoutingPage* MainPage::routingPage() const { return m_routing; }
GroupPage* MainPage::groupPage() const { return m_group; }

MainPage::~MainPage() { releaseController(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDriver();
  const std::shared_ptr<Device> device = m_controller.device();
  rebuildTabs();
  showBody();
  connect(&device->refresh, &IntNotifier::changed, this, [this] {
    rebuildTabs();
    showBody();
  });
  connect(&m_controller, &MainPageController::viewChanged, this, [this] {
    rebuildTabs();
    showBody();
  });
}

void MainPage::rebuildTabs() {
  const std::vector<Json> groups = m_controller.groups();
  QStringList labels;
  if (!groups.empty()) {
    labels << QString::fromUtf8(menu_texts::kMatrix);
    for (const Json& g : groups) labels << groupLabel(g);
  }
  QStringList current;
  for (QToolButton* b : m_tabs) current << b->text();
  const int index = m_controller.currentIndex();
  if (current != labels) {
    for (QToolButton* b : m_tabs) {
      b->hide();
      b->deleteLater();
    }
    m_tabs.clear();
    while (QLayoutItem* item = m_tabRow->takeAt(0)) delete item;
    for (int i = 0; i < labels.size(); ++i) {
      auto* b = new QToolButton(m_tabBar);
      b->setObjectName(QStringLiteral("kx371Tab%1").arg(i));
      b->setText(labels[i]);
      b->setCheckable(true);
      b->setAutoRaise(true);
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      b->setIconSize(QSize(kTabIconSize, kTabIconSize));
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      connect(b, &QToolButton::clicked, this, [this, i] { m_controller.setCurrentIndex(i); });
      m_tabRow->addWidget(b);
      m_tabs << b;
    }
  }
  // A fixed bottom bar: the current item in the primary colour, the others muted.
  for (int i = 0; i < m_tabs.size(); ++i) {
    const bool current = i == index;
    const QColor colour = current ? theme::kPrimary : theme::kOnSurfaceVariant;
    m_tabs[i]->setChecked(current);
    m_tabs[i]->setIcon(glyphIcon(i == 0 ? kIconGridOn : kIconLayers, colour, kTabIconSize));
    m_tabs[i]->setFont(theme::font(theme::kLabelMedium, current));
  }
  m_tabBar->setVisible(!labels.isEmpty());
}

void MainPage::showBody() {
  const QString key = m_controller.viewKey();
  if (key == m_viewKey) return;
  m_viewKey = key;
  while (QLayoutItem* item = m_body->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const std::shared_ptr<Device> device = m_controller.device();
  if (key.startsWith(QLatin1String("routing"))) {
    m_group = nullptr;
    m_routing = new RoutingPage(device, context(), m_bodyHost);
    m_routing->setObjectName(key);
    m_body->addWidget(m_routing);
  } else {
    m_routing = nullptr;
    m_group = new GroupPage(device, m_controller.currentIndex() - 1, context(), m_bodyHost);
    m_group->setObjectName(key);
    m_body->addWidget(m_group);
  }
  Q_EMIT bodyChanged();
}

QMenu* MainPage::buildMenu() {
  return rebuildEntryMenu(m_menu, this, QStringLiteral("kx371MenuList"), kMenuEntryHeight, m_controller.menu(),
                          [this](KebabMenu value) { handleMenu(value); });
}

void MainPage::handleMenu(KebabMenu value) {
  if (m_menu) m_menu->close();
  startDetached(runMenu(value), QStringLiteral("KX371 menu"));
}

QCoro::Task<void> MainPage::runMenu(KebabMenu value) {
  QPointer<MainPage> self(this);
  const std::shared_ptr<Device> device = m_controller.device();
  const QPointer<PageContext> ctx = context();
  switch (value) {
    case KebabMenu::manual: {
      openManualInBackground(device->item.kxId, QStringLiteral("KX371 manual"));
      break;
    }
    case KebabMenu::portInfo: {
      auto open = [self, device, ctx]() -> QCoro::Task<std::optional<Json>> {
        if (!self) co_return std::nullopt;
        auto* dialog = new PortNameChangeModal(device, ctx.data(), self.data());
        self->m_dialog = dialog;
        QPointer<PortNameChangeModal> guard(dialog);
        co_await showDialogAndWait(dialog);
        std::optional<Json> result = guard ? guard->result() : std::nullopt;
        if (guard) guard->deleteLater();
        co_return result;
      };
      std::function<QCoro::Task<std::optional<Json>>()> opener = open;
      co_await m_controller.runPortNames(opener);
      break;
    }
    case KebabMenu::cmdSetModal:
    case KebabMenu::inputVolModal:
    case KebabMenu::filter: {
      auto open = [self, device, ctx, value]() -> QCoro::Task<void> {
        if (!self) co_return;
        QDialog* dialog = nullptr;
        if (value == KebabMenu::cmdSetModal) dialog = new CmdSetModal(device, self.data());
        else if (value == KebabMenu::inputVolModal) dialog = new InputVolModal(device, ctx, self.data());
        else dialog = new FilterDialog(device, QStringLiteral("name"), QStringLiteral("name"), self.data());
        self->m_dialog = dialog;
        QPointer<QDialog> guard(dialog);
        co_await showDialogAndWait(dialog);
        if (guard) guard->deleteLater();
      };
      std::function<QCoro::Task<void>()> opener = open;
      const char* prefix = value == KebabMenu::cmdSetModal     ? "cmdSetModal error: "
                           : value == KebabMenu::inputVolModal ? "inputVolModal error: "
                                                               : "filter error: ";
      co_await m_controller.runPaused(opener, prefix);
      break;
    }
    case KebabMenu::groupEdit: {
      auto open = [self, device]() -> QCoro::Task<void> {
        Navigator* nav = self ? Navigator::of(self.data()) : nullptr;
        if (!nav) co_return;
        auto* page = new GroupEditPage(device);
        self->m_dialog = page;
        RouteArgs args;
        co_await nav->pushPage(page, args);
      };
      std::function<QCoro::Task<void>()> opener = open;
      co_await m_controller.runPaused(opener, "groupEdit error: ");
      break;
    }
    case KebabMenu::showInputMatrixModifiers:
      m_controller.toggleShowModifiers();
      break;
    case KebabMenu::autoRefresh:
      m_controller.toggleAutoRefresh();
      break;
    case KebabMenu::refreshManual:
      co_await m_controller.refreshNow();
      break;
  }
  if (self) Q_EMIT self->menuHandled(value);
}

}  // namespace brelo::kx371
