#include "feature/devices/kx7/ui/command_library_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/command_json_sheet.h"
#include "feature/devices/kx7/ui/command_library_dialogs.h"
#include "feature/devices/kx7/ui/command_library_icons.h"
#include "feature/devices/kx7/ui/generate_folder_commands_dialog.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "widgets/divider_line.h"
#include "widgets/elided_label.h"
#include "feature/devices/kx7/ui/insert_commands_on_layout_dialog.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

namespace {

constexpr int kLibraryIconSize = 24;
constexpr int kLibraryCompactIconSize = 18;
constexpr double kLibraryTitlePoints = 14.5;
constexpr double kLibraryCompactTitlePoints = 13.5;
constexpr int kLibraryDetailIndent = 40;
// The widest a folder's name is shown in the move menu.
constexpr int kFolderMenuNameWidth = 280;

const char* const kLibraryRowIdProperty = "commandId";
const char* const kLibrarySectionKeyProperty = "sectionKey";

// One line, cut with an ellipsis at the label's width.
class LibraryElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
};

// A row of the View menu: title and an optional subtitle, clicked as a whole.
class LibraryMenuEntry : public QWidget {
 public:
  LibraryMenuEntry(const QIcon& icon, const QString& title, const QString& subtitle, bool bold, bool enabled,
            std::function<void()> onClick)
      : m_onClick(std::move(onClick)) {
    setEnabled(enabled);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 16, 6);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(20, 20));
    row->addWidget(iconLabel);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    auto* titleLabel = new QLabel(title, this);
    QFont f = theme::font(theme::kBodyMedium);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    titleLabel->setFont(f);
    col->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
      auto* sub = new QLabel(subtitle, this);
      sub->setFont(theme::font(theme::kLabelSmall));
      sub->setStyleSheet(theme::textColourSheet(theme::kHintText));
      col->addWidget(sub);
    }
    row->addLayout(col, 1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isEnabled() && rect().contains(e->pos()) && m_onClick) m_onClick();
  }

 private:
  std::function<void()> m_onClick;
};

// A palette change instead of a style sheet: rows are many, and a style
// sheet per widget costs a style of its own.
void setLibraryMuted(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, theme::kHintText);
  w->setPalette(p);
}

QToolButton* libraryHeaderButton(LibraryIcon icon, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  theme::setButtonIcon(b, libraryIcon(icon, theme::kOnSurface, 18), 18);
  b->setText(text);
  b->setAutoRaise(true);
  return b;
}

QToolButton* libraryRowButton(LibraryIcon icon, const QColor& colour, const QString& tooltip, int size, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(libraryIcon(icon, colour, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(tooltip);
  b->setAutoRaise(true);
  return b;
}

// Items that wrap onto further lines when the width runs out.
class LibraryWrapLayout : public QLayout {
 public:
  LibraryWrapLayout(QWidget* parent, bool alignRight) : QLayout(parent), m_alignRight(alignRight) {
    setContentsMargins(0, 0, 0, 0);
  }
  ~LibraryWrapLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { m_items << item; }
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int i) const override { return i >= 0 && i < m_items.size() ? m_items[i] : nullptr; }
  QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override {
    int w = 0;
    int h = 0;
    for (QLayoutItem* item : m_items) {
      w += item->sizeHint().width() + kGap;
      h = std::max(h, item->sizeHint().height());
    }
    return {w, h};
  }
  QSize minimumSize() const override {
    QSize s;
    for (QLayoutItem* item : m_items) s = s.expandedTo(item->minimumSize());
    return s;
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    place(rect, true);
  }

 private:
  static constexpr int kGap = 4;
  int place(const QRect& rect, bool apply) const {
    // Lines are filled left to right, then pushed to the right edge if asked.
    QList<QList<QLayoutItem*>> lines{{}};
    int used = 0;
    for (QLayoutItem* item : m_items) {
      const int w = item->sizeHint().width();
      if (!lines.last().isEmpty() && used + w > rect.width()) {
        lines.push_back({});
        used = 0;
      }
      lines.last() << item;
      used += w + kGap;
    }
    int y = rect.y();
    for (const auto& line : lines) {
      int width = 0;
      int height = 0;
      for (QLayoutItem* item : line) {
        width += item->sizeHint().width() + kGap;
        height = std::max(height, item->sizeHint().height());
      }
      int x = m_alignRight ? rect.right() + 1 - (width - kGap) : rect.x();
      for (QLayoutItem* item : line) {
        const QSize hint = item->sizeHint();
        if (apply) item->setGeometry(QRect(QPoint(std::max(x, rect.x()), y + (height - hint.height()) / 2), hint));
        x += hint.width() + kGap;
      }
      y += height + kGap;
    }
    return y - rect.y() - kGap;
  }
  QList<QLayoutItem*> m_items;
  bool m_alignRight;
};

// A row menu is filled only when it opens: building hundreds up front is
// most of a list rebuild.
void setLibraryLazyMenu(QToolButton* button, std::function<void(QMenu*)> fill) {
  auto* menu = new QMenu(button);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] {
    menu->clear();
    fill(menu);
  });
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
}

void makeLibraryRed(QPushButton* b) {
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; } QPushButton:disabled { background: %3; }")
                       .arg(theme::kRed.name(), theme::colorScheme().onSurface.name(),
                            theme::withOpacity(theme::kRed, 0.3).name(QColor::HexArgb)));
}

}  // namespace

CommandLibraryPage::CommandLibraryPage(CommandLibraryPageArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
  setObjectName(QStringLiteral("commandLibraryPage"));
  m_state = std::make_unique<CommandLibraryState>(m_args.device, m_args.sharedModel, m_args.rebuildScheduledMacros,
                                                  m_args.markLayoutDirty);
  buildHeader();
  connect(m_state.get(), &CommandLibraryState::changed, this, &CommandLibraryPage::rebuild);
  connect(m_state.get(), &CommandLibraryState::messageRequested, this, &CommandLibraryPage::showMessage);
  rebuild();
  start(m_state->load(), "command library load");
}

