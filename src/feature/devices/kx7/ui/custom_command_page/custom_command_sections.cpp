// The form column of the command editor: its sections in order, each control
// bound to one value of CommandForm. Choices rebuild the column (through the
// form's changed signal); typing only refreshes what depends on the text.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/commands/command_form_texts.h"
#include "feature/devices/kx7/ui/command_test_section.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/text_lines.h"

namespace brelo::kx7 {

namespace {

QString ccsTr8(const char* text) { return QString::fromUtf8(text); }

const QList<RemoteKey>& ccsAllRemoteKeys() {
  static const QList<RemoteKey> keys{RemoteKey::up,      RemoteKey::down,   RemoteKey::left,     RemoteKey::right,
                                     RemoteKey::select,  RemoteKey::back,   RemoteKey::home,     RemoteKey::playPause,
                                     RemoteKey::rev,     RemoteKey::fwd,    RemoteKey::volUp,    RemoteKey::volDown,
                                     RemoteKey::mute,    RemoteKey::powerOn, RemoteKey::powerOff, RemoteKey::info,
                                     RemoteKey::instantReplay};
  return keys;
}

QString ccsStrategyLabel(ConnectionStrategy s) {
  switch (s) {
    case ConnectionStrategy::tcpOneshot: return QStringLiteral("TCP Oneshot");
    case ConnectionStrategy::tcpPersistent: return QStringLiteral("TCP Persistent");
    case ConnectionStrategy::telnetOneshot: return QStringLiteral("Telnet Oneshot (IAC handshake)");
    case ConnectionStrategy::telnetPersistent: return QStringLiteral("Telnet Persistent (IAC handshake)");
    case ConnectionStrategy::httpOneshot: return QStringLiteral("HTTP Oneshot");
    case ConnectionStrategy::httpManaged: return QStringLiteral("HTTP Managed");
  }
  return {};
}

QString ccsPresetLabel(TcpPreset p) {
  switch (p) {
    case TcpPreset::telnetCli: return QStringLiteral("Telnet CLI");
    case TcpPreset::rawTcpText: return QStringLiteral("Raw TCP text");
    case TcpPreset::rawTcpLine: return QStringLiteral("Raw TCP line");
    case TcpPreset::binaryHex: return QStringLiteral("Binary hex");
    case TcpPreset::custom: return QStringLiteral("Custom");
  }
  return {};
}

constexpr TcpPreset kCcsOfferedPresets[] = {TcpPreset::telnetCli, TcpPreset::rawTcpText, TcpPreset::rawTcpLine,
                                         TcpPreset::binaryHex};
constexpr TcpPayloadEncoding kCcsEncodings[] = {TcpPayloadEncoding::utf8, TcpPayloadEncoding::latin1,
                                             TcpPayloadEncoding::ascii};
constexpr HttpMethod kCcsMethods[] = {HttpMethod::get,    HttpMethod::post, HttpMethod::put,    HttpMethod::patch,
                                   HttpMethod::delete_, HttpMethod::head, HttpMethod::options};

// Selects the item whose data equals `value` without signalling.
void ccsSelectData(QComboBox* box, const QVariant& value) {
  const QSignalBlocker block(box);
  const int i = box->findData(value);
  box->setCurrentIndex(i >= 0 ? i : 0);
}

// Glyph sizes of the transport section.
constexpr int kCcsChipIconSize = 16;
constexpr int kCcsButtonIconSize = 18;
constexpr int kCcsBannerIconSize = 22;

// The "None" entry of a re-login list reads as the absence of a choice.
void ccsItalicItem(QComboBox* box, int index) {
  QFont italic = box->font();
  italic.setItalic(true);
  box->setItemData(index, italic, Qt::FontRole);
}

// Runs `onLeave` when the watched field loses the focus.
class CcsFocusOutWatcher : public QObject {
 public:
  CcsFocusOutWatcher(QObject* watched, std::function<void()> onLeave) : QObject(watched), m_onLeave(std::move(onLeave)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) m_onLeave();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onLeave;
};

// Every field and drop-down of the form: one outlined look, small corners and
// little padding so the narrow port column keeps its digits, the label
// floating in the outline, the outline in the error colour while the field
// shows an error.
FieldFrame* ccsOutlined(const QString& label, QWidget* editor, bool error) {
  FieldFrame* frame = styledField(theme::FieldStyle::outlinedDense, label, editor);
  frame->setError(error);
  return frame;
}

QLabel* ccsHelperLabel(const QString& text) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodySmall));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kHintText);
  l->setPalette(p);
  return l;
}

QLabel* ccsErrorLabel(const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("fieldError"));
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodySmall));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kError);
  l->setPalette(p);
  return l;
}

}  // namespace

// ---- small builders ----

QLineEdit* CustomCommandPage::addLine(QVBoxLayout* into, Field field, const QString& label, const QString& helper,
                                      const QString& placeholder) {
  auto* edit = new QLineEdit(m_form->text(field));
  edit->setCursorPosition(0);  // a long text shows its start
  edit->setAccessibleName(label);
  edit->setPlaceholderText(placeholder);
  into->addWidget(ccsOutlined(label, edit, m_errors.contains(field)));
  if (!helper.isEmpty()) into->addWidget(ccsHelperLabel(helper));
  if (m_errors.contains(field)) into->addWidget(ccsErrorLabel(m_errors.value(field)));
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { m_form->setText(field, text); });
  QPointer<QLineEdit> guard(edit);
  m_refreshers.push_back([this, guard, field] {
    if (guard && guard->text() != m_form->text(field)) guard->setText(m_form->text(field));
  });
  return edit;
}

