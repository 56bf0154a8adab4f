#include "feature/add_edit/ui/add_edit_page.h"
#include "widgets/literal_text.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/add_edit/ui/decoder_confirm_dialog.h"
#include "feature/add_edit/ui/member_section.h"
#include "feature/add_edit/ui/user_lock_dialog.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "ui_pages/tip_network/tip_network_page.h"
#include "widgets/menu_button.h"
#include "widgets/page_controls/ip_addr_helper.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/toggle_switch.h"

namespace brelo {

using namespace add_edit_text;

namespace {

// A found host's dense tile: the leading icon, the title over an optional
// muted subtitle, and the trailing mark at the tile's end; the lines are cut
// with an ellipsis before the mark, so it stays on a narrow page.
class HostTileButton : public QPushButton {
 public:
  struct Look {
    QPixmap icon;
    QString title, subtitle;
    bool mutedTitle = false;
    QString trailText;  // empty: the chevron
    bool trailChip = false;  // the trailing text as a chip
  };
  HostTileButton(const Look& look, QWidget* parent) : QPushButton(parent) {
    setAccessibleName(look.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    row->setSpacing(kGap);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("hostTileIcon"));
    icon->setPixmap(look.icon);
    icon->setFixedSize(kHostIcon, kHostIcon);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    m_title = new ElidedLabel(look.title, this);
    m_title->setObjectName(QStringLiteral("hostTileTitle"));
    if (look.mutedTitle) m_title->setStyleSheet(mutedStyle());
    lines->addWidget(m_title);
    if (!look.subtitle.isEmpty()) {
      m_subtitle = new ElidedLabel(look.subtitle, this);
      m_subtitle->setObjectName(QStringLiteral("hostTileSubtitle"));
      m_subtitle->setFont(theme::font(kSubtitlePoints));
      m_subtitle->setStyleSheet(mutedStyle());
      lines->addWidget(m_subtitle);
    }
    row->addLayout(lines, 1);
    QLabel* trail = nullptr;
    if (look.trailText.isEmpty()) {
      trail = glyphIconLabel(kIconChevronRight, theme::kHintText, kChevron, this);
    } else {
      trail = new QLabel(look.trailText, this);
      trail->setFont(theme::font(theme::kBodySmall));
      trail->setStyleSheet(look.trailChip ? chipStyle() : mutedStyle());
    }
    trail->setObjectName(QStringLiteral("hostTileTrail"));
    row->addWidget(trail, 0, Qt::AlignVCenter);
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

  static constexpr int kHostIcon = 22;

 private:
  static constexpr int kPadH = 12, kPadV = 6, kGap = 16, kChevron = 20, kSubtitlePoints = 12;
  static QString chipStyle() {
    return QStringLiteral("color: %1; background: transparent; border: 1px solid %2; border-radius: 8px; padding: 2px 8px;")
        .arg(theme::kOnSurface.name(), theme::kOutline.name(QColor::HexArgb));
  }
  static QString mutedStyle() { return QStringLiteral("color: %1; background: transparent;").arg(theme::cssColour(theme::kHintText)); }

  ElidedLabel* m_title = nullptr;
  ElidedLabel* m_subtitle = nullptr;
};

constexpr int kFindIcon = 18;
constexpr int kFindIconGap = 8;

// The find button's icon, with the gap before its text.
void setGlyphWithGap(QPushButton* button, ushort glyph, const QColor& colour) {
  QPixmap padded(QSize(kFindIcon + kFindIconGap, kFindIcon) * 2);
  padded.setDevicePixelRatio(2);
  padded.fill(Qt::transparent);
  {
    QPainter p(&padded);
    p.drawPixmap(0, 0, glyphIcon(glyph, colour, kFindIcon).pixmap(kFindIcon, kFindIcon));
  }
  button->setIcon(QIcon(padded));
  button->setIconSize(QSize(kFindIcon + kFindIconGap, kFindIcon));
}

// A find button while the search runs: "Scanning…" after a turning spinner.
constexpr int kScanSpinner = kFindIcon;
constexpr qreal kScanSpinnerStroke = 2.0;
void showScanning(QPushButton* find) {
  find->setText(QString::fromUtf8(kScanning));
  new ButtonSpinner(find, kScanSpinner, kScanSpinnerStroke, theme::kPrimary);
}

// The IP field's radar while the search runs: the same turning arc in the
// radar's place, at the size the field draws its action icons.
void showRadarScanning(QLineEdit* field, QAction* radar) {
  for (QObject* o : radar->associatedObjects())
    if (auto* button = qobject_cast<QAbstractButton*>(o)) {
      const int size = field->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, field);
      new ButtonSpinner(button, size, kScanSpinnerStroke, theme::kPrimary, false);
      return;
    }
}

constexpr double kImageAspect = 1.50625;
constexpr qreal kTitleOutline = 1.0;

// The image card's model title: white letters inside a thin grey outline,
// centred.
class OutlinedTitle : public QLabel {
 public:
  OutlinedTitle(const QString& text, QWidget* parent) : QLabel(text, parent) { setAlignment(Qt::AlignCenter); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    const QPointF at((width() - fm.horizontalAdvance(text())) / 2, (height() - fm.height()) / 2 + fm.ascent());
    QPainterPath path;
    path.addText(at, font(), text());
    p.strokePath(path, QPen(theme::kGrey, 2 * kTitleOutline));
    p.fillPath(path, palette().color(QPalette::WindowText));
  }
};
constexpr int kImageWidth = 200;
constexpr int kPortraitTextTop = 16;
constexpr int kAccentBarHeight = 3;
constexpr const char* kMacField = "mac";
constexpr const char* kMacLabel = "MAC Address (Optional, for Wake-on-LAN)";
constexpr const char* kMacNote = "Used to wake TV from deep sleep/standby";
constexpr const char* kMacHint = "AA:BB:CC:DD:EE:FF";
constexpr const char* kWolSwitch = "Wake-on-LAN power on";
constexpr const char* kWolSubtitle = "Broadcast magic packet when powering on";
constexpr const char* kChannelLabel = "Decoder channel / MAC";
constexpr const char* kChannelHint = "0a-1b-2c-3d-4e-5f-00-00";
constexpr const char* kDecoderModel = "Decoder model";
constexpr const char* kSetup = "Setup";

// The remote kinds' accent colours, and the Dante controller's.
QColor accentFor(const QString& kxId) {
  static const QHash<QString, QColor> colours = {
      {"-10", QColor(0x6C, 0x2B, 0xD9)}, {"-11", QColor(0x14, 0x28, 0xA0)}, {"-12", QColor(0xA5, 0x00, 0x34)},
      {"-14", QColor(0xE6, 0x53, 0x00)}, {"-16", QColor(0x1A, 0x73, 0xE8)}, {"-17", QColor(0x55, 0x55, 0x55)},
      {"-18", QColor(0x1B, 0x5E, 0x20)}, {"-19", QColor(0x00, 0x69, 0x5C)}, {"-20", QColor(0x00, 0x83, 0x8F)},
  };
  return colours.value(kxId, theme::kPrimary);
}
const QColor kDanteAccent{0x00, 0x69, 0x5C};

// A framed field's hint shows only once its label has floated out of the way.
void setFieldHint(QLineEdit* edit, const QString& hint) {
  if (auto* frame = qobject_cast<FieldFrame*>(edit->parentWidget())) frame->setHint(hint);
  else edit->setPlaceholderText(hint);
}

QLabel* wrapped(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

// The message line under a field: it takes room only while it holds a
// message, so the gap after a field is measured from its outline, or from its
// message when it has one. A message too long for the line is cut with an
// ellipsis and shown whole as the tool tip.
class ErrorLine : public QLabel {
 public:
  // Between the outline and the message.
  static constexpr int kTopGap = 4;
  explicit ErrorLine(QWidget* parent) : QLabel(parent) {
    setFont(theme::font(theme::kBodySmall));
    setContentsMargins(0, kTopGap, 0, 0);
    setFixedHeight(kTopGap + fontMetrics().height() + 2);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hide();
  }
  void setMessage(const QString& text) {
    setText(text);
    setVisible(!text.isEmpty());
    update();
  }
  QSize sizeHint() const override { return {0, height()}; }
  QSize minimumSizeHint() const override { return {0, height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    setToolTip(shown == text() ? QString() : text());
    p.setPen(theme::kError);
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
};

constexpr int kRaisedButtonTapRoom = 4;
constexpr int kRemoteHubGap = 12;

QLabel* errorLabelFor(QWidget* parent) { return new ErrorLine(parent); }

QFrame* accentBox(const QString& text, const QColor& accent, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("accentBox"));
  box->setStyleSheet(QStringLiteral("QFrame#accentBox { border-left: 4px solid %1; background: %2; }")
                         .arg(accent.name(), theme::withOpacity(accent, 0.12).name(QColor::HexArgb)));
  auto* col = new QVBoxLayout(box);
  auto* label = new QLabel(text, box);
  label->setWordWrap(true);
  col->addWidget(label);
  return box;
}

// The setup box: the accent border, "Setup", then each line behind a bullet
// drawn in the accent.
QFrame* setupBox(const QStringList& lines, const QColor& accent, QWidget* parent) {
  QFrame* box = accentBox(QString::fromLatin1(kSetup), accent, parent);
  auto* col = static_cast<QVBoxLayout*>(box->layout());
  for (const QString& line : lines) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* bullet = new QLabel(QStringLiteral("\u2022  "), box);
    bullet->setStyleSheet(theme::textColourSheet(accent));
    bullet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* text = new QLabel(line, box);
    text->setWordWrap(true);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    col->addLayout(row);
  }
  return box;
}

}  // namespace

AddEditPage::AddEditPage(AddEditKind kind, QWidget* parent)
    : Page(parent), m_kind(kind), m_controller(new AddEditController(kind, this)), m_root(new QVBoxLayout(this)) {
  m_root->setContentsMargins(0, 0, 0, 0);
  m_root->setSpacing(0);
  m_controller->setContext(context());
  auto* actions = new QWidget(this);
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  m_delete = new QToolButton(actions);
  m_delete->setIcon(glyphIcon(kIconDeleteForever, theme::kError, 24));
  m_delete->setIconSize(QSize(24, 24));
  m_delete->setToolTip(QString::fromLatin1(kDeleteDevice));
  m_delete->setMinimumSize(40, 40);
  m_delete->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_delete->hide();
  row->addWidget(m_delete);
  m_advanced = new QToolButton(actions);
  m_advanced->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
  m_advanced->setIconSize(QSize(24, 24));
  m_advanced->setMinimumSize(40, 40);
  m_advanced->setToolTip(QString::fromLatin1(kAdvanced));
  m_advanced->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(m_advanced);
  m_streamAction = menu->addAction(QString::fromLatin1(kEnableStreaming));
  m_reclaimAction = menu->addAction(literalAmpersands(QString::fromLatin1(kResetReclaim)));
  m_advanced->setMenu(menu);
  hideMenuIndicator(m_advanced);
  m_advanced->hide();
  row->addWidget(m_advanced);
  connect(m_streamAction, &QAction::triggered, this,
          [this] { startDetached(m_controller->enableStreaming(), QStringLiteral("enable streaming")); });
  connect(m_reclaimAction, &QAction::triggered, this,
          [this] { startDetached(m_controller->reclaimDecoder(), QStringLiteral("reclaim")); });
  QPointer<QWidget> self(this);
  m_controller->confirmReclaim = [self](QString title, QString text, QString confirm) {
    return askDecoderConfirm(self, title, text, confirm);
  };
  setTopBarActions(actions);
  connect(m_delete, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->remove(), QStringLiteral("add/edit delete")); });
  connect(m_controller, &AddEditController::changed, this, &AddEditPage::scheduleRebuild);
  connect(m_controller, &AddEditController::errorsChanged, this, &AddEditPage::showErrors);
  connect(m_controller, &AddEditController::leave, this, &AddEditPage::handleLeave);
}