CommandLibraryPage::~CommandLibraryPage() = default;

void CommandLibraryPage::updateArgs(const CommandLibraryPageArgs& args) {
  m_args.openCommandEditor = args.openCommandEditor;
  m_args.messages = args.messages;
  if (args.sharedModel) m_args.sharedModel = args.sharedModel;
  m_state->setSharedModel(args.sharedModel);
}

void CommandLibraryPage::start(QCoro::Task<void>&& task, const char* what) {
  startDetached(std::move(task), QString::fromLatin1(what));
}

void CommandLibraryPage::showMessage(const QString& text, int durationMs) {
  if (m_args.messages) m_args.messages->showMessage(text, durationMs);
}

// ---- header ----

void CommandLibraryPage::buildHeader() {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("commandLibraryHeader"));
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  bar->setPalette(pal);
  auto* barCol = new QVBoxLayout(bar);
  barCol->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  barCol->setSpacing(theme::kSpacingSmall);

  auto* row1 = new QHBoxLayout;
  auto* title = new QLabel(QString::fromUtf8(command_library_texts::kTitle), bar);
  title->setFont(theme::font(theme::kTitleLarge, true));
  row1->addWidget(title, 0, Qt::AlignTop);
  auto* buttons = new QWidget(bar);
  QSizePolicy wrapPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  wrapPolicy.setHeightForWidth(true);
  buttons->setSizePolicy(wrapPolicy);
  auto* wrap = new LibraryWrapLayout(buttons, true);
  m_select = libraryHeaderButton(LibraryIcon::checklist, QString::fromUtf8(command_library_texts::kSelect), bar);
  m_view = libraryHeaderButton(LibraryIcon::tune, QString::fromUtf8(command_library_texts::kView), bar);
  m_view->setToolTip(QString::fromUtf8(command_library_texts::kViewTooltip));
  m_insert = libraryHeaderButton(LibraryIcon::dashboard, QString::fromUtf8(command_library_texts::kInsertOnLayout), bar);
  m_insert->setToolTip(QString::fromUtf8(command_library_texts::kInsertOnLayoutTooltip));
  m_newFolder = libraryHeaderButton(LibraryIcon::folder, QString::fromUtf8(command_library_texts::kNewFolder), bar);
  m_newCommand = new QPushButton(QString::fromUtf8(command_library_texts::kNewCommand), bar);
  theme::setButtonIcon(m_newCommand, libraryIcon(LibraryIcon::plus, theme::kOnPrimary, 18), 18);
  m_newCommand->setObjectName(QStringLiteral("newCommandButton"));
  for (QWidget* w : std::initializer_list<QWidget*>{m_select, m_view, m_insert, m_newFolder, m_newCommand})
    wrap->addWidget(w);
  row1->addWidget(buttons, 1);
  barCol->addLayout(row1);

  m_selectRow = new QWidget(bar);
  QSizePolicy selectPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  selectPolicy.setHeightForWidth(true);
  m_selectRow->setSizePolicy(selectPolicy);
  auto* row2 = new LibraryWrapLayout(m_selectRow, false);
  m_selectAllFiltered = new QPushButton(QString::fromUtf8(command_library_texts::kSelectAllFiltered), m_selectRow);
  m_clearSelection = new QPushButton(QString::fromUtf8(command_library_texts::kClearSelection), m_selectRow);
  m_selectAllFiltered->setFlat(true);
  m_clearSelection->setFlat(true);
  m_moveSelected = new QPushButton(QString::fromUtf8(command_library_texts::kMoveSelected), m_selectRow);
  m_deleteSelected = new QPushButton(QString::fromUtf8(command_library_texts::kDeleteSelected), m_selectRow);
  makeLibraryRed(m_deleteSelected);
  m_selectedCount = new QLabel(m_selectRow);
  for (QWidget* w : std::initializer_list<QWidget*>{m_selectAllFiltered, m_clearSelection, m_moveSelected,
                                                     m_deleteSelected, m_selectedCount})
    row2->addWidget(w);
  barCol->addWidget(m_selectRow);

  m_filter = new QLineEdit(bar);
  m_filter->setObjectName(QStringLiteral("commandFilter"));
  m_filter->setPlaceholderText(QString::fromUtf8(command_library_texts::kFilterHint));
  theme::addLeadingIcon(m_filter, libraryIcon(LibraryIcon::search, theme::kHintText, 18));
  QAction* clear = m_filter->addAction(libraryIcon(LibraryIcon::close, theme::kHintText, 18), QLineEdit::TrailingPosition);
  clear->setToolTip(QString::fromUtf8(command_library_texts::kClearFilter));
  clear->setObjectName(QStringLiteral("clearFilter"));
  clear->setVisible(false);
  barCol->addWidget(m_filter);
  col->addWidget(bar);

  m_body = new QStackedWidget(this);
  m_loading = new QWidget(m_body);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->addStretch(1);
  loadingCol->addWidget(new CircularSpinner(m_loading), 0, Qt::AlignHCenter);
  loadingCol->addStretch(1);
  m_emptyLabel = new QLabel(m_body);
  m_emptyLabel->setAlignment(Qt::AlignCenter);
  m_emptyLabel->setObjectName(QStringLiteral("commandLibraryEmpty"));
  m_emptyLabel->setFont(theme::font(theme::kBodyLarge));
  m_scroll = new QScrollArea(m_body);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // Row and folder menus open from the glyph alone. Set once here: a sheet on
  // each rebuilt list would be parsed again on every keystroke in the filter.
  m_scroll->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  m_body->addWidget(m_loading);
  m_body->addWidget(m_emptyLabel);
  m_body->addWidget(m_scroll);
  col->addWidget(m_body, 1);

  connect(m_select, &QToolButton::clicked, this, [this] { m_state->setSelectionMode(!m_state->selectionMode()); });
  // The menu is filled afresh each time it opens, so it shows the current layout.
  auto* viewMenu = new QMenu(m_view);
  m_view->setMenu(viewMenu);
  m_view->setPopupMode(QToolButton::InstantPopup);
  // The down arrow sits after the label, on its line, not in the corner.
  m_view->setStyleSheet(QStringLiteral("QToolButton { padding-right: 14px; }"
                                       "QToolButton::menu-indicator { subcontrol-origin: content;"
                                       " subcontrol-position: right center; }"));
  connect(viewMenu, &QMenu::aboutToShow, this, [this, viewMenu] {
    viewMenu->clear();
    fillViewMenu(viewMenu);
  });
  connect(m_insert, &QToolButton::clicked, this, [this] { start(insertCommandsOnLayout(), "insert on layout"); });
  connect(m_newFolder, &QToolButton::clicked, this, [this] { start(addFolder(), "new folder"); });
  connect(m_newCommand, &QPushButton::clicked, this, [this] { start(showCreateCommandPage(), "new command"); });
  connect(m_selectAllFiltered, &QPushButton::clicked, this, [this] { m_state->selectAllFilteredCommands(); });
  connect(m_clearSelection, &QPushButton::clicked, this, [this] { m_state->clearCommandSelection(); });
  connect(m_moveSelected, &QPushButton::clicked, this, [this] { start(promptBulkMoveToFolder(), "bulk move"); });
  connect(m_deleteSelected, &QPushButton::clicked, this, [this] { start(deleteSelectedCommands(), "bulk delete"); });
  connect(m_filter, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
    clear->setVisible(!text.isEmpty());
    m_state->setSearchText(text);
  });
  connect(clear, &QAction::triggered, m_filter, &QLineEdit::clear);
}

