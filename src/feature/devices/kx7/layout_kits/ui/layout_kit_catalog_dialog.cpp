#include "feature/devices/kx7/layout_kits/ui/layout_kit_catalog_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_dialogs.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_manage_page.h"
#include "feature/devices/kx7/ui/command_json_sheet.h"
#include "widgets/field_frame.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/shell/navigator.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {
namespace {

namespace cpt = kit_pages;

QString catalogPageText(const char* text) { return QString::fromUtf8(text); }

QLabel* catalogSmallChip(const QString& text, QWidget* parent) {
  auto* chip = new QLabel(text, parent);
  chip->setFont(theme::font(theme::kLabelSmall, true));
  chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; padding: 1px 6px; color: %1; }")
                          .arg(theme::kSecondary.name()));
  chip->setAttribute(Qt::WA_TransparentForMouseEvents);
  return chip;
}

QPushButton* catalogChipButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCheckable(true);
  b->setProperty("chip", true);
  b->setFont(theme::font(theme::kLabelMedium));
  return b;
}

template <typename T>
void catalogFillCombo(QComboBox* box, const QList<std::pair<QString, T>>& items) {
  for (const auto& [label, value] : items) box->addItem(label, QVariant::fromValue(static_cast<int>(value)));
}

}  // namespace