QString AddEditPage::title() const { return m_controller->title(); }

void AddEditPage::start(const RouteArgs& args) { startDetached(begin(args), QStringLiteral("add/edit start")); }

QCoro::Task<void> AddEditPage::begin(RouteArgs args) {
  QPointer<AddEditPage> self(this);
  co_await m_controller->start(std::move(args));
  if (!self) co_return;
  m_ready = true;
  setWindowTitle(m_controller->title());
  rebuild();
  // Recent and stored hosts show first; the unit's list waits for its Find.
  if (m_controller->supportsFind() && !m_controller->isVi794())
    startDetached(m_controller->loadSeed(), QStringLiteral("remote seed"));
}

void AddEditPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const bool landscape = event->size().width() >= event->size().height();
  m_controller->landscape = landscape;
  if (m_ready && m_controller->showsImageCard() && landscape != m_landscape) scheduleRebuild();
}

void AddEditPage::scheduleRebuild() {
  if (m_rebuildPending) return;
  m_rebuildPending = true;
  // After the signal's sender has returned: a rebuild deletes the widgets
  // that may be emitting.
  QTimer::singleShot(0, this, [this] {
    m_rebuildPending = false;
    if (m_ready) rebuild();
  });
}

// The "User Lock" button's read-only check box: a checked or an empty box
// icon before its text.
static void showUserLockBox(QPushButton* lock, bool locked) {
  theme::setButtonIcon(lock, glyphIcon(locked ? kIconCheckBox : kIconCheckBoxOutlineBlank, theme::kOnPrimary, 20), 20);
}

