#include "feature/devices/kx799/ui/tab_pages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx799/device.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/item_colour_list.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx799 {

namespace kx799_tab_ui_detail {

inline const QColor& kRule = theme::kGrey;
inline const QColor& kSourceText = theme::kGrey;
inline const QColor kCecOnColour = theme::kOnline;
inline const QColor kCecOffColour = theme::kRed;
inline constexpr int kRowCount = kPortCount + 1;
inline constexpr int kRowGap = 10;
inline constexpr int kIndent = 24;

QWidget* rule(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(2);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, kRule);
  line->setPalette(p);
  return line;
}

// The power symbol of the icon font.
QIcon powerIcon(const QColor& colour) {
  constexpr int kSide = 28;
  return glyphIcon(kIconPowerSettingsNew, colour, kSide);
}

QList<std::pair<QString, int>> onOffItems() {
  return {{QLatin1String(tab_texts::kOn), 1}, {QLatin1String(tab_texts::kOff), 0}};
}

}  // namespace kx799_tab_ui_detail
using namespace kx799_tab_ui_detail;

TabPage::TabPage(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { rebuildSoon(); });
}

void TabPage::begin(const char* pollTag, std::chrono::milliseconds period, QObject* state) {
  auto* col = new QVBoxLayout(this);
  // The header's and the rows' 24 indent is the whole inset: the rule runs
  // from edge to edge.
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(kIndent, 0, kIndent, 0);
  for (const QString& h : headers()) {
    auto* l = new QLabel(h, this);
    l->setFont(theme::font(theme::kLabelMedium, true));
    l->setAlignment(Qt::AlignCenter);
    if (headerHeight() > 0) l->setFixedHeight(headerHeight());
    head->addWidget(l, 1);
  }
  col->addLayout(head);
  col->addWidget(rule(this));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  m_list = new QVBoxLayout(body);
  m_list->setSpacing(kRowGap);
  m_list->setContentsMargins(kIndent, kRowGap, kIndent, kRowGap);
  scroll->setWidget(body);
  col->addWidget(scroll, 1);
  connect(state, SIGNAL(changed()), this, SLOT(rebuildSoon()));
  // The tab's own poll, replacing the one the tab before had started.
  refreshTimer(QLatin1String(pollTag), m_device, &m_context, period);
  rebuild();
}

void TabPage::rebuildSoon() {
  if (m_pending) return;
  m_pending = true;
  QPointer<TabPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_pending = false;
    self->rebuild();
  });
}

void TabPage::rebuild() {
  while (QLayoutItem* item = m_list->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  m_rows.clear();
  for (int i = 0; i < kRowCount; ++i) {
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    m_rows << buildRow(i, row);
    m_list->addWidget(rowWidget);
  }
  m_list->addStretch(1);
  ++m_redraws;
  Q_EMIT redrawn();
}

QLabel* TabPage::rowName(const QString& text) {
  auto* l = new QLabel(text);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * 2 + 4);
  return l;
}

QComboBox* TabPage::combo(const QList<std::pair<QString, int>>& items, int current) {
  auto* c = new QComboBox;
  c->setPlaceholderText(QLatin1String(tab_texts::kNoValue));
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(4);
  for (const auto& [label, value] : items) c->addItem(label, value);
  c->setCurrentIndex(current < 0 ? -1 : c->findData(current));
  return c;
}

void TabPage::addOnOff(RowControls& rc, QHBoxLayout* row, bool all, bool on, std::function<void(bool)> set) {
  if (all) {
    QComboBox* onOff = combo(onOffItems(), -1);
    connect(onOff, &QComboBox::activated, this, [onOff, set](int index) { set(onOff->itemData(index).toInt() == 1); });
    rc.allOnOff << onOff;
    row->addWidget(onOff, 1);
    return;
  }
  auto* sw = new ToggleSwitch;
  sw->setChecked(on);
  connect(sw, &QCheckBox::clicked, this, set);
  rc.switches << sw;
  auto* cell = new QHBoxLayout;
  cell->addStretch(1);
  cell->addWidget(sw);
  cell->addStretch(1);
  row->addLayout(cell, 1);
}

// --- Video ---

VideoPage::VideoPage(DevicePtr device, QWidget* parent, std::chrono::milliseconds period)
    : TabPage(device, parent), m_state(device, context()) {
  setObjectName(QStringLiteral("kx799VideoPage"));
  begin(tabs::kVideoPollTag, period, &m_state);
}