QPlainTextEdit* CustomCommandPage::addText(QVBoxLayout* into, Field field, const QString& label, int lines,
                                           const QString& helper, const QString& placeholder) {
  auto* edit = new QPlainTextEdit(m_form->text(field));
  edit->setAccessibleName(label);
  edit->setPlaceholderText(placeholder);
  // Exactly `lines` whole lines: the frame gives the padding and clears
  // the document's margin.
  into->addWidget(ccsOutlined(label, edit, m_errors.contains(field)));
  edit->setFixedHeight(plainTextLinesHeight(edit, lines) + 2 * int(edit->document()->documentMargin()));
  if (!helper.isEmpty()) into->addWidget(ccsHelperLabel(helper));
  if (m_errors.contains(field)) into->addWidget(ccsErrorLabel(m_errors.value(field)));
  QPointer<QPlainTextEdit> guard(edit);
  connect(edit, &QPlainTextEdit::textChanged, this, [this, guard, field] {
    if (!m_refreshing && guard) m_form->setText(field, guard->toPlainText());
  });
  m_refreshers.push_back([this, guard, field] {
    if (guard && guard->toPlainText() != m_form->text(field)) guard->setPlainText(m_form->text(field));
  });
  return edit;
}

QLabel* CustomCommandPage::addNote(QVBoxLayout* into, const QString& text, bool italic) {
  auto* l = ccsHelperLabel(text);
  QFont f = l->font();
  f.setItalic(italic);
  l->setFont(f);
  into->addWidget(l);
  return l;
}

QComboBox* CustomCommandPage::addCombo(QVBoxLayout* into, const QString& label) {
  auto* box = new QComboBox;
  box->setAccessibleName(label);
  // Long entries are cut rather than widening the column.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(4);
  into->addWidget(ccsOutlined(label, box, false));
  return box;
}

QCheckBox* CustomCommandPage::addTriState(QVBoxLayout* into, const QString& label, const QString& subtitle,
                                          std::optional<bool> value, std::function<void(std::optional<bool>)> set) {
  auto* box = new QCheckBox(label);
  box->setTristate(true);
  // "Unset" must not look like "off".
  box->setStyleSheet(QStringLiteral("QCheckBox::indicator:indeterminate { background: %1; border-color: %2; }")
                         .arg(theme::withOpacity(theme::kPrimary, 0.35).name(QColor::HexArgb), theme::kPrimary.name()));
  box->setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
  into->addWidget(box);
  if (!subtitle.isEmpty()) into->addWidget(ccsHelperLabel(subtitle));
  connect(box, &QCheckBox::stateChanged, this, [set](int state) {
    set(state == Qt::PartiallyChecked ? std::nullopt : std::optional<bool>(state == Qt::Checked));
  });
  return box;
}

QVBoxLayout* CustomCommandPage::addGroup(QVBoxLayout* into, const QString& title, const QString& subtitle,
                                         bool* expanded) {
  auto* header = new QToolButton;
  // An expand arrow before the title: down while open, right while shut.
  header->setText(title);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setIcon(glyphIcon(*expanded ? kIconArrowDropDown : kIconArrowRight, theme::kOnSurface, 20));
  header->setIconSize(QSize(20, 20));
  header->setAutoRaise(true);
  header->setAccessibleName(title);
  into->addWidget(header);
  if (!subtitle.isEmpty()) into->addWidget(ccsHelperLabel(subtitle));
  connect(header, &QToolButton::clicked, this, [this, expanded] {
    *expanded = !*expanded;
    scheduleRebuild();
  });
  auto* body = new QFrame;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(theme::kSpacingSmall, 0, 0, 0);
  body->setVisible(*expanded);
  into->addWidget(body);
  return layout;
}

// ---- the column ----