QPushButton* AddEditPage::addButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  m_buttons.insert(text, b);
  return b;
}

QLineEdit* AddEditPage::addField(QVBoxLayout* col, QWidget* parent, const QString& key, const QString& label,
                                 QString* value, const QString& lockKey) {
  auto* edit = new QLineEdit(*value, parent);
  edit->setObjectName(key);
  if (!lockKey.isEmpty()) edit->setEnabled(m_controller->fieldEditable(lockKey));
  // Also the quick-insert row's and a formatter's changes.
  connect(edit, &QLineEdit::textChanged, this, [this, value, key](const QString& t) {
    *value = t;
    m_controller->recheckField(key);
  });
  auto* frame = styledField(theme::FieldStyle::outlined, label, edit, parent);
  frame->setObjectName(key + QStringLiteral("Field"));
  col->addWidget(frame);
  QLabel* error = errorLabelFor(parent);
  col->addWidget(error);
  m_fields.insert(key, edit);
  m_errorLabels.insert(key, error);
  return edit;
}

void AddEditPage::showErrors() {
  const QMap<QString, QString> errors = m_controller->errors();
  for (auto it = m_errorLabels.begin(); it != m_errorLabels.end(); ++it) {
    static_cast<ErrorLine*>(it.value())->setMessage(errors.value(it.key()));
    // The field's outline and label turn to the error colour with its message.
    if (QLineEdit* edit = m_fields.value(it.key()))
      if (auto* frame = qobject_cast<FieldFrame*>(edit->parentWidget())) frame->setError(!errors.value(it.key()).isEmpty());
  }
}

