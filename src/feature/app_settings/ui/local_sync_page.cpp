#include "feature/app_settings/ui/local_sync_page.h"

#include <algorithm>

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/app_settings/ui/local_sync_dialogs.h"
#include "widgets/card_frame.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

using namespace local_sync_text;

namespace {

constexpr int kRecipientListMaxHeight = 200;
constexpr int kPortFieldWidth = 112;
constexpr int kSendRingStroke = 2;
// The troubleshooting card: its side room, and above and below its title.
constexpr int kHelpCardPadding = 16;
constexpr int kHelpHeaderPadding = 12;
constexpr int kChevronSize = 24;

// The recipients: as high as their entries (wrapped as shown), up to the
// cap, past which the list scrolls.
class RecipientList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  QSize sizeHint() const override { return {QListWidget::sizeHint().width(), fittedHeight()}; }
  QSize minimumSizeHint() const override { return {QListWidget::minimumSizeHint().width(), fittedHeight()}; }

 protected:
  // Called once the entries are laid out at the present width.
  void updateGeometries() override {
    QListWidget::updateGeometries();
    const int h = fittedHeight();
    if (height() != h || minimumHeight() != h) setFixedHeight(h);
  }

 private:
  int fittedHeight() const {
    const int content = count() > 0 ? contentsSize().height() : 0;
    return std::min(kRecipientListMaxHeight, content + 2 * frameWidth());
  }
};

QLabel* label(const QString& text, int points, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(points, bold));
  l->setWordWrap(true);
  return l;
}

// A field with its caption above it (the recipient's address and port).
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(label(caption, theme::kLabelMedium, box));
  v->addWidget(field);
  return box;
}

// The size of the glyphs on the page's buttons and chips.
constexpr int kGlyphSize = 18;

QIcon buttonGlyph(ushort glyph) { return glyphIcon(glyph, theme::colorScheme().onPrimary, kGlyphSize); }

// A chip: its glyph in front of a selectable text; the text label is the
// chip's only child the page writes to, and its parent is what shows or hides.
QLabel* chip(QWidget* parent, ushort glyph) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("syncChip"));
  box->setStyleSheet(QStringLiteral("QFrame#syncChip { background: %1; border-radius: 12px; }")
                         .arg(theme::colorScheme().primaryContainer.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(8);
  row->addWidget(glyphIconLabel(glyph, theme::colorScheme().onSurface, kGlyphSize, box), 0, Qt::AlignTop);
  auto* l = new QLabel(box);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodyMedium));
  row->addWidget(l, 1);
  return l;
}

QFrame* columnFrame(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("syncColumn"));
  f->setStyleSheet(QStringLiteral("QFrame#syncColumn { border: 1px solid %1; border-radius: 12px; }")
                       .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.2).name(QColor::HexArgb)));
  f->setMinimumWidth(LocalSyncPage::kColumnMin);
  f->setMaximumWidth(LocalSyncPage::kColumnMax);
  return f;
}

}  // namespace

