#include "feature/devices/kx325/ui/operation_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/page_logic.h"
#include "feature/devices/kx325/ui/kx325_style.h"
#include "feature/devices/kx325/ui/widgets/poe_status.h"
#include "widgets/elided_label.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx325 {

namespace operation_page_detail {

constexpr int kTabBarHeight = 50;
constexpr int kTileHeight = 90;
constexpr int kTileGap = 8;

QString textOf(const Json& r, const char* key) {
  return r.is_object() && r.contains(key) && r[key].is_string() ? r[key].get<QString>() : QString();
}

QToolButton* star(bool favourite, QWidget* parent) {
  auto* b = style::glyphButton(style::kStarGlyph, favourite ? style::kFavouriteColour : theme::kOnSurface, QString(), parent);
  b->setObjectName(QStringLiteral("kx325Star"));
  b->setMinimumSize(28, 28);
  return b;
}

QCheckBox* poeSwitch(const Json& r, QWidget* parent) {
  auto* c = new ToggleSwitch(parent);
  c->setObjectName(QStringLiteral("kx325PoeSwitch"));
  c->setChecked((r.contains(keys::kPoeEnabled) && r[keys::kPoeEnabled] == true));
  c->setCompact(true);
  // The thumb: green while the port draws power.
  const QColor thumb = r.contains(keys::kPowerDraw) && r[keys::kPowerDraw] == true ? theme::kOnline : theme::kPrimary;
  c->setOnThumbColour(thumb);
  return c;
}

}  // namespace operation_page_detail
namespace opd = operation_page_detail;

OperationPage::OperationPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent)
    : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx325OperationPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("kx325SwitchTabs"));
  m_tabs->setExpanding(true);
  m_tabs->setFixedHeight(opd::kTabBarHeight);
  for (int i = 0; i < 4; ++i) m_tabs->addTab(QString());
  col->addWidget(m_tabs);
  m_content = new QVBoxLayout;
  m_content->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  col->addLayout(m_content, 1);
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    const int fixed = correctedSwitchTab(*this->device(), index);
    if (fixed != index) {
      m_tabs->setCurrentIndex(fixed);
      return;
    }
    this->device()->refresh.increment();
  });
  startDetached(startOperationPage(this->device(), context(), period), QStringLiteral("KX325 PoE start"));
  redrawNow();
}

OperationPage::~OperationPage() { stopPageTimer(device()); }

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  // The layout follows the window's orientation.
  if ((width() > height()) != m_drawnWide) scheduleRedraw();
}

QString OperationPage::shownSwitch() const { return QString::number(m_tabs->currentIndex() + 1); }