void AddEditPage::rebuild() {
  m_fields.clear();
  m_errorLabels.clear();
  m_buttons.clear();
  if (m_body) {
    m_body->hide();
    m_body->deleteLater();
  }
  m_delete->setVisible(m_controller->isEdit());
  m_advanced->setVisible(m_controller->offersAdvanced());
  m_advanced->setEnabled(!m_controller->busy());
  m_streamAction->setText(QString::fromUtf8(m_controller->enablingStreaming ? kEnablingStreaming : kEnableStreaming));
  m_reclaimAction->setText(literalAmpersands(QString::fromUtf8(m_controller->reclaiming ? kResetting : kResetReclaim)));
  setWindowTitle(m_controller->title());
  m_body = new QWidget(this);
  auto* col = new QVBoxLayout(m_body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const QString kx = m_controller->product().kxId;
  if (m_kind == AddEditKind::remote || m_kind == AddEditKind::dante) {
    auto* bar = new QWidget(m_body);
    bar->setFixedHeight(kAccentBarHeight);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, m_kind == AddEditKind::dante ? kDanteAccent : accentFor(kx));
    bar->setPalette(p);
    col->addWidget(bar);
  }
  QWidget* form = buildForm(m_body);
  if (m_controller->showsImageCard()) {
    m_landscape = width() >= height();
    auto* area = new QWidget(m_body);
    QBoxLayout* box = m_landscape ? static_cast<QBoxLayout*>(new QHBoxLayout(area)) : new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    QWidget* card = buildImageCard(area, m_landscape);
    if (m_landscape) {
      box->addWidget(card, 1);
      auto* line = new QFrame(area);
      line->setFixedWidth(1);
      line->setAutoFillBackground(true);
      QPalette linePalette = line->palette();
      linePalette.setColor(QPalette::Window, theme::kGrey);
      line->setPalette(linePalette);
      box->addWidget(line);
      box->addWidget(form, 1);
    } else {
      card->setFixedHeight(qMax(120, int(width() / 2.41)));
      box->addWidget(card);
      box->addWidget(form, 1);
    }
    col->addWidget(area, 1);
  } else {
    col->addWidget(form, 1);
  }
  col->addWidget(buildFooter(m_body));
  m_root->addWidget(m_body);
  showErrors();
}

