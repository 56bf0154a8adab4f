#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_dialogs.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_texts.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace rt = recovery_text;

namespace {

QString rpText(const char* text) { return QString::fromUtf8(text); }

// Sizes the rows name.
constexpr int kCheckColumnWidth = 48;
constexpr int kIssueMessageSize = 13;
constexpr int kIssueDetailSize = 11;
constexpr int kCardSubtitleSize = 12;
constexpr int kDetailMaxLength = 280;
constexpr int kInfoIconSize = 18;
constexpr int kActionSpacing = 4;
constexpr int kBottomRowSpacing = 12;
constexpr int kBottomStackSpacing = 10;
constexpr int kBarIconSize = 22;

QColor rpMuted() { return theme::withOpacity(theme::colorScheme().onSurfaceVariant, 0.6); }

QLabel* rpLabel(const QString& text, int size, bool bold = false, std::optional<QColor> colour = std::nullopt) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  // Wrapped text may get as narrow as the page; its height follows.
  label->setMinimumWidth(1);
  label->setFont(theme::font(size, bold));
  if (colour) label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour->name(QColor::HexArgb)));
  return label;
}

QPushButton* rpButton(const QString& text, bool flat, QWidget* parent = nullptr) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(flat);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

LayoutRecoveryWizardPage::LayoutRecoveryWizardPage(LayoutRecoveryWizardArgs args, QWidget* parent)
    : Page(parent), m_controller(new LayoutRecoveryWizardController(std::move(args), this, this)) {
  setWindowTitle(rpText(rt::kTitle));
  setProperty(kOwnTopBarProperty, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildAppBar());

  m_bannerBox = new QWidget(this);
  auto* banner = new QHBoxLayout(m_bannerBox);
  banner->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_banner = rpLabel(m_controller->bannerText(), theme::kBodyMedium, false, theme::kOnErrorContainer);
  banner->addWidget(m_banner, 1);
  auto* copy = rpButton(rpText(rt::kBannerCopy), true, m_bannerBox);
  connect(copy, &QPushButton::clicked, m_controller, &LayoutRecoveryWizardController::copyStoredRawJson);
  banner->addWidget(copy);
  m_bannerBox->setAttribute(Qt::WA_StyledBackground);
  m_bannerBox->setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(theme::kErrorContainer.name()));
  m_bannerBox->setVisible(m_controller->bannerShown());
  layout->addWidget(m_bannerBox);

  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(m_scroll, 1);

  m_bottomBar = new QWidget(this);
  m_bottomBar->setAttribute(Qt::WA_StyledBackground);
  m_bottomBar->setStyleSheet(
      QStringLiteral("QWidget#recoveryBottomBar { background: %1; }").arg(theme::kPrimaryContainer.name()));
  m_bottomBar->setObjectName(QStringLiteral("recoveryBottomBar"));
  m_bottomLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_bottomBar);
  m_bottomLayout->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_selectionLabel = rpLabel(QString(), theme::kBodyMedium);
  m_applySelected = rpButton(rpText(rt::kApplySelected), false, m_bottomBar);
  m_applySelected->setDefault(true);
  connect(m_applySelected, &QPushButton::clicked, m_controller, &LayoutRecoveryWizardController::applySelectedFixes);
  m_bottomLayout->addWidget(m_selectionLabel, 1);
  m_bottomLayout->addWidget(m_applySelected);
  layout->addWidget(m_bottomBar);

  connect(m_controller, &LayoutRecoveryWizardController::changed, this, &LayoutRecoveryWizardPage::redraw);
  redraw();
}

LayoutRecoveryWizardPage::~LayoutRecoveryWizardPage() = default;

