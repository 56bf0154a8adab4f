#include "feature/devices/remotes/ui/remote_main_scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "feature/devices/remotes/ui/remote_pairing_coach.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/shell/navigator.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace t = remote_text;
using State = RemoteConnectionState;

namespace {

constexpr int kBarHeight = 56;
constexpr int kEmbeddedBarHeight = 40;
constexpr int kAccentLine = 3;
constexpr int kBannerRadius = 12;
constexpr int kMenuEntryHeight = 48;

QColor tone(RemoteTone tone) {
  switch (tone) {
    case RemoteTone::primary: return theme::kPrimary;
    case RemoteTone::tertiary: return theme::kTertiary;
    case RemoteTone::secondary: return theme::kOnline;
    case RemoteTone::error: return theme::kError;
    case RemoteTone::neutral: break;
  }
  return theme::kHintText;
}

void clearScaffoldBody(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

}  // namespace

RemoteStatusBanner::RemoteStatusBanner(const RemoteBannerView& view, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), m_view(view) {
  setObjectName(QStringLiteral("statusBanner"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 10, 12, 10);
  auto* row = new QHBoxLayout;
  const QColor c = tone(view.tone);
  if (view.spinner) {
    auto* spinner = new CircularSpinner(this, 18, 2.5);
    spinner->setColor(c);
    row->addWidget(spinner);
  } else {
    auto* dot = new QLabel(this);
    dot->setObjectName(QStringLiteral("bannerIcon"));
    dot->setFixedSize(18, 18);
    // The state's icon: an error outline, a check mark in a circle, or a sensor.
    const ushort glyph = view.tone == RemoteTone::error       ? kIconErrorOutline
                         : view.tone == RemoteTone::secondary ? kIconCheckCircleOutline
                                                              : kIconSensors;
    dot->setPixmap(glyphIcon(glyph, c, 18).pixmap(18, 18));
    dot->setAlignment(Qt::AlignCenter);
    row->addWidget(dot);
  }
  auto* text = new QLabel(view.text, this);
  text->setObjectName(QStringLiteral("bannerText"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  col->addLayout(row);
  if (onRetry) {
    auto* retry = new QPushButton(QString::fromLatin1(t::kRetry), this);
    retry->setObjectName(QStringLiteral("bannerRetry"));
    retry->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 4px 12px; border-radius: 6px;")
                             .arg(theme::withOpacity(c, 0.3).name(QColor::HexArgb), c.name()));
    connect(retry, &QPushButton::clicked, this, [onRetry] { onRetry(); });
    col->addWidget(retry, 0, Qt::AlignLeft);
  }
}

void RemoteStatusBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::withOpacity(tone(m_view.tone), 0.18));
  p.drawRoundedRect(QRectF(rect()), kBannerRadius, kBannerRadius);
}

RemoteMainScaffold::RemoteMainScaffold(std::unique_ptr<RemoteMainScaffoldModel> model, RemoteScaffoldLook look,
                                       QWidget* parent)
    : Page(parent), m_model(std::move(model)), m_look(std::move(look)) {
  setObjectName(QStringLiteral("remoteMainScaffold"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_appBar = new QWidget(this);
  m_appBar->setObjectName(QStringLiteral("remoteAppBar"));
  m_appBar->setFixedHeight(m_look.embedded ? kEmbeddedBarHeight : kBarHeight);
  auto* bar = new QHBoxLayout(m_appBar);
  bar->setContentsMargins(theme::kSpacing, 0, theme::kSpacingSmall, 0);
  if (!m_look.embedded) {
    // The page's one app bar holds Back: the navigator draws none above it.
    setProperty(kOwnTopBarProperty, true);
    m_back = new QToolButton(m_appBar);
    m_back->setObjectName(QStringLiteral("remoteBack"));
    m_back->setIcon(glyphIcon(kIconArrowBack, theme::kOnSurface, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    m_back->setFont(theme::font(theme::kTitleLarge));
    m_back->setVisible(false);
    connect(m_back, &QToolButton::clicked, this, [this] {
      if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("remote back"));
    });
    bar->addWidget(m_back, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // A long name is cut to the bar rather than widen the page past its window.
    m_title = new ElidedLabel(m_model->titleLine(), m_appBar);
    m_title->setFont(theme::font(theme::kTitleLarge, true));
    titles->addStretch(1);
    titles->addWidget(m_title);
    if (const std::optional<QString> ip = m_model->addressLine()) {
      m_address = new ElidedLabel(*ip, m_appBar);
      m_address->setFont(theme::font(theme::kBodySmall));
      m_address->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
      titles->addWidget(m_address);
    }
    titles->addStretch(1);
    bar->addLayout(titles, 1);
  } else {
    bar->addStretch(1);
  }
  m_chip = new QLabel(m_appBar);
  m_chip->setObjectName(QStringLiteral("connectionChip"));
  m_chip->setFont(theme::font(theme::kLabelSmall, true));
  m_chip->setFixedHeight(22);
  bar->addWidget(m_chip, 0, Qt::AlignVCenter);
  m_menuButton = new QToolButton(m_appBar);
  m_menuButton->setObjectName(QStringLiteral("padOptions"));
  m_menuButton->setToolTip(QString::fromLatin1(t::kPadOptions));
  m_menuButton->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
  m_menuButton->setIconSize(QSize(24, 24));
  m_menuButton->setPopupMode(QToolButton::InstantPopup);
  m_menuButton->setAutoRaise(true);
  m_menuButton->setStyleSheet(QStringLiteral("QToolButton { padding: 0 6px; } "
                                             "QToolButton::menu-indicator { image: none; width: 0; }"));
  auto* menu = new QMenu(m_menuButton);
  menu->setObjectName(QStringLiteral("padOptionsMenu"));
  // Each entry is 48 high, as touch targets on a remote.
  menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding-top: 0; padding-bottom: 0; }").arg(kMenuEntryHeight));
  m_menuButton->setMenu(menu);
  bar->addWidget(m_menuButton);
  col->addWidget(m_appBar);
  if (!m_look.embedded) {
    m_accentLine = new QWidget(this);
    m_accentLine->setObjectName(QStringLiteral("accentLine"));
    m_accentLine->setFixedHeight(kAccentLine);
    m_accentLine->setStyleSheet(QStringLiteral("background: %1;").arg(m_look.accent.name()));
    col->addWidget(m_accentLine);
  }
  m_body = new QWidget(this);
  m_bodyLayout = new QVBoxLayout(m_body);
  m_bodyLayout->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  m_bodyLayout->setSpacing(theme::kSpacingSmall);
  col->addWidget(m_body, 1);

  connect(m_model.get(), &RemoteMainScaffoldModel::changed, this, [this] { rebuild(); });
  connect(m_model.get(), &RemoteMainScaffoldModel::message, this, [this](const QString& text) {
    // Nothing once the page is gone (the connection dies with the page). A
    // new bar waits behind the one showing.
    if (PageContext* ctx = context(); ctx && ctx->mounted()) ctx->queueMessage(text, kDefaultBarSeconds * 1000);
  });
  connect(m_model.get(), &RemoteMainScaffoldModel::shortcutsRequested, this, [this] { showShortcuts(); });
  rebuild();
}

RemoteMainScaffold::~RemoteMainScaffold() {
  disconnect(m_model.get(), nullptr, this, nullptr);
  m_model->close();
}

void RemoteMainScaffold::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  if (m_back) {
    const Navigator* nav = Navigator::of(this);
    m_back->setVisible(nav && nav->depth() > 1);
  }
  if (!m_firstShow) return;
  m_firstShow = false;
  // After the first frame, once, not awaited.
  QPointer<RemoteMainScaffold> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->m_model->open();
  });
}

QColor RemoteMainScaffold::toneColour(RemoteTone t) const { return tone(t); }

void RemoteMainScaffold::rebuild() {
  const RemoteChipView chip = m_model->chip();
  const QColor c = toneColour(chip.tone);
  m_chip->setText(chip.text);
  m_chip->setStyleSheet(QStringLiteral("padding: 0 10px; border-radius: 11px; background: %1; color: %2;")
                            .arg(theme::withOpacity(c, 0.25).name(QColor::HexArgb), c.name()));
  rebuildMenu();
  const State s = m_model->state();
  RemoteMainScaffoldModel* model = m_model.get();
  if (m_model->showsCoach()) {
    RemotePairingCoach::Inputs in;
    in.state = s;
    in.tvLabel = m_model->tvLabel();
    in.accent = m_look.accent;
    in.approvalTimeout = m_model->config().approvalTimeout;
    in.statusText = m_model->statusText();
    if (s == State::failed) {
      in.onRetry = [model] { model->retry(); };
      in.onRePair = [model] { model->rePair(); };
    }
    // The coach on screen takes the new inputs: a new status text or pad
    // choice during one approval leaves its countdown running.
    if (m_coach) {
      m_coach->setInputs(in);
      return;
    }
    clearScaffoldBody(m_bodyLayout);
    m_banner = nullptr;
    m_pad = nullptr;
    m_customPad = nullptr;
    auto* scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_coach = new RemotePairingCoach;
    m_coach->setInputs(in);
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    hl->addWidget(m_coach);
    hl->addStretch(1);
    scroll->setWidget(holder);
    m_bodyLayout->addWidget(scroll, 1);
    return;
  }
  // The new pad fades from where the old one was drawn.
  const double padOpacity = m_pad ? m_pad->opacity() : -1;
  clearScaffoldBody(m_bodyLayout);
  m_coach = nullptr;
  m_banner = nullptr;
  m_pad = nullptr;
  m_customPad = nullptr;
  const RemoteBannerView banner = m_model->banner();
  if (banner.shown) {
    std::function<void()> retry;
    if (banner.retry) retry = [model] { model->retry(); };
    m_banner = new RemoteStatusBanner(banner, retry, m_body);
    m_bodyLayout->addWidget(m_banner);
  }
  auto send = [model](RemoteKey key) { startDetached(model->onSend(key), QStringLiteral("RemoteMainScaffold: send")); };
  if (m_look.padBuilder) {
    RemotePadBuildArgs args{send, m_model->padEnabled(), m_look.accent, m_look.powerOnHint, m_look.powerOffHint};
    m_customPad = m_look.padBuilder(m_body, args);
    if (m_customPad) m_bodyLayout->addWidget(m_customPad, 1);
    return;
  }
  RemotePad::Config pad;
  pad.onSend = send;
  pad.enabled = m_model->padEnabled();
  pad.accent = m_look.accent;
  pad.powerOnHint = m_look.powerOnHint;
  pad.powerOffHint = m_look.powerOffHint;
  pad.zoom = RemotePadSettings::zoom;
  pad.layout = RemotePadSettings::layout;
  pad.extras = m_model->config().extras;
  pad.onExtra = [model](const RemotePadAction& a) {
    startDetached(model->onExtra(a), QStringLiteral("RemoteMainScaffold: extra"));
  };
  m_pad = new RemotePad(pad, m_body);
  m_pad->fadeFrom(padOpacity);
  m_bodyLayout->addWidget(m_pad, 1);
}

void RemoteMainScaffold::rebuildMenu() {
  QMenu* menu = m_menuButton->menu();
  menu->clear();
  for (const RemoteMenuEntry& e : m_model->menuEntries()) {
    if (e.isDivider()) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(e.label);
    a->setData(e.value);
    a->setCheckable(e.checked);
    a->setChecked(e.checked);
    const QString value = e.value;
    connect(a, &QAction::triggered, this, [this, value] { chooseMenu(value); });
  }
}

QStringList RemoteMainScaffold::menuTexts() const {
  QStringList out;
  for (QAction* a : m_menuButton->menu()->actions()) out << (a->isSeparator() ? QStringLiteral("--") : a->text());
  return out;
}

void RemoteMainScaffold::chooseMenu(const QString& value) {
  startDetached(m_model->onMenu(value), QStringLiteral("RemoteMainScaffold: menu"));
}

void RemoteMainScaffold::showShortcuts() {
  if (m_model->config().extras.isEmpty()) return;
  if (m_sheet) m_sheet->deleteLater();
  // A modal sheet from the bottom: a dimmed backdrop over the page (a tap on
  // it closes the sheet) and a panel with a drag handle.
  auto* backdrop = new QPushButton(this);
  backdrop->setObjectName(QStringLiteral("shortcutsSheet"));
  backdrop->setFlat(true);
  backdrop->setStyleSheet(QStringLiteral("QPushButton#shortcutsSheet { background: %1; border: none; }")
                              .arg(theme::withOpacity(Qt::black, 0.55).name(QColor::HexArgb)));
  backdrop->setGeometry(rect());
  auto* outer = new QVBoxLayout(backdrop);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch(1);
  auto* sheet = new QWidget(backdrop);
  sheet->setObjectName(QStringLiteral("shortcutsPanel"));
  sheet->setAttribute(Qt::WA_StyledBackground);
  sheet->setStyleSheet(QStringLiteral("#shortcutsPanel { background: %1; border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                           .arg(theme::kPrimaryContainer.name()));
  outer->addWidget(sheet);
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  auto* handle = new QWidget(sheet);
  handle->setFixedSize(36, 4);
  handle->setAttribute(Qt::WA_StyledBackground);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme::withOpacity(theme::kOnSurface, 0.4).name(QColor::HexArgb)));
  col->addWidget(handle, 0, Qt::AlignHCenter);
  auto* heading = new QLabel(QString::fromLatin1(t::kShortcutsTitle), sheet);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(heading);
  RemoteMainScaffoldModel* model = m_model.get();
  for (const RemotePadAction& a : m_model->config().extras) {
    auto* row = new QPushButton(a.label, sheet);
    row->setObjectName(QStringLiteral("shortcutRow"));
    row->setFlat(true);
    row->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
    QPixmap icon(24, 24);
    icon.fill(Qt::transparent);
    {
      QPainter p(&icon);
      paintRemoteIcon(p, QRectF(0, 0, 24, 24), a.icon, theme::kOnSurface);
    }
    row->setIcon(QIcon(icon));
    row->setIconSize(QSize(24, 24));
    connect(row, &QPushButton::clicked, backdrop, [backdrop, model, a] {
      backdrop->hide();
      backdrop->deleteLater();
      startDetached(model->onExtra(a), QStringLiteral("RemoteMainScaffold: shortcut"));
    });
    col->addWidget(row);
  }
  connect(backdrop, &QPushButton::clicked, backdrop, [backdrop] {
    backdrop->hide();
    backdrop->deleteLater();
  });
  EscapeLayer::attach(backdrop, [backdrop] {
    backdrop->hide();
    backdrop->deleteLater();
  });
  m_sheet = backdrop;
  backdrop->raise();
  backdrop->show();
}

void RemoteMainScaffold::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (m_sheet) m_sheet->setGeometry(rect());
}

RemoteMainScaffold* buildPairingTvScaffold(const RouteArgs& args, const ReadLoggedInItem& readItem,
                                           const PairingTvPageSpec& spec, const MakeRemoteController& make,
                                           QWidget* parent) {
  const DeviceItem record =
      resolveRemoteDeviceItem(&args, readItem).value_or(placeholderRemoteItem(spec.title, spec.modelId));
  RemoteScaffoldConfig config;
  config.title = spec.title;
  config.supportsPairing = true;
  config.tvLabel = spec.tvLabel;
  config.approvalTimeout = spec.approvalTimeout;
  auto model = std::make_unique<RemoteMainScaffoldModel>(make(record), config, record);
  RemoteScaffoldLook look;
  look.accent = spec.accent;
  look.powerOnHint = spec.powerOnHint;
  look.powerOffHint = spec.powerOffHint;
  look.embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  return new RemoteMainScaffold(std::move(model), look, parent);
}

}  // namespace brelo