QWidget* AddEditPage::buildImageCard(QWidget* parent, bool landscape) {
  auto* card = new QWidget(parent);
  card->setObjectName(QStringLiteral("imageCard"));
  card->setAutoFillBackground(true);
  QPalette p = card->palette();
  p.setColor(QPalette::Window, theme::kPrimaryContainer);
  card->setPalette(p);
  const ProductItem& product = m_controller->product();
  const QString kx = m_controller->record().kxId;
  bool numeric = false;
  const int model = kx.toInt(&numeric);
  QPixmap picture;
  if (!product.image.isEmpty()) picture.load(Assets::path(product.image));
  auto* image = new QLabel(card);
  image->setFixedSize(kImageWidth, int(kImageWidth / kImageAspect));
  image->setAlignment(Qt::AlignCenter);
  if (!picture.isNull())
    image->setPixmap(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* name = new QLabel(product.displayName, card);
  name->setFont(theme::font(theme::kTitleMedium));
  name->setAlignment(Qt::AlignCenter);
  name->setWordWrap(true);
  if (landscape) {
    auto* col = new QVBoxLayout(card);
    col->addStretch(1);
    if (numeric && model > 0) {
      auto* title = new OutlinedTitle(QStringLiteral("   KX-") + kx, card);
      title->setFont(theme::font(theme::kTitleLarge, true));
      col->addWidget(title);
    }
    col->addWidget(image, 0, Qt::AlignHCenter);
    col->addWidget(name);
    col->addStretch(1);
  } else {
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(theme::kSpacing, 0, theme::kSpacing, 0);
    row->addWidget(image);
    auto* texts = new QVBoxLayout;
    texts->addSpacing(kPortraitTextTop);
    auto* id = new QLabel(kx, card);
    id->setFont(theme::font(theme::kTitleLarge, true));
    // At the bottom centre of its box, the image's width; narrower where the
    // page is (the layout centres a box held below the column's width).
    id->setMaximumWidth(kImageWidth);
    id->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    texts->addWidget(id);
    texts->addWidget(name);
    texts->addStretch(1);
    row->addLayout(texts, 1);
  }
  return card;
}

QWidget* AddEditPage::buildForm(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  // The forms of devices with or without an address and of control panels
  // have only the gaps placed below between their fields; the others keep
  // the theme's small spacing between every two rows.
  const bool statedGaps = m_kind == AddEditKind::address || m_kind == AddEditKind::noIp || m_kind == AddEditKind::layout;
  col->setSpacing(statedGaps ? 0 : theme::kSpacingSmall);
  AddEditController* c = m_controller;
  const QString kx = c->product().kxId;

  if (m_kind == AddEditKind::remote && c->isDecoder() && !c->decoderProducts().isEmpty()) {
    auto* combo = new QComboBox(inner);
    combo->setObjectName(QStringLiteral("decoderModel"));
    const QList<ProductItem> products = c->decoderProducts();
    for (const ProductItem& p : products) {
      combo->addItem(p.kxId == QLatin1String("-19") ? QStringLiteral("Vorrin-4716 K7LITE") : QStringLiteral("Vorrin-857 TR4NDI"));
      if (p.kxId == kx) combo->setCurrentIndex(combo->count() - 1);
    }
    connect(combo, &QComboBox::activated, this, [c, products](int i) {
      if (i >= 0 && i < products.size()) c->selectDecoderModel(products[i]);
    });
    col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kDecoderModel), combo, inner));
    col->addSpacing(theme::kSpacing);
  }

  QLineEdit* name = addField(col, inner, add_edit_field::kTag, QString::fromLatin1(kDisplayName), &c->tag, add_edit_field::kTag);
  if (c->showsIpField()) {
    const bool ipOpen = c->fieldEditable(add_edit_field::kIp);
    if (m_kind == AddEditKind::address) {
      // The quick-insert row keeps its place while the address is locked.
      auto* holder = new QWidget(inner);
      auto* h = new QVBoxLayout(holder);
      h->setContentsMargins(0, 0, 0, 0);
      col->addWidget(holder);
      QLineEdit* ipEdit = addField(col, inner, add_edit_field::kIp, QString::fromLatin1(kIpAddress), &c->ip, add_edit_field::kIp);
      auto* helper = new IpAddrHelper(ipEdit, holder);
      h->addWidget(helper);
      QSizePolicy keep = helper->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      helper->setSizePolicy(keep);
      helper->setVisible(ipOpen);
      connect(helper->privateButton(), &QPushButton::clicked, this, [c, ipEdit] { c->ip = ipEdit->text(); });
      connect(helper->linkLocalButton(), &QPushButton::clicked, this, [c, ipEdit] { c->ip = ipEdit->text(); });
    } else {
      QLineEdit* ipEdit = addField(col, inner, add_edit_field::kIp, QString::fromLatin1(kIpAddress), &c->ip);
      setFieldHint(ipEdit, QString::fromLatin1(kRemoteIpHint));
      if (c->supportsFind()) {
        QAction* radar = ipEdit->addAction(glyphIcon(kIconRadar, theme::kPrimary, 24), QLineEdit::TrailingPosition);
        radar->setObjectName(QStringLiteral("findRadar"));
        radar->setToolTip(QString::fromLatin1(kFindPrefix) + RemoteBrandDiscovery::brandLabel(kx));
        radar->setEnabled(!c->scanning);
        if (c->scanning) showRadarScanning(ipEdit, radar);
        connect(radar, &QAction::triggered, this, [this] { startDetached(runFind(), QStringLiteral("find")); });
      }
    }
    connect(name, &QLineEdit::returnPressed, this, [this] {
      m_controller->validate();
      if (QLineEdit* next = field(add_edit_field::kIp)) next->setFocus();
    });
    connect(field(add_edit_field::kIp), &QLineEdit::returnPressed, this, [this] {
      m_controller->validate();
      if (QLineEdit* next = field(add_edit_field::kUsername)) next->setFocus();
      else if (QLineEdit* ipEdit = field(add_edit_field::kIp)) ipEdit->clearFocus();
    });
  } else {
    connect(name, &QLineEdit::returnPressed, this, [this] { m_controller->validate(); });
  }
  // The forms without an address keep their gap after Display Name whether
  // login fields follow or not.
  const bool gapAfterName = m_kind == AddEditKind::noIp || m_kind == AddEditKind::layout;
  if (c->showsLoginFields() || gapAfterName) col->addSpacing(theme::kSpacing);
  if (c->showsLoginFields()) {
    QLineEdit* user =
        addField(col, inner, add_edit_field::kUsername, QString::fromLatin1(kUsername), &c->username, add_edit_field::kLogin);
    if (statedGaps) col->addSpacing(theme::kSpacing);
    QLineEdit* pass =
        addField(col, inner, add_edit_field::kPassword, QString::fromLatin1(kPassword), &c->password, add_edit_field::kLogin);
    pass->setEchoMode(QLineEdit::Password);
    if (pass->isEnabled() && m_kind != AddEditKind::remote) {
      const QColor grey = theme::kHintText;
      // The font has no outlined eye: the struck-through eye stands for the shown password.
      QAction* reveal = pass->addAction(glyphIcon(kIconVisibility, grey, 24), QLineEdit::TrailingPosition);
      reveal->setObjectName(QStringLiteral("revealPassword"));
      connect(reveal, &QAction::triggered, pass, [pass, reveal, grey] {
        const bool hidden = pass->echoMode() == QLineEdit::Password;
        pass->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        reveal->setIcon(glyphIcon(hidden ? kIconVisibilityOff : kIconVisibility, grey, 24));
      });
    }
    connect(user, &QLineEdit::returnPressed, this, [this, pass] {
      m_controller->validate();
      pass->setFocus();
    });
    if (m_kind != AddEditKind::remote)
      connect(pass, &QLineEdit::returnPressed, this,
              [this] { startDetached(m_controller->savePasswordEnter(), QStringLiteral("add/edit enter save")); });
  }
  if (m_kind == AddEditKind::remote && c->isVi794()) {
    QLineEdit* channel = addField(col, inner, kMacField, QString::fromLatin1(kChannelLabel), &c->mac);
    setFieldHint(channel, QString::fromLatin1(kChannelHint));
    // Every edit shows the hex digits in pairs.
    connect(channel, &QLineEdit::textEdited, this, [c, channel](const QString& t) {
      const QString shown = Vi794ChannelInput::formatChannelInput(t);
      channel->setText(shown);
      channel->setCursorPosition(int(shown.size()));
      c->mac = shown;
    });
  }
  if (c->showsWakeOnLan()) {
    QLineEdit* macEdit = addField(col, inner, kMacField, QString::fromLatin1(kMacLabel), &c->mac);
    setFieldHint(macEdit, QString::fromLatin1(kMacHint));
    col->addWidget(wrapped(QString::fromLatin1(kMacNote), inner));
    auto* wol = new ToggleSwitch(QString::fromLatin1(kWolSwitch), inner);
    wol->setObjectName(QStringLiteral("wolSwitch"));
    wol->setChecked(c->wolEnabled);
    connect(wol, &QCheckBox::toggled, this, [c](bool on) { c->wolEnabled = on; });
    col->addWidget(wol);
    col->addWidget(wrapped(QString::fromLatin1(kWolSubtitle), inner));
  }
  if (c->supportsFind()) buildFindBlock(col, inner);
  if (m_kind == AddEditKind::webLink) {
    QLineEdit* url = addField(col, inner, add_edit_field::kWebUrl, QString::fromLatin1(kWebUrl), &c->webUrl);
    setFieldHint(url, QString::fromLatin1(kWebUrlHint));
    connect(name, &QLineEdit::returnPressed, url, qOverload<>(&QWidget::setFocus));
  }

  if (c->showsUserLockButton() && m_kind != AddEditKind::remote) {
    // A raised button keeps its tap room above its fill, off the outline of
    // a field straight above it.
    if (statedGaps && c->showsLoginFields()) col->addSpacing(kRaisedButtonTapRoom);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* lock = addButton(QString::fromLatin1(kUserLock), inner);
    lock->setCheckable(true);
    lock->setChecked(c->userLocked());
    showUserLockBox(lock, c->userLocked());
    connect(lock, &QPushButton::clicked, this, [this] { startDetached(openUserLock(), QStringLiteral("user lock")); });
    row->addWidget(lock);
    col->addLayout(row);
  }

  if (m_kind == AddEditKind::layout) {
    col->addSpacing(kRemoteHubGap);
    auto* combo = new QComboBox(inner);
    combo->setObjectName(QStringLiteral("remoteHub"));
    combo->addItem(QString::fromLatin1(kNone), QVariant());
    for (const DeviceItem& hub : RemoteHubStore::hubs()) {
      combo->addItem(hub.tag.isEmpty() ? QString::fromLatin1(kHubNumber) + QString::number(hub.id) : hub.tag, hub.id);
      if (c->hubId == hub.id) combo->setCurrentIndex(combo->count() - 1);
    }
    connect(combo, &QComboBox::activated, this, [c, combo](int i) {
      const QVariant v = combo->itemData(i);
      c->hubId = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
    });
    col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kRemoteHub), combo, inner));
  }
  if (m_kind == AddEditKind::layout || m_kind == AddEditKind::hub) {
    col->addSpacing(theme::kSpacing);
    auto* section = new MemberSection(c->memberConfig(), c->memberIds, c->defaultMemberId, c->pickerHubId(), inner);
    connect(section, &MemberSection::changeRequested, this, [c](const MemberChange& change) { c->applyMemberChange(change); });
    col->addWidget(section);
  }
  if (m_kind == AddEditKind::hub) {
    col->addSpacing(theme::kSpacing);
    col->addWidget(accentBox(QString::fromLatin1(kHubNote), theme::kPrimary, inner));
  }
  if (m_kind == AddEditKind::dante) {
    col->addSpacing(theme::kSpacing);
    col->addWidget(accentBox(QString::fromUtf8(kDanteInfo), kDanteAccent, inner));
  }
  if (m_kind == AddEditKind::remote) {
    const QStringList steps = c->setupSteps();
    if (!steps.isEmpty()) {
      col->addSpacing(theme::kSpacing);
      col->addWidget(setupBox(steps, accentFor(kx), inner));
    }
  }
  col->addStretch(1);
  scroll->setWidget(inner);
  return scroll;
}