void CustomCommandPage::buildColumn(QVBoxLayout* column) {
  CommandForm& f = *m_form;
  const bool batch = f.isBatchMode();
  addLine(column, Field::name, ccsTr8(cmdform_texts::kName));

  auto* row = new QHBoxLayout;
  auto* protocolCol = new QVBoxLayout;
  auto* protocol = addCombo(protocolCol, ccsTr8(cmdform_texts::kProtocol));
  protocol->setObjectName(QStringLiteral("protocolCombo"));
  if (batch) protocol->addItem(ccsTr8(cmdform_texts::kNoChange), -1);
  for (Protocol p : {Protocol::tcp, Protocol::http, Protocol::udp, Protocol::remote})
    protocol->addItem(protocolName(p).toUpper(), static_cast<int>(p));
  ccsSelectData(protocol, f.protocol() ? static_cast<int>(*f.protocol()) : -1);
  connect(protocol, &QComboBox::activated, this, [this, protocol](int i) {
    const int v = protocol->itemData(i).toInt();
    m_form->setProtocol(v < 0 ? std::nullopt : std::optional<Protocol>(static_cast<Protocol>(v)));
  });
  protocolCol->addStretch(1);
  row->addLayout(protocolCol, 2);
  auto* portCol = new QVBoxLayout;
  QLineEdit* port = addLine(portCol, Field::port, ccsTr8(cmdform_texts::kPort));
  port->setObjectName(QStringLiteral("portEdit"));
  port->setInputMethodHints(Qt::ImhDigitsOnly);
  // The default port shows in the field itself while it is empty (once the
  // label has floated out of its way).
  auto* portFrame = qobject_cast<FieldFrame*>(port->parentWidget());
  m_refreshers.push_back([this, portFrame] { portFrame->setHint(m_form->defaultPortHint()); });
  portCol->addStretch(1);
  row->addLayout(portCol, 1);
  auto* slotCol = new QVBoxLayout;
  slotCol->addWidget(buildStrategySlot());
  slotCol->addStretch(1);
  row->addLayout(slotCol, 1);
  column->addLayout(row);

  const bool protocolUnchanged = batch && !f.protocol();
  const bool batchHttpHelper = batch && (protocolUnchanged || f.protocol() == Protocol::http);
  m_targetEdit = addLine(column, Field::target, ccsTr8(cmdform_texts::kTarget),
                         ccsTr8(batchHttpHelper ? cmdform_texts::kTargetHelperBatchHttp : cmdform_texts::kTargetHelper));
  m_targetEdit->setObjectName(QStringLiteral("targetEdit"));

  if (protocolUnchanged && f.batchHasRemoteCommands()) {
    auto* update = new QCheckBox(ccsTr8(cmdform_texts::kUpdateRemote));
    update->setChecked(f.batchUpdateRemote());
    column->addWidget(update);
    column->addWidget(ccsHelperLabel(ccsTr8(cmdform_texts::kUpdateRemoteSubtitle)));
    connect(update, &QCheckBox::toggled, this, [this](bool on) { m_form->setBatchUpdateRemote(on); });
  }
  if (f.showsRemoteFields()) buildRemoteSection(column);

  if (!batch) {
    auto* chips = new QHBoxLayout;
    auto* selected = new QPushButton(ccsTr8(cmdform_texts::kSelectedValueSnippet));
    selected->setObjectName(QStringLiteral("selectedValueChip"));
    selected->setProperty("chip", true);
    chips->addWidget(selected);
    connect(selected, &QPushButton::clicked, this, [this] {
      const int start = m_targetEdit && m_targetEdit->hasSelectedText() ? m_targetEdit->selectionStart()
                                                                        : (m_targetEdit ? m_targetEdit->cursorPosition() : -1);
      const int end = m_targetEdit && m_targetEdit->hasSelectedText() ? m_targetEdit->selectionEnd() : start;
      const int cursor = m_form->insertTargetSnippet(ccsTr8(cmdform_texts::kSelectedValueSnippet), start, end);
      if (m_targetEdit) m_targetEdit->setCursorPosition(cursor);
    });
    if (!f.variables().isEmpty()) {
      auto* variable = new QPushButton(ccsTr8(cmdform_texts::kInsertVariable));
      variable->setObjectName(QStringLiteral("insertVariableChip"));
      variable->setProperty("chip", true);
      theme::setButtonIcon(variable, glyphIcon(kIconDataObject, theme::kOnSurface, kCcsButtonIconSize),
                           kCcsButtonIconSize);
      chips->addWidget(variable);
      connect(variable, &QPushButton::clicked, this, [this] { showTargetVariablePicker(); });
    }
    chips->addStretch(1);
    column->addLayout(chips);
  }
  if (protocolUnchanged) addNote(column, ccsTr8(cmdform_texts::kBatchProtocolNote));

  if (f.protocol() == Protocol::http) buildHttpSection(column);
  if (f.protocol() == Protocol::tcp || f.protocol() == Protocol::udp) {
    addPayloadFormatCombo(column, batch)->setObjectName(QStringLiteral("payloadFormatCombo"));
  }
  if (!(f.protocol() == Protocol::http && f.useAdvancedHttp())) {
    auto* payload = addText(column, Field::payload,
                            ccsTr8(f.payloadFormat() == PayloadFormat::hex ? cmdform_texts::kPayloadHex : cmdform_texts::kPayloadString), 5, {},
                            f.protocol() == Protocol::http ? ccsTr8(cmdform_texts::kPayloadHttpHint) : QString());
    payload->setObjectName(QStringLiteral("payloadEdit"));
  }
  if (f.protocol() == Protocol::udp || protocolUnchanged) buildUdpSection(column);
  if (f.protocol() == Protocol::tcp) buildTcpSection(column);
}

QWidget* CustomCommandPage::buildStrategySlot() {
  CommandForm& f = *m_form;
  auto* slot = new QWidget;
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  // A read-only box in the row's own field style, carrying its label; the
  // slot's share of the row is fixed, so a long text is cut (whole in the tip).
  auto readOnly = [&](const QString& text) {
    auto* box = new ElidedLabel(text, nullptr);
    box->setObjectName(QStringLiteral("strategyReadOnly"));
    layout->addWidget(ccsOutlined(ccsTr8(cmdform_texts::kConnectionStrategy), box, false));
  };
  if (f.isBatchMode()) {
    if (!f.protocol()) readOnly(ccsTr8(cmdform_texts::kBatchStrategyNoProtocol));
    else if (f.protocol() == Protocol::remote) readOnly(ccsTr8(cmdform_texts::kBatchStrategyRemote));
    else if (f.protocol() == Protocol::udp) readOnly(ccsTr8(cmdform_texts::kBatchStrategyUdp));
    else {
      auto* box = addCombo(layout, ccsTr8(cmdform_texts::kConnectionStrategy));
      box->addItem(ccsTr8(cmdform_texts::kNoChange), -1);
      for (ConnectionStrategy s : f.offeredStrategies()) box->addItem(ccsStrategyLabel(s), static_cast<int>(s));
      ccsSelectData(box, f.batchStrategyChoice() ? static_cast<int>(*f.batchStrategyChoice()) : -1);
      connect(box, &QComboBox::activated, this, [this, box](int i) {
        const int v = box->itemData(i).toInt();
        m_form->setBatchStrategyChoice(v < 0 ? std::nullopt : std::optional(static_cast<ConnectionStrategy>(v)));
      });
    }
    return slot;
  }
  if (f.protocol() == Protocol::tcp) {
    if (f.useAdvancedTcp()) {
      readOnly(ccsTr8(cmdform_texts::kSetInAdvancedTcp));
      return slot;
    }
    auto* box = addCombo(layout, ccsTr8(cmdform_texts::kTcpPreset));
    box->setObjectName(QStringLiteral("tcpPresetCombo"));
    for (TcpPreset p : kCcsOfferedPresets) box->addItem(ccsPresetLabel(p), static_cast<int>(p));
    // A custom preset (from a profile) matches no entry: it shows blank until one is picked.
    const int i = box->findData(static_cast<int>(f.tcpPreset()));
    const QSignalBlocker block(box);
    box->setCurrentIndex(i);
    connect(box, &QComboBox::activated, this,
            [this, box](int index) { m_form->applyTcpPreset(static_cast<TcpPreset>(box->itemData(index).toInt())); });
    return slot;
  }
  if (f.offeredStrategies().isEmpty()) return slot;
  auto* box = addCombo(layout, ccsTr8(cmdform_texts::kConnectionStrategy));
  box->setObjectName(QStringLiteral("strategyCombo"));
  for (ConnectionStrategy s : f.offeredStrategies()) box->addItem(ccsStrategyLabel(s), static_cast<int>(s));
  ccsSelectData(box, static_cast<int>(*f.shownStrategy()));
  connect(box, &QComboBox::activated, this, [this, box](int i) {
    m_form->setConnectionStrategy(static_cast<ConnectionStrategy>(box->itemData(i).toInt()));
  });
  return slot;
}

