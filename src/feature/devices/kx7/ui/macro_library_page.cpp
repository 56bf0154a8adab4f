#include "feature/devices/kx7/ui/macro_library_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/layout_delete_confirmation.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/entry_menu.h"

namespace brelo::kx7 {

namespace {

constexpr int kMessageMs = 4000;
constexpr int kMacroButtonIcon = 18;
const QColor kHeaderFill{0x2A, 0x2A, 0x2A};
const QColor kHeaderLine = theme::kGrey800;
const QColor kSyncGreen = theme::kGreen;
const QColor kSyncChipFill{0xC8, 0xE6, 0xC9};
constexpr int kCardMenuEntryHeight = 40;
const QColor kMacroBlue = theme::kBlue;
const QColor kDisabledOrange = theme::kOrange;
const QColor kMutedGrey = theme::kGrey;
// The search field's fill, a shade above the page.
const QColor kSearchFill{0x1E, 0x1E, 0x1E};

// The macro's step tree.
QPixmap treeIcon(int size, const QColor& colour) { return glyphIcon(kIconAccountTree, colour, size).pixmap(QSize(size, size), 2.0); }

QLabel* styledLabel(const QString& text, QWidget* parent, int points, const QColor& colour, bool bold = false,
                    bool italic = false) {
  auto* label = new QLabel(text, parent);
  QFont f = theme::font(points, bold);
  f.setItalic(italic);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
  return label;
}

}  // namespace

MacroLibraryPage::MacroLibraryPage(MacroLibraryArgs args, OpenMacroEditor openEditor, PageContext* context,
                                   QWidget* parent)
    : QWidget(parent),
      m_state(new MacroLibraryState(std::move(args), this)),
      m_openEditor(std::move(openEditor)),
      m_context(context) {
  askDelete = [this](QString title, QString text) -> QCoro::Task<bool> {
    co_return co_await LayoutDeleteConfirmationDialog::ask(this, title, text);
  };
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("macroLibraryHeader"));
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet(QStringLiteral("#macroLibraryHeader { background: %1; border-bottom: 1px solid %2; }")
                            .arg(kHeaderFill.name(), kHeaderLine.name()));
  auto* headerCol = new QVBoxLayout(header);
  headerCol->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  auto* row = new QHBoxLayout;
  row->addWidget(styledLabel(QString::fromLatin1(macro_library_text::kTitle), header, theme::kTitleLarge, Qt::white, true));
  row->addStretch(1);
  m_new = new QPushButton(QString::fromLatin1(macro_library_text::kNewMacro), header);
  theme::setButtonIcon(m_new, glyphIcon(kIconAdd, theme::kOnPrimary, kMacroButtonIcon), kMacroButtonIcon);
  row->addWidget(m_new);
  headerCol->addLayout(row);
  m_search = new QLineEdit(header);
  m_search->setPlaceholderText(QString::fromUtf8(macro_library_text::kSearchHint));
  m_search->setClearButtonEnabled(true);
  theme::addLeadingIcon(m_search, glyphIcon(kIconSearch, kMutedGrey, kMacroButtonIcon));
  m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 4px;"
                                         " padding: 6px 8px; }")
                              .arg(kSearchFill.name()));
  headerCol->addWidget(m_search);
  col->addWidget(header);

  m_stack = new QStackedWidget(this);
  // A centred busy indicator while the layout loads.
  auto* loading = new QWidget(m_stack);
  auto* loadingRow = new QHBoxLayout(loading);
  auto* busy = new QProgressBar(loading);
  busy->setObjectName(QStringLiteral("macroLibraryLoading"));
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedWidth(160);
  loadingRow->addWidget(busy, 0, Qt::AlignCenter);
  m_stack->addWidget(loading);
  m_loadError = styledLabel(QString::fromLatin1(macro_library_text::kLoadError), m_stack, theme::kBodyLarge, theme::kOnSurface);
  m_loadError->setAlignment(Qt::AlignCenter);
  m_stack->addWidget(m_loadError);

  m_emptyView = new QWidget(m_stack);
  auto* emptyCol = new QVBoxLayout(m_emptyView);
  emptyCol->addStretch(1);
  auto* icon = new QLabel(m_emptyView);
  icon->setPixmap(treeIcon(64, kMutedGrey));
  icon->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(icon);
  auto* emptyTitle = styledLabel(QString::fromLatin1(macro_library_text::kEmptyTitle), m_emptyView, theme::kTitleLarge, theme::kOnSurface);
  emptyTitle->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(emptyTitle);
  auto* emptyText = styledLabel(QString::fromLatin1(macro_library_text::kEmptyText), m_emptyView, theme::kBodyMedium, kMutedGrey);
  emptyText->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(emptyText);
  m_create = new QPushButton(QString::fromLatin1(macro_library_text::kCreateMacro), m_emptyView);
  theme::setButtonIcon(m_create, glyphIcon(kIconAdd, theme::kOnPrimary, kMacroButtonIcon), kMacroButtonIcon);
  emptyCol->addWidget(m_create, 0, Qt::AlignHCenter);
  emptyCol->addStretch(1);
  m_stack->addWidget(m_emptyView);

  m_noMatch = styledLabel(QString(), m_stack, theme::kBodyLarge, kMutedGrey);
  m_noMatch->setAlignment(Qt::AlignCenter);
  m_stack->addWidget(m_noMatch);

  auto* scroll = new QScrollArea(m_stack);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  m_listInner = new QWidget(scroll);
  m_list = new QVBoxLayout(m_listInner);
  m_list->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  m_list->addStretch(1);
  scroll->setWidget(m_listInner);
  m_stack->addWidget(scroll);
  col->addWidget(m_stack, 1);

  connect(m_new, &QPushButton::clicked, this, &MacroLibraryPage::showCreateMacroPage);
  connect(m_create, &QPushButton::clicked, this, &MacroLibraryPage::showCreateMacroPage);
  connect(m_search, &QLineEdit::textChanged, m_state, &MacroLibraryState::setSearchText);
  connect(m_state, &MacroLibraryState::changed, this, &MacroLibraryPage::refresh);
  connect(m_state, &MacroLibraryState::message, this, [this](const QString& text) {
    if (m_context) m_context->showMessage(text, kMessageMs);
  });
  refresh();
  startDetached(m_state->load(), QStringLiteral("macro library load"));
}

