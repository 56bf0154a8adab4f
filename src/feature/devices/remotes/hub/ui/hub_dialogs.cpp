#include "feature/devices/remotes/hub/ui/hub_dialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/constants.h"
#include "feature/devices/remotes/hub/remote_hub_settings.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "widgets/clear_layout.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/text_lines.h"
#include "widgets/theme.h"

namespace brelo::remotes::hub {

namespace {

// The batch add's addresses: three lines high at first, growing with its
// lines (typed or wrapped) to eight, past which it scrolls.
constexpr int kAddressMinLines = 3;
constexpr int kAddressMaxLines = 8;

// Keeps a plain-text editor as high as its shown lines, between a least and
// a most, as the text or the width changes.
class AddressLinesFit : public QObject {
 public:
  AddressLinesFit(QPlainTextEdit* edit, int minLines, int maxLines)
      : QObject(edit), m_edit(edit), m_min(minLines), m_max(maxLines) {
    connect(edit, &QPlainTextEdit::textChanged, this, &AddressLinesFit::fit);
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    fit();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new width wraps the lines anew; the theme's font arrives with the polish.
    const bool resized = watched == m_edit->viewport() && event->type() == QEvent::Resize;
    const bool restyled = watched == m_edit && (event->type() == QEvent::FontChange || event->type() == QEvent::Polish);
    if (resized || restyled) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    // Until it is shown the editor has no width of its own to wrap at: its
    // typed lines count, and the first resize wraps them.
    const int shown = m_edit->isVisible() ? plainTextShownLines(m_edit) : m_edit->document()->blockCount();
    const int lines = std::clamp(shown, m_min, m_max);
    // The editor's own frame and the document's margin around the lines.
    const int chrome = 2 * m_edit->frameWidth() + 2 * int(m_edit->document()->documentMargin());
    const int height = plainTextLinesHeight(m_edit, lines) + chrome;
    if (m_edit->height() != height || m_edit->minimumHeight() != height) m_edit->setFixedHeight(height);
  }
  QPlainTextEdit* m_edit;
  int m_min;
  int m_max;
};

QString labelOf(const DeviceItem& d) { return d.tag.isEmpty() ? d.displayName : d.tag; }

QLabel* titleLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kTitleMedium, true));
  return l;
}

QLabel* noteLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodySmall));
  l->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  return l;
}

QLabel* errorLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QStringLiteral("hubDialogError"));
  l->setWordWrap(true);
  QFont f = theme::font(13);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().error.name()));
  l->hide();
  return l;
}

void setError(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

QWidget* checkRow(const QString& title, const QString& subtitle, bool checked, QWidget* parent,
                  std::function<void(bool)> onToggle) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  auto* box = new QCheckBox(row);
  box->setChecked(checked);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* t = new QLabel(title, row);
  t->setFont(theme::font(theme::kBodyMedium));
  auto* s = new QLabel(subtitle, row);
  s->setFont(theme::font(theme::kLabelSmall));
  texts->addWidget(t);
  texts->addWidget(s);
  h->addWidget(box);
  h->addLayout(texts, 1);
  QObject::connect(box, &QCheckBox::toggled, row, [onToggle](bool on) { onToggle(on); });
  return row;
}

template <typename D>
QCoro::Task<std::optional<D*>> awaitDialog(D* dialog) {
  QPointer<D> guard(dialog);
  const int code = co_await showDialogAndWait(dialog);
  if (!guard || code != QDialog::Accepted) {
    if (guard) guard->deleteLater();
    co_return std::nullopt;
  }
  guard->deleteLater();
  co_return guard.data();
}

}  // namespace

// ---------------------------------------------------------------- multi-claim