void CustomCommandPage::buildRemoteSection(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  auto* hub = addCombo(into, ccsTr8(cmdform_texts::kRemoteHub));
  hub->setObjectName(QStringLiteral("remoteHubCombo"));
  hub->addItem(ccsTr8(cmdform_texts::kSelectHub), -1);
  for (const DeviceItem& d : f.hubs())
    hub->addItem(d.tag.isEmpty() ? ccsTr8(cmdform_texts::kHubPrefix) + QString::number(d.id) : d.tag, d.id);
  ccsSelectData(hub, f.remoteHubId().value_or(-1));
  if (m_errors.contains(Field::remoteHub)) into->addWidget(ccsErrorLabel(m_errors.value(Field::remoteHub)));
  connect(hub, &QComboBox::activated, this, [this, hub](int i) {
    const int v = hub->itemData(i).toInt();
    m_form->setRemoteHubId(v < 0 ? std::nullopt : std::optional<int>(v));
  });
  auto* key = addCombo(into, ccsTr8(cmdform_texts::kRemoteKey));
  for (RemoteKey k : ccsAllRemoteKeys()) key->addItem(remoteKeyName(k), static_cast<int>(k));
  ccsSelectData(key, static_cast<int>(f.remoteKey()));
  connect(key, &QComboBox::activated, this,
          [this, key](int i) { m_form->setRemoteKey(static_cast<RemoteKey>(key->itemData(i).toInt())); });
  auto* scope = addCombo(into, ccsTr8(cmdform_texts::kScope));
  scope->addItem(ccsTr8(cmdform_texts::kOneMember), static_cast<int>(RemoteSendScope::one));
  scope->addItem(ccsTr8(cmdform_texts::kAllMembers), static_cast<int>(RemoteSendScope::all));
  ccsSelectData(scope, static_cast<int>(f.remoteScope()));
  connect(scope, &QComboBox::activated, this, [this, scope](int i) {
    m_form->setRemoteScope(static_cast<RemoteSendScope>(scope->itemData(i).toInt()));
  });
  if (f.remoteScope() == RemoteSendScope::one) {
    auto* member = addCombo(into, ccsTr8(cmdform_texts::kMember));
    member->setObjectName(QStringLiteral("remoteMemberCombo"));
    member->addItem(ccsTr8(cmdform_texts::kHubDefault), -1);
    for (const DeviceItem& d : f.hubMembers()) member->addItem(d.tag.isEmpty() ? d.displayName : d.tag, d.id);
    ccsSelectData(member, f.remoteMemberId().value_or(-1));
    connect(member, &QComboBox::activated, this, [this, member](int i) {
      const int v = member->itemData(i).toInt();
      m_form->setRemoteMemberId(v < 0 ? std::nullopt : std::optional<int>(v));
    });
  }
  addNote(into, ccsTr8(cmdform_texts::kRemoteNote));
}

void CustomCommandPage::buildHttpSection(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  const bool batch = f.isBatchMode();
  auto* row = new QHBoxLayout;
  auto* methodCol = new QVBoxLayout;
  auto* method = addCombo(methodCol, ccsTr8(cmdform_texts::kHttpMethod));
  method->setObjectName(QStringLiteral("httpMethodCombo"));
  if (batch) method->addItem(ccsTr8(cmdform_texts::kNoChange), -1);
  for (HttpMethod m : kCcsMethods) method->addItem(httpMethodName(m).toUpper(), static_cast<int>(m));
  ccsSelectData(method, f.httpMethod() ? static_cast<int>(*f.httpMethod()) : (batch ? -1 : 0));
  connect(method, &QComboBox::activated, this, [this, method](int i) {
    const int v = method->itemData(i).toInt();
    m_form->setHttpMethod(v < 0 ? std::nullopt : std::optional(static_cast<HttpMethod>(v)));
  });
  row->addLayout(methodCol);
  auto* formatCol = new QVBoxLayout;
  addPayloadFormatCombo(formatCol, batch);
  row->addLayout(formatCol);
  into->addLayout(row);

  addAdvancedCheck(into, ccsTr8(cmdform_texts::kUseAdvancedHttp), QStringLiteral("advancedHttpCheck"), f.useAdvancedHttp(),
                   [this](bool on) { m_form->setUseAdvancedHttp(on); });
  if (!f.useAdvancedHttp()) {
    // Under the check box: beside it the pair is wider than a half-width column.
    auto* sample = new QPushButton(ccsTr8(cmdform_texts::kLoadSampleHeaders));
    connect(sample, &QPushButton::clicked, this, [this] { m_form->loadSampleHeaders(); });
    into->addWidget(sample, 0, Qt::AlignLeft);
  }
  if (f.useAdvancedHttp()) {
    auto* request = addText(into, Field::httpAdvanced, ccsTr8(cmdform_texts::kHttpRequest), 15, ccsTr8(cmdform_texts::kHttpRequestHelper));
    request->setObjectName(QStringLiteral("httpRequestEdit"));
    // "Sync runs when you leave the field."
    new CcsFocusOutWatcher(request, [this] {
      if (!m_closed) m_form->advancedHttpEditingFinished();
    });
    auto* sync = new QPushButton(ccsTr8(cmdform_texts::kSyncFromRequest));
    connect(sync, &QPushButton::clicked, this, [this] { m_form->parseAdvancedHttpRequest(); });
    into->addWidget(sync, 0, Qt::AlignLeft);
  } else {
    addText(into, Field::httpHeaders, ccsTr8(cmdform_texts::kHttpHeaders), 5, ccsTr8(cmdform_texts::kHttpHeadersHelper));
    addText(into, Field::httpCookies, ccsTr8(cmdform_texts::kCookies), 3, ccsTr8(cmdform_texts::kCookiesHelper));
  }
  buildHttpReauth(into);
  buildHttpRequestOptions(into);
}