QMenu* CommandLibraryPage::buildViewMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("commandLibraryViewMenu"));
  fillViewMenu(menu);
  return menu;
}

void CommandLibraryPage::fillViewMenu(QMenu* menu) {
  auto header = [&](const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    QFont f = theme::font(theme::kLabelSmall);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    label->setStyleSheet(theme::textColourSheet(theme::kHintText));
    label->setContentsMargins(12, 6, 16, 2);
    label->setWordWrap(true);
    label->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 8);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    menu->addAction(action);
  };
  auto entry = [&](const QIcon& icon, const char* title, const QString& subtitle, bool bold, bool enabled,
                   const char* value, std::function<void()> effect) {
    auto* action = new QWidgetAction(menu);
    action->setObjectName(QLatin1String(value));
    action->setText(QString::fromUtf8(title));
    action->setEnabled(enabled);
    auto* widget = new LibraryMenuEntry(icon, QString::fromUtf8(title), subtitle, bold, enabled, [menu, action] {
      action->trigger();
      menu->close();
    });
    action->setDefaultWidget(widget);
    connect(action, &QAction::triggered, this, effect);
    menu->addAction(action);
  };
  const CommandListViewMode mode = m_state->viewMode();
  auto layoutEntry = [&](LibraryIcon icon, CommandListViewMode m, const char* title, const char* sub,
                         const char* value) {
    const bool current = mode == m;
    entry(libraryIcon(current ? LibraryIcon::tick : icon, current ? theme::kPrimary : theme::kOnSurface, 20), title,
          QLatin1String(sub), current, true, value, [this, m] { m_state->setViewMode(m); });
  };
  header(command_library_texts::kMenuListLayout);
  layoutEntry(LibraryIcon::density, CommandListViewMode::compact, command_library_texts::kMenuCompact, command_library_texts::kMenuCompactSub, "view_compact");
  layoutEntry(LibraryIcon::lines, CommandListViewMode::summary, command_library_texts::kMenuSummary, command_library_texts::kMenuSummarySub, "view_summary");
  layoutEntry(LibraryIcon::article, CommandListViewMode::full, command_library_texts::kMenuDetails, command_library_texts::kMenuDetailsSub, "view_full");
  menu->addSeparator();
  header(command_library_texts::kMenuFolderSections);
  entry(libraryIcon(LibraryIcon::folder, theme::kOnSurface, 20), command_library_texts::kMenuCollapseFolders, {}, false, true,
        "folders_collapse", [this] { m_state->setAllFoldersExpanded(false); });
  entry(libraryIcon(LibraryIcon::folder, theme::kOnSurface, 20), command_library_texts::kMenuExpandAll, {}, false, true, "folders_expand",
        [this] { m_state->setAllFoldersExpanded(true); });
  menu->addSeparator();
  header(command_library_texts::kMenuDetailBlocks);
  const bool details = mode == CommandListViewMode::full;
  const QString why = details ? QString() : QString::fromUtf8(command_library_texts::kMenuSwitchFirst);
  entry(libraryIcon(LibraryIcon::article, theme::kOnSurface, 20), command_library_texts::kMenuCollapseDetails, why, false, details,
        "details_collapse", [this] { m_state->setAllDetailsExpanded(false); });
  entry(libraryIcon(LibraryIcon::article, theme::kOnSurface, 20), command_library_texts::kMenuExpandAll, why, false, details,
        "details_expand", [this] { m_state->setAllDetailsExpanded(true); });
}

void CommandLibraryPage::rebuild() {
  rebuildHeader();
  rebuildList();
}

void CommandLibraryPage::rebuildHeader() {
  const CommandLibraryState& s = *m_state;
  const bool editable = s.canEdit();
  const bool selecting = s.selectionMode();
  m_select->setText(QLatin1String(selecting ? command_library_texts::kDone : command_library_texts::kSelect));
  theme::setButtonIcon(m_select, libraryIcon(selecting ? LibraryIcon::tick : LibraryIcon::checklist, theme::kOnSurface, 18), 18);
  m_insert->setEnabled(s.canInsertOnLayout());
  m_newFolder->setEnabled(editable);
  m_newCommand->setEnabled(editable && static_cast<bool>(m_args.openCommandEditor));
  m_selectRow->setVisible(selecting);
  const qsizetype n = s.selectedIds().size();
  m_selectAllFiltered->setEnabled(!s.allFilteredCommandIds().isEmpty());
  m_clearSelection->setEnabled(n > 0);
  m_moveSelected->setEnabled(n > 0 && editable);
  m_deleteSelected->setEnabled(n > 0 && editable);
  m_selectedCount->setVisible(n > 0);
  m_selectedCount->setText(QString::fromUtf8(command_library_texts::kSelectedCount).arg(n));
}