QCoro::Task<void> AddEditPage::runFind() {
  QPointer<AddEditPage> self(this);
  if (m_controller->isVi794()) m_controller->vi794DiscoveryOpen = true;
  // The unit's list is opened with its recent hosts first.
  if (m_controller->isVi794() && m_controller->hosts.isEmpty() && !m_controller->scanning) {
    co_await m_controller->loadSeed();
    if (!self) co_return;
  }
  co_await m_controller->findOnNetwork();
}

void AddEditPage::buildFindBlock(QVBoxLayout* col, QWidget* inner) {
  AddEditController* c = m_controller;
  const QString kx = c->product().kxId;
  const QColor accent = accentFor(kx);
  col->addSpacing(theme::kSpacing);
  if (c->isVi794() && c->vi794DiscoveryOpen) {
    // Open: the interface discovery binds to, beside its own Find.
    auto* row = new QHBoxLayout;
    row->addWidget(new DiscoveryBindNicSelector(!c->busy(), std::nullopt, true, [](std::optional<QString>) {}, inner), 1);
    QPushButton* find = addButton(QString::fromLatin1(kFind), inner);
    find->setProperty("tonal", true);
    if (c->scanning) showScanning(find);
    find->setEnabled(!c->busy());
    connect(find, &QPushButton::clicked, this,
            [this] { startDetached(m_controller->findOnNetwork(), QStringLiteral("find")); });
    row->addWidget(find, 0, Qt::AlignBottom);
    col->addLayout(row);
  } else {
    const QString label = c->isVi794() ? QString::fromLatin1(kFindOnNetwork)
                                       : QString::fromLatin1(kFindPrefix) + RemoteBrandDiscovery::brandLabel(kx) +
                                             QString::fromLatin1(kFindSuffix);
    QPushButton* find = addButton(label, inner);
    if (c->isVi794()) {
      find->setProperty("outlined", true);
      setGlyphWithGap(find, kIconRadar, theme::kPrimary);
    }
    if (c->scanning) showScanning(find);
    find->setEnabled(!c->busy());
    // Long labels are cut at the page's edge instead of widening the form.
    find->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(find, &QPushButton::clicked, this, [this] { startDetached(runFind(), QStringLiteral("find")); });
    col->addWidget(find);
  }
  if (c->discoveryStatus && !c->isVi794()) {
    QLabel* status = wrapped(*c->discoveryStatus, inner);
    status->setObjectName(QStringLiteral("discoveryStatus"));
    status->setFont(theme::font(theme::kBodySmall));
    status->setStyleSheet(theme::textColourSheet(theme::kHintText));
    col->addWidget(status);
  }
  if (c->discoveryError) {
    QLabel* error = wrapped(*c->discoveryError, inner);
    error->setObjectName(QStringLiteral("discoveryError"));
    error->setFont(theme::font(13));
    error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
    col->addWidget(error);
  }
  if (c->hosts.isEmpty()) return;
  if (!c->isVi794()) col->addWidget(wrapped(QString::fromLatin1(c->isEdit() ? kTapAny : kTapNew), inner));
  for (const RemoteDiscoveredHost& host : c->hosts) {
    const QString title = c->isVi794() ? host.ip : host.displayLabel();
    const QString sub = c->isVi794() ? host.serial.value_or(QString()).trimmed() : host.subtitle();
    const QString trail = host.isAlreadyAdded() ? QString::fromLatin1(kInApp) : QString();
    const bool silent = host.reachable == false;
    const QColor iconColour = silent ? theme::kOutline : accent;
    const int size = HostTileButton::kHostIcon;
    HostTileButton::Look look;
    look.icon = host.isAlreadyAdded() ? glyphIcon(kIconCheckCircle, iconColour, size).pixmap(size, size)
                : c->isVi794()        ? glyphIcon(kIconLan, iconColour, size).pixmap(size, size)
                                      : glyphIcon(kIconTv, iconColour, size).pixmap(size, size);
    look.title = title;
    look.subtitle = sub;
    // A host that does not answer steps back.
    look.mutedTitle = silent;
    look.trailText = trail;
    // A stored unit's mark is small text; a stored remote's a chip.
    look.trailChip = !c->isVi794();
    auto* tile = new HostTileButton(look, inner);
    tile->setObjectName(QStringLiteral("hostTile"));
    // A card, not a filled button: the accent icon must stay visible on it.
    tile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px; color: %1; background-color: %2;"
                                       " border: 1px solid %3; border-radius: 12px; }"
                                       " QPushButton:pressed { border-color: %4; }")
                            .arg(theme::kOnSurface.name(), theme::kPrimaryContainer.name(),
                                 theme::kFaintLine.name(QColor::HexArgb), accent.name()));
    tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const RemoteDiscoveredHost copy = host;
    connect(tile, &QPushButton::clicked, this, [c, copy] { c->applyHost(copy); });
    col->addWidget(tile);
  }
}