// A refused format (one the payload cannot be read as) is said and the form shows the old one again.
QComboBox* CustomCommandPage::addPayloadFormatCombo(QVBoxLayout* into, bool batch) {
  CommandForm& f = *m_form;
  auto* format = addCombo(into, ccsTr8(cmdform_texts::kPayloadFormat));
  if (batch) format->addItem(ccsTr8(cmdform_texts::kNoChange), -1);
  format->addItem(QStringLiteral("STRING"), static_cast<int>(PayloadFormat::string));
  format->addItem(QStringLiteral("HEX"), static_cast<int>(PayloadFormat::hex));
  ccsSelectData(format, f.payloadFormat() ? static_cast<int>(*f.payloadFormat()) : -1);
  connect(format, &QComboBox::activated, this, [this, format](int i) {
    const int v = format->itemData(i).toInt();
    if (auto error = m_form->setPayloadFormat(v < 0 ? std::nullopt : std::optional(static_cast<PayloadFormat>(v)))) {
      context()->showMessage(*error, 4000);
      scheduleRebuild();
    }
  });
  return format;
}

void CustomCommandPage::addAdvancedCheck(QVBoxLayout* into, const QString& label, const QString& objectName,
                                         bool checked, const std::function<void(bool)>& set) {
  auto* advancedRow = new QHBoxLayout;
  auto* advanced = new QCheckBox(label);
  advanced->setObjectName(objectName);
  advanced->setChecked(checked);
  connect(advanced, &QCheckBox::toggled, this, set);
  advancedRow->addWidget(advanced);
  advancedRow->addStretch(1);
  into->addLayout(advancedRow);
}

void CustomCommandPage::addBatchReauthChoice(QVBoxLayout* into, const QString& label, Protocol protocol,
                                             const std::function<QString(const LayoutCommandPtr&)>& nameOf) {
  CommandForm& f = *m_form;
  auto* box = addCombo(into, label);
  box->addItem(ccsTr8(cmdform_texts::kNoChange), QString::fromLatin1(batch_texts::kReauthNoChange));
  box->addItem(ccsTr8(cmdform_texts::kNone), QString::fromLatin1(batch_texts::kReauthNone));
  ccsItalicItem(box, box->count() - 1);
  for (const auto& c : f.batchReauthCandidates(protocol)) box->addItem(nameOf(c), c->id);
  ccsSelectData(box, f.batchReauthChoice());
  connect(box, &QComboBox::activated, this,
          [this, box](int i) { m_form->setBatchReauthChoice(box->itemData(i).toString()); });
}

bool CustomCommandPage::addReauthChoice(QVBoxLayout* into, const QString& label, Protocol protocol,
                                        const std::function<QString(const LayoutCommandPtr&)>& nameOf,
                                        const QString& helper) {
  CommandForm& f = *m_form;
  const auto candidates = f.reauthCandidates(protocol);
  auto* box = addCombo(into, label);
  box->setPlaceholderText(ccsTr8(cmdform_texts::kNoneSelected));
  box->addItem(ccsTr8(cmdform_texts::kNone), QString());
  ccsItalicItem(box, 0);
  for (const auto& c : candidates) box->addItem(nameOf(c), c->id);
  ccsSelectData(box, f.reauthCommandId().value_or(QString()));
  if (!helper.isEmpty()) into->addWidget(ccsHelperLabel(helper));
  connect(box, &QComboBox::activated, this, [this, box](int i) {
    const QString id = box->itemData(i).toString();
    m_form->setReauthCommandId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  });
  return !candidates.isEmpty();
}

void CustomCommandPage::buildHttpReauth(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  addLine(into, Field::reauthTrigger, ccsTr8(cmdform_texts::kHttpReauthTrigger), ccsTr8(cmdform_texts::kHttpReauthTriggerHelper),
          f.isBatchMode() ? ccsTr8(cmdform_texts::kNoChange) : QString());
  const auto label = [](const LayoutCommandPtr& c) {
    return c->name + QStringLiteral(" (") +
           (c->httpMethod ? httpMethodName(*c->httpMethod).toUpper() : QStringLiteral("GET")) + ")";
  };
  if (f.isBatchMode()) {
    addBatchReauthChoice(into, ccsTr8(cmdform_texts::kBatchHttpReauthCommand), Protocol::http, label);
    return;
  }
  const bool hasCandidates = addReauthChoice(into, ccsTr8(cmdform_texts::kHttpReauthCommand), Protocol::http, label);
  if (!hasCandidates && f.args().model) addNote(into, ccsTr8(cmdform_texts::kNoOtherHttp), true);
  if (f.reauthCommandId()) addNote(into, ccsTr8(cmdform_texts::kHttpReauthNote));
}

void CustomCommandPage::buildHttpRequestOptions(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  auto* caption = new QLabel(ccsTr8(cmdform_texts::kRequestOptions));
  caption->setFont(theme::font(theme::kLabelMedium, true));
  into->addWidget(caption);
  const bool batch = f.isBatchMode();
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  if (batch) {
    addTriState(left, ccsTr8(cmdform_texts::kFollowRedirects), ccsTr8(cmdform_texts::kUnsetNoChangeBatch), f.followRedirects(),
                [this](std::optional<bool> v) { m_form->setFollowRedirects(v); });
  } else {
    auto* follow = new QCheckBox(ccsTr8(cmdform_texts::kFollowRedirects));
    follow->setChecked(f.followRedirects().value_or(false));
    left->addWidget(follow);
    left->addWidget(ccsHelperLabel(ccsTr8(cmdform_texts::kFollowRedirectsSubtitle)));
    connect(follow, &QCheckBox::toggled, this, [this](bool on) { m_form->setFollowRedirects(on); });
  }
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  if (batch || f.followRedirects().value_or(false))
    addLine(right, Field::maxRedirects, ccsTr8(cmdform_texts::kMaxRedirects), {}, batch ? ccsTr8(cmdform_texts::kNoChange) : QString());
  row->addLayout(right, 1);
  into->addLayout(row);
  auto* type = addCombo(into, ccsTr8(cmdform_texts::kResponseType));
  if (batch) type->addItem(ccsTr8(cmdform_texts::kNoChange), ccsTr8(cmdform_texts::kNoChange));
  type->addItem(QStringLiteral("JSON"), QStringLiteral("json"));
  type->addItem(QStringLiteral("Plain Text / HTML"), QStringLiteral("plain"));
  type->addItem(QStringLiteral("Binary"), QStringLiteral("bytes"));
  ccsSelectData(type, f.responseType());
  if (!batch) into->addWidget(ccsHelperLabel(ccsTr8(cmdform_texts::kResponseTypeHelper)));
  connect(type, &QComboBox::activated, this,
          [this, type](int i) { m_form->setResponseType(type->itemData(i).toString()); });
  addLine(into, Field::requestTimeout, ccsTr8(cmdform_texts::kRequestTimeout), batch ? QString() : ccsTr8(cmdform_texts::kRequestTimeoutHelper),
          batch ? ccsTr8(cmdform_texts::kNoChange) : QString());
}