QStringList VideoPage::headers() const {
  return {QLatin1String(tab_texts::kOutput), QLatin1String(tab_texts::kInput), QLatin1String(tab_texts::kHdmi)};
}

RowControls VideoPage::buildRow(int i, QHBoxLayout* row) {
  RowControls rc;
  const bool all = i == kPortCount;
  const int target = all ? tabs::kAll : i;
  row->addWidget(rowName(all ? QLatin1String(tab_texts::kAll) : outputLabel(*device(), i)), 1);
  QList<std::pair<QString, int>> inputs;
  for (int k = 0; k < kPortCount; ++k) inputs.append({inputName(*device(), k), k + 1});
  rc.first = combo(inputs, all ? -1 : m_state.shownInput(i));
  if (!all) {
    // In the opened list: the current input white on blue, the others grey.
    const int shown = m_state.shownInput(i) - 1;
    for (int k = 0; k < rc.first->count(); ++k)
      rc.first->setItemData(k, k == shown ? QColor(Qt::white) : kSourceText, Qt::ForegroundRole);
    rc.first->setItemData(shown, theme::kPrimary, Qt::BackgroundRole);
    showItemColours(rc.first);
  }
  QComboBox* c = rc.first;
  connect(c, &QComboBox::activated, this, [this, c, target](int index) { m_state.chooseInput(target, c->itemData(index).toInt()); });
  row->addWidget(rc.first, 1);
  addOnOff(rc, row, all, !all && m_state.hdmiOn(i), [this, target](bool on) { m_state.setHdmi(target, on); });
  return rc;
}

// --- Audio ---

AudioPage::AudioPage(DevicePtr device, QWidget* parent, std::chrono::milliseconds period)
    : TabPage(device, parent), m_state(device, context()) {
  setObjectName(QStringLiteral("kx799AudioPage"));
  begin(audio::kPollTag, period, &m_state);
}

QStringList AudioPage::headers() const {
  return {QLatin1String(tab_texts::kOutput), QLatin1String(tab_texts::kHdmiSrc), QLatin1String(tab_texts::kDecSrc),
          QStringLiteral("%1   %2   %3").arg(QLatin1String(tab_texts::kHdmi), QLatin1String(tab_texts::kDec),
                                            QLatin1String(tab_texts::kArc))};
}

RowControls AudioPage::buildRow(int i, QHBoxLayout* row) {
  RowControls rc;
  const bool all = i == kPortCount;
  const int target = all ? audio::kAllOutputs : i;
  row->addWidget(rowName(all ? QLatin1String(tab_texts::kAll) : outputLabel(*device(), i)), 1);
  QList<std::pair<QString, int>> sources;
  for (const SourceChoice& s : sourceChoices(*device())) sources.append({s.label, s.value});
  const std::pair<const char*, const char*> fields[] = {{audio::kHdmiSourceField, audio::kHdmiSourceList},
                                                         {audio::kDecSourceField, audio::kDecSourceList}};
  for (const auto& [field, list] : fields) {
    QComboBox* c = combo(sources, all ? -1 : m_state.rowSource(list, i));
    // A row's sources read in small grey text; the "All" row's hint stays plain.
    if (!all)
      c->setStyleSheet(QStringLiteral("QComboBox, QComboBox QAbstractItemView{color:%1;font-size:%2pt;}")
                           .arg(kSourceText.name())
                           .arg(theme::points(theme::kLabelSmall)));
    const char* f = field;
    const char* l = list;
    connect(c, &QComboBox::activated, this,
            [this, c, f, l, target](int index) { m_state.chooseSource(f, l, target, c->itemData(index).toInt()); });
    (rc.first ? rc.second : rc.first) = c;
    row->addWidget(c, 1);
  }
  auto* cell = new QHBoxLayout;
  for (AudioSwitch w : {AudioSwitch::hdmi, AudioSwitch::dec, AudioSwitch::arc}) {
    if (all) {
      QComboBox* onOff = combo(onOffItems(), -1);
      onOff->setMinimumContentsLength(1);
      // A small arrow: the theme's drop-down arrow at 18 of its 24 units.
      onOff->setStyleSheet(QStringLiteral("QComboBox{padding:4px 4px;} QComboBox::down-arrow{width:8px;height:5px;}"));
      connect(onOff, &QComboBox::activated, this, [this, onOff, w](int index) {
        startDetached(m_state.setSwitch(w, audio::kAllOutputs, onOff->itemData(index).toInt() == 1),
                      QStringLiteral("KX799 audio all"));
      });
      rc.allOnOff << onOff;
      cell->addWidget(onOff);
    } else {
      // Three switches side by side: three quarters of their normal size.
      auto* sw = new ToggleSwitch;
      sw->setCompact(true);
      sw->setChecked(m_state.rowSwitch(w, i));
      connect(sw, &QCheckBox::clicked, this,
              [this, w, i](bool on) { startDetached(m_state.setSwitch(w, i, on), QStringLiteral("KX799 audio switch")); });
      rc.switches << sw;
      cell->addStretch(1);
      cell->addWidget(sw);
    }
  }
  if (!all) cell->addStretch(1);
  row->addLayout(cell, 1);
  return rc;
}

