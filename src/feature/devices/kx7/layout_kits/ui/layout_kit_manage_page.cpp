#include "feature/devices/kx7/layout_kits/ui/layout_kit_manage_page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_catalog_dialog.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_dialogs.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {
namespace {

namespace mpt = kit_pages;

QString managePageText(const char* text) { return QString::fromUtf8(text); }

QLabel* manageCaption(const QString& text, int size, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setFont(theme::font(size, bold));
  label->setWordWrap(true);
  return label;
}

QPushButton* manageChip(const QString& text, QWidget* parent, bool checkable = true) {
  auto* b = new QPushButton(text, parent);
  b->setCheckable(checkable);
  b->setProperty("chip", true);
  b->setFont(theme::font(theme::kLabelMedium));
  return b;
}

void manageClearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    // The sender of the change may be among them: delete after it returns.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      manageClearLayout(inner);
    }
    delete item;
  }
}

QString manageBucketTitle(const LayoutKitSelectionBucket& b) { return b.title; }

}  // namespace

LayoutKitManagePage::LayoutKitManagePage(std::shared_ptr<LayoutModel> layout, QString deviceAddress,
                                         LayoutKitIndexEntry entry, LayoutKitDefinitionPtr kit, QWidget* parent)
    : Page(parent), m_layout(std::move(layout)) {
  setObjectName(QStringLiteral("layoutKitManagePage"));
  setWindowTitle(kit->title);
  m_controller = std::make_unique<LayoutKitManageController>(*m_layout, std::move(deviceAddress), std::move(entry),
                                                             kit, this);
  LayoutKitManageController& c = *m_controller;

  auto* actions = new QWidget();
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  m_discard = new QPushButton(managePageText(mpt::kDiscard), actions);
  m_discard->setObjectName(QStringLiteral("kitDiscard"));
  m_discard->setFlat(true);
  m_save = new QPushButton(actions);
  m_save->setObjectName(QStringLiteral("kitSave"));
  m_save->setDefault(true);
  actionRow->addWidget(m_discard);
  actionRow->addWidget(m_save);
  setTopBarActions(actions);
  connect(m_discard, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
  connect(m_save, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->save(), QStringLiteral("kit selection save")); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_notice = manageCaption(QString(), theme::kBodySmall, this);
  m_notice->setObjectName(QStringLiteral("kitVersionNotice"));
  m_notice->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_notice->setAutoFillBackground(true);
  QPalette band = m_notice->palette();
  band.setColor(QPalette::Window, theme::kSecondary);
  band.setColor(QPalette::WindowText, theme::kOnSecondary);
  m_notice->setPalette(band);
  column->addWidget(m_notice);

  auto* header = new QWidget(this);
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  auto* summary = manageCaption(c.summaryLine(), theme::kBodySmall, header);
  summary->setObjectName(QStringLiteral("kitSummary"));
  headerColumn->addWidget(summary);
  if (c.kit().description && !c.kit().description->isEmpty()) {
    auto* description = manageCaption(*c.kit().description, theme::kBodyMedium, header);
    description->setObjectName(QStringLiteral("kitDescription"));
    // At most three lines.
    description->setMaximumHeight(QFontMetrics(description->font()).lineSpacing() * 3 + 2);
    headerColumn->addWidget(description);
  }
  headerColumn->addWidget(manageCaption(managePageText(mpt::kManageSearchLabel), theme::kLabelMedium, header));
  m_search = new QLineEdit(header);
  m_search->setObjectName(QStringLiteral("kitManageSearch"));
  m_search->setPlaceholderText(managePageText(mpt::kManageSearchHint));
  theme::addLeadingIcon(m_search, kitSearchIcon());
  headerColumn->addWidget(m_search);
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setQuery(text); });
  headerColumn->addWidget(manageCaption(managePageText(mpt::kSeedSelection), theme::kLabelMedium, header, true));
  auto* chips = new QHBoxLayout();
  for (LayoutKitImportMode mode : {LayoutKitImportMode::minimal, LayoutKitImportMode::full, LayoutKitImportMode::custom}) {
    QPushButton* b = manageChip(layoutKitImportModeName(mode), header);
    b->setObjectName(QStringLiteral("kitSeedChip"));
    connect(b, &QPushButton::clicked, this, [this, mode] {
      rebuild();  // the chip shows the chosen mode until the seed is applied
      startDetached(m_controller->applySeed(mode), QStringLiteral("kit seed"));
    });
    m_seedChips.push_back(b);
    chips->addWidget(b);
  }
  m_hideChip = manageChip(managePageText(mpt::kHideExpansions), header);
  m_hideChip->setObjectName(QStringLiteral("kitHideExpansions"));
  connect(m_hideChip, &QPushButton::toggled, this, [this](bool on) {
    if (!m_updating) m_controller->setHideBalloons(on);
  });
  chips->addWidget(m_hideChip);
  QPushButton* clearExpansions = manageChip(managePageText(mpt::kClearExpansions), header, false);
  clearExpansions->setObjectName(QStringLiteral("kitClearExpansions"));
  connect(clearExpansions, &QPushButton::clicked, m_controller.get(), &LayoutKitManageController::clearBalloonSelection);
  chips->addWidget(clearExpansions);
  chips->addStretch(1);
  headerColumn->addLayout(chips);
  headerColumn->addWidget(manageCaption(managePageText(mpt::kSeedNote), theme::kBodySmall, header));
  column->addWidget(header);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  m_list = new QWidget(scroll);
  m_list->setObjectName(QStringLiteral("kitManageList"));
  m_listColumn = new QVBoxLayout(m_list);
  m_listColumn->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  scroll->setWidget(m_list);
  column->addWidget(scroll, 1);

  m_footer = manageCaption(QString(), theme::kBodySmall, this);
  m_footer->setObjectName(QStringLiteral("kitManageFooter"));
  m_footer->setAlignment(Qt::AlignCenter);
  m_footer->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  m_footer->setAutoFillBackground(true);
  QPalette pal = m_footer->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  m_footer->setPalette(pal);
  column->addWidget(m_footer);

  connect(m_controller.get(), &LayoutKitManageController::changed, this, &LayoutKitManagePage::rebuild);
  rebuild();
}