LocalSyncPage::LocalSyncPage(LocalSyncEnvironment env, QWidget* parent) : Page(parent) {
  if (!env.copyToClipboard)
    env.copyToClipboard = [](QString text) {
      if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
    };
  m_controller = new LocalSyncController(std::move(env), this);
  setWindowTitle(QString::fromUtf8(kTitle));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(false);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(area);
  auto* body = new QWidget(area);
  m_body = body;
  m_area = area;
  area->setWidget(body);
  area->viewport()->installEventFilter(this);
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  v->setSpacing(theme::kSpacing);
  v->setAlignment(Qt::AlignTop);
  // Centred as one block as wide as the columns; the policy section spans it.
  auto* content = new QWidget(body);
  m_content = content;
  auto* cv = new QVBoxLayout(content);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(theme::kSpacing);
  v->addWidget(content, 0, Qt::AlignHCenter);
  // A text that changes its wrapped height settles in the layout only after
  // the call that set it: the body is fitted again once the content asks.
  content->installEventFilter(this);

  auto* top = new QWidget(content);
  m_top = top;
  auto* tv = new QVBoxLayout(top);
  tv->setContentsMargins(0, 0, 0, 0);
  tv->setSpacing(theme::kSpacingSmall);
  tv->addWidget(label(QString::fromUtf8(kPolicySection), theme::kTitleSmall, top, true));
  m_policy = new QComboBox(top);
  for (DevicePolicy p : {DevicePolicy::automatic, DevicePolicy::upsertKeepOthers, DevicePolicy::replaceAll,
                         DevicePolicy::insertOnly})
    m_policy->addItem(devicePolicyLabel(p), int(p));
  tv->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(kMergeBehavior), m_policy, top));

  auto* warning = label(QString::fromUtf8(kPasswordWarning), theme::kBodySmall, top);
  warning->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  tv->addWidget(warning);

  tv->addWidget(buildHelpCard(top));
  cv->addWidget(top);

  auto* columns = new QWidget(content);
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight, columns);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_columns->setSpacing(theme::kSpacing);
  m_sendColumn = buildSendColumn();
  m_receiveColumn = buildReceiveColumn();
  m_sendColumn->setParent(columns);
  m_receiveColumn->setParent(columns);
  // No item alignment: the columns then get the height their wrapped texts need.
  m_columns->addWidget(m_sendColumn);
  m_columns->addWidget(m_receiveColumn);
  cv->addWidget(columns);

  connect(m_policy, &QComboBox::activated, this,
          [this](int i) { m_controller->setPolicy(DevicePolicy(m_policy->itemData(i).toInt())); });
  connect(m_helpHeader, &QPushButton::clicked, this, [this] { m_controller->setHelpExpanded(!m_controller->helpExpanded); });
  connect(m_controller, &LocalSyncController::changed, this, &LocalSyncPage::refresh);
  connect(m_controller, &LocalSyncController::incomingSyncRequested, this, &LocalSyncPage::showIncoming);
  connect(m_controller, &LocalSyncController::incomingSyncClosed, this, &LocalSyncPage::closeIncoming);
  refresh();
  placeColumns();
}

LocalSyncPage::~LocalSyncPage() { m_controller->dispose(); }

QString LocalSyncPage::title() const { return QString::fromUtf8(kTitle); }

QWidget* LocalSyncPage::buildHelpCard(QWidget* parent) {
  auto* card = new CardFrame(parent);
  m_helpCard = card;
  card->setObjectName(QStringLiteral("syncHelpCard"));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(kHelpCardPadding, 0, kHelpCardPadding, 0);
  v->setSpacing(0);
  // The title row opens and closes the card; the chevron says which way.
  m_helpHeader = new QPushButton(card);
  m_helpHeader->setObjectName(QStringLiteral("syncHelpHeader"));
  m_helpHeader->setFlat(true);
  m_helpHeader->setAccessibleName(QString::fromUtf8(kTroubleshootingTitle));
  m_helpHeader->setCursor(Qt::PointingHandCursor);
  m_helpHeader->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0; }"));
  auto* row = new QHBoxLayout(m_helpHeader);
  row->setContentsMargins(0, kHelpHeaderPadding, 0, kHelpHeaderPadding);
  auto* title = label(QString::fromUtf8(kTroubleshootingTitle), theme::kBodyLarge, m_helpHeader);
  // One line: a wrapping title would make the row as tall as its narrowest wrap.
  title->setWordWrap(false);
  title->setStyleSheet(theme::textColourSheet(theme::kOnSurface));
  m_helpChevron = new QLabel(m_helpHeader);
  m_helpChevron->setFixedSize(kChevronSize, kChevronSize);
  for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(m_helpChevron)})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title, 1);
  row->addWidget(m_helpChevron, 0, Qt::AlignVCenter);
  m_helpHeader->setMinimumHeight(row->sizeHint().height());
  v->addWidget(m_helpHeader);
  m_helpText = label(QString(), theme::kBodySmall, card);
  m_helpText->setObjectName(QStringLiteral("syncHelpText"));
  m_helpText->setContentsMargins(0, 0, 0, kHelpCardPadding);
  m_helpText->setStyleSheet(theme::textColourSheet(theme::kOnSurface) + QStringLiteral(" background: transparent;"));
  v->addWidget(m_helpText);
  return card;
}