MultiClaimDialog::MultiClaimDialog(QList<DeviceItem> candidates, QWidget* parent)
    : QDialog(parent), m_candidates(std::move(candidates)) {
  setObjectName(QStringLiteral("hubMultiClaimDialog"));
  setWindowTitle(QStringLiteral("Add existing remotes"));
  auto* col = new QVBoxLayout(this);
  col->addWidget(titleLabel(QStringLiteral("Add existing remotes"), this));
  auto* buttons = new QHBoxLayout();
  auto* all = new QPushButton(QStringLiteral("Select all"), this);
  all->setFlat(true);
  auto* none = new QPushButton(QStringLiteral("Clear"), this);
  none->setFlat(true);
  connect(all, &QPushButton::clicked, this, &MultiClaimDialog::selectAll);
  connect(none, &QPushButton::clicked, this, &MultiClaimDialog::clearPicks);
  buttons->addWidget(all);
  buttons->addWidget(none);
  buttons->addStretch(1);
  col->addLayout(buttons);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  m_list = new QVBoxLayout(inner);
  m_list->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(inner);
  scroll->setMinimumHeight(std::min(280, 44 * int(m_candidates.size()) + 8));
  col->addWidget(scroll, 1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_add = new QPushButton(QStringLiteral("Add (0)"), this);
  m_add->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, cancel, m_add);
  setMinimumWidth(340);
  rebuild();
}

void MultiClaimDialog::pick(int id, bool on) {
  m_picked.removeAll(id);
  if (on) m_picked << id;
  m_add->setText(QStringLiteral("Add (%1)").arg(m_picked.size()));
  m_add->setEnabled(!m_picked.isEmpty());
}

void MultiClaimDialog::setPicked(int id, bool on) {
  pick(id, on);
  rebuild();
}

void MultiClaimDialog::selectAll() {
  m_picked.clear();
  for (const DeviceItem& d : m_candidates) m_picked << d.id;
  rebuild();
}

void MultiClaimDialog::clearPicks() {
  m_picked.clear();
  rebuild();
}

void MultiClaimDialog::rebuild() {
  clearLayout(m_list);
  for (const DeviceItem& d : m_candidates) {
    const int id = d.id;
    QWidget* row = checkRow(labelOf(d), RemoteHubStore::brandLabel(d) + QStringLiteral(" \u00b7 ") + d.ipaddr,
                            m_picked.contains(id), m_list->parentWidget(), [this, id](bool on) { pick(id, on); });
    m_list->addWidget(row);
  }
  m_list->addStretch(1);
  m_add->setText(QStringLiteral("Add (%1)").arg(m_picked.size()));
  m_add->setEnabled(!m_picked.isEmpty());
}

// ---------------------------------------------------------------- batch add

BatchAddDialog::BatchAddDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("hubBatchAddDialog"));
  setWindowTitle(QStringLiteral("Batch add remotes"));
  auto* col = new QVBoxLayout(this);
  col->addWidget(titleLabel(QStringLiteral("Batch add remotes"), this));
  m_brand = new QComboBox(this);
  for (const auto& [kxId, label] : hubBrandChoices()) m_brand->addItem(label, kxId);
  m_brand->setCurrentIndex(m_brand->findData(QStringLiteral("-14")));
  // The drop-down is the same outlined field as the addresses, its label on the outline.
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("Brand"), m_brand, this));
  m_text = new QPlainTextEdit(this);
  m_text->setPlaceholderText(QStringLiteral("One per line, or comma-separated"));
  col->addWidget(styledField(theme::FieldStyle::outlined, QStringLiteral("IP addresses"), m_text, this));
  new AddressLinesFit(m_text, kAddressMinLines, kAddressMaxLines);
  m_help = new QLabel(this);
  m_help->setObjectName(QStringLiteral("hubBatchHelp"));
  m_help->setFont(theme::font(theme::kBodySmall));
  col->addWidget(m_help);
  m_error = errorLabel(this);
  col->addWidget(m_error);
  col->addWidget(noteLabel(QStringLiteral("Named automatically (e.g. \"TCL 192.168.1.50\"). No pairing required \u2014 open "
                                          "each TV later to complete setup."),
                           this));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  m_submit = new QPushButton(this);
  m_submit->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_submit, &QPushButton::clicked, this, &BatchAddDialog::submit);
  addDialogButtonRow(col, cancel, m_submit);
  connect(m_brand, &QComboBox::currentIndexChanged, this, [this] { setError(m_error, {}); });
  connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
    setError(m_error, {});
    refresh();
  });
  setMinimumWidth(380);
  refresh();
}