LayoutKitCatalogPage::LayoutKitCatalogPage(std::shared_ptr<LayoutModel> layout, QString deviceAddress,
                                           std::unique_ptr<LayoutKitCatalogRepository> repo, QWidget* parent)
    : Page(parent), m_layout(std::move(layout)), m_deviceAddress(std::move(deviceAddress)) {
  setObjectName(QStringLiteral("layoutKitCatalogPage"));
  setWindowTitle(catalogPageText(cpt::kCatalogTitle));
  m_controller = std::make_unique<LayoutKitCatalogController>(*m_layout, std::move(repo), this);

  // Top bar: paste, clear all, the count.
  auto* actions = new QWidget();
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  m_paste = new QPushButton(glyphIcon(kIconContentPaste, theme::kOnSurfaceVariant, 20), QString(), actions);
  m_paste->setObjectName(QStringLiteral("kitPasteButton"));
  m_paste->setToolTip(catalogPageText(cpt::kPasteTooltip));
  m_paste->setFlat(true);
  m_clearAll = new QPushButton(glyphIcon(kIconDelete, theme::kOnSurfaceVariant, 20), QString(), actions);
  m_clearAll->setObjectName(QStringLiteral("kitClearAllButton"));
  m_clearAll->setToolTip(catalogPageText(cpt::kClearAllTooltip));
  m_clearAll->setFlat(true);
  m_count = new QLabel(actions);
  m_count->setObjectName(QStringLiteral("kitCount"));
  actionRow->addWidget(m_paste);
  actionRow->addWidget(m_clearAll);
  actionRow->addWidget(m_count);
  setTopBarActions(actions);
  connect(m_paste, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->pasteKitJson(), QStringLiteral("kit paste")); });
  connect(m_clearAll, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->clearAllLocalKits(), QStringLiteral("kit clear all")); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, 0);
  column->setSpacing(theme::kSpacingSmall);

  m_search = new QLineEdit(this);
  m_search->setObjectName(QStringLiteral("kitSearch"));
  m_search->setPlaceholderText(catalogPageText(cpt::kSearchHint));
  theme::addLeadingIcon(m_search, kitSearchIcon());
  m_search->setClearButtonEnabled(true);
  column->addWidget(m_search);
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_updating) m_controller->setSearch(text);
  });

  // The filters wrap onto further lines on narrow windows, so none is out of sight.
  auto* filters = new QWidget(this);
  auto* filterRow = new ChipFlowLayout(filters);
  filterRow->setContentsMargins(0, 0, 0, 0);
  filterRow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_inLayout = catalogChipButton(catalogPageText(cpt::kInThisLayout), filters);
  m_inLayout->setObjectName(QStringLiteral("kitInLayoutChip"));
  m_vendor = new QComboBox(filters);
  m_vendor->setObjectName(QStringLiteral("kitVendor"));
  m_vendor->setToolTip(catalogPageText(cpt::kVendorHint));
  m_source = new QComboBox(filters);
  m_source->setObjectName(QStringLiteral("kitSource"));
  for (const auto& [label, value] : QList<std::pair<const char*, const char*>>{
           {cpt::kSourceAll, "all"}, {cpt::kSourceHand, "hand"}, {cpt::kSourceDcc, "dcc"}, {cpt::kSourceLocal, "local"}}) {
    m_source->addItem(catalogPageText(label), QString::fromUtf8(value));
  }
  m_size = new QComboBox(filters);
  m_size->setObjectName(QStringLiteral("kitSize"));
  catalogFillCombo<LayoutKitDensityFilter>(m_size, {{catalogPageText(cpt::kSizeAny), LayoutKitDensityFilter::all},
                                             {catalogPageText(cpt::kSizeLight), LayoutKitDensityFilter::light},
                                             {catalogPageText(cpt::kSizeMedium), LayoutKitDensityFilter::medium},
                                             {catalogPageText(cpt::kSizeHeavy), LayoutKitDensityFilter::heavy}});
  m_sort = new QComboBox(filters);
  m_sort->setObjectName(QStringLiteral("kitSort"));
  catalogFillCombo<LayoutKitCatalogSort>(m_sort, {{catalogPageText(cpt::kSortTitle), LayoutKitCatalogSort::title},
                                           {catalogPageText(cpt::kSortDesc), LayoutKitCatalogSort::commandsDesc},
                                           {catalogPageText(cpt::kSortAsc), LayoutKitCatalogSort::commandsAsc}});
  m_family = new QLineEdit;
  m_family->setObjectName(QStringLiteral("kitFamily"));
  m_family->setAccessibleName(catalogPageText(cpt::kFamily));
  // A narrow field labelled "Family", in the theme's dense outline.
  FieldFrame* family = styledField(theme::FieldStyle::outlinedDense, catalogPageText(cpt::kFamily), m_family, filters);
  family->setFixedWidth(180);
  auto* clear = new QPushButton(catalogPageText(cpt::kClear), filters);
  clear->setObjectName(QStringLiteral("kitClearFilters"));
  for (QWidget* w : std::initializer_list<QWidget*>{m_inLayout, m_vendor, m_source, m_size, m_sort, static_cast<QWidget*>(family), clear}) {
    filterRow->addWidget(w);
  }
  column->addWidget(filters);

  connect(m_inLayout, &QPushButton::toggled, this, [this](bool on) {
    if (!m_updating) m_controller->setOnlyInLayout(on);
  });
  connect(m_vendor, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (m_updating || i < 0) return;
    const QString v = m_vendor->itemData(i).toString();
    m_controller->setVendor(i == 0 ? std::nullopt : std::optional<QString>(v));
  });
  connect(m_source, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!m_updating && i >= 0) m_controller->setSource(m_source->itemData(i).toString());
  });
  connect(m_size, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!m_updating && i >= 0) m_controller->setDensity(static_cast<LayoutKitDensityFilter>(m_size->itemData(i).toInt()));
  });
  connect(m_sort, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!m_updating && i >= 0) m_controller->setSort(static_cast<LayoutKitCatalogSort>(m_sort->itemData(i).toInt()));
  });
  connect(m_family, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_updating) m_controller->setFamily(text);
  });
  connect(clear, &QPushButton::clicked, m_controller.get(), &LayoutKitCatalogController::clearFilters);

  m_buckets = new QWidget(this);
  m_buckets->setObjectName(QStringLiteral("kitBuckets"));
  auto* bucketFlow = new ChipFlowLayout(m_buckets);
  bucketFlow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  column->addWidget(m_buckets);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  m_main = new QStackedWidget(this);
  auto* progress = new QProgressBar(m_main);
  progress->setRange(0, 0);
  progress->setMaximumHeight(6);
  auto* progressBox = new QWidget(m_main);
  auto* progressColumn = new QVBoxLayout(progressBox);
  progressColumn->addWidget(progress, 0, Qt::AlignTop);
  m_main->addWidget(progressBox);
  m_error = new QLabel(m_main);
  m_error->setObjectName(QStringLiteral("kitError"));
  m_error->setAlignment(Qt::AlignCenter);
  m_error->setWordWrap(true);
  m_main->addWidget(m_error);
  auto* listScroll = new QScrollArea(m_main);
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setWidgetResizable(true);
  m_list = new QWidget(listScroll);
  m_list->setObjectName(QStringLiteral("kitList"));
  m_listColumn = new QVBoxLayout(m_list);
  m_listColumn->setContentsMargins(0, 0, 0, 0);
  listScroll->setWidget(m_list);
  m_main->addWidget(listScroll);
  auto* empty = new QWidget(m_main);
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  m_emptyText = new QLabel(empty);
  m_emptyText->setObjectName(QStringLiteral("kitEmptyText"));
  m_emptyText->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(m_emptyText);
  m_emptyAction = new QPushButton(empty);
  m_emptyAction->setObjectName(QStringLiteral("kitEmptyAction"));
  emptyColumn->addWidget(m_emptyAction, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  m_main->addWidget(empty);
  connect(m_emptyAction, &QPushButton::clicked, this, [this] {
    if (m_controller->showsNoLocalKits()) {
      startDetached(m_controller->pasteKitJson(), QStringLiteral("kit paste"));
    } else {
      m_controller->clearFilters();
    }
  });
  column->addWidget(m_main, 1);

  auto* footer = new QLabel(catalogPageText(cpt::kFooter), this);
  footer->setObjectName(QStringLiteral("kitFooter"));
  footer->setWordWrap(true);
  footer->setFont(theme::font(theme::kBodySmall));
  footer->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  footer->setAutoFillBackground(true);
  QPalette pal = footer->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  footer->setPalette(pal);
  column->addWidget(footer);

  connect(m_controller.get(), &LayoutKitCatalogController::changed, this, &LayoutKitCatalogPage::rebuild);
  connect(m_controller.get(), &LayoutKitCatalogController::fieldsCleared, this, [this] {
    m_updating = true;
    m_search->clear();
    m_family->clear();
    m_updating = false;
  });
  rebuild();
}