QWidget* LocalSyncPage::buildSendColumn() {
  QFrame* col = columnFrame(this);
  auto* v = new QVBoxLayout(col);
  v->setSpacing(theme::kSpacingSmall);
  v->addWidget(label(QString::fromUtf8(kSendTitle), theme::kTitleMedium, col, true));

  m_send = new QPushButton(QString::fromUtf8(kSend), col);
  theme::setButtonIcon(m_send, buttonGlyph(kIconSend), kGlyphSize);
  v->addWidget(m_send);

  m_scope = new QComboBox(col);
  for (SyncSendScope s : {SyncSendScope::all, SyncSendScope::single, SyncSendScope::selected})
    m_scope->addItem(syncSendScopeLabel(s), int(s));
  v->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(kDeviceScope), m_scope, col));

  m_single = new QComboBox(col);
  m_singleBox = styledField(theme::FieldStyle::outlined, QString::fromUtf8(kChooseDevice), m_single, col);
  v->addWidget(m_singleBox);
  m_selectRow = new QWidget(col);
  auto* sr = new QHBoxLayout(m_selectRow);
  sr->setContentsMargins(0, 0, 0, 0);
  auto* select = new QPushButton(QString::fromUtf8(kSelect), m_selectRow);
  theme::setButtonIcon(select, buttonGlyph(kIconChecklist), kGlyphSize);
  m_selectSummary = label(QString(), theme::kBodyMedium, m_selectRow);
  sr->addWidget(select);
  sr->addWidget(m_selectSummary, 1);
  v->addWidget(m_selectRow);
  m_allSummary = label(QString(), theme::kBodyMedium, col);
  v->addWidget(m_allSummary);

  m_format = new QComboBox(col);
  for (SyncPayloadFormat f : {SyncPayloadFormat::modern, SyncPayloadFormat::legacyCompatible})
    m_format->addItem(syncPayloadFormatLabel(f), int(f));
  v->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(kPayloadFormat), m_format, col));

  auto* fields = new QHBoxLayout;
  m_recipient = new QLineEdit(col);
  m_recipient->setPlaceholderText(QString::fromUtf8(kRecipientHint));
  m_recipient->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  m_port = new QLineEdit(m_controller->portText, col);
  m_port->setPlaceholderText(QString::fromUtf8(kPortHint));
  m_port->setAlignment(Qt::AlignCenter);
  // The narrow field keeps its digits in view.
  m_port->setStyleSheet(QStringLiteral("QLineEdit { padding-left: 4px; padding-right: 4px; }"));
  QWidget* portBox = captioned(QString::fromUtf8(kPort), m_port, col);
  portBox->setFixedWidth(kPortFieldWidth);
  // The rounded fields keep their full height when the page is short.
  m_recipient->setMinimumHeight(m_recipient->sizeHint().height());
  m_port->setMinimumHeight(m_port->sizeHint().height());
  fields->addWidget(captioned(QString::fromUtf8(kRecipientIp), m_recipient, col), 1);
  fields->addWidget(portBox);
  v->addLayout(fields);

  auto* nearby = new QHBoxLayout;
  nearby->addWidget(label(QString::fromUtf8(kNearby), theme::kTitleSmall, col, true), 1);
  auto* rescan = new QPushButton(QString::fromUtf8(kRefresh), col);
  theme::setButtonIcon(rescan, glyphIcon(kIconRefresh, theme::colorScheme().primary, kGlyphSize), kGlyphSize);
  rescan->setFlat(true);
  nearby->addWidget(rescan);
  v->addLayout(nearby);
  m_scanError = label(QString(), theme::kBodySmall, col);
  m_scanError->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().error.name()));
  v->addWidget(m_scanError);
  m_recipients = new RecipientList(col);
  m_recipients->setObjectName(QStringLiteral("syncRecipients"));
  m_recipients->setIconSize(QSize(20, 20));
  m_recipients->setWordWrap(true);
  m_recipients->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->addWidget(m_recipients);
  m_recipientsHint = label(QString(), theme::kBodySmall, col);
  v->addWidget(m_recipientsHint);
  v->addStretch();

  connect(m_send, &QPushButton::clicked, this, [this] { startDetached(m_controller->sendConfig(), QStringLiteral("local sync send")); });
  connect(m_scope, &QComboBox::activated, this,
          [this](int i) { m_controller->setScope(SyncSendScope(m_scope->itemData(i).toInt())); });
  connect(m_single, &QComboBox::activated, this,
          [this](int i) { m_controller->setSingleDevice(m_single->itemData(i).toInt()); });
  connect(select, &QPushButton::clicked, this, &LocalSyncPage::pickSelectedDevices);
  connect(m_format, &QComboBox::activated, this,
          [this](int i) { m_controller->setFormat(SyncPayloadFormat(m_format->itemData(i).toInt())); });
  connect(m_recipient, &QLineEdit::textEdited, this, [this](const QString& t) { m_controller->recipientText = t; });
  connect(m_port, &QLineEdit::textEdited, this, [this](const QString& t) {
    m_controller->portText = t;
    this->refresh();
  });
  connect(rescan, &QPushButton::clicked, this, [this] { startDetached(m_controller->runAutoRecipientScan(), QStringLiteral("local sync scan")); });
  connect(m_recipients, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = m_recipients->row(item);
    if (row >= 0 && row < m_controller->recipients.size()) m_controller->fillRecipient(m_controller->recipients[row]);
  });
  return col;
}