void OperationPage::runAll(bool on) {
  QPointer<OperationPage> self(this);
  const DevicePtr d = device();
  const QString sw = shownSwitch();
  auto run = [](QPointer<OperationPage> page, DevicePtr dev, QString id, bool value) -> QCoro::Task<void> {
    const QString q = QString::fromLatin1(value ? texts::kAllOnQuestion : texts::kAllOffQuestion);
    const std::optional<bool> answer = co_await askConfirmation(page.data(), q);
    co_await setAllPoe(dev, id, value, answer);
    if (page) Q_EMIT page->actionDone();
  };
  startDetached(run(self, d, sw, on), QStringLiteral("KX325 all PoE"));
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  const QStringList labels = switchTabLabels(*d);
  m_tabs->setVisible(!labels.isEmpty());
  for (int i = 0; i < labels.size() && i < m_tabs->count(); ++i) m_tabs->setTabText(i, labels[i]);
  const QString sw = labels.isEmpty() ? QStringLiteral("1") : shownSwitch();
  const QStringList keysHere = switchPortKeys(*d, sw);
  QList<Json> records;
  for (const QString& k : keysHere) records << d->ports()[k.toStdString()];
  const bool wide = width() > height();
  const bool favourites = anyFavorite(*d);
  const int columns = gridColumns(*d, wide);
  const QStringList favouriteKeysHere = favourites ? favoriteKeys(*d, sw) : QStringList();

  // Polls mostly bring what is already on screen: rebuilding the cards then
  // only costs CPU (and drops the scroll position), so the tab is rebuilt
  // when what it draws changed or a switch no longer shows its port's state.
  std::string shown = sw.toStdString();
  shown += wide ? "|w" : "|n";
  shown += '|' + std::to_string(columns);
  if (favourites && !wide) shown += '|' + std::to_string(window()->height() / 5);
  for (qsizetype i = 0; i < keysHere.size(); ++i) shown += '|' + keysHere[i].toStdString() + '=' + records[i].dump();
  for (const QString& k : favouriteKeysHere) shown += "|f" + k.toStdString() + '=' + d->ports()[k.toStdString()].dump();
  bool switchesAsDrawn = m_cardSwitches.size() + m_favoriteSwitches.size() == m_drawnChecks.size();
  for (qsizetype i = 0; switchesAsDrawn && i < m_drawnChecks.size(); ++i) {
    const QCheckBox* c = i < m_cardSwitches.size() ? m_cardSwitches[i] : m_favoriteSwitches[i - m_cardSwitches.size()];
    switchesAsDrawn = c->isChecked() == m_drawnChecks[i];
  }
  if (!m_drawn.changed(std::move(shown)) && switchesAsDrawn) return;

  clearKx325Layout(m_content);
  m_cardSwitches.clear();
  m_cardStars.clear();
  m_favoriteSwitches.clear();
  m_drawnChecks.clear();
  m_drawnWide = wide;
  m_columns = columns;
  QPointer<OperationPage> self(this);

  m_picture = new SwitchPoeStatusGraphic;
  m_picture->setPorts(records);
  auto* pictureScroll = new QScrollArea;
  pictureScroll->setWidget(m_picture);
  pictureScroll->setFrameShape(QFrame::NoFrame);
  pictureScroll->setAlignment(Qt::AlignCenter);
  pictureScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pictureScroll->setFixedHeight(m_picture->sizeHint().height() + 16);
  m_content->addWidget(pictureScroll);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  m_content->addWidget(divider);

  // Favourites of the shown switch.
  QWidget* favouriteList = nullptr;
  if (favourites) {
    // A list: it scrolls rather than stretching the page past its window.
    auto* favouriteScroll = new QScrollArea;
    favouriteScroll->setObjectName(QStringLiteral("kx325FavouriteScroll"));
    favouriteScroll->setWidgetResizable(true);
    favouriteScroll->setFrameShape(QFrame::NoFrame);
    favouriteList = new QWidget(favouriteScroll);
    favouriteList->setObjectName(QStringLiteral("kx325Favourites"));
    auto* list = new QVBoxLayout(favouriteList);
    list->setContentsMargins(0, 0, 0, 0);
    for (const QString& k : favouriteKeysHere) {
      const Json& r = d->ports()[k.toStdString()];
      auto* row = new QHBoxLayout;
      QToolButton* s = opd::star(true, favouriteList);
      // One line, cut with an ellipsis (whole in the tool tip).
      auto* name = new ElidedLabel(opd::textOf(r, keys::kName), favouriteList);
      name->setTextFormat(Qt::PlainText);
      QCheckBox* power = opd::poeSwitch(r, favouriteList);
      row->addWidget(s);
      row->addWidget(name, 1);
      row->addWidget(power);
      list->addLayout(row);
      m_favoriteSwitches << power;
      connect(s, &QToolButton::clicked, this, [self, d, k] {
        auto run = [](QPointer<OperationPage> page, DevicePtr dev, QString key) -> QCoro::Task<void> {
          co_await toggleFavorite(dev, key);
          if (page) Q_EMIT page->actionDone();
        };
        startDetached(run(self, d, k), QStringLiteral("KX325 favourite"));
      });
      connect(power, &QCheckBox::toggled, this, [self, d, k, sw](bool on) {
        auto run = [](QPointer<OperationPage> page, DevicePtr dev, QString key, QString id, bool v) -> QCoro::Task<void> {
          co_await setFavoritePoe(dev, key, id, v);
          if (page) Q_EMIT page->actionDone();
        };
        startDetached(run(self, d, k, sw, on), QStringLiteral("KX325 favourite PoE"));
      });
    }
    list->addStretch(1);
    favouriteScroll->setWidget(favouriteList);
    favouriteList = favouriteScroll;
  }

  // All ports: the two bulk buttons above the grid of cards.
  auto* all = new QWidget;
  auto* allCol = new QVBoxLayout(all);
  allCol->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  m_allOff = new QPushButton(QString::fromLatin1(texts::kAllOff), all);
  m_allOff->setObjectName(QStringLiteral("kx325AllOff"));
  const QString bulk = QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %1;border-radius:4px;"
                                      "padding:6px 18px;}");
  m_allOff->setStyleSheet(bulk.arg(theme::kError.name()));
  m_allOn = new QPushButton(QString::fromLatin1(texts::kAllOn), all);
  m_allOn->setObjectName(QStringLiteral("kx325AllOn"));
  m_allOn->setStyleSheet(bulk.arg(theme::kPrimary.name()));
  buttons->addStretch(1);
  buttons->addWidget(m_allOff);
  buttons->addStretch(1);
  buttons->addWidget(m_allOn);
  buttons->addStretch(1);
  allCol->addSpacing(6);
  allCol->addLayout(buttons);
  connect(m_allOff, &QPushButton::clicked, this, [this] { runAll(false); });
  connect(m_allOn, &QPushButton::clicked, this, [this] { runAll(true); });
  auto* gridBox = new QWidget;
  auto* grid = new QGridLayout(gridBox);
  grid->setSpacing(opd::kTileGap);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < keysHere.size(); ++i) {
    const QString key = keysHere[i];
    const Json& r = records[i];
    auto* card = new QFrame(gridBox);
    card->setObjectName(QStringLiteral("kx325PortCard"));
    card->setFixedHeight(opd::kTileHeight);
    card->setStyleSheet(QStringLiteral("#kx325PortCard{border:1px solid %1;border-radius:4px;}").arg(theme::kOnSurface.name()));
    auto* cardCol = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    auto* number = new QLabel(QString::number(i + 1), card);
    number->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:4px;padding:0 4px;").arg(theme::kOnSurface.name()));
    auto* name = new ElidedLabel(opd::textOf(r, keys::kName), card);
    name->setTextFormat(Qt::PlainText);
    name->setFont(theme::font(12));
    // Long names are cut with an ellipsis, so narrow windows keep their columns.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The 12 between the number and the name is the whole gap.
    top->setSpacing(0);
    top->addWidget(number);
    top->addSpacing(12);
    top->addWidget(name, 1);
    auto* bottom = new QHBoxLayout;
    QToolButton* s = opd::star((r.contains(keys::kIsFavorite) && r[keys::kIsFavorite] == true), card);
    QCheckBox* power = opd::poeSwitch(r, card);
    bottom->addWidget(s);
    bottom->addStretch(1);
    bottom->addWidget(power);
    cardCol->addLayout(top);
    cardCol->addLayout(bottom);
    grid->addWidget(card, i / m_columns, i % m_columns);
    m_cardSwitches << power;
    m_cardStars << s;
    connect(s, &QToolButton::clicked, this, [self, d, key] {
      auto run = [](QPointer<OperationPage> page, DevicePtr dev, QString k) -> QCoro::Task<void> {
        co_await toggleFavorite(dev, k);
        if (page) Q_EMIT page->actionDone();
      };
      startDetached(run(self, d, key), QStringLiteral("KX325 favourite"));
    });
    connect(power, &QCheckBox::toggled, this, [self, d, key, i](bool on) {
      auto run = [](QPointer<OperationPage> page, DevicePtr dev, QString k, int index, bool v) -> QCoro::Task<void> {
        co_await setCardPoe(dev, k, index, v);
        if (page) Q_EMIT page->actionDone();
      };
      startDetached(run(self, d, key, i, on), QStringLiteral("KX325 port PoE"));
    });
  }
  for (const QCheckBox* c : m_cardSwitches) m_drawnChecks << c->isChecked();
  for (const QCheckBox* c : m_favoriteSwitches) m_drawnChecks << c->isChecked();
  auto* gridScroll = new QScrollArea;
  gridScroll->setWidgetResizable(true);
  gridScroll->setFrameShape(QFrame::NoFrame);
  gridScroll->setWidget(gridBox);
  allCol->addWidget(gridScroll, 1);

  if (wide) {
    auto* row = new QHBoxLayout;
    if (favouriteList) {
      row->addWidget(favouriteList, 1);
      auto* v = new QFrame;
      v->setFrameShape(QFrame::VLine);
      row->addWidget(v);
    }
    row->addWidget(all, 3);
    m_content->addLayout(row, 1);
  } else {
    if (favouriteList) {
      favouriteList->setMaximumHeight(std::max(60, window()->height() / 5));
      m_content->addWidget(favouriteList);
      auto* d2 = new QFrame;
      d2->setFrameShape(QFrame::HLine);
      m_content->addWidget(d2);
    }
    m_content->addWidget(all, 1);
  }
}

}  // namespace brelo::kx325