LayoutKitManagePage::~LayoutKitManagePage() = default;

void LayoutKitManagePage::rebuild() {
  LayoutKitManageController& c = *m_controller;
  m_updating = true;
  m_save->setText(c.saving() ? QStringLiteral("…") : c.saveLabel());
  m_save->setEnabled(!c.saving());
  m_discard->setEnabled(!c.saving());
  const std::optional<QString> notice = c.versionNotice();
  m_notice->setVisible(notice.has_value());
  if (notice) m_notice->setText(*notice);
  const LayoutKitImportMode modes[] = {LayoutKitImportMode::minimal, LayoutKitImportMode::full,
                                       LayoutKitImportMode::custom};
  for (int i = 0; i < m_seedChips.size(); ++i) m_seedChips[i]->setChecked(modes[i] == c.seedMode());
  m_hideChip->setChecked(c.hideBalloons());
  m_footer->setText(c.footerText());
  m_updating = false;
  rebuildList();
}

QWidget* LayoutKitManagePage::commandRow(const QString& id, QWidget* parent) {
  LayoutKitManageController& c = *m_controller;
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("kitCommandRow"));
  auto* line = new QVBoxLayout(row);
  line->setContentsMargins(theme::kSpacing, 0, 0, 2);
  line->setSpacing(0);
  auto* box = new QCheckBox(c.commandTitle(id), row);
  box->setObjectName(QStringLiteral("kitCommandCheck"));
  box->setProperty("templateId", id);
  box->setChecked(c.selected().contains(id));
  connect(box, &QCheckBox::toggled, this, [this, id](bool on) { m_controller->toggleCommand(id, on); });
  line->addWidget(box);
  auto* sub = manageCaption(c.commandSubtitle(id), theme::kLabelSmall, row);
  sub->setContentsMargins(24, 0, 0, 0);
  line->addWidget(sub);
  return row;
}