QWidget* LocalSyncPage::buildReceiveColumn() {
  QFrame* col = columnFrame(this);
  auto* v = new QVBoxLayout(col);
  v->setSpacing(theme::kSpacingSmall);
  v->addWidget(label(QString::fromUtf8(kReceiveTitle), theme::kTitleMedium, col, true));
  m_ipChip = chip(col, kIconInfo);
  v->addWidget(m_ipChip->parentWidget());
  m_alsoDetected = label(QString(), theme::kBodySmall, col);
  v->addWidget(m_alsoDetected);
  m_noIp = label(QString::fromUtf8(kNoIpHelp), theme::kBodySmall, col);
  m_noIp->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().error.name()));
  v->addWidget(m_noIp);
  // The two buttons side by side while they fit whole, else one under the other.
  auto* buttonsBox = new QWidget(col);
  auto* buttons = new ChipFlowLayout(buttonsBox);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_refreshIp = new QPushButton(QString::fromUtf8(kRefreshIp), buttonsBox);
  m_copyDiagnostics = new QPushButton(QString::fromUtf8(kCopyDiagnostics), buttonsBox);
  buttons->addWidget(m_refreshIp);
  buttons->addWidget(m_copyDiagnostics);
  v->addWidget(buttonsBox);
  m_mcpNote = label(QString(), theme::kBodySmall, col);
  v->addWidget(m_mcpNote);
  m_receive = new QPushButton(col);
  v->addWidget(m_receive);
  m_urlChip = chip(col, kIconLink);
  v->addWidget(m_urlChip->parentWidget());
  v->addStretch();

  connect(m_refreshIp, &QPushButton::clicked, this, [this] { m_controller->loadMyIp(); });
  connect(m_copyDiagnostics, &QPushButton::clicked, this, [this] { m_controller->copyDiagnostics(); });
  connect(m_receive, &QPushButton::clicked, this, [this] { startDetached(m_controller->toggleReceiving(), QStringLiteral("local sync receive")); });
  return col;
}