void CommandLibraryPage::rebuildList() {
  switch (m_state->body()) {
    case CommandListBody::loading:
      m_body->setCurrentWidget(m_loading);
      return;
    case CommandListBody::error:
      m_emptyLabel->setText(QString::fromUtf8(command_library_texts::kErrorLoading));
      m_body->setCurrentWidget(m_emptyLabel);
      return;
    case CommandListBody::noCommands:
      m_emptyLabel->setText(QString::fromUtf8(command_library_texts::kNoCommands));
      m_body->setCurrentWidget(m_emptyLabel);
      return;
    case CommandListBody::noMatch:
      m_emptyLabel->setText(QString::fromUtf8(command_library_texts::kNoMatch));
      m_body->setCurrentWidget(m_emptyLabel);
      return;
    case CommandListBody::sections:
      break;
  }
  m_state->syncFolderExpandedState();
  m_state->syncCommandExpandedIds();
  const int scrollY = m_list ? m_scroll->verticalScrollBar()->value() : 0;
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("commandLibraryList"));
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  col->setSpacing(theme::kSpacingSmall);
  for (const CommandListSection& section : m_state->sections()) col->addWidget(buildSection(section, list));
  col->addStretch(1);
  QWidget* old = m_scroll->takeWidget();
  m_scroll->setWidget(list);
  m_list = list;
  if (old) old->deleteLater();
  m_scroll->verticalScrollBar()->setValue(scrollY);
  m_body->setCurrentWidget(m_scroll);
}