void BatchAddDialog::setText(const QString& text) { m_text->setPlainText(text); }

void BatchAddDialog::chooseBrand(const QString& kxId) { m_brand->setCurrentIndex(m_brand->findData(kxId)); }

void BatchAddDialog::refresh() {
  const QString text = m_text->toPlainText();
  const int n = int(parsedIps(text).size());
  QString help;
  if (n >= 1) help = QStringLiteral("%1 unique address(es)").arg(n);
  if (n >= 1 && hasDuplicateInput(text)) help += QStringLiteral(" \u2014 duplicates ignored");
  m_help->setText(help);
  m_help->setVisible(!help.isEmpty());
  m_submit->setText(batchAddButtonText(n));
}

void BatchAddDialog::submit() {
  const QStringList ips = parsedIps(m_text->toPlainText());
  if (const std::optional<QString> error = batchAddError(ips, DeviceData::allDevices())) {
    setError(m_error, *error);
    return;
  }
  m_result = BatchAddResult{m_brand->currentData().toString(), ips};
  accept();
}

QString BatchAddDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }
QString BatchAddDialog::helpText() const { return m_help->text(); }
QString BatchAddDialog::buttonText() const { return m_submit->text(); }

// ---------------------------------------------------------------- tuning

HubTuningDialog::HubTuningDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("hubTuningDialog"));
  setWindowTitle(QStringLiteral("Hub tuning"));
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  auto* col = new QVBoxLayout(inner);
  // The dialog's own margins stand around the column already.
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(titleLabel(QStringLiteral("Hub tuning"), inner));
  auto field = [&](const QString& label, const QString& help) {
    auto* edit = new QLineEdit(inner);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(styledField(theme::FieldStyle::outlined, label, edit, inner));
    col->addWidget(noteLabel(help, inner));
    return edit;
  };
  m_connect = field(QStringLiteral("Connect timeout (seconds)"),
                    QStringLiteral("Cap for connecting to a TV (pairing, cold sends). Raise for slow TVs."));
  m_send = field(QStringLiteral("Send timeout (seconds)"), QStringLiteral("Cap for a key/command on an open connection."));
  m_probe = field(QStringLiteral("Reachability probe timeout (milliseconds)"),
                  QStringLiteral("How long Verify waits for a TV port to answer. Raise on slow networks."));
  auto* row = new QHBoxLayout();
  auto* rowLabel = new QLabel(QStringLiteral("Failures before a remote is shown offline"), inner);
  rowLabel->setWordWrap(true);
  row->addWidget(rowLabel, 1);
  m_threshold = new QComboBox(inner);
  for (int i = 1; i <= 5; ++i) m_threshold->addItem(QString::number(i), i);
  // The dialog's one outline: the drop-down in the fields' outlined style.
  row->addWidget(styledField(theme::FieldStyle::outlined, QString(), m_threshold, inner));
  col->addLayout(row);
  col->addWidget(noteLabel(QStringLiteral("Applies to new sends and probes immediately. Existing open connections keep "
                                          "their current timeouts."),
                           inner));
  m_error = errorLabel(inner);
  col->addWidget(m_error);
  scroll->setWidget(inner);
  outer->addWidget(scroll, 1);
  auto* reset = new QPushButton(QStringLiteral("Reset to defaults"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Save is the one filled action, last; it closes the dialog itself once the
  // values are stored.
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  reset->setProperty("outlined", true);
  cancel->setFlat(true);
  for (QPushButton* b : {reset, cancel}) b->setAutoDefault(false);
  save->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, [this] { startDetached(this->save(), QStringLiteral("hub tuning save")); });
  connect(reset, &QPushButton::clicked, this,
          [this] { startDetached(resetDefaults(), QStringLiteral("hub tuning reset")); });
  // The tuning dialog's own order: Reset to defaults before the text Cancel.
  addDialogButtonRow(outer, nullptr, {reset, cancel}, save);
  setMinimumSize(440, 540);
  fill();
}