void LocalSyncPage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  m_controller->start();
}

QCoro::Task<bool> LocalSyncPage::mayLeave() {
  QPointer<LocalSyncPage> self(this);
  co_await m_controller->leave();
  co_return true;
}

void LocalSyncPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_left = true;
  m_controller->dispose();
}

bool LocalSyncPage::sideBySide() const { return m_columns->direction() == QBoxLayout::LeftToRight; }

void LocalSyncPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  placeColumns();
}

bool LocalSyncPage::eventFilter(QObject* watched, QEvent* event) {
  if (m_area && watched == m_area->viewport() && event->type() == QEvent::Resize) fitBody();
  if (watched == m_content && event->type() == QEvent::LayoutRequest) fitBody();
  return Page::eventFilter(watched, event);
}

void LocalSyncPage::placeColumns() {
  const bool wide = width() >= kTwoColumnWidth;
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  fitBody();
}

void LocalSyncPage::fitBody() {
  // The content block gets a fixed width (both columns, or one), so its
  // wrapped texts have one height; the body is sized to it and the area
  // scrolls instead of squeezing the fields.
  if (!m_area) return;
  const int viewWidth = m_area->viewport()->width();
  const int room = std::max(kColumnMin, viewWidth - 2 * theme::kSpacing);
  const int wanted = sideBySide() ? 2 * kColumnMax + theme::kSpacing : kColumnMax;
  const int contentWidth = std::min(wanted, room);
  m_content->setFixedWidth(contentWidth);
  // Side by side the two columns share the width evenly, whatever each one's
  // own contents would ask for.
  const int columnWidth = sideBySide() ? (contentWidth - m_columns->spacing()) / 2 : contentWidth;
  m_sendColumn->setFixedWidth(columnWidth);
  m_receiveColumn->setFixedWidth(columnWidth);
  const int contentHeight = m_content->layout()->hasHeightForWidth()
                                ? m_content->layout()->totalHeightForWidth(contentWidth)
                                : m_content->layout()->totalSizeHint().height();
  m_body->resize(viewWidth, std::max(contentHeight + 2 * theme::kSpacing, m_area->viewport()->height()));
}

