#include "feature/devices/remotes/dante/ui/main_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/dante/constants.h"
#include "feature/devices/remotes/dante/ui/dante_route_sheets_ui.h"
#include "feature/devices/remotes/dante/ui/dante_ui_style.h"
#include "widgets/icon_font.h"
#include "widgets/spinner.h"
#include "widgets/theme_looks.h"
#include "widgets/card_frame.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/message_bar.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::remotes::dante {

namespace {

QString danteText(const char* s) { return QString::fromUtf8(s); }

QLabel* danteLabel(const QString& text, int points, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(points, bold));
  l->setWordWrap(true);
  return l;
}

QString colourCss(const QColor& c) { return QStringLiteral("color:%1;").arg(c.name()); }

// A scrolling column whose layout the page refills.
QVBoxLayout* scrollColumn(QWidget* parent, QVBoxLayout* into, const char* name) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QLatin1String(name));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  col->setSpacing(theme::kSpacingSmall);
  scroll->setWidget(inner);
  into->addWidget(scroll, 1);
  return col;
}

void clearLayout(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Gone at once for lookups; deleted later, since a click on it may be
      // what asked for the rebuild.
      w->setObjectName(QString());
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

}  // namespace

MainPage::MainPage(mdns::MdnsBrowserFactory browsers, QWidget* parent) : Page(parent), m_browsers(std::move(browsers)) {
  setObjectName(QStringLiteral("danteMainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* strip = new QFrame(this);
  strip->setFixedHeight(3);
  strip->setStyleSheet(QStringLiteral("background:%1;").arg(style::kAccent.name()));
  col->addWidget(strip);

  // The tab bar belongs to the app bar: right under the strip, above the
  // banner that both tabs share.
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("danteTabs"));
  m_tabs->setDrawBase(false);
  m_tabs->addTab(danteText(texts::kTabDevices));
  m_tabs->addTab(danteText(texts::kTabRouting));
  col->addWidget(m_tabs);

  auto* banner = new QFrame(this);
  banner->setObjectName(QStringLiteral("danteBanner"));
  banner->setStyleSheet(QStringLiteral("#danteBanner{background:%1;}").arg(theme::kSurfaceContainerHighest.name()));
  auto* bannerRow = new QHBoxLayout(banner);
  m_bannerIcon = new QLabel(banner);
  m_bannerIcon->setFixedSize(18, 18);
  bannerRow->addWidget(m_bannerIcon);
  // While discovery runs the icon gives way to a small spinner.
  m_bannerSpinner = new CircularSpinner(banner, 18, 2.0);
  m_bannerSpinner->setObjectName(QStringLiteral("danteBannerSpinner"));
  m_bannerSpinner->setColor(style::kAccent);
  m_bannerSpinner->hide();
  bannerRow->addWidget(m_bannerSpinner);
  auto* lines = new QVBoxLayout;
  lines->addWidget(danteLabel(danteText(texts::kBannerTitle), theme::kBodySmall, banner, true));
  m_bannerLine = danteLabel(QString(), theme::kBodySmall, banner);
  m_bannerLine->setObjectName(QStringLiteral("danteBannerLine"));
  lines->addWidget(m_bannerLine);
  bannerRow->addLayout(lines, 1);
  m_bannerButton = new QPushButton(banner);
  m_bannerButton->setObjectName(QStringLiteral("danteBannerButton"));
  m_bannerButton->setFlat(true);
  theme::setTextButtonBackdrop(m_bannerButton, theme::kSurfaceContainerHighest);
  bannerRow->addWidget(m_bannerButton);
  col->addWidget(banner);

  auto* views = new QStackedWidget(this);
  views->setObjectName(QStringLiteral("danteTabViews"));
  auto* devices = new QWidget(views);
  auto* devCol = new QVBoxLayout(devices);
  m_filter = new QLineEdit(devices);
  m_filter->setObjectName(QStringLiteral("danteFilter"));
  m_filter->setPlaceholderText(danteText(texts::kFilterLabel));
  m_filter->setClearButtonEnabled(true);
  theme::addLeadingIcon(m_filter, glyphIcon(kIconSearch, style::kMuted, 18));
  devCol->addWidget(m_filter);
  m_count = danteLabel(QString(), theme::kBodySmall, devices);
  m_count->setObjectName(QStringLiteral("danteCount"));
  devCol->addWidget(m_count);
  m_deviceList = scrollColumn(devices, devCol, "danteDeviceScroll");
  views->addWidget(devices);

  auto* routing = new QWidget(views);
  auto* rCol = new QVBoxLayout(routing);
  m_routingInfo = danteLabel(QString(), theme::kBodySmall, routing);
  m_routingInfo->setObjectName(QStringLiteral("danteRoutingInfo"));
  m_routingInfo->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:6px;padding:6px;").arg(style::kMuted.name()));
  rCol->addWidget(m_routingInfo);
  m_rxList = scrollColumn(routing, rCol, "danteRxScroll");
  views->addWidget(routing);
  col->addWidget(views, 1);
  connect(m_tabs, &QTabBar::currentChanged, views, &QStackedWidget::setCurrentIndex);

  m_actions = new FamilyTopBarActions(QStringLiteral("dante"), danteText(texts::kMenuTooltip), this);
  m_stop = new QPushButton(danteText(texts::kStop), m_actions);
  m_stop->setObjectName(QStringLiteral("danteStop"));
  m_stop->hide();
  m_actions->addAction(m_stop);
  m_add = new QToolButton(m_actions);
  m_add->setObjectName(QStringLiteral("danteAdd"));
  m_add->setIcon(glyphIcon(kIconAdd, theme::kOnSurface, 24));
  m_add->setIconSize(QSize(24, 24));
  m_add->setToolTip(danteText(texts::kAddTooltip));
  m_actions->addActionAfterMenu(m_add);
  setTopBarActions(m_actions);
}

MainPage::~MainPage() {
  if (m_controller) m_controller->setMounted(false);
}

QToolButton* MainPage::menuButton() const { return m_actions->menuButton(); }

QString MainPage::title() const { return m_controller ? m_controller->title() : danteText(texts::kDefaultTitle); }

void MainPage::run(QCoro::Task<void>&& task, const char* what) { startDetached(std::move(task), QString::fromLatin1(what)); }

void MainPage::start(const RouteArgs& args) {
  m_controller = std::make_unique<DanteMainPageController>(&args, this, m_browsers);
  setWindowTitle(m_controller->title());
  DanteMainPageController* c = m_controller.get();
  m_filter->setText(c->filterText());
  connect(c, &DanteMainPageController::changed, this, &MainPage::rebuild);
  connect(c, &DanteMainPageController::progressChanged, this, &MainPage::showProgress);
  // Bars queue behind the one shown, so a burst of outcomes reads one by one.
  connect(c, &DanteMainPageController::message, this, [this](const QString& text) { context()->queueMessage(text); });
  connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) { run(m_controller->setFilter(text), "Dante filter"); });
  // The clear button empties the field without an edit.
  connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty() && !m_controller->filterText().isEmpty()) run(m_controller->setFilter(QString()), "Dante filter");
  });
  connect(m_stop, &QPushButton::clicked, this, [this] { m_controller->requestStop(); });
  connect(m_add, &QToolButton::clicked, this, [this] { run(m_controller->addManual(), "Dante add device"); });
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(m_bannerButton, &QPushButton::clicked, this, [this] {
    const auto p = m_controller->phase();
    const bool running = p == DanteDiscoveryPhase::starting || p == DanteDiscoveryPhase::scanning;
    run(running ? m_controller->stopDiscovery() : m_controller->startDiscovery(), "Dante discovery");
  });
  rebuild();
  QPointer<MainPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->m_controller) self->m_controller->afterFirstFrame();
  });
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_controller) m_controller->setMounted(false);
}