QWidget* AddEditPage::buildFooter(QWidget* parent) {
  auto* footer = new QWidget(parent);
  auto* row = new QHBoxLayout(footer);
  // The text buttons carry their own padding, so the row adds no spacing and
  // only a small margin: on top of it the row would not fit a phone-wide page.
  row->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  row->setSpacing(0);
  AddEditController* c = m_controller;
  if (c->showsResetAppData()) {
    QPushButton* reset = addButton(QString::fromLatin1(kResetAppData), footer);
    reset->setFlat(true);
    reset->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
    connect(reset, &QPushButton::clicked, this,
            [this] { startDetached(m_controller->resetAppData(), QStringLiteral("reset app data")); });
    row->addWidget(reset);
  }
  row->addStretch(1);
  if (m_kind == AddEditKind::remote && c->showsUserLockButton()) {
    QPushButton* lock = addButton(QString::fromLatin1(kUserLock), footer);
    showUserLockBox(lock, c->userLocked());
    connect(lock, &QPushButton::clicked, this, [this] { startDetached(openUserLock(), QStringLiteral("user lock")); });
    row->addWidget(lock);
  }
  if (c->showsHelp()) {
    QPushButton* help = addButton(QString::fromLatin1(kHelp), footer);
    help->setFlat(true);
    connect(help, &QPushButton::clicked, this, [this] {
      if (Navigator* nav = Navigator::of(this)) startDetached(nav->pushPage(new TipNetworkPage()), QStringLiteral("tips"));
    });
    row->addWidget(help);
  }
  if (c->showsTest()) {
    QPushButton* test = addButton(QString::fromLatin1(kTest), footer);
    test->setFlat(true);
    connect(test, &QPushButton::clicked, this, [this] { startDetached(m_controller->test(), QStringLiteral("add/edit test")); });
    row->addWidget(test);
  }
  QPushButton* save = addButton(QString::fromLatin1(kSave), footer);
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, [this] { startDetached(m_controller->save(), QStringLiteral("add/edit save")); });
  row->addWidget(save);
  return footer;
}