void HubTuningDialog::fill() {
  m_connect->setText(QString::number(RemoteHubSettings::connectTimeoutSec));
  m_send->setText(QString::number(RemoteHubSettings::sendTimeoutSec));
  m_probe->setText(QString::number(RemoteHubSettings::probeTimeoutMs));
  m_threshold->setCurrentIndex(m_threshold->findData(RemoteHubSettings::probeFailureThreshold));
}

void HubTuningDialog::setFields(const QString& connect, const QString& send, const QString& probeMs, int threshold) {
  m_connect->setText(connect);
  m_send->setText(send);
  m_probe->setText(probeMs);
  m_threshold->setCurrentIndex(m_threshold->findData(threshold));
}

QString HubTuningDialog::fieldText(int index) const {
  return index == 0 ? m_connect->text() : index == 1 ? m_send->text() : m_probe->text();
}

QString HubTuningDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

QCoro::Task<void> HubTuningDialog::save() {
  QPointer<HubTuningDialog> self(this);
  const std::optional<int> c = parseTuningInt(m_connect->text());
  const std::optional<int> s = parseTuningInt(m_send->text());
  const std::optional<int> p = parseTuningInt(m_probe->text());
  if (!c || !s || !p) {
    setError(m_error, QString::fromUtf8(text::kTimeoutsWhole));
    co_return;
  }
  RemoteHubSettings::connectTimeoutSec = RemoteHubSettings::clampConnectTimeout(*c);
  RemoteHubSettings::sendTimeoutSec = RemoteHubSettings::clampSendTimeout(*s);
  RemoteHubSettings::probeTimeoutMs = RemoteHubSettings::clampProbeTimeout(*p);
  RemoteHubSettings::probeFailureThreshold = m_threshold->currentData().toInt();
  co_await RemoteHubSettings::save();
  if (self) self->accept();
}

QCoro::Task<void> HubTuningDialog::resetDefaults() {
  QPointer<HubTuningDialog> self(this);
  co_await RemoteHubSettings::resetToDefaults();
  if (!self) co_return;
  fill();
  setError(m_error, {});
}

// ---------------------------------------------------------------- find and add

Vi794FindAddSheet::Vi794FindAddSheet(std::unique_ptr<RemoteBrandDiscovery> discovery, QWidget* parent)
    : QDialog(parent), m_discovery(std::move(discovery)), m_alive(std::make_shared<bool>(true)) {
  setObjectName(QStringLiteral("hubFindSheet"));
  setWindowTitle(QStringLiteral("Find KX-VI794TR"));
  auto* col = new QVBoxLayout(this);
  auto* header = new QHBoxLayout();
  header->addWidget(titleLabel(QStringLiteral("Find KX-VI794TR"), this), 1);
  m_rescan = new QPushButton(glyphIcon(kIconRefresh, theme::kOnSurface, 22), QString(), this);
  m_rescan->setIconSize(QSize(22, 22));
  m_rescan->setToolTip(QStringLiteral("Scan again"));
  m_rescan->setFlat(true);
  auto* close = new QPushButton(glyphIcon(kIconClose, theme::kOnSurface, 22), QString(), this);
  close->setIconSize(QSize(22, 22));
  close->setToolTip(QStringLiteral("Close"));
  close->setFlat(true);
  header->addWidget(m_rescan);
  header->addWidget(close);
  col->addLayout(header);
  col->addWidget(noteLabel(QStringLiteral("After av bulk provision \u2014 claim units onto this hub with channel filled. "
                                          "Already-saved IPs are hidden."),
                           this));
  auto* bodyHolder = new QWidget(this);
  m_body = new QVBoxLayout(bodyHolder);
  m_body->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bodyHolder, 1);
  m_claim = new QPushButton(this);
  m_claim->setDefault(true);
  col->addWidget(m_claim);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_rescan, &QPushButton::clicked, this, [this] { startDetached(scan(), QStringLiteral("hub find scan")); });
  connect(m_claim, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumSize(420, 420);
  m_scanning = true;
  rebuild();
}

Vi794FindAddSheet::~Vi794FindAddSheet() { *m_alive = false; }