QMenu* MainPage::buildMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("danteMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const DanteMainPageController* c = m_controller.get();
  for (const auto& e : texts::kMenu) {
    const QString value = QString::fromLatin1(e.value);
    if (value.isEmpty()) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(danteText(e.label));
    a->setData(value);
    if (value == QLatin1String("v44") || value == QLatin1String("v42") || value == QLatin1String("debug")) {
      a->setCheckable(true);
      a->setChecked(value == QLatin1String("debug")  ? c->showArcDebug()
                    : value == QLatin1String("v44") ? c->version() == DanteProtocolVersion::v4_4_1_3
                                                     : c->version() == DanteProtocolVersion::v4_2_1_3);
    }
    connect(a, &QAction::triggered, this, [this, value] { run(m_controller->dispatchMenu(value), "Dante menu"); });
  }
  return menu;
}

void MainPage::rebuild() {
  if (!m_controller) return;
  const DanteMainPageController* c = m_controller.get();
  setWindowTitle(c->title());
  const bool running = c->phase() == DanteDiscoveryPhase::starting || c->phase() == DanteDiscoveryPhase::scanning;
  const bool error = c->phase() == DanteDiscoveryPhase::error;
  // While discovery runs a spinner; otherwise an error outline in the error
  // colour or an information outline in the accent colour.
  m_bannerSpinner->setVisible(running);
  m_bannerIcon->setVisible(!running);
  if (!running) {
    m_bannerIcon->setPixmap(glyphIcon(error ? kIconErrorOutline : kIconInfoOutline, error ? theme::kError : style::kAccent, 18)
                                .pixmap(18, 18));
  }
  m_bannerLine->setText(c->bannerLine());
  m_bannerButton->setText(danteText(running ? texts::kStop : texts::kScan));
  showProgress();
  rebuildDevices();
  rebuildRouting();
}