QWidget* CommandLibraryPage::buildSection(const CommandListSection& section, QWidget* parent) {
  auto* card = new QFrame(parent);
  QString key;
  switch (section.kind) {
    case CommandListSection::Kind::folder:
      key = QStringLiteral("folder:") + section.folder->id;
      break;
    case CommandListSection::Kind::orphaned:
      key = QStringLiteral("folder:orphanedFolder");
      break;
    case CommandListSection::Kind::uncategorized:
      key = QStringLiteral("folder:uncategorized");
      break;
  }
  card->setObjectName(key);
  card->setFrameShape(QFrame::StyledPanel);
  card->setAutoFillBackground(true);
  QPalette pal = card->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  card->setPalette(pal);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* head = new QWidget(card);
  head->setObjectName(QStringLiteral("sectionHeader"));
  head->setProperty(kLibrarySectionKeyProperty, key);
  head->setCursor(Qt::PointingHandCursor);
  head->installEventFilter(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(theme::kSpacingSmall, 6, theme::kSpacingSmall, 6);
  if (m_state->selectionMode() && !section.shown.isEmpty()) {
    auto* check = new QCheckBox(head);
    check->setObjectName(QStringLiteral("sectionCheck"));
    check->setTristate(true);
    const QStringList ids = CommandLibraryState::visibleCommandIds(section.shown);
    const SectionCheckState st = m_state->sectionCheckState(ids);
    check->setCheckState(st == SectionCheckState::checked ? Qt::Checked
                         : st == SectionCheckState::mixed ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
    QString label;
    if (section.kind == CommandListSection::Kind::folder) label = QString::fromUtf8(command_library_texts::kSelectFolderLabel) + section.folder->name;
    if (section.kind == CommandListSection::Kind::uncategorized) label = QString::fromUtf8(command_library_texts::kSelectUncategorizedLabel);
    if (section.kind == CommandListSection::Kind::orphaned) label = QString::fromUtf8(command_library_texts::kSelectOrphanedLabel);
    check->setAccessibleName(label);
    connect(check, &QCheckBox::clicked, this, [this, ids] { m_state->toggleSectionSelection(ids); });
    row->addWidget(check);
  }
  auto* icon = new QLabel(head);
  const LibraryIcon glyph = section.kind == CommandListSection::Kind::folder     ? LibraryIcon::folder
                            : section.kind == CommandListSection::Kind::orphaned ? LibraryIcon::warning
                                                                                 : LibraryIcon::folderOff;
  const QColor glyphColour = section.kind == CommandListSection::Kind::orphaned ? theme::kWarning : theme::kOnSurface;
  icon->setPixmap(libraryIcon(glyph, glyphColour, kLibraryIconSize).pixmap(kLibraryIconSize, kLibraryIconSize));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new LibraryElidedLabel(section.title, head);
  title->setFont(theme::font(theme::kBodyLarge, section.kind == CommandListSection::Kind::folder));
  auto* sub = new QLabel(section.subtitle, head);
  sub->setWordWrap(true);
  sub->setFont(theme::font(theme::kBodySmall));
  setLibraryMuted(sub);
  texts->addWidget(title);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  if (section.kind == CommandListSection::Kind::folder) {
    auto* actions = libraryRowButton(LibraryIcon::dots, theme::kOnSurface, QString::fromUtf8(command_library_texts::kFolderActions), 20, head);
    actions->setObjectName(QStringLiteral("folderActions"));
    setLibraryLazyMenu(actions, [this, folder = section.folder](QMenu* m) { fillFolderActionsMenu(folder, m); });
    row->addWidget(actions);
  }
  auto* arrow = new QLabel(head);
  arrow->setPixmap(libraryIcon(LibraryIcon::arrowDown, theme::kHintText, 18).pixmap(18, 18).transformed(
      QTransform().rotate(section.expanded ? 180 : 0)));
  row->addWidget(arrow);
  col->addWidget(head);

  if (section.expanded) {
    const QString note = section.kind == CommandListSection::Kind::orphaned ? QStringLiteral("orphan") : QString();
    if (section.kind == CommandListSection::Kind::folder && section.members.isEmpty()) {
      auto* empty = new QLabel(QString::fromUtf8(command_library_texts::kEmptyFolder), card);
      empty->setContentsMargins(kLibraryDetailIndent, 4, 0, 8);
      setLibraryMuted(empty);
      col->addWidget(empty);
    }
    for (const auto& c : section.shown) {
      const QString rowNote = note.isEmpty() ? QString() : QString::fromUtf8(command_library_texts::kOrphanNote).arg(c->folderId.value_or(QString()));
      col->addWidget(buildRow(c, rowNote, card));
    }
  }
  return card;
}

QWidget* CommandLibraryPage::buildRow(const LayoutCommandPtr& command, const QString& note, QWidget* parent) {
  const CommandListViewMode mode = m_state->viewMode();
  const bool compact = mode == CommandListViewMode::compact;
  const bool custom = command->type == CommandType::custom;
  const bool editable = m_state->canEdit();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("c:") + command->id);
  auto* boxCol = new QVBoxLayout(box);
  boxCol->setContentsMargins(0, 0, 0, 0);
  boxCol->setSpacing(0);
  auto* rowWidget = new QWidget(box);
  rowWidget->setObjectName(QStringLiteral("commandRow"));
  rowWidget->setProperty(kLibraryRowIdProperty, command->id);
  rowWidget->installEventFilter(this);
  auto* row = new QHBoxLayout(rowWidget);
  row->setContentsMargins(theme::kSpacingSmall + 4, compact ? 0 : 4, theme::kSpacingSmall, compact ? 0 : 4);
  row->setSpacing(compact ? 4 : theme::kSpacingSmall);
  const int iconSize = compact ? kLibraryCompactIconSize : kLibraryIconSize;
  if (m_state->selectionMode()) {
    auto* check = new QCheckBox(rowWidget);
    check->setObjectName(QStringLiteral("rowCheck"));
    check->setChecked(m_state->isSelected(command->id));
    check->setAccessibleName(QString::fromUtf8(command_library_texts::kSelectPrefix) + command->name);
    if (compact) check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 14px; height: 14px; }"));
    const QString id = command->id;
    connect(check, &QCheckBox::clicked, this, [this, id](bool on) { m_state->setSelected(id, on); });
    row->addWidget(check);
  } else {
    auto* icon = new QLabel(rowWidget);
    icon->setPixmap(libraryIcon(custom ? LibraryIcon::terminal : LibraryIcon::gear,
                                custom ? theme::kPrimary : theme::kHintText, iconSize)
                        .pixmap(iconSize, iconSize));
    row->addWidget(icon);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new LibraryElidedLabel(command->name, rowWidget);
  QFont tf = theme::font(theme::kBodyMedium);
  tf.setPointSizeF(theme::points(compact ? kLibraryCompactTitlePoints : kLibraryTitlePoints));
  title->setFont(tf);
  texts->addWidget(title);
  if (!compact) {
    auto* sub = new LibraryElidedLabel(command_row::oneLineSummary(*command), rowWidget);
    sub->setFont(theme::font(theme::kBodySmall));
    setLibraryMuted(sub);
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
  const int buttonSize = compact ? 16 : 20;
  auto* more = libraryRowButton(LibraryIcon::dots, theme::kOnSurface, QString::fromUtf8(command_library_texts::kMore), buttonSize, rowWidget);
  more->setObjectName(QStringLiteral("moreButton"));
  setLibraryLazyMenu(more, [this, command](QMenu* m) { fillMoreMenu(command, m); });
  row->addWidget(more);
  auto* move = libraryRowButton(LibraryIcon::folder, theme::kOnSurface, QString::fromUtf8(command_library_texts::kMoveToFolder), buttonSize, rowWidget);
  move->setObjectName(QStringLiteral("moveButton"));
  setLibraryLazyMenu(move, [this, command](QMenu* m) { fillMoveMenu(command, m); });
  move->setEnabled(editable);
  row->addWidget(move);
  if (custom) {
    auto* edit = libraryRowButton(LibraryIcon::pencil, theme::kOnSurface, QString::fromUtf8(command_library_texts::kEdit), buttonSize, rowWidget);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setEnabled(editable && static_cast<bool>(m_args.openCommandEditor));
    auto* del = libraryRowButton(LibraryIcon::bin, theme::kRed, QString::fromUtf8(command_library_texts::kDelete), buttonSize, rowWidget);
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setEnabled(editable);
    connect(edit, &QToolButton::clicked, this, [this, command] { start(showEditCommandPage(command), "edit command"); });
    connect(del, &QToolButton::clicked, this, [this, command] { start(deleteCommand(command), "delete command"); });
    row->addWidget(edit);
    row->addWidget(del);
  }
  boxCol->addWidget(rowWidget);
  if (mode == CommandListViewMode::full && m_state->detailExpanded(command->id)) {
    boxCol->addWidget(buildDetailBlock(*command, note, box));
  }
  return box;
}

QWidget* CommandLibraryPage::buildDetailBlock(const LayoutCommand& command, const QString& note, QWidget* parent) {
  auto* outer = new QWidget(parent);
  outer->setObjectName(QStringLiteral("detailBlock"));
  auto* outerCol = new QVBoxLayout(outer);
  outerCol->setContentsMargins(kLibraryDetailIndent, 0, theme::kSpacingSmall, 6);
  outerCol->addWidget(dividerLine(Qt::Horizontal, theme::kFaintLine, outer));
  auto* block = new QFrame(outer);
  block->setObjectName(QStringLiteral("detailShade"));
  block->setStyleSheet(QStringLiteral("QFrame#detailShade { background: %1; border-radius: 6px; }")
                           .arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(10, 8, 10, 8);
  col->setSpacing(2);
  auto* id = new QLabel(QString::fromUtf8(command_library_texts::kIdLabel) + command.id, block);
  QFont mono = theme::font(theme::kLabelSmall);
  mono.setFamilies({QStringLiteral("Courier"), QStringLiteral("monospace")});
  mono.setStyleHint(QFont::Monospace);
  id->setFont(mono);
  id->setTextInteractionFlags(Qt::TextSelectableByMouse);
  col->addWidget(id);
  if (!note.isEmpty()) {
    auto* n = new QLabel(note, block);
    n->setWordWrap(true);
    n->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
    col->addWidget(n);
  }
  col->addWidget(new QLabel(QString::fromUtf8(command_library_texts::kProtocolLabel) + command_row::protocolText(command), block));
  if (command.target || command.port) {
    col->addWidget(new QLabel(QString::fromUtf8(command_library_texts::kTargetLabel) +
                                  command_row::formatTargetAndPort(command.target, command.port),
                              block));
  }
  auto* payload = new ElidedLabel(block);
  payload->setObjectName(QStringLiteral("detailPayload"));
  payload->setMaxLines(4);
  payload->setFullText(QString::fromUtf8(command_library_texts::kPayloadLabel) + command_row::payloadPreview(command));
  col->addWidget(payload);
  if (m_state->isBuiltIn(command.id)) {
    auto* builtIn = new QLabel(QString::fromUtf8(command_library_texts::kDeviceCommand), block);
    QFont f = builtIn->font();
    f.setItalic(true);
    builtIn->setFont(f);
    col->addWidget(builtIn);
  }
  outerCol->addWidget(block);
  return outer;
}

void CommandLibraryPage::fillFolderActionsMenu(const CommandFolderPtr& folder, QMenu* menu) {
  const QString id = folder->id;
  const bool editable = m_state->canEdit();
  auto add = [&](const char* text, const char* value, bool enabled, std::function<void()> fn) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QLatin1String(value));
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, std::move(fn));
  };
  add(command_library_texts::kEditFolder, "edit", editable && m_args.openCommandEditor, [this, id] { start(showEditFolderDialog(id), "edit folder"); });
  add(command_library_texts::kDuplicateFolder, "duplicate", editable, [this, id] { start(duplicateFolder(id), "duplicate folder"); });
  add(command_library_texts::kInsertFolder, "insertLayout", editable, [this, id] { start(insertFolderCommandsOnLayout(id), "insert folder"); });
  add(command_library_texts::kGenerateFromTemplate, "generateFromTemplate", editable,
      [this, id] { start(generateCommandsFromTemplate(id), "generate commands"); });
  add(command_library_texts::kCopyFolderJson, "copyJson", true, [this, id] { start(showFolderJsonViewer(id), "folder JSON"); });
  add(command_library_texts::kReplaceFolderJson, "pasteJson", editable, [this, id] { start(promptReplaceFolderFromJson(id), "folder paste"); });
  menu->addSeparator();
  add(command_library_texts::kRenameFolder, "rename", editable, [this, id] { start(renameFolder(id), "rename folder"); });
  menu->addSeparator();
  add(command_library_texts::kDeleteFolder, "delete", editable, [this, id] { start(deleteFolder(id, false), "delete folder"); });
  add(command_library_texts::kDeleteFolderWithCommands, "deleteWithCommands", editable,
      [this, id] { start(deleteFolder(id, true), "delete folder and commands"); });
}