QCoro::Task<void> Vi794FindAddSheet::scan() {
  const std::shared_ptr<bool> alive = m_alive;
  m_scanning = true;
  m_error.clear();
  rebuild();
  std::exception_ptr error;
  QList<RemoteDiscoveredHost> hosts;
  try {
    if (!m_discovery) throw std::runtime_error("Find on network is not available");
    const QString kxId = QStringLiteral("-18");
    const QList<RemoteDiscoveredHost> seeds = co_await m_discovery->seed(kxId);
    if (!*alive) co_return;
    const QList<RemoteDiscoveredHost> swept = co_await m_discovery->sweep(kxId, seeds, {}, {});
    hosts = swept;
  } catch (...) {
    error = std::current_exception();
  }
  if (!*alive) co_return;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      m_error = QString::fromUtf8(e.what());
    }
    m_scanning = false;
    rebuild();
    Q_EMIT scanFinished();
    co_return;
  }
  QSet<QString> saved;
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.kxId == QLatin1String("-18") && !d.ipaddr.trimmed().isEmpty()) saved.insert(d.ipaddr.trimmed());
  QList<RemoteDiscoveredHost> kept;
  for (const RemoteDiscoveredHost& h : hosts)
    if (!h.ip.isEmpty() && h.serial && !h.serial->isEmpty() && !saved.contains(h.ip)) kept << h;
  showHosts(kept);
  Q_EMIT scanFinished();
}

void Vi794FindAddSheet::showHosts(QList<RemoteDiscoveredHost> hosts) {
  m_found = std::move(hosts);
  m_selected.clear();
  for (const RemoteDiscoveredHost& h : m_found) m_selected.insert(h.ip);
  m_scanning = false;
  rebuild();
}

void Vi794FindAddSheet::setSelected(const QString& ip, bool on) {
  if (on) m_selected.insert(ip);
  else m_selected.remove(ip);
  rebuild();
}

void Vi794FindAddSheet::selectAll() {
  for (const RemoteDiscoveredHost& h : m_found) m_selected.insert(h.ip);
  rebuild();
}

void Vi794FindAddSheet::clearSelection() {
  m_selected.clear();
  rebuild();
}

QList<Vi794MemberEntry> Vi794FindAddSheet::claimed() const {
  QList<Vi794MemberEntry> out;
  for (const RemoteDiscoveredHost& h : m_found) {
    const QString channel = h.serial.value_or(QString()).trimmed();
    if (m_selected.contains(h.ip) && !channel.isEmpty()) out << Vi794MemberEntry{channel, h.ip, h.name.value_or(QString())};
  }
  return out;
}

QString Vi794FindAddSheet::claimButtonText() const { return QStringLiteral("Claim %1 selected").arg(m_selected.size()); }

bool Vi794FindAddSheet::claimEnabled() const { return !m_selected.isEmpty() && !m_scanning; }