void LocalSyncPage::refresh() {
  const LocalSyncController& c = *m_controller;
  m_policy->setCurrentIndex(m_policy->findData(int(c.policy)));
  m_helpChevron->setPixmap(glyphIcon(c.helpExpanded ? kIconExpandLess : kIconExpandMore, theme::kOnSurface, kChevronSize)
                              .pixmap(kChevronSize, kChevronSize));
  m_helpText->setText(c.troubleshootingText());
  m_helpText->setVisible(c.helpExpanded);

  m_send->setText(QString::fromUtf8(c.sending ? kSending : kSend));
  m_send->setEnabled(!c.sending);
  // While sending, the ring turns where the send icon stands.
  showButtonIconBusy(m_send, c.sending, theme::colorScheme().primary, kGlyphSize, kSendRingStroke);
  if (!c.sending) theme::setButtonIcon(m_send, buttonGlyph(kIconSend), kGlyphSize);
  m_scope->setCurrentIndex(m_scope->findData(int(c.scope)));
  m_format->setCurrentIndex(m_format->findData(int(c.format)));
  {
    const QSignalBlocker block(m_single);
    m_single->clear();
    for (const DeviceItem& d : DeviceData::allDevices()) m_single->addItem(LocalSyncController::deviceLabel(d), d.id);
    m_single->setCurrentIndex(c.singleDevice ? m_single->findData(*c.singleDevice) : -1);
  }
  m_singleBox->setVisible(c.scope == SyncSendScope::single);
  m_selectRow->setVisible(c.scope == SyncSendScope::selected);
  m_allSummary->setVisible(c.scope == SyncSendScope::all);
  m_selectSummary->setText(c.scopeSummary());
  m_allSummary->setText(c.scopeSummary());
  if (m_recipient->text() != c.recipientText) m_recipient->setText(c.recipientText);
  if (m_port->text() != c.portText) m_port->setText(c.portText);

  m_scanError->setText(c.lastScanError ? QString::fromUtf8(kScanFailed) + *c.lastScanError : QString());
  m_scanError->setVisible(c.lastScanError.has_value());
  m_recipients->clear();
  for (const SyncRecipient& r : c.recipients) {
    QString subtitle = QString::fromUtf8(kTapToFill);
    if (r.sourceMismatch) subtitle += QString::fromUtf8(kSourceMismatch).arg(r.sourceAddress);
    auto* item = new QListWidgetItem(glyphIcon(kIconDevices, theme::colorScheme().onSurface, 20), r.text() + QLatin1Char('\n') + subtitle,
                                     m_recipients);
    if (r.sourceMismatch) item->setForeground(theme::kWarning);
  }
  m_recipients->setVisible(!c.recipients.isEmpty());
  m_recipientsHint->setVisible(c.recipients.isEmpty());
  m_recipientsHint->setText(QString::fromUtf8(c.scannedOnce ? kNoRecipients : kListening));

  const QString ip = c.loadingIps ? QString::fromUtf8(kLoadingIp) : c.myIp.value_or(QString::fromUtf8(kNoIpDash));
  m_ipChip->setText(QString::fromUtf8(kThisDeviceIp) + ip);
  m_alsoDetected->setVisible(!c.loadingIps && c.allIps.size() >= 2);
  if (c.allIps.size() >= 2) m_alsoDetected->setText(QString::fromUtf8(kAlsoDetected) + c.allIps.mid(1).join(QStringLiteral(", ")));
  m_noIp->setVisible(!c.loadingIps && c.myIp == QLatin1String(kUnableToGetIp));
  m_refreshIp->setEnabled(!c.loadingIps);
  m_copyDiagnostics->setEnabled(!c.loadingIps);
  m_mcpNote->setVisible(c.mcpOwnsReceive);
  if (c.mcpOwnsReceive) {
    const std::optional<int> p = c.receiveStatus().port;
    m_mcpNote->setText(QString::fromUtf8(kMcpActive).arg(p ? QString::number(*p) : QStringLiteral("?")));
  }
  m_receive->setText(QString::fromUtf8(c.receiving ? kStopReceiving : kStartReceiving));
  theme::setButtonIcon(m_receive, buttonGlyph(c.receiving ? kIconStop : kIconDownload), kGlyphSize);
  m_receive->setEnabled(!(c.mcpOwnsReceive && !c.receiving));
  const std::optional<QString> url = c.receiveUrl();
  m_urlChip->parentWidget()->setVisible(url.has_value());
  if (url) m_urlChip->setText(*url);
  fitBody();
}

void LocalSyncPage::pickSelectedDevices() {
  auto* dialog = new SyncDeviceSelectionDialog(DeviceData::allDevices(), m_controller->selectedDevices, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<SyncDeviceSelectionDialog> guard(dialog);
  connect(dialog, &QDialog::accepted, this, [this, guard] {
    if (guard) m_controller->setSelectedDevices(guard->selection());
  });
  dialog->open();
}

void LocalSyncPage::showIncoming(const IncomingSyncRequest& request) {
  closeIncoming();
  auto* dialog = new IncomingSyncDialog(request, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_incoming = dialog;
  connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
    if (m_incoming != dialog) return;
    m_incoming = nullptr;
    m_controller->answerIncoming(code == QDialog::Accepted);
  });
  dialog->open();
}

void LocalSyncPage::closeIncoming() {
  // The question ended elsewhere (timed out, page closing): the dialog goes without answering.
  if (!m_incoming) return;
  QPointer<IncomingSyncDialog> d = m_incoming;
  m_incoming = nullptr;
  d->reject();
}

}  // namespace brelo