void CommandLibraryPage::fillMoreMenu(const LayoutCommandPtr& command, QMenu* menu) {
  const bool editable = m_state->canEdit();
  QAction* dup = menu->addAction(QString::fromUtf8(command_library_texts::kDuplicateCommand));
  dup->setObjectName(QStringLiteral("duplicate"));
  dup->setEnabled(editable);
  connect(dup, &QAction::triggered, this, [this, command] { m_state->duplicateCommand(*command); });
  QAction* json = menu->addAction(QString::fromUtf8(command_library_texts::kViewJson));
  json->setObjectName(QStringLiteral("json"));
  connect(json, &QAction::triggered, this, [this, command] { start(showCommandJsonViewer(command), "command JSON"); });
  if (command->type == CommandType::custom) {
    QAction* paste = menu->addAction(QString::fromUtf8(command_library_texts::kReplaceFromJson));
    paste->setObjectName(QStringLiteral("pasteJson"));
    paste->setEnabled(editable);
    connect(paste, &QAction::triggered, this,
            [this, command] { start(promptReplaceCommandFromJson(command), "command paste"); });
  }
}

void CommandLibraryPage::fillMoveMenu(const LayoutCommandPtr& command, QMenu* menu) {
  QAction* none = menu->addAction(QString::fromUtf8(command_library_texts::kNoFolder));
  none->setObjectName(QStringLiteral("noFolder"));
  connect(none, &QAction::triggered, this, [this, command] { m_state->setCommandFolder(*command, std::nullopt); });
  const auto& folders = *m_state->layout()->commandFolders;
  if (!folders.isEmpty()) menu->addSeparator();
  for (const auto& f : folders) {
    const bool current = command->folderId && *command->folderId == f->id;
    // A long name is cut so the menu keeps a usable width.
    const QString name = menu->fontMetrics().elidedText(f->name, Qt::ElideRight, kFolderMenuNameWidth);
    QAction* a = menu->addAction(libraryIcon(LibraryIcon::folder, theme::kOnSurface, 18),
                                 name + (current ? QStringLiteral("  \u2713") : QString()));
    a->setObjectName(QStringLiteral("folder:") + f->id);
    const QString id = f->id;
    connect(a, &QAction::triggered, this, [this, command, id] { m_state->setCommandFolder(*command, id); });
  }
}

QWidget* CommandLibraryPage::rowWidget(const QString& commandId) const {
  return m_list ? m_list->findChild<QWidget*>(QStringLiteral("c:") + commandId) : nullptr;
}

QWidget* CommandLibraryPage::sectionWidget(const QString& key) const {
  return m_list ? m_list->findChild<QWidget*>(key) : nullptr;
}