void MainPage::showProgress() {
  const DanteMainPageController* c = m_controller.get();
  if (!c) return;
  m_stop->setVisible(c->bulkLabel().has_value());
  m_stop->setText(danteText(c->stopRequested() ? texts::kStopping : texts::kStop));
  m_stop->setEnabled(!c->stopRequested());
  m_routingInfo->setText(c->routingInfoLine());
}

void MainPage::rebuildDevices() {
  const DanteMainPageController* c = m_controller.get();
  m_count->setText(c->countLine());
  clearLayout(m_deviceList);
  QWidget* host = m_deviceList->parentWidget();
  const QList<DanteDiscoveredDevice> list = c->filtered();
  if (list.isEmpty()) {
    QLabel* empty = danteLabel(c->emptyDevicesText(), theme::kBodyMedium, host);
    empty->setObjectName(QStringLiteral("danteDevicesEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(colourCss(style::kMuted));
    m_deviceList->addWidget(empty);
  }
  for (const auto& d : list) m_deviceList->addWidget(deviceCard(d, host));
  m_deviceList->addStretch(1);
}

QWidget* MainPage::deviceCard(const DanteDiscoveredDevice& d, QWidget* parent) {
  auto* card = new CardFrame(parent);
  card->setObjectName(QStringLiteral("danteDevice:") + d.name);
  auto* col = new QVBoxLayout(card);
  auto* row = new QHBoxLayout;
  row->addWidget(glyphIconLabel(d.manual ? kIconEditLocation : kIconSpeakerGroup, d.hasIp() ? style::kAccent : style::kMuted, 22, card));
  auto* text = new QVBoxLayout;
  text->addWidget(danteLabel(d.name, theme::kTitleSmall, card, true));
  text->addWidget(danteLabel(DanteMainPageController::deviceSubtitle(d), theme::kBodySmall, card));
  row->addLayout(text, 1);
  const bool fav = m_controller->favorites().contains(d.name);
  auto* star = new QToolButton(card);
  star->setObjectName(QStringLiteral("danteStar"));
  star->setIcon(glyphIcon(fav ? kIconStar : kIconStarBorder, style::kAccent, 22));
  star->setIconSize(QSize(22, 22));
  star->setAutoRaise(true);
  star->setToolTip(danteText(fav ? texts::kUnfavorite : texts::kFavorite));
  star->setStyleSheet(colourCss(style::kAccent));
  connect(star, &QToolButton::clicked, this, [this, name = d.name] { run(m_controller->toggleFavorite(name), "Dante favourite"); });
  row->addWidget(star);
  if (d.manual) {
    auto* del = new QToolButton(card);
    del->setObjectName(QStringLiteral("danteRemove"));
    del->setIcon(glyphIcon(kIconDeleteOutline, theme::kError, 20));
    del->setIconSize(QSize(20, 20));
    del->setAutoRaise(true);
    del->setToolTip(danteText(texts::kRemoveManual));
    del->setStyleSheet(colourCss(theme::kError));
    connect(del, &QToolButton::clicked, this, [this, d] { run(m_controller->removeDevice(d), "Dante remove"); });
    row->addWidget(del);
  }
  auto* expand = new QToolButton(card);
  expand->setObjectName(QStringLiteral("danteExpand"));
  const bool open = m_expanded.contains(d.name);
  expand->setIcon(glyphIcon(open ? kIconExpandLess : kIconExpandMore, theme::kOnSurface, 22));
  expand->setIconSize(QSize(22, 22));
  expand->setAutoRaise(true);
  connect(expand, &QToolButton::clicked, this, [this, name = d.name] {
    if (!m_expanded.remove(name)) m_expanded.insert(name);
    rebuildDevices();
  });
  row->addWidget(expand);
  col->addLayout(row);
  if (open) {
    if (d.channels.isEmpty()) {
      col->addWidget(danteLabel(danteText(texts::kNoChanAds), theme::kBodyMedium, card));
      col->addWidget(danteLabel(danteText(texts::kNoChanAdsHint), theme::kBodySmall, card));
    }
    for (const auto& ch : d.channels) {
      QStringList sub{ch.id ? QStringLiteral("id %1").arg(*ch.id) : danteText(texts::kNoIdChannel)};
      if (ch.sampleRate) sub << QStringLiteral("%1 Hz").arg(*ch.sampleRate);
      col->addWidget(danteLabel(ch.name + QStringLiteral("  \u2014  ") + sub.join(QStringLiteral(" \u00b7 ")), theme::kBodySmall, card));
    }
  }
  return card;
}

void MainPage::rebuildRouting() {
  const DanteMainPageController* c = m_controller.get();
  clearLayout(m_rxList);
  QWidget* host = m_rxList->parentWidget();
  const DanteRoutingModel model = c->routingModel();
  const QList<DanteRxEndpoint> rx = model.rxEndpoints();
  m_routingInfo->setVisible(!rx.isEmpty());
  m_routingInfo->setText(c->routingInfoLine());
  if (rx.isEmpty()) {
    QLabel* empty = danteLabel(c->routingEmptyLines().join(QLatin1Char('\n')), theme::kBodyMedium, host);
    empty->setObjectName(QStringLiteral("danteRoutingEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(colourCss(style::kMuted));
    m_rxList->addWidget(empty);
  }
  const QList<DanteTxEndpoint> tx = model.txEndpoints();
  for (const auto& r : rx) m_rxList->addWidget(rxCard(r, tx, host));
  m_rxList->addStretch(1);
}

QWidget* MainPage::rxCard(const DanteRxEndpoint& rx, const QList<DanteTxEndpoint>& tx, QWidget* parent) {
  const DanteMainPageController* c = m_controller.get();
  const QString key = rx.key();
  const bool busy = c->actionBusy() && c->busyKey() == key;
  const std::optional<DanteSubscription> sub =
      c->optimisticSubs().contains(key) ? std::optional(c->optimisticSubs().value(key)) : std::nullopt;
  auto* card = new CardFrame(parent);
  card->setObjectName(QStringLiteral("danteRx:") + key);
  auto* col = new QVBoxLayout(card);
  auto* head = new QHBoxLayout;
  head->addWidget(danteLabel(rx.title(), theme::kTitleSmall, card, true), 1);
  head->addWidget(danteLabel(rx.device.ip.value_or(QString()), theme::kBodySmall, card));
  col->addLayout(head);
  if (sub) {
    auto* line = new QHBoxLayout;
    QLabel* state = danteLabel(QStringLiteral("\u2190 ") + sub->label() + QStringLiteral(" \u00b7 ") +
                              DanteMainPageController::confidenceWord(sub->confidence),
                          12, card, true);
    state->setObjectName(QStringLiteral("danteRxState"));
    state->setStyleSheet(colourCss(style::confidenceColor(sub->confidence)));
    line->addWidget(state, 1);
    auto* recheck = new QToolButton(card);
    recheck->setObjectName(QStringLiteral("danteRecheck"));
    recheck->setIcon(glyphIcon(kIconFactCheck, theme::kOnSurface, 20));
    recheck->setIconSize(QSize(20, 20));
    recheck->setAutoRaise(true);
    recheck->setToolTip(danteText(texts::kRecheckTooltip));
    recheck->setEnabled(!busy);
    connect(recheck, &QToolButton::clicked, this, [this, rx] { run(m_controller->reverifyRow(rx), "Dante recheck"); });
    line->addWidget(recheck);
    col->addLayout(line);
  }
  const QString debug = c->arcDebug(key);
  if (c->showArcDebug() && !debug.isEmpty()) {
    QLabel* dump = danteLabel(debug, theme::kLabelSmall, card);
    dump->setObjectName(QStringLiteral("danteRxDebug"));
    dump->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dump->setStyleSheet(colourCss(style::kMuted) + QStringLiteral("font-family:monospace;"));
    col->addWidget(dump);
  }
  auto* last = new QHBoxLayout;
  auto* pick = new QComboBox(card);
  pick->setObjectName(QStringLiteral("danteTxPick"));
  pick->setToolTip(danteText(texts::kTxSource));
  pick->setPlaceholderText(danteText(texts::kTxSource));
  int selected = -1;
  for (int i = 0; i < tx.size(); ++i) {
    pick->addItem(tx[i].deviceName + QStringLiteral(" / ") + tx[i].channelName, tx[i].key());
    if (sub && selected < 0 && tx[i].deviceName == sub->txDevice && tx[i].channelName == sub->txChannel) selected = i;
  }
  pick->setCurrentIndex(selected);
  pick->setEnabled(!busy);
  connect(pick, &QComboBox::activated, this, [this, rx, tx](int i) {
    if (i >= 0 && i < tx.size()) run(m_controller->subscribeRow(rx, tx[i]), "Dante subscribe");
  });
  // A dense drop-down, its label on the outline.
  last->addWidget(styledField(theme::FieldStyle::outlinedDense, danteText(texts::kTxSource), pick, card), 1);
  auto* clear = new QToolButton(card);
  clear->setObjectName(QStringLiteral("danteClearRow"));
  clear->setToolTip(danteText(texts::kClearTooltip));
  clear->setEnabled(!busy);
  // An outlined icon button: a round outline around the glyph.
  clear->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 17px; padding: 6px; background: transparent; }")
                           .arg(theme::kOutline.name(QColor::HexArgb)));
  clear->setFixedSize(34, 34);
  if (busy) {
    // The row's action is under way: a small spinner stands in the button.
    auto* spin = new CircularSpinner(clear, 18, 2);
    auto* inside = new QHBoxLayout(clear);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(spin, 0, Qt::AlignCenter);
  } else {
    clear->setIcon(glyphIcon(kIconLinkOff, theme::kOnSurface, 20));
    clear->setIconSize(QSize(20, 20));
  }
  connect(clear, &QToolButton::clicked, this, [this, rx] { run(m_controller->clearRow(rx), "Dante clear"); });
  last->addWidget(clear, 0, Qt::AlignBottom);
  col->addLayout(last);
  return card;
}

QCoro::Task<std::optional<DanteManualEntry>> MainPage::addDevice() { return promptAddDevice(this); }
QCoro::Task<std::optional<QString>> MainPage::pasteRouteSheet(QString initial) { return promptPasteRouteSheet(this, initial); }
QCoro::Task<std::optional<QString>> MainPage::exportFormat() { return pickExportFormat(this); }
QCoro::Task<std::optional<DantePresetChoice>> MainPage::pickPreset(QList<DanteRoutePreset> presets) {
  return pickDantePreset(this, std::move(presets));
}
QCoro::Task<std::optional<QString>> MainPage::presetName() { return promptDantePresetName(this); }
QCoro::Task<bool> MainPage::confirm(QString title, QString text, QString okLabel) {
  return askDanteConfirm(this, std::move(title), std::move(text), std::move(okLabel));
}
QCoro::Task<std::optional<QString>> MainPage::importChoice(QString title) { return askImportChoice(this, std::move(title)); }
QCoro::Task<void> MainPage::showDiff(DanteRouteDiff diff) { return showDanteRouteDiffDialog(this, std::move(diff)); }

QString MainPage::clipboardText() {
  const QClipboard* clip = QApplication::clipboard();
  return clip ? clip->text() : QString();
}

void MainPage::setClipboardText(const QString& text) {
  if (QClipboard* clip = QApplication::clipboard()) clip->setText(text);
}

}  // namespace brelo::remotes::dante