QWidget* LayoutRecoveryWizardPage::buildAppBar() {
  auto* bar = new QWidget(this);
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("QWidget#recoveryAppBar { background: %1; }").arg(theme::appBarTheme().background.name()));
  bar->setObjectName(QStringLiteral("recoveryAppBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  row->addWidget(rpLabel(rpText(rt::kTitle), theme::kTitleLarge, true), 1);

  auto* refresh = new QToolButton(bar);
  refresh->setIcon(glyphIcon(kIconRefresh, theme::kOnSurface, kBarIconSize));
  refresh->setIconSize(QSize(kBarIconSize, kBarIconSize));
  refresh->setToolTip(rpText(rt::kRefreshTooltip));
  refresh->setAutoRaise(true);
  connect(refresh, &QToolButton::clicked, m_controller, &LayoutRecoveryWizardController::refresh);
  row->addWidget(refresh);

  auto* menuButton = new QToolButton(bar);
  menuButton->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, kBarIconSize));
  menuButton->setIconSize(QSize(kBarIconSize, kBarIconSize));
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  // The dots already say "menu": no drop-down arrow beside them.
  menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  auto* menu = new QMenu(menuButton);
  QAction* exportAction = menu->addAction(rpText(rt::kMenuExport));
  exportAction->setData(QStringLiteral("export"));
  m_undoAction = menu->addAction(rpText(rt::kMenuUndo));
  m_undoAction->setData(QStringLiteral("undo"));
  QAction* rawAction = menu->addAction(rpText(rt::kMenuRaw));
  rawAction->setData(QStringLiteral("raw"));
  connect(exportAction, &QAction::triggered, m_controller, &LayoutRecoveryWizardController::exportIssueReport);
  connect(m_undoAction, &QAction::triggered, m_controller, &LayoutRecoveryWizardController::restoreUndo);
  connect(rawAction, &QAction::triggered, this,
          [this] { startDetached(m_controller->showRawJsonEditor(), QStringLiteral("recovery raw json")); });
  menuButton->setMenu(menu);
  row->addWidget(menuButton);

  auto* close = rpButton(rpText(rt::kClose), true, bar);
  connect(close, &QPushButton::clicked, m_controller, &LayoutRecoveryWizardController::closeWizard);
  row->addWidget(close);
  return bar;
}

QWidget* LayoutRecoveryWizardPage::buildHeader() {
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  auto* summary = rpLabel(m_controller->summaryText(), theme::kTitleLarge, true);
  summary->setObjectName(QStringLiteral("recoverySummary"));
  column->addWidget(summary);

  auto* tools = new QWidget(header);
  auto* flow = new ChipFlowLayout(tools);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  LayoutRecoveryWizardController* c = m_controller;
  auto add = [&](const char* text, bool tonal, auto&& action) {
    QPushButton* b = rpButton(rpText(text), false, tools);
    if (tonal)
      b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(theme::withOpacity(theme::kPrimary, 0.3).name(QColor::HexArgb), theme::kOnSurface.name()));
    else
      b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; }"
                                      "QPushButton:disabled { color: %3; border-color: %3; }")
                           .arg(theme::kPrimary.name(), theme::withOpacity(theme::kPrimary, 0.6).name(QColor::HexArgb),
                                rpMuted().name(QColor::HexArgb)));
    connect(b, &QPushButton::clicked, c, action);
    flow->addWidget(b);
    return b;
  };
  add(rt::kApplyAllSafe, true, [c] { c->applyAllSafeFixes(); })->setToolTip(rpText(rt::kApplyAllSafeTooltip));
  add(rt::kClearAllCommands, false,
      [c] { startDetached(c->clearAllMissingCommandRefs(), QStringLiteral("recovery clear commands")); });
  add(rt::kClearAllPages, false,
      [c] { startDetached(c->clearAllMissingPageRefs(), QStringLiteral("recovery clear pages")); });
  add(rt::kRemoveAllPlaceholders, false,
      [c] { startDetached(c->removeAllPlaceholders(), QStringLiteral("recovery remove placeholders")); });
  add(rt::kSelectAllFixable, false, [c] { c->selectAllFixable(); })->setEnabled(c->fixableCount() > 0);
  add(rt::kClearSelection, false, [c] { c->clearSelection(); })->setEnabled(!c->selectedKeys().isEmpty());
  add(rt::kCopyStored, false, [c] { c->copyStoredRawJson(); });
  add(rt::kCopyCurrent, false, [c] { c->copyCurrentLayoutJson(); });
  add(rt::kScrap, false, [c] { startDetached(c->scrapLayout(), QStringLiteral("recovery reset")); });
  column->addWidget(tools);
  return header;
}