QCoro::Task<void> AddEditPage::openUserLock() {
  QPointer<AddEditPage> self(this);
  if (m_controller->needsUnlock()) {
    AddEditController* c = m_controller;
    auto* unlock = new UnlockDialog([c](const QString& entry) { return c->checkUnlock(entry); }, this);
    QPointer<UnlockDialog> guard(unlock);
    const int code = co_await showDialogAndWait(unlock);
    if (guard) guard->deleteLater();
    if (!self || code != QDialog::Accepted) co_return;
  }
  auto* dialog = new UserLockDialog(&m_controller->record(), this);
  QPointer<UserLockDialog> guard(dialog);
  co_await showDialogAndWait(dialog);
  if (!self) co_return;
  const std::optional<QString> result = guard ? guard->result() : std::nullopt;
  if (guard) guard->deleteLater();
  m_controller->takeEditorResult(result);
}

void AddEditPage::handleLeave(AddEditController::Exit exit, const DeviceItem& record) {
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  if (exit == AddEditController::Exit::returnRecord) {
    startDetached(nav->pop(QVariant::fromValue(record)), QStringLiteral("add/edit return"));
    return;
  }
  startDetached(nav->popUntil(QString::fromLatin1(kHomeRoute)), QStringLiteral("add/edit home"));
}

}  // namespace brelo