QString MacroLibraryPage::stateText() const {
  if (m_stack->currentWidget() == m_loadError) return m_loadError->text();
  if (m_stack->currentWidget() == m_emptyView) return QString::fromLatin1(macro_library_text::kEmptyTitle);
  if (m_stack->currentWidget() == m_noMatch) return m_noMatch->text();
  return {};
}

void MacroLibraryPage::refresh() {
  const std::shared_ptr<LayoutModel>& layout = m_state->layout();
  const bool editable = m_state->canChange() && static_cast<bool>(m_openEditor);
  m_new->setEnabled(editable);
  m_create->setEnabled(editable);
  const bool hasMacros = layout && layout->macros && !layout->macros->isEmpty();
  m_search->setVisible(hasMacros);
  if (m_state->loading()) {
    m_stack->setCurrentIndex(0);
    return;
  }
  if (!layout) {
    m_stack->setCurrentWidget(m_loadError);
    return;
  }
  if (!hasMacros) {
    m_stack->setCurrentWidget(m_emptyView);
    return;
  }
  const QList<LayoutMacroPtr> shown = m_state->filteredMacros();
  if (shown.isEmpty()) {
    m_noMatch->setText(m_state->noMatchText());
    m_stack->setCurrentWidget(m_noMatch);
    return;
  }
  while (m_list->count() > 1) {
    QLayoutItem* item = m_list->takeAt(0);
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  m_cards.clear();
  m_menus.clear();
  for (const LayoutMacroPtr& macro : shown)
    if (macro) m_list->insertWidget(m_list->count() - 1, buildCard(macro, m_listInner));
  m_stack->setCurrentIndex(m_stack->count() - 1);
}

QWidget* MacroLibraryPage::buildCard(const LayoutMacroPtr& macro, QWidget* parent) {
  const bool sync = m_state->isSyncMacro(*macro);
  const bool editable = m_state->canChange();
  auto* card = new QPushButton(parent);
  card->setFlat(true);
  card->setObjectName(QStringLiteral("macroCard"));
  card->setStyleSheet(QStringLiteral("#macroCard { background: %1; border-radius: 8px; text-align: left; }")
                          .arg(theme::kPrimaryContainer.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 8, 4, 8);
  auto* icon = new QLabel(card);
  icon->setPixmap(treeIcon(28, sync ? kSyncGreen : kMacroBlue));
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(theme::kSpacingSmall);
  auto* title = styledLabel(macro->name, card, theme::kBodyLarge, theme::kOnSurface, true);
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(title);
  if (sync) {
    auto* chip = new QLabel(QString::fromLatin1(macro_library_text::kSyncChip), card);
    chip->setFont(theme::font(theme::kLabelSmall, true));
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                            .arg(theme::readableShade(kSyncGreen, kSyncChipFill).name(), kSyncChipFill.name()));
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(chip);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  auto addLine = [&](QLabel* line) {
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(line);
  };
  addLine(styledLabel(MacroLibraryState::stepsLine(*macro), card, theme::kBodySmall, kMutedGrey));
  if (!macro->enabled)
    addLine(styledLabel(QString::fromLatin1(macro_library_text::kDisabled), card, theme::kBodySmall, kDisabledOrange, false, true));
  if (macro->showOverlay)
    addLine(styledLabel(QString::fromLatin1(macro_library_text::kShowsOverlay), card, theme::kBodySmall, kMutedGrey, false, true));
  row->addLayout(texts, 1);

  auto* menuButton = new QToolButton(card);
  menuButton->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  menuButton->setEnabled(editable);
  auto* menu = new QMenu(menuButton);
  const LayoutMacroPtr held = macro;
  // Entries drawn as tiles so that "Delete" can carry its own red; a style
  // sheet cannot colour one entry of a menu.
  auto addAction = [&](const char* value, const char* text, const QIcon& icon = QIcon(), const QColor& colour = QColor()) {
    QAction* action = addMenuTile(menu, icon, QString::fromLatin1(text), QString(), kCardMenuEntryHeight, colour);
    action->setData(QString::fromLatin1(value));
    const QString v = QString::fromLatin1(value);
    connect(action, &QAction::triggered, this, [this, v, held] { runAction(v, held); });
    return action;
  };
  addAction("edit", macro_library_text::kEdit);
  addAction("duplicate", macro_library_text::kDuplicate);
  if (!sync) addAction("set_sync", macro_library_text::kSetSync);
  else addAction("clear_sync", macro_library_text::kClearSync);
  addAction("delete", macro_library_text::kDelete, glyphIcon(kIconDelete, kLayoutQuestionRed, 18), kLayoutQuestionRed);
  menuButton->setMenu(menu);
  row->addWidget(menuButton, 0, Qt::AlignVCenter);
  m_menus.insert(macro->id, menuButton);
  m_cards.insert(macro->id, card);
  connect(card, &QPushButton::clicked, this, [this, held] { showEditMacroPage(held); });
  // A button sizes itself by its own text; the card is as tall as its lines.
  card->setMinimumHeight(row->sizeHint().height());
  return card;
}

void MacroLibraryPage::runAction(const QString& value, const LayoutMacroPtr& macro) {
  if (value == QLatin1String("edit")) {
    showEditMacroPage(macro);
  } else if (value == QLatin1String("duplicate")) {
    if (LayoutMacroPtr copy = m_state->duplicateMacro(*macro)) showEditMacroPage(copy);
  } else if (value == QLatin1String("set_sync")) {
    m_state->setAsSyncMacro(*macro);
  } else if (value == QLatin1String("clear_sync")) {
    m_state->clearSyncMacro();
  } else if (value == QLatin1String("delete")) {
    startDetached(deleteMacro(macro), QStringLiteral("delete macro"));
  }
}

void MacroLibraryPage::showCreateMacroPage() {
  if (!m_openEditor || !m_state->canChange()) return;
  QPointer<MacroLibraryState> state(m_state);
  m_openEditor(nullptr, m_state->layout(), [state](LayoutMacroPtr saved) {
    if (state) state->appendMacro(saved);
  });
}

void MacroLibraryPage::showEditMacroPage(const LayoutMacroPtr& macro) {
  if (!m_openEditor || !m_state->canChange() || !macro) return;
  QPointer<MacroLibraryState> state(m_state);
  m_openEditor(macro, m_state->layout(), [state](LayoutMacroPtr saved) {
    if (state) state->replaceMacro(saved);
  });
}

QCoro::Task<void> MacroLibraryPage::deleteMacro(LayoutMacroPtr macro) {
  if (!macro || !m_state->canChange()) co_return;
  QPointer<MacroLibraryPage> self(this);
  const QString title = QString::fromLatin1(macro_library_text::kDeleteTitle);
  const QString text = QLatin1String(macro_library_text::kDeleteText) + QStringLiteral("\"") + macro->name + QStringLiteral("\"?");
  const bool yes = co_await askDelete(title, text);
  if (!self || !yes) co_return;
  m_state->deleteMacro(macro->id);
}

}  // namespace brelo::kx7