bool CommandLibraryPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QVariant id = watched->property(kLibraryRowIdProperty);
    if (id.isValid()) {
      m_state->tapRow(id.toString());
      return true;
    }
    const QVariant key = watched->property(kLibrarySectionKeyProperty);
    if (key.isValid() && w) {
      const QString k = key.toString();
      if (k == QLatin1String("folder:uncategorized")) {
        m_state->setUncategorizedExpanded(!m_state->uncategorizedExpanded());
      } else if (k == QLatin1String("folder:orphanedFolder")) {
        m_state->setOrphanedExpanded(!m_state->orphanedExpanded());
      } else {
        const QString folderId = k.mid(QStringLiteral("folder:").size());
        m_state->setFolderExpanded(folderId, !m_state->folderExpanded(folderId));
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- actions ----

QCoro::Task<void> CommandLibraryPage::addFolder() {
  if (!m_state->canEdit()) co_return;
  QPointer<CommandLibraryPage> self(this);
  const std::optional<QString> name = co_await askFolderName(this, QString::fromUtf8(command_library_texts::kNewFolder),
                                                             QString::fromUtf8(command_library_texts::kNewFolder), QString::fromUtf8(command_library_texts::kCreate), true);
  if (!self || !name) co_return;
  m_state->addFolder(*name);
}

QCoro::Task<void> CommandLibraryPage::renameFolder(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->canEdit() || !folder) co_return;
  QPointer<CommandLibraryPage> self(this);
  const std::optional<QString> name =
      co_await askFolderName(this, QString::fromUtf8(command_library_texts::kRenameFolder), folder->name, QString::fromUtf8(command_library_texts::kSave), false);
  if (!self || !name) co_return;
  m_state->renameFolder(folderId, *name);
}

QCoro::Task<void> CommandLibraryPage::deleteFolder(QString folderId, bool deleteCommands) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->canEdit() || !folder) co_return;
  QPointer<CommandLibraryPage> self(this);
  const QString text = QString::fromLatin1(deleteCommands ? command_library_texts::kDeleteFolderWithCommandsText : command_library_texts::kDeleteFolderText)
                           .arg(folder->name);
  const bool yes = co_await askChoice(this, QString::fromUtf8(command_library_texts::kDeleteFolder), text, QString::fromUtf8(command_library_texts::kDelete), true);
  if (!self || !yes) co_return;
  m_state->deleteFolder(folderId, deleteCommands);
}

QCoro::Task<void> CommandLibraryPage::duplicateFolder(QString folderId) {
  m_state->duplicateFolder(folderId);
  co_return;
}

QCoro::Task<void> CommandLibraryPage::showEditFolderDialog(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!folder) co_return;
  QPointer<CommandLibraryPage> self(this);
  const QList<LayoutCommandPtr> chosen =
      co_await askFolderBatchEdit(this, folder->name, m_state->commandsForFolder(folderId));
  if (!self || chosen.isEmpty()) co_return;
  co_await openBatchCommandEditor(chosen);
}

QCoro::Task<void> CommandLibraryPage::openBatchCommandEditor(QList<LayoutCommandPtr> commands) {
  if (!m_state->canEdit() || commands.isEmpty() || !m_args.openCommandEditor) co_return;
  QPointer<CommandLibraryPage> self(this);
  CommandEditorRequest request;
  request.batchCommands = commands;
  request.defaultTargetIp = m_args.device->item.ipaddr;
  request.model = m_state->layout();
  request.deviceItem = m_args.device->item;
  request.onSaved = [](LayoutCommandPtr) {};
  request.onBatchSaved = [self](QList<LayoutCommandPtr> edited) {
    if (self) self->m_state->applyBatchSaved(edited);
  };
  co_await m_args.openCommandEditor(std::move(request));
}

QCoro::Task<void> CommandLibraryPage::showEditCommandPage(LayoutCommandPtr command) {
  if (!m_state->canEdit() || !command || !m_args.openCommandEditor) co_return;
  QPointer<CommandLibraryPage> self(this);
  CommandEditorRequest request;
  request.command = command;
  request.defaultTargetIp = m_args.device->item.ipaddr;
  request.model = m_state->layout();
  request.deviceItem = m_args.device->item;
  request.onSaved = [self, command](LayoutCommandPtr saved) {
    if (self) self->m_state->applyEditedCommand(*command, saved);
  };
  co_await m_args.openCommandEditor(std::move(request));
}

QCoro::Task<void> CommandLibraryPage::showCreateCommandPage() {
  if (!m_state->canEdit() || !m_args.openCommandEditor) co_return;
  QPointer<CommandLibraryPage> self(this);
  CommandEditorRequest request;
  request.defaultTargetIp = m_args.device->item.ipaddr;
  request.deviceItem = m_args.device->item;
  request.onSaved = [self](LayoutCommandPtr created) {
    if (self) self->m_state->applyCreatedCommand(created);
  };
  co_await m_args.openCommandEditor(std::move(request));
}

QCoro::Task<void> CommandLibraryPage::deleteCommand(LayoutCommandPtr command) {
  if (!m_state->canEdit() || !command) co_return;
  QPointer<CommandLibraryPage> self(this);
  const bool yes = co_await askChoice(this, QString::fromUtf8(command_library_texts::kDeleteCommandTitle),
                                      QString::fromUtf8(command_library_texts::kDeleteCommandText).arg(command->name),
                                      QString::fromUtf8(command_library_texts::kDelete), true);
  if (!self || !yes) co_return;
  m_state->deleteCommand(command->id);
}

QCoro::Task<void> CommandLibraryPage::promptBulkMoveToFolder() {
  if (!m_state->canEdit() || m_state->selectedIds().isEmpty()) co_return;
  QPointer<CommandLibraryPage> self(this);
  const qsizetype n = m_state->selectedIds().size();
  QList<CommandFolderPtr> folders = *m_state->layout()->commandFolders;
  const auto choice = co_await askMoveTarget(this, command_library_texts::moveTitle(n), folders);
  if (!self || !choice) co_return;
  const std::optional<QString> target = *choice;
  const QString label = m_state->moveTargetLabel(target);
  const bool yes = co_await askChoice(this, QString::fromUtf8(command_library_texts::kConfirmMove),
                                      QString::fromUtf8(command_library_texts::kConfirmMoveText).arg(command_library_texts::commandCount(n)).arg(label),
                                      QString::fromUtf8(command_library_texts::kMove), false);
  if (!self || !yes) co_return;
  m_state->setCommandsFolderBatch(m_state->selectedIds(), target);
  m_state->clearCommandSelection();
  showMessage(QString::fromUtf8(command_library_texts::kMoved).arg(command_library_texts::commandCount(n)).arg(label), 0);
}