QWidget* LayoutRecoveryWizardPage::buildIssueRow(const LayoutIssue& issue) {
  LayoutRecoveryWizardController* c = m_controller;
  const bool fixable = c->canApplyFix(issue);
  auto* row = new QWidget;
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, kActionSpacing, 0, kActionSpacing);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(kActionSpacing);
  grid->setColumnMinimumWidth(0, kCheckColumnWidth);
  grid->setColumnStretch(1, 1);
  auto* check = new QCheckBox(row);
  check->setChecked(c->isSelected(issue));
  check->setEnabled(fixable);
  connect(check, &QCheckBox::toggled, c, [c, issue](bool on) { c->setSelected(issue, on); });
  grid->addWidget(check, 0, 0, Qt::AlignTop | Qt::AlignHCenter);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(kActionSpacing);
  texts->addWidget(rpLabel(issue.message(), kIssueMessageSize, false,
                           fixable ? std::optional<QColor>() : std::optional<QColor>(rpMuted())));
  const QString detail = issue.detail().value_or(QString());
  if (!detail.isEmpty() && detail.size() < kDetailMaxLength)
    texts->addWidget(rpLabel(detail, kIssueDetailSize, false, rpMuted()));
  grid->addLayout(texts, 0, 1);

  auto* actions = new QWidget(row);
  auto* flow = new ChipFlowLayout(actions);
  flow->setSpacings(kActionSpacing, kActionSpacing);
  const QList<RecoveryIssueAction> list = c->issueActions(issue);
  if (list.isEmpty()) {
    auto* info = new QLabel(actions);
    info->setPixmap(glyphIcon(kIconInfoOutline, theme::kOnSurfaceVariant, kInfoIconSize).pixmap(kInfoIconSize, kInfoIconSize));
    info->setObjectName(QStringLiteral("recoveryInfoIcon"));
    flow->addWidget(info);
  }
  for (RecoveryIssueAction action : list) {
    QPushButton* b = rpButton(recoveryIssueActionLabel(action), true, actions);
    connect(b, &QPushButton::clicked, c, [c, issue, action] {
      startDetached(c->runIssueAction(issue, action), QStringLiteral("recovery issue action"));
    });
    flow->addWidget(b);
  }
  grid->addWidget(actions, 1, 1);
  return row;
}

QWidget* LayoutRecoveryWizardPage::buildCard(const RecoveryCategoryGroup& group) {
  LayoutRecoveryWizardController* c = m_controller;
  const int count = static_cast<int>(group.issues.size());
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("recoveryCard"));
  card->setStyleSheet(QStringLiteral("QFrame#recoveryCard { background: %1; border-radius: 8px; }")
                          .arg(theme::kPrimaryContainer.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  column->setSpacing(2);
  const bool expanded = c->categoryExpanded(group.category);
  auto* head = new QToolButton(card);
  head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  head->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  head->setAutoRaise(true);
  head->setText(rpText(rt::kCardTitle).arg(layoutIssueCategoryTitle(group.category)).arg(count));
  head->setFont(theme::font(theme::kTitleSmall, true));
  // A long title is cut rather than widen the list past the page.
  head->setMinimumWidth(1);
  head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  const LayoutIssueCategory category = group.category;
  connect(head, &QToolButton::clicked, this, [this, category, expanded] {
    m_controller->setCategoryExpanded(category, !expanded);
    redraw();
  });
  column->addWidget(head);
  const QString subtitle = group.fixable == count ? rpText(rt::kCardAllFixable).arg(group.fixable)
                                                  : rpText(rt::kCardSomeFixable).arg(group.fixable).arg(count);
  column->addWidget(rpLabel(subtitle, kCardSubtitleSize, false, rpMuted()));
  if (!expanded) return card;

  auto* buttonBox = new QWidget(card);
  auto* buttons = new ChipFlowLayout(buttonBox);
  buttons->setSpacings(kActionSpacing, kActionSpacing);
  QPushButton* all = rpButton(rpText(rt::kSelectAllInCategory), true, card);
  all->setEnabled(group.fixable > 0);
  connect(all, &QPushButton::clicked, c, [c, category] { c->selectAllFixableInCategory(category); });
  QPushButton* none = rpButton(rpText(rt::kClearCategorySelection), true, card);
  connect(none, &QPushButton::clicked, c, [c, category] { c->clearCategorySelection(category); });
  buttons->addWidget(all);
  buttons->addWidget(none);
  column->addWidget(buttonBox);
  for (const auto& issue : group.issues) column->addWidget(buildIssueRow(issue));
  return card;
}

void LayoutRecoveryWizardPage::redraw() {
  const int scrollValue = m_scroll->verticalScrollBar()->value();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacing);
  column->addWidget(buildHeader());
  if (m_controller->issues().isEmpty()) {
    auto* none = rpLabel(rpText(rt::kNoIssues), theme::kBodyLarge);
    none->setAlignment(Qt::AlignCenter);
    none->setObjectName(QStringLiteral("recoveryNoIssues"));
    column->addWidget(none);
  }
  for (const auto& group : m_controller->groups()) column->addWidget(buildCard(group));
  column->addStretch();
  // The old content may hold the button whose click led here.
  if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
  m_scroll->setWidget(content);
  m_scroll->verticalScrollBar()->setValue(scrollValue);

  m_bottomBar->setVisible(!m_controller->issues().isEmpty());
  m_selectionLabel->setText(m_controller->selectionText());
  m_applySelected->setEnabled(m_controller->selectedCount() > 0);
  m_undoAction->setEnabled(m_controller->canUndo());
  layoutBottomBar();
  Q_EMIT redrawn();
}