LayoutKitCatalogPage::~LayoutKitCatalogPage() = default;

void LayoutKitCatalogPage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  startDetached(m_controller->loadIndex(), QStringLiteral("kit catalogue listing"));
}

QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> LayoutKitCatalogPage::open(
    QPointer<QWidget> from, QString deviceAddress, std::shared_ptr<LayoutModel> layout) {
  QPointer<Navigator> navigator = from ? Navigator::of(from) : nullptr;
  if (!navigator || !layout) co_return std::nullopt;
  Page* page = new LayoutKitCatalogPage(layout, deviceAddress);
  const RouteResult result = co_await navigator->pushPage(page);
  if (!result || !result->canConvert<LayoutKitSelectionSyncResult>()) co_return std::nullopt;
  co_return result->value<LayoutKitSelectionSyncResult>();
}

QList<QPushButton*> LayoutKitCatalogPage::kitRows() const {
  return m_list->findChildren<QPushButton*>(QStringLiteral("kitRow"));
}

void LayoutKitCatalogPage::rebuild() {
  LayoutKitCatalogController& c = *m_controller;
  m_updating = true;
  m_paste->setEnabled(!c.busy());
  m_clearAll->setVisible(c.hasLocalKits());
  m_clearAll->setEnabled(!c.busy());
  m_count->setText(c.countText());
  m_inLayout->setChecked(c.onlyInLayout());

  const QStringList vendors = c.vendorChoices();
  m_vendor->clear();
  m_vendor->addItem(catalogPageText(cpt::kAllVendors), QString());
  for (const QString& v : vendors) m_vendor->addItem(v, v);
  m_vendor->setCurrentIndex(c.vendor() ? std::max(0, static_cast<int>(vendors.indexOf(*c.vendor())) + 1) : 0);
  m_source->setCurrentIndex(std::max(0, m_source->findData(c.source())));
  m_size->setCurrentIndex(std::max(0, m_size->findData(static_cast<int>(c.density()))));
  m_sort->setCurrentIndex(std::max(0, m_sort->findData(static_cast<int>(c.sort()))));
  if (m_family->text() != c.family()) m_family->setText(c.family());

  // Bucket chips.
  QLayout* flow = m_buckets->layout();
  while (QLayoutItem* item = flow->takeAt(0)) {
    // A chip may be the sender of this change: let it finish first.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QStringList buckets = c.presentBuckets();
  for (const QString& b : buckets) {
    QPushButton* chip = catalogChipButton(b, m_buckets);
    chip->setObjectName(QStringLiteral("kitBucketChip"));
    chip->setChecked(c.category() == b);
    connect(chip, &QPushButton::toggled, this, [this, b](bool on) {
      if (!m_updating) m_controller->setCategory(on ? std::optional<QString>(b) : std::nullopt);
    });
    flow->addWidget(chip);
  }
  m_buckets->setVisible(!buckets.isEmpty());
  m_updating = false;

  if (c.loading()) {
    m_main->setCurrentIndex(0);
  } else if (c.error()) {
    m_error->setText(*c.error());
    m_main->setCurrentIndex(1);
  } else if (!c.filtered().isEmpty()) {
    rebuildList();
    m_main->setCurrentIndex(2);
  } else if (c.showsNoLocalKits()) {
    m_emptyText->setText(catalogPageText(cpt::kNoLocalKits));
    m_emptyAction->setText(catalogPageText(cpt::kPasteKitJson));
    m_emptyAction->setIcon(glyphIcon(kIconContentPaste, theme::kOnPrimary, 18));
    m_main->setCurrentIndex(3);
  } else {
    m_emptyText->setText(catalogPageText(cpt::kNoMatch));
    m_emptyAction->setText(catalogPageText(cpt::kClearFilters));
    m_emptyAction->setIcon(QIcon());
    m_main->setCurrentIndex(3);
  }
}

QWidget* LayoutKitCatalogPage::kitRow(const LayoutKitIndexEntry& e, const QSet<QString>& memberships) {
  auto* row = new QPushButton(m_list);
  row->setObjectName(QStringLiteral("kitRow"));
  row->setProperty("kitId", e.id);
  row->setFlat(true);
  row->setEnabled(!m_controller->busy());
  row->setMinimumHeight(56);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(theme::kSpacingSmall, 4, theme::kSpacingSmall, 4);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* titleLine = new QHBoxLayout();
  auto* title = new QLabel(e.title, row);
  title->setFont(theme::font(theme::kBodyLarge));
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleLine->addWidget(title);
  if (memberships.contains(e.id)) titleLine->addWidget(catalogSmallChip(catalogPageText(cpt::kChipInLayout), row));
  if (LayoutKitCatalogController::isHeavy(e)) titleLine->addWidget(catalogSmallChip(catalogPageText(cpt::kChipHeavy), row));
  titleLine->addStretch(1);
  texts->addLayout(titleLine);
  auto* detail = new QLabel(m_controller->rowDetail(e), row);
  detail->setObjectName(QStringLiteral("kitRowDetail"));
  detail->setFont(theme::font(theme::kBodySmall));
  detail->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(detail);
  line->addLayout(texts, 1);
  if (e.source == QStringLiteral("local")) {
    auto* more = new QToolButton(row);
    more->setObjectName(QStringLiteral("kitRowMenu"));
    more->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    // The dots already say "menu": no drop-down arrow beside them.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    more->setEnabled(!m_controller->busy());
    auto* menu = new QMenu(more);
    QAction* del = menu->addAction(catalogPageText(cpt::kDelete));
    more->setMenu(menu);
    connect(del, &QAction::triggered, this, [this, e] {
      QPointer<LayoutKitCatalogPage> self(this);
      QTimer::singleShot(0, this, [self, e] {
        if (self && self->isShown()) startDetached(self->m_controller->deleteLocalKit(e), QStringLiteral("kit delete"));
      });
    });
    line->addWidget(more);
  }
  auto* chevron = glyphIconLabel(kIconChevronRight, theme::colorScheme().onSurfaceVariant, 24, row);
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(chevron);
  connect(row, &QPushButton::clicked, this, [this, e] {
    if (!m_controller->busy()) startDetached(m_controller->openKit(e), QStringLiteral("kit open"));
  });
  return row;
}

void LayoutKitCatalogPage::rebuildList() {
  while (QLayoutItem* item = m_listColumn->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QList<LayoutKitIndexEntry> shown = m_controller->filtered();
  const LayoutKitGroups groups = LayoutKitCatalogFilter::group(shown);
  const QSet<QString> memberships = m_controller->membershipIds();
  for (const QString& bucket : LayoutKitCatalogFilter::sortedGroupKeys(groups)) {
    const QList<LayoutKitIndexEntry> entries =
        LayoutKitCatalogFilter::sortEntries(groups.entries.value(bucket), m_controller->sort());
    auto* header = new QToolButton(m_list);
    header->setObjectName(QStringLiteral("kitSection"));
    header->setText(catalogPageText(cpt::kSectionHeading).arg(bucket, QString::number(entries.size())));
    header->setCheckable(true);
    header->setChecked(!m_collapsed.value(bucket));
    header->setArrowType(header->isChecked() ? Qt::DownArrow : Qt::RightArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setFont(theme::font(theme::kTitleSmall, true));
    m_listColumn->addWidget(header);
    auto* body = new QWidget(m_list);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    for (const LayoutKitIndexEntry& e : entries) bodyColumn->addWidget(kitRow(e, memberships));
    body->setVisible(header->isChecked());
    m_listColumn->addWidget(body);
    connect(header, &QToolButton::toggled, this, [this, header, body, bucket](bool open) {
      m_collapsed[bucket] = !open;
      header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
      body->setVisible(open);
    });
  }
  m_listColumn->addStretch(1);
}

void LayoutKitCatalogPage::showMessage(const QString& text) {
  if (isShown()) context()->showMessage(text, cpt::kMessageMs);
}

QCoro::Task<bool> LayoutKitCatalogPage::confirm(QString title, QString text, QString no, QString yes) {
  QPointer<QWidget> self(this);
  co_return co_await askKitQuestion(self, title, text, no, yes);
}

QCoro::Task<bool> LayoutKitCatalogPage::pasteJson(QString title, QString description, KitPasteApply apply) {
  QPointer<QWidget> self(this);
  PasteJsonApply onApply = [apply](QString text) -> QCoro::Task<void> { co_await apply(text); };
  co_return co_await showPasteJsonDialog(self, description, onApply, title);
}

QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> LayoutKitCatalogPage::openManage(LayoutKitIndexEntry entry,
                                                                                           LayoutKitDefinitionPtr kit) {
  QPointer<Navigator> navigator = Navigator::of(this);
  if (!navigator) co_return std::nullopt;
  Page* page = new LayoutKitManagePage(m_layout, m_deviceAddress, entry, kit);
  const RouteResult result = co_await navigator->pushPage(page);
  if (!result || !result->canConvert<LayoutKitSelectionSyncResult>()) co_return std::nullopt;
  co_return result->value<LayoutKitSelectionSyncResult>();
}

void LayoutKitCatalogPage::closeWith(std::optional<LayoutKitSelectionSyncResult> result) {
  if (m_closing) return;
  m_closing = true;
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  const RouteResult value = result ? RouteResult(QVariant::fromValue(*result)) : std::nullopt;
  startDetached(nav->pop(value), QStringLiteral("kit catalogue close"));
}

}  // namespace brelo::kx7