QCoro::Task<void> CommandLibraryPage::deleteSelectedCommands() {
  if (!m_state->canEdit() || m_state->selectedIds().isEmpty()) co_return;
  const BulkDeletePlan plan = m_state->bulkDeletePlan();
  if (plan.victims.isEmpty()) co_return;
  QPointer<CommandLibraryPage> self(this);
  const bool yes = co_await askChoice(this, QString::fromUtf8(command_library_texts::kDeleteSelectedTitle), plan.text,
                                      QString::fromUtf8(command_library_texts::kDelete), true);
  if (!self || !yes) co_return;
  m_state->deleteSelectedCommands(plan);
}

QCoro::Task<void> CommandLibraryPage::showCommandJsonViewer(LayoutCommandPtr command) {
  if (!command) co_return;
  co_await showReadonlyJsonDialog(this, encodeCommandEnvelope(*command), QString::fromUtf8(command_library_texts::kCommandJsonTitle) + command->name,
                                  m_args.messages);
}

QCoro::Task<void> CommandLibraryPage::promptReplaceCommandFromJson(LayoutCommandPtr command) {
  if (!m_state->canEdit() || !command) co_return;
  QPointer<CommandLibraryPage> self(this);
  PasteJsonApply apply = [self, command](QString text) -> QCoro::Task<void> {
    if (self) self->m_state->replaceCommandFromJson(*command, text);
    co_return;
  };
  const bool done = co_await showPasteJsonDialog(this, QString::fromUtf8(command_library_texts::kReplaceCommandHint).arg(command->id),
                                                 apply, QString::fromUtf8(command_library_texts::kReplaceCommandTitle));
  if (!self || !done) co_return;
  m_state->replaceDone();
}

QCoro::Task<void> CommandLibraryPage::showFolderJsonViewer(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->layout() || !folder) co_return;
  co_await showReadonlyJsonDialog(this, encodeFolderBundle(*m_state->layout(), *folder),
                                  QString::fromUtf8(command_library_texts::kFolderJsonTitle) + folder->name, m_args.messages);
}

QCoro::Task<void> CommandLibraryPage::promptReplaceFolderFromJson(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->canEdit() || !folder) co_return;
  QPointer<CommandLibraryPage> self(this);
  const qsizetype n = m_state->commandsForFolder(folderId).size();
  const bool go = co_await askChoice(this, QString::fromUtf8(command_library_texts::kReplaceFolderConfirmTitle),
                                     QString::fromUtf8(command_library_texts::kReplaceFolderConfirmText).arg(command_library_texts::commandCount(n)).arg(folder->name),
                                     QString::fromUtf8(command_library_texts::kContinue), false);
  if (!self || !go) co_return;
  PasteJsonApply apply = [self, folder](QString text) -> QCoro::Task<void> {
    if (self) self->m_state->replaceFolderFromJson(*folder, text);
    co_return;
  };
  const bool done = co_await showPasteJsonDialog(this, QString::fromUtf8(command_library_texts::kPasteFolderHint), apply,
                                                 QString::fromUtf8(command_library_texts::kPasteFolderTitle));
  if (!self || !done) co_return;
  m_state->replaceDone();
}

QCoro::Task<void> CommandLibraryPage::generateCommandsFromTemplate(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->canEdit() || !folder) co_return;
  QPointer<CommandLibraryPage> self(this);
  const std::shared_ptr<LayoutModel> layout = m_state->layout();
  const std::optional<GenerateFolderCommandsOutcome> outcome =
      co_await GenerateFolderCommandsDialog::show(this, m_args.device->item.ipaddr, folder, layout);
  if (!self || !outcome || outcome->commands.isEmpty()) co_return;
  m_state->applyGeneratedCommands(*folder, outcome->commands);
}

QCoro::Task<void> CommandLibraryPage::insertCommandsOnLayout() {
  if (!m_state->canInsertOnLayout()) co_return;
  const QList<LayoutCommandPtr> commands = m_state->commandsSelectedForLayoutInsert();
  if (commands.isEmpty()) {
    showMessage(QString::fromUtf8(command_library_texts::kSelectForInsert), command_library_texts::kMessageMs);
    co_return;
  }
  co_await runInsertCommandsOnLayoutDialog(commands);
}

QCoro::Task<void> CommandLibraryPage::insertFolderCommandsOnLayout(QString folderId) {
  const CommandFolderPtr folder = m_state->folderById(folderId);
  if (!m_state->canEdit() || !folder || m_state->layout()->pages->isEmpty()) co_return;
  const QList<LayoutCommandPtr> commands = m_state->folderCommandsForInsert(folderId);
  if (commands.isEmpty()) {
    showMessage(m_state->noFolderCommandsMessage(*folder), 0);
    co_return;
  }
  co_await runInsertCommandsOnLayoutDialog(commands);
}

QCoro::Task<void> CommandLibraryPage::runInsertCommandsOnLayoutDialog(QList<LayoutCommandPtr> commands) {
  if (!m_state->canEdit()) co_return;
  QPointer<CommandLibraryPage> self(this);
  const auto types = co_await InsertCommandsCustomizeDialog::show(this, InsertCommandsCustomizeDialog::rowsFromCommands(commands));
  if (!self || !types) co_return;
  QList<InsertCommandCellType> list;
  for (const auto& c : commands) list << types->value(c->id, InsertCommandCellType::button);
  const std::shared_ptr<LayoutModel> layout = m_state->layout();
  const auto outcome = co_await InsertCommandsOnLayoutDialog::show(this, commands, list, layout);
  if (!self || !outcome) co_return;
  m_state->insertDone();
  showMessage(QString::fromUtf8(command_library_texts::kAddedControls).arg(outcome->count).arg(outcome->pageName), 0);
}

}  // namespace brelo::kx7