void Vi794FindAddSheet::rebuild() {
  clearLayout(m_body);
  QWidget* holder = m_body->parentWidget();
  if (m_scanning) {
    auto* bar = new QProgressBar(holder);
    bar->setRange(0, 0);
    m_body->addStretch(1);
    m_body->addWidget(bar);
    m_body->addStretch(1);
  } else if (!m_error.isEmpty() || m_found.isEmpty()) {
    auto* l = new QLabel(m_error.isEmpty() ? QStringLiteral("No new KX-VI794TR units found on this LAN") : m_error, holder);
    l->setObjectName(QStringLiteral("hubFindMessage"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    m_body->addWidget(l, 1);
  } else {
    auto* buttons = new QHBoxLayout();
    auto* all = new QPushButton(QStringLiteral("Select all"), holder);
    all->setFlat(true);
    auto* none = new QPushButton(QStringLiteral("Clear"), holder);
    none->setFlat(true);
    connect(all, &QPushButton::clicked, this, &Vi794FindAddSheet::selectAll);
    connect(none, &QPushButton::clicked, this, &Vi794FindAddSheet::clearSelection);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    m_body->addLayout(buttons);
    auto* scroll = new QScrollArea(holder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* list = new QVBoxLayout(inner);
    for (const RemoteDiscoveredHost& h : m_found) {
      QString sub = h.ip + QStringLiteral(" \u00b7 ") + h.serial.value_or(QString());
      if (h.model && !h.model->isEmpty()) sub += QStringLiteral(" \u00b7 ") + *h.model;
      const QString ip = h.ip;
      list->addWidget(checkRow(h.displayLabel(), sub, m_selected.contains(ip), inner, [this, ip](bool on) { setSelected(ip, on); }));
    }
    list->addStretch(1);
    scroll->setWidget(inner);
    m_body->addWidget(scroll, 1);
  }
  m_rescan->setEnabled(!m_scanning);
  m_claim->setText(claimButtonText());
  m_claim->setEnabled(claimEnabled());
}

// ---------------------------------------------------------------- brand, confirm

BrandChoiceDialog::BrandChoiceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("hubBrandChoice"));
  setWindowTitle(QStringLiteral("Add new remote"));
  auto* col = new QVBoxLayout(this);
  for (const auto& [kxId, label] : hubBrandChoices()) {
    auto* b = new QPushButton(label, this);
    b->setObjectName(QStringLiteral("hubBrand%1").arg(kxId));
    b->setFlat(true);
    const QString id = kxId;
    connect(b, &QPushButton::clicked, this, [this, id] { choose(id); });
    col->addWidget(b);
  }
}

void BrandChoiceDialog::choose(const QString& kxId) {
  m_chosen = kxId;
  accept();
}

HubConfirmDialog::HubConfirmDialog(const QString& title, const QString& text, const QString& confirm, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("hubConfirm"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  col->addWidget(titleLabel(title, this));
  auto* body = new QLabel(text, this);
  body->setWordWrap(true);
  col->addWidget(body);
  auto* no = new QPushButton(QStringLiteral("Cancel"), this);
  auto* yes = new QPushButton(confirm, this);
  yes->setDefault(true);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, no, yes);
  setMinimumWidth(340);
}

// ---------------------------------------------------------------- awaiting

QCoro::Task<std::optional<QList<int>>> showMultiClaimDialog(QWidget* parent, QList<DeviceItem> candidates) {
  auto* d = new MultiClaimDialog(std::move(candidates), parent);
  const std::optional<MultiClaimDialog*> done = co_await awaitDialog(d);
  if (!done || !*done) co_return std::nullopt;
  co_return (*done)->picked();
}

QCoro::Task<std::optional<BatchAddResult>> showBatchAddDialog(QWidget* parent) {
  auto* d = new BatchAddDialog(parent);
  const std::optional<BatchAddDialog*> done = co_await awaitDialog(d);
  if (!done || !*done) co_return std::nullopt;
  co_return (*done)->result();
}

QCoro::Task<void> showHubTuningDialog(QWidget* parent) {
  auto* d = new HubTuningDialog(parent);
  co_await awaitDialog(d);
}

QCoro::Task<std::optional<QList<Vi794MemberEntry>>> showVi794FindAddSheet(QWidget* parent) {
  auto* d = new Vi794FindAddSheet(RemoteBrandDiscovery::make(), parent);
  if (parent) d->resize(d->width(), std::max(d->minimumHeight(), int(parent->window()->height() * 0.72)));
  startDetached(d->scan(), QStringLiteral("hub find scan"));
  const std::optional<Vi794FindAddSheet*> done = co_await awaitDialog(d);
  if (!done || !*done) co_return std::nullopt;
  co_return (*done)->claimed();
}

QCoro::Task<std::optional<QString>> showBrandChoice(QWidget* parent) {
  auto* d = new BrandChoiceDialog(parent);
  const std::optional<BrandChoiceDialog*> done = co_await awaitDialog(d);
  if (!done || !*done) co_return std::nullopt;
  co_return (*done)->chosen();
}

QCoro::Task<bool> showHubConfirm(QWidget* parent, QString title, QString text, QString confirm) {
  auto* d = new HubConfirmDialog(title, text, confirm, parent);
  const std::optional<HubConfirmDialog*> done = co_await awaitDialog(d);
  co_return done.has_value();
}

}  // namespace brelo::remotes::hub