void LayoutKitManagePage::rebuildList() {
  LayoutKitManageController& c = *m_controller;
  manageClearLayout(m_listColumn);
  if (m_openForQuery != c.q()) {
    // A new search decides afresh which cards start open.
    m_open.clear();
    m_openForQuery = c.q();
  }
  const QList<LayoutKitSelectionBucket> listed = c.listedBuckets();
  m_listColumn->addWidget(manageCaption(managePageText(mpt::kPacksHeading).arg(listed.size()), theme::kTitleSmall, m_list, true));
  m_listColumn->addWidget(manageCaption(managePageText(mpt::kPacksHint), theme::kBodySmall, m_list));
  if (listed.isEmpty()) m_listColumn->addWidget(manageCaption(managePageText(mpt::kNoPacks), theme::kBodyMedium, m_list));

  for (const LayoutKitSelectionBucket& b : listed) {
    auto* card = new QFrame(m_list);
    card->setObjectName(QStringLiteral("kitPackCard"));
    card->setProperty("bucketId", b.id);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(theme::kSpacingSmall, 4, theme::kSpacingSmall, 4);
    auto* head = new QHBoxLayout();
    auto* check = new QCheckBox(card);
    check->setObjectName(QStringLiteral("kitPackCheck"));
    check->setTristate(true);
    const int state = c.packCheckState(b);
    check->setCheckState(state == 2 ? Qt::Checked : state == 1 ? Qt::PartiallyChecked : Qt::Unchecked);
    connect(check, &QCheckBox::clicked, this, [this, b] {
      m_controller->togglePack(b.id, m_controller->packCheckState(b) != 2);
    });
    head->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->addWidget(manageCaption(manageBucketTitle(b), theme::kBodyLarge, card, true));
    texts->addWidget(manageCaption(c.bucketSubtitle(b), theme::kBodySmall, card));
    head->addLayout(texts, 1);
    auto* expand = new QToolButton(card);
    expand->setObjectName(QStringLiteral("kitPackExpand"));
    expand->setCheckable(true);
    const bool open = m_open.contains(b.id) ? m_open.value(b.id) : c.bucketStartsOpen(b);
    expand->setChecked(open);
    expand->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    head->addWidget(expand, 0, Qt::AlignTop);
    cardColumn->addLayout(head);
    auto* children = new QWidget(card);
    auto* childColumn = new QVBoxLayout(children);
    childColumn->setContentsMargins(0, 0, 0, 0);
    for (const QString& id : c.shownInPack(b)) childColumn->addWidget(commandRow(id, children));
    children->setVisible(open);
    cardColumn->addWidget(children);
    connect(expand, &QToolButton::toggled, this, [this, expand, children, id = b.id](bool on) {
      m_open[id] = on;
      expand->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
      children->setVisible(on);
    });
    m_listColumn->addWidget(card);
  }

  if (c.flatList() || !c.q().isEmpty()) {
    m_listColumn->addWidget(manageCaption(managePageText(mpt::kAllMatching), theme::kTitleSmall, m_list, true));
    auto* scopes = new QHBoxLayout();
    const std::pair<const char*, ManageCmdScope> scopeChips[] = {
        {mpt::kScopeAll, ManageCmdScope::all},           {mpt::kScopeSelected, ManageCmdScope::selected},
        {mpt::kScopeAvailable, ManageCmdScope::available}, {mpt::kScopeInLayout, ManageCmdScope::inLayout},
        {mpt::kScopeForks, ManageCmdScope::forks}};
    for (const auto& [label, scope] : scopeChips) {
      QPushButton* b = manageChip(managePageText(label), m_list);
      b->setObjectName(QStringLiteral("kitScopeChip"));
      b->setChecked(c.scope() == scope);
      connect(b, &QPushButton::clicked, this, [this, scope = scope] { m_controller->setScope(scope); });
      scopes->addWidget(b);
    }
    scopes->addStretch(1);
    m_listColumn->addLayout(scopes);
    for (const LayoutKitSelectionBucket& b : listed) {
      m_listColumn->addWidget(manageCaption(manageBucketTitle(b), theme::kLabelLarge, m_list, true));
      for (const QString& id : c.shownInFlatList(b)) m_listColumn->addWidget(commandRow(id, m_list));
    }
  } else {
    auto* flat = new ToggleSwitch(managePageText(mpt::kFlatList), m_list);
    flat->setObjectName(QStringLiteral("kitFlatListSwitch"));
    connect(flat, &QCheckBox::toggled, this, [this](bool on) { m_controller->setFlatList(on); });
    m_listColumn->addWidget(flat);
    m_listColumn->addWidget(manageCaption(managePageText(mpt::kFlatListHint), theme::kBodySmall, m_list));
  }

  if (const std::optional<QString> note = c.forksNote()) {
    auto* line = new QFrame(m_list);
    line->setFrameShape(QFrame::HLine);
    m_listColumn->addWidget(line);
    m_listColumn->addWidget(manageCaption(managePageText(mpt::kForksHeading), theme::kTitleSmall, m_list, true));
    m_listColumn->addWidget(manageCaption(*note, theme::kBodySmall, m_list));
  }
  m_listColumn->addStretch(1);
}

QCoro::Task<bool> LayoutKitManagePage::confirm(QString title, QString text, QString yes) {
  QPointer<QWidget> self(this);
  const QString no = managePageText(mpt::kCancel);
  co_return co_await askKitQuestion(self, title, text, no, yes);
}

QCoro::Task<void> LayoutKitManagePage::showInfo(QString title, QString text) {
  QPointer<QWidget> self(this);
  const QString ok = managePageText(mpt::kOk);
  co_await showKitNotice(self, title, text, ok);
}

void LayoutKitManagePage::showMessage(const QString& text) {
  if (isShown()) context()->showMessage(text, mpt::kMessageMs);
}

void LayoutKitManagePage::closeWith(std::optional<LayoutKitSelectionSyncResult> result) {
  if (m_closing) return;
  m_closing = true;
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  const RouteResult value = result ? RouteResult(QVariant::fromValue(*result)) : std::nullopt;
  startDetached(nav->pop(value), QStringLiteral("kit management close"));
}

}  // namespace brelo::kx7