void LayoutRecoveryWizardPage::layoutBottomBar() {
  const bool row = m_bottomBar->width() >= kBottomBarRowMinWidth;
  m_bottomLayout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_bottomLayout->setSpacing(row ? kBottomRowSpacing : kBottomStackSpacing);
  m_applySelected->setSizePolicy(row ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LayoutRecoveryWizardPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  layoutBottomBar();
}

QWidget* LayoutRecoveryWizardPage::content() const { return m_scroll->widget(); }

QPushButton* LayoutRecoveryWizardPage::findButton(const QString& text) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == text && !b->parentWidget()->isHidden() && b->window() == window()) {
      // Skip buttons of content waiting for deletion.
      if (content() && !content()->isAncestorOf(b) && m_scroll->isAncestorOf(b)) continue;
      return b;
    }
  return nullptr;
}

QSize LayoutRecoveryWizardPage::screenSize() const {
  if (m_screenSize.isValid()) return m_screenSize;
  return window() ? window()->size() : size();
}

// ---- host ----

bool LayoutRecoveryWizardPage::isShown() const { return isMounted() && !m_closing; }

void LayoutRecoveryWizardPage::showMessage(const QString& text) {
  if (isMounted()) context()->showMessage(text, kMessageMs);
}

void LayoutRecoveryWizardPage::copyToClipboard(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<bool> LayoutRecoveryWizardPage::confirm(RecoveryConfirmation confirmation) {
  auto* dialog = new RecoveryConfirmDialog(confirmation, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const int code = co_await showDialogAndWait(dialog);
  co_return code == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> LayoutRecoveryWizardPage::pickFromList(QList<RecoveryPickItem> items,
                                                                           QString prompt, QString title) {
  QPointer<RecoveryPickDialog> dialog = new RecoveryPickDialog(std::move(items), prompt, title, screenSize(), this);
  const int code = co_await showDialogAndWait(dialog.data());
  std::optional<QString> chosen;
  if (dialog) {
    if (code == QDialog::Accepted) chosen = dialog->chosen();
    dialog->deleteLater();
  }
  co_return chosen;
}

QCoro::Task<std::optional<QString>> LayoutRecoveryWizardPage::askFolderName(QString folderId, QString suggestedName) {
  QPointer<RecoveryFolderDialog> dialog = new RecoveryFolderDialog(folderId, suggestedName, this);
  const int code = co_await showDialogAndWait(dialog.data());
  std::optional<QString> name;
  if (dialog) {
    if (code == QDialog::Accepted) name = dialog->nameField()->text();
    dialog->deleteLater();
  }
  co_return name;
}

QCoro::Task<std::optional<QString>> LayoutRecoveryWizardPage::editRawJson(QString startText) {
  QPointer<RecoveryRawJsonDialog> dialog = new RecoveryRawJsonDialog(startText, screenSize(), this);
  const int code = co_await showDialogAndWait(dialog.data());
  std::optional<QString> text;
  if (dialog) {
    if (code == QDialog::Accepted) text = dialog->editor()->toPlainText();
    dialog->deleteLater();
  }
  co_return text;
}

void LayoutRecoveryWizardPage::close(LayoutRecoveryWizardResult result) {
  if (m_closing) return;
  m_closing = true;
  m_result = result;
  if (Navigator* nav = Navigator::of(this)) {
    startDetached(nav->pop(), QStringLiteral("recovery close"));
    return;
  }
  // Not on a navigator (a host of its own): report at once.
  finish(result);
  Q_EMIT closeRequested();
}

void LayoutRecoveryWizardPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_closing = true;
  finish(m_result.value_or(LayoutRecoveryWizardResult{std::nullopt, m_controller->recoveryApplied()}));
}

void LayoutRecoveryWizardPage::finish(const LayoutRecoveryWizardResult& result) {
  if (m_reported) return;
  m_reported = true;
  if (onClosed) onClosed(result);
}

QCoro::Task<LayoutRecoveryWizardOutcome> openLayoutRecoveryWizard(QPointer<Navigator> navigator,
                                                                  LayoutRecoveryWizardArgs args) {
  LayoutRecoveryWizardOutcome outcome;
  if (!navigator || !args.layout) co_return outcome;
  const std::shared_ptr<LayoutModel> layout = args.layout;
  const QString before = LayoutSerializer::exportToJsonString(*layout);
  auto result = std::make_shared<std::optional<LayoutRecoveryWizardResult>>();
  auto* page = new LayoutRecoveryWizardPage(std::move(args));
  page->onClosed = [result](const LayoutRecoveryWizardResult& r) { *result = r; };
  Page* pushed = page;
  co_await navigator->pushPage(pushed);
  if (*result) outcome.result = **result;
  outcome.layoutJsonChanged = LayoutSerializer::exportToJsonString(*layout) != before;
  co_return outcome;
}

}  // namespace brelo::kx7