void CustomCommandPage::buildUdpSection(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  auto* frame = addCombo(into, ccsTr8(cmdform_texts::kUdpFrame));
  frame->setObjectName(QStringLiteral("udpFrameCombo"));
  if (f.isBatchMode()) {
    frame->addItem(ccsTr8(cmdform_texts::kNoChange), QStringLiteral("-"));
    frame->addItem(ccsTr8(cmdform_texts::kNone), QString(""));
    frame->addItem(ccsTr8(cmdform_texts::kMvtp), QStringLiteral("mvtp"));
    ccsSelectData(frame, f.batchUdpFrameChoice() ? QVariant(*f.batchUdpFrameChoice()) : QVariant(QStringLiteral("-")));
    into->addWidget(ccsHelperLabel(ccsTr8(cmdform_texts::kUdpFrameBatchHelper)));
    connect(frame, &QComboBox::activated, this, [this, frame](int i) {
      const QString v = frame->itemData(i).toString();
      m_form->setBatchUdpFrameChoice(v == QLatin1String("-") ? std::nullopt : std::optional<QString>(v));
    });
  } else {
    frame->addItem(ccsTr8(cmdform_texts::kNone), QString());
    frame->addItem(ccsTr8(cmdform_texts::kMvtp), QStringLiteral("mvtp"));
    ccsSelectData(frame, f.udpFrame().value_or(QString()));
    into->addWidget(ccsHelperLabel(ccsTr8(cmdform_texts::kUdpFrameHelper)));
    connect(frame, &QComboBox::activated, this, [this, frame](int i) {
      const QString v = frame->itemData(i).toString();
      m_form->setUdpFrame(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
    });
  }
  if (f.protocol() == Protocol::udp || !f.protocol())
    addTriState(into, ccsTr8(cmdform_texts::kAppendCrlf), ccsTr8(f.isBatchMode() ? cmdform_texts::kUnsetNoChangeBatch : cmdform_texts::kAppendCrlfUdp),
                f.appendCrlf(), [this](std::optional<bool> v) { m_form->setAppendCrlf(v); });
}

void CustomCommandPage::buildTcpSection(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  // The banner stays built and follows the Port text on every refresh.
  // The whole amber panel is the button; its labels let the clicks through.
  auto* banner = new QPushButton;
  banner->setObjectName(QStringLiteral("telnetWarningBanner"));
  banner->setAccessibleName(ccsTr8(cmdform_texts::kTelnetWarningAction));
  banner->setStyleSheet(QStringLiteral("QPushButton#telnetWarningBanner { text-align: left; border-radius: 6px;"
                                       " border: 1px solid %1; background: %2; }")
                            .arg(theme::withOpacity(theme::kWarning, 0.6).name(QColor::HexArgb),
                                 theme::withOpacity(theme::kWarning, 0.18).name(QColor::HexArgb)));
  {
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(10, 8, 10, 8);
    bannerRow->setSpacing(10);
    QLabel* icon = glyphIconLabel(kIconWarning, theme::kWarning, kCcsBannerIconSize, nullptr);
    bannerRow->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* warning = new QLabel(ccsTr8(cmdform_texts::kTelnetWarning));
    warning->setWordWrap(true);
    warning->setFont(theme::font(theme::kBodyMedium));
    auto* action = new QLabel(ccsTr8(cmdform_texts::kTelnetWarningAction));
    action->setFont(theme::font(theme::kLabelSmall, true));
    for (QLabel* l : {icon, warning, action}) {
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::kOnSurface.name()));
    }
    texts->addWidget(warning);
    texts->addWidget(action);
    bannerRow->addLayout(texts, 1);
  }
  banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  into->addWidget(banner);
  connect(banner, &QPushButton::clicked, this, [this] { m_form->applyTcpPreset(TcpPreset::telnetCli); });
  QPointer<QPushButton> bannerGuard(banner);
  m_refreshers.push_back([this, bannerGuard] {
    if (bannerGuard) bannerGuard->setVisible(!m_form->isBatchMode() && m_form->showsTelnetWarning());
  });

  if (f.isBatchMode()) {
    auto* preset = addCombo(into, ccsTr8(cmdform_texts::kTcpPreset));
    preset->addItem(ccsTr8(cmdform_texts::kNoChange), -1);
    for (TcpPreset p : kCcsOfferedPresets) preset->addItem(ccsPresetLabel(p), static_cast<int>(p));
    ccsSelectData(preset, f.batchTcpPresetChoice() ? static_cast<int>(*f.batchTcpPresetChoice()) : -1);
    connect(preset, &QComboBox::activated, this, [this, preset](int i) {
      const int v = preset->itemData(i).toInt();
      m_form->setBatchTcpPresetChoice(v < 0 ? std::nullopt : std::optional(static_cast<TcpPreset>(v)));
    });
    QVBoxLayout* more = addGroup(into, ccsTr8(cmdform_texts::kMoreOptions), {}, &m_moreOptionsOpen);
    buildTcpMoreOptions(more);
    buildTcpReauth(more);
    return;
  }
  addAdvancedCheck(into, ccsTr8(cmdform_texts::kUseAdvancedTcp), QStringLiteral("advancedTcpCheck"), f.useAdvancedTcp(),
                   [this](bool on) { m_form->setUseAdvancedTcp(on); });
  if (m_testSection) {
    // Beside the check box, as in the test panel's tools.
    auto* advancedRow = qobject_cast<QHBoxLayout*>(into->itemAt(into->count() - 1)->layout());
    auto* prelude = new QPushButton(ccsTr8(cmdform_texts::kLoginPrelude));
    theme::setButtonIcon(prelude, glyphIcon(kIconLogin, theme::kPrimary, kCcsButtonIconSize), kCcsButtonIconSize);
    prelude->setObjectName(QStringLiteral("formLoginPreludeButton"));
    prelude->setFlat(true);
    QPointer<CommandTestSection> section(m_testSection);
    connect(prelude, &QPushButton::clicked, this, [section] {
      if (section) section->runner().applyLoginPreludeFromLayout();
    });
    if (advancedRow) advancedRow->insertWidget(1, prelude);
  }
  auto* chip = new QFrame;
  chip->setObjectName(QStringLiteral("tcpProfileChipFrame"));
  chip->setStyleSheet(QStringLiteral("QFrame#tcpProfileChipFrame { border: 1px solid %1; border-radius: 8px; }")
                          .arg(theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(8, 3, 10, 3);
  chipRow->setSpacing(6);
  chipRow->addWidget(glyphIconLabel(kIconSettingsEthernet, theme::withOpacity(theme::kOnSurface, 0.8),
                                    kCcsChipIconSize, chip));
  auto* chipText = new QLabel;
  chipText->setObjectName(QStringLiteral("tcpProfileChip"));
  chipText->setFont(theme::font(theme::kLabelSmall));
  chipRow->addWidget(chipText);
  into->addWidget(chip, 0, Qt::AlignLeft);
  QPointer<QLabel> chipGuard(chipText);
  m_refreshers.push_back([this, chipGuard] {
    if (chipGuard) chipGuard->setText(m_form->profileSummaryText());
  });
  if (f.useAdvancedTcp()) {
    addText(into, Field::tcpAdvanced, ccsTr8(cmdform_texts::kTcpProfileJson), 12, ccsTr8(cmdform_texts::kTcpProfileHelper));
    auto* sync = new QPushButton(ccsTr8(cmdform_texts::kSyncFromProfile));
    theme::setButtonIcon(sync, glyphIcon(kIconSync, theme::kPrimary, kCcsButtonIconSize), kCcsButtonIconSize);
    sync->setFlat(true);
    connect(sync, &QPushButton::clicked, this, [this] { m_form->syncTcpFieldsFromAdvancedProfile(); });
    into->addWidget(sync, 0, Qt::AlignLeft);
    buildTcpAccordion(into);
  } else {
    QVBoxLayout* more = addGroup(into, ccsTr8(cmdform_texts::kMoreOptions), ccsTr8(cmdform_texts::kMoreOptionsSubtitle), &m_moreOptionsOpen);
    buildTcpMoreOptions(more);
    buildTcpReauth(more);
  }
}

void CustomCommandPage::buildTcpMoreOptions(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  const bool batch = f.isBatchMode();
  addTriState(into, ccsTr8(cmdform_texts::kAppendCrlf), ccsTr8(batch ? cmdform_texts::kUnsetNoChangeBatch : cmdform_texts::kAppendCrlfTcp), f.appendCrlf(),
              [this](std::optional<bool> v) { m_form->setAppendCrlf(v); });
  // A batch carries no encoding and no "require" flag: offering them would drop the choice.
  if (!batch) {
    auto* encoding = addCombo(into, ccsTr8(cmdform_texts::kPayloadEncoding));
    for (TcpPayloadEncoding e : kCcsEncodings) encoding->addItem(tcpPayloadEncodingName(e).toUpper(), static_cast<int>(e));
    ccsSelectData(encoding, static_cast<int>(f.tcpEncoding()));
    connect(encoding, &QComboBox::activated, this, [this, encoding](int i) {
      m_form->setTcpEncoding(static_cast<TcpPayloadEncoding>(encoding->itemData(i).toInt()));
    });
  }
  addLine(into, Field::telnetReady, ccsTr8(cmdform_texts::kExpectedIndicatorOptional), batch ? QString() : ccsTr8(cmdform_texts::kExpectedIndicatorHelper),
          batch ? ccsTr8(cmdform_texts::kNoChange) : QString());
  if (!batch) {
    auto* require = new QCheckBox(ccsTr8(cmdform_texts::kRequireExpectedIndicator));
    require->setChecked(f.telnetRequireReady());
    into->addWidget(require);
    connect(require, &QCheckBox::toggled, this, [this](bool on) { m_form->setTelnetRequireReady(on); });
    QPointer<QCheckBox> guard(require);
    m_refreshers.push_back([this, guard] {
      if (guard) guard->setEnabled(m_form->requireReadyEnabled());
    });
  }
  addLine(into, Field::reauthTrigger, ccsTr8(cmdform_texts::kReauthTriggerOptional), batch ? QString() : ccsTr8(cmdform_texts::kReauthTriggerTcpHelper),
          batch ? ccsTr8(cmdform_texts::kNoChange) : QString());
  addLine(into, Field::requestTimeout, ccsTr8(cmdform_texts::kReadyTimeout), batch ? QString() : ccsTr8(cmdform_texts::kReadyTimeoutHelper),
          batch ? ccsTr8(cmdform_texts::kNoChange) : QString());
}

void CustomCommandPage::buildTcpAccordion(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  QVBoxLayout* connection = addGroup(into, ccsTr8(cmdform_texts::kGroupConnection), {}, &m_accordionOpen[0]);
  auto* strategy = addCombo(connection, ccsTr8(cmdform_texts::kConnectionStrategy));
  for (ConnectionStrategy s : f.offeredStrategies()) strategy->addItem(ccsStrategyLabel(s), static_cast<int>(s));
  if (f.shownStrategy()) ccsSelectData(strategy, static_cast<int>(*f.shownStrategy()));
  connect(strategy, &QComboBox::activated, this, [this, strategy](int i) {
    m_form->setConnectionStrategy(static_cast<ConnectionStrategy>(strategy->itemData(i).toInt()));
  });
  QVBoxLayout* ready = addGroup(into, ccsTr8(cmdform_texts::kGroupReady), {}, &m_accordionOpen[1]);
  addLine(ready, Field::telnetReady, ccsTr8(cmdform_texts::kExpectedIndicator));
  auto* require = new QCheckBox(ccsTr8(cmdform_texts::kRequireExpectedIndicator));
  require->setChecked(f.telnetRequireReady());
  ready->addWidget(require);
  connect(require, &QCheckBox::toggled, this, [this](bool on) { m_form->setTelnetRequireReady(on); });
  QVBoxLayout* send = addGroup(into, ccsTr8(cmdform_texts::kGroupSend), {}, &m_accordionOpen[2]);
  addTriState(send, ccsTr8(cmdform_texts::kAppendCrlfShort), {}, f.appendCrlf(), [this](std::optional<bool> v) { m_form->setAppendCrlf(v); });
  auto* encoding = addCombo(send, ccsTr8(cmdform_texts::kEncoding));
  for (TcpPayloadEncoding e : kCcsEncodings) encoding->addItem(tcpPayloadEncodingName(e).toUpper(), static_cast<int>(e));
  ccsSelectData(encoding, static_cast<int>(f.tcpEncoding()));
  connect(encoding, &QComboBox::activated, this, [this, encoding](int i) {
    m_form->setTcpEncoding(static_cast<TcpPayloadEncoding>(encoding->itemData(i).toInt()));
  });
  QVBoxLayout* reauth = addGroup(into, ccsTr8(cmdform_texts::kGroupReauth), {}, &m_accordionOpen[3]);
  addLine(reauth, Field::reauthTrigger, ccsTr8(cmdform_texts::kReauthTriggerShort));
  buildTcpReauth(reauth);
  QVBoxLayout* timeouts = addGroup(into, ccsTr8(cmdform_texts::kGroupTimeouts), {}, &m_accordionOpen[4]);
  addLine(timeouts, Field::requestTimeout, ccsTr8(cmdform_texts::kReadyTimeout));
}

void CustomCommandPage::buildTcpReauth(QVBoxLayout* into) {
  CommandForm& f = *m_form;
  auto label = [](const LayoutCommandPtr& c) {
    return c->name + QStringLiteral(" (") +
           (c->connectionStrategy ? connectionStrategyName(*c->connectionStrategy) : QStringLiteral("TCP")) + ")";
  };
  if (f.isBatchMode()) {
    addBatchReauthChoice(into, ccsTr8(cmdform_texts::kTcpReauthCommand), Protocol::tcp, label);
    return;
  }
  const bool hasCandidates = addReauthChoice(into, ccsTr8(cmdform_texts::kTcpReauthCommand), Protocol::tcp, label,
                                             ccsTr8(cmdform_texts::kTcpReauthHelper));
  if (!hasCandidates && f.args().model) addNote(into, ccsTr8(cmdform_texts::kNoOtherTcp), true);
  else if (f.reauthCommandId()) addNote(into, ccsTr8(cmdform_texts::kTcpReauthNote));
}

QDialog* CustomCommandPage::showTargetVariablePicker() {
  const auto variables = m_form->variables();
  if (variables.isEmpty()) return nullptr;
  const int start = m_targetEdit ? (m_targetEdit->hasSelectedText() ? m_targetEdit->selectionStart()
                                                                    : m_targetEdit->cursorPosition())
                                 : -1;
  const int end = m_targetEdit && m_targetEdit->hasSelectedText() ? m_targetEdit->selectionEnd() : start;
  auto* sheet = new QDialog(this);
  sheet->setObjectName(QStringLiteral("targetVariableSheet"));
  sheet->setWindowTitle(ccsTr8(cmdform_texts::kInsertVariableLabel));
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  // A tap outside closes it without inserting anything.
  sheet->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  sheet->setModal(true);
  sheet->setStyleSheet(QStringLiteral("QDialog#targetVariableSheet { background: %1; border-top-left-radius: 12px;"
                                      " border-top-right-radius: 12px; border: 1px solid %2; }")
                           .arg(theme::colorScheme().surface.name(),
                                theme::withOpacity(theme::colorScheme().onSurface, 0.2).name(QColor::HexArgb)));
  auto* box = new QVBoxLayout(sheet);
  box->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  VariablePickerConfig config;
  config.variables = variables;
  config.allowNone = false;
  config.showType = true;
  config.initialScope = VariablePickerScope::all;
  config.label = ccsTr8(cmdform_texts::kInsertVariableLabel);
  config.helpText = ccsTr8(cmdform_texts::kInsertVariableHelper);
  QPointer<CustomCommandPage> guard(this);
  QPointer<QDialog> sheetGuard(sheet);
  config.onChanged = [guard, sheetGuard, start, end](const std::optional<QString>& id) {
    // The picker's own sheet is still on the call stack: close ours afterwards.
    if (sheetGuard) QMetaObject::invokeMethod(sheetGuard, &QDialog::accept, Qt::QueuedConnection);
    if (!guard || guard->m_closed || !id || id->isEmpty()) return;
    guard->m_form->insertTargetVariable(*id, start, end);
  };
  box->addWidget(new VariablePickerField(std::move(config), sheet));
  const int width = qMin(this->width(), 520);
  sheet->setFixedSize(width, box->sizeHint().height());
  const QPoint bottom = mapToGlobal(QPoint((this->width() - width) / 2, height() - sheet->height()));
  sheet->move(bottom);
  sheet->open();
  return sheet;
}

}  // namespace brelo::kx7