// --- Input ---

InputPage::InputPage(DevicePtr device, QWidget* parent, std::chrono::milliseconds period)
    : TabPage(device, parent), m_state(device, context()) {
  setObjectName(QStringLiteral("kx799InputPage"));
  begin(tabs::kInputPollTag, period, &m_state);
}

QStringList InputPage::headers() const {
  return {QLatin1String(tab_texts::kInput), QLatin1String(tab_texts::kVideo), QLatin1String(tab_texts::kCopyEdid)};
}

RowControls InputPage::buildRow(int i, QHBoxLayout* row) {
  RowControls rc;
  const bool all = i == kPortCount;
  const int target = all ? tabs::kAll : i;
  row->addWidget(rowName(all ? QLatin1String(tab_texts::kAll) : inputName(*device(), i)), 1);
  addOnOff(rc, row, all, !all && m_state.videoOn(i), [this, target, all](bool on) {
    startDetached(m_state.setVideo(target, on),
                  all ? QStringLiteral("KX799 input all") : QStringLiteral("KX799 input video"));
  });
  QList<std::pair<QString, int>> edids;
  for (int v = 0; v < tabs::kEdidSlots; ++v) edids.append({m_state.edidMenuLabel(v), v});
  QComboBox* c = combo(edids, -1);
  // The menu's labels are two lines (slot, then name), in small text; a plain
  // item delegate lays out both lines.
  c->setItemDelegate(new QStyledItemDelegate(c));
  c->view()->setFont(theme::font(theme::kLabelSmall));
  c->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item{padding:4px 0;}"));
  // In place of a value: the EDID the input presents now, in small text.
  if (!all) {
    c->setPlaceholderText(m_state.currentEdid(i));
    c->setFont(theme::font(theme::kLabelSmall));
  }
  connect(c, &QComboBox::activated, this, [this, c, target](int index) {
    startDetached(m_state.copyEdid(target, c->itemData(index).toInt()), QStringLiteral("KX799 EDID"));
  });
  rc.first = c;
  row->addWidget(c, 1);
  return rc;
}

// --- CEC ---

CECPage::CECPage(DevicePtr device, QWidget* parent, std::chrono::milliseconds period)
    : TabPage(device, parent), m_state(device, context()) {
  setObjectName(QStringLiteral("kx799CecPage"));
  begin(tabs::kCecPollTag, period, &m_state);
}

QStringList CECPage::headers() const { return {QLatin1String(tab_texts::kOutput), QLatin1String(tab_texts::kCec)}; }

RowControls CECPage::buildRow(int i, QHBoxLayout* row) {
  RowControls rc;
  const bool all = i == kPortCount;
  const int target = all ? tabs::kAll : i;
  row->addWidget(rowName(all ? QLatin1String(tab_texts::kAll) : outputLabel(*device(), i)), 1);
  auto* cell = new QHBoxLayout;
  for (bool on : {true, false}) {
    auto* b = new QToolButton;
    b->setIcon(powerIcon(on ? kCecOnColour : kCecOffColour));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(QLatin1String(on ? tab_texts::kCecOn : tab_texts::kCecOff));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this,
            [this, target, on] { startDetached(m_state.sendCec(target, on), QStringLiteral("KX799 CEC")); });
    rc.buttons << b;
    cell->addStretch(1);
    cell->addWidget(b);
  }
  cell->addStretch(1);
  row->addLayout(cell, 1);
  return rc;
}

}  // namespace brelo::kx799
