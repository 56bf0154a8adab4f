#include "feature/devices/kx579/ui/video_page.h"

#include <iterator>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"
#include "widgets/clear_layout.h"
#include "widgets/elided_label.h"
#include "widgets/item_colour_list.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo::kx579 {

namespace video_page_detail {

constexpr int kUserButtonWidth = 100;
constexpr int kUserButtonHeight = 50;
constexpr int kUserButtonPadding = 6;  // each side of the name
constexpr int kPictureSize = 140;
const QColor kGrey = theme::kGrey700;

QFrame* rule(QWidget* parent, bool vertical = false) {
  auto* line = new QFrame(parent);
  line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  if (vertical) line->setFixedWidth(1);
  return line;
}

QLabel* bold(const char* text, QWidget* parent) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setFont(theme::font(theme::kTitleMedium, true));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The preset's picture beside the program, else a sketch of the outputs it
// routes: a 2x2 of boxes with their input number ("-" where unchanged).
QPixmap presetPicture(const QString& preset, const QString& pattern) {
  const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                       QLatin1String(pageTexts::kPicturePath) + preset + QStringLiteral(".png");
  if (QFile::exists(path)) {
    QPixmap pm(path);
    if (!pm.isNull()) return pm.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap pm(kPictureSize, kPictureSize * 3 / 4);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const int w = pm.width() / 2;
  const int h = pm.height() / 2;
  for (int i = 0; i < kPortCount; ++i) {
    const QRect box((i % 2) * w + 2, (i / 2) * h + 2, w - 4, h - 4);
    p.setPen(QPen(theme::kPrimary, 2));
    p.setBrush(theme::withOpacity(theme::kPrimary, 0.15));
    p.drawRoundedRect(box, 4, 4);
    const QChar c = i < pattern.size() ? pattern[i] : QLatin1Char('x');
    p.setPen(theme::kOnSurface);
    p.drawText(box, Qt::AlignCenter, c.isDigit() ? QString::number(c.digitValue() + 1) : QStringLiteral("-"));
  }
  return pm;
}

}  // namespace video_page_detail
using namespace video_page_detail;

VideoPage::VideoPage(DevicePtr device, QWidget* parent)
    : QWidget(parent), m_logic(new VideoPageLogic(device, this)), m_held(this, [this] {
        build();
        ++m_redraws;
        Q_EMIT redrawn();
      }) {
  setObjectName(QStringLiteral("kx579VideoPage"));
  m_root = new QVBoxLayout(this);
  m_root->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  redrawOnChange(device->refresh, this, [this] { requestRebuild(); });
  connect(m_logic, &VideoPageLogic::changed, this, [this] { requestRebuild(); });
  requestRebuild();
}

void VideoPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize s = event->size();
  const bool wide = isVisible() ? s.height() > 0 && s.width() > s.height() : wideShape();
  // Rebuilt from the event loop, not inside the layout pass that resized it.
  if (wide != m_sideBySide) QMetaObject::invokeMethod(this, [this] { requestRebuild(); }, Qt::QueuedConnection);
}

void VideoPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (wideShape() != m_sideBySide) QMetaObject::invokeMethod(this, [this] { requestRebuild(); }, Qt::QueuedConnection);
}

// Until it is shown the page has no size of its own yet (a new widget is
// 640x480), so it takes the shape of the window it stands in: built in the
// other arrangement, its minimum would stretch the window past its size.
bool VideoPage::wideShape() const {
  const QSize s = isVisible() ? size() : window()->size();
  return s.height() > 0 && s.width() > s.height();
}

// A poll must not close a drop-down the user has open: the held redraw waits for it.
void VideoPage::requestRebuild() { m_held.request(); }

void VideoPage::build() {
  clearLayout(m_root);
  m_routes.clear();
  m_tabs.clear();
  m_users.clear();
  m_rows.clear();
  m_details = nullptr;
  m_wallInput = nullptr;
  m_clear = nullptr;
  m_apply = nullptr;
  m_sideBySide = wideShape();
  QBoxLayout* box = m_sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  box->addWidget(buildIoList(), 1);
  box->addWidget(rule(this, m_sideBySide));
  box->addWidget(buildPresets(), m_sideBySide ? 1 : 2);
  m_root->addLayout(box, 1);
}

QWidget* VideoPage::buildIoList() {
  auto* panel = new QWidget(this);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  header->addWidget(bold(pageTexts::kVideoOutput, panel), 1);
  header->addWidget(bold(pageTexts::kVideoInput, panel), 1);
  col->addLayout(header);
  col->addWidget(rule(panel));
  const DevicePtr d = m_logic->device();
  const QStringList inputs = inputNames(d->ports());
  for (int n = 1; n <= kPortCount; ++n) {
    auto* row = new QHBoxLayout;
    // At most two lines of the width the row gives it; the rest ends in an
    // ellipsis, the whole name in the tool tip.
    auto* name = new ElidedLabel(panel);
    name->setObjectName(QStringLiteral("kx579OutputName%1").arg(n));
    name->setAlignment(Qt::AlignCenter);
    name->setMaxLines(2);
    name->setFullText(outputName(d->ports(), n));
    row->addWidget(name, 1);
    auto* combo = new QComboBox(panel);
    combo->setObjectName(QStringLiteral("kx579Output%1").arg(n));
    combo->setPlaceholderText(QLatin1String(pageTexts::kRouteHint));
    const std::string k = std::to_string(n);
    const Json& out = d->ports()["outputs"][k];
    const QString in = out.is_object() && out.contains("in") ? jsonValueText(out["in"]) : QString();
    for (int i = 0; i < inputs.size() && i < kPortCount; ++i) {
      combo->addItem(inputs[i], i + 1);
      combo->setItemData(i, QString::number(i) == in ? theme::kPrimary : theme::kOnSurface, Qt::ForegroundRole);
    }
    showItemColours(combo);
    const std::optional<int> routed = routedIndex(d->settings(), n);
    combo->setCurrentIndex(routed && *routed >= 0 && *routed < combo->count() ? *routed : -1);
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, n, combo](int index) {
      startDetached(m_logic->chooseInput(n, combo->itemData(index).toInt()), QStringLiteral("KX579 route"));
    });
    m_routes << combo;
    row->addWidget(combo, 1);
    col->addLayout(row);
    if (n < kPortCount) col->addWidget(rule(panel));
  }
  col->addStretch(1);
  return panel;
}

QWidget* VideoPage::buildPresets() {
  auto* panel = new QWidget(this);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bold(pageTexts::kPresets, panel));
  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(4);
  const int shown = m_logic->tab();
  for (int i = 0; i < static_cast<int>(std::size(pageTexts::kTabs)); ++i) {
    auto* t = new QToolButton(panel);
    t->setText(QLatin1String(pageTexts::kTabs[i]));
    t->setCheckable(true);
    t->setChecked(i == shown);
    t->setToolButtonStyle(Qt::ToolButtonTextOnly);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    t->setStyleSheet(QStringLiteral("QToolButton{border:1px solid transparent;border-radius:8px;padding:4px;}"
                                    "QToolButton:checked{border-color:%1;}")
                         .arg(theme::kPrimary.name()));
    connect(t, &QToolButton::clicked, this, [this, i] { m_logic->selectTab(i); });
    tabs->addWidget(t);
    m_tabs << t;
  }
  col->addLayout(tabs);
  const Selection& sel = m_logic->selection();
  const DevicePtr d = m_logic->device();
  if (shown == 0) {
    auto* wrap = new QWidget(panel);
    auto* flow = new ChipFlowLayout(wrap);
    flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
    flow->setRunAlignment(Qt::AlignHCenter);
    for (int p = 0; p < kPresetCount; ++p) {
      const std::string k = std::to_string(p + 1);
      const Json& m = d->modes();
      const QString name = m.is_object() && m.contains(k) && m[k].is_object() && m[k].contains("name")
                               ? jsonValueText(m[k]["name"])
                               : QString();
      auto* b = new QPushButton(wrap);
      b->setFixedSize(kUserButtonWidth, kUserButtonHeight);
      // The name may use the whole button inside its padding before it is cut.
      b->setText(b->fontMetrics().elidedText(name, Qt::ElideRight, kUserButtonWidth - 2 * kUserButtonPadding));
      b->setToolTip(name);
      const bool on = sel.category == QLatin1String(kUserCategory) && sel.preset == QString::number(p);
      const QColor fill = on ? theme::kPrimary : kGrey;
      b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:10px;padding:0 %3px;}")
                           .arg(fill.name(), theme::textOn(fill).name())
                           .arg(kUserButtonPadding));
      connect(b, &QPushButton::clicked, this, [this, p] { m_logic->pressUserPreset(p); });
      flow->addWidget(b);
      m_users << b;
    }
    col->addWidget(wrap, 1);
  } else {
    const char* category = kCategories[shown - 1];
    const Json catalogue = presetCatalog();
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (int k : categoryRows(category)) {
      const Json& e = catalogue[category][std::to_string(k)];
      const bool on = sel.preset == QString::number(k);
      // The number stands before the box; only the title is in it.
      const QString number = jsonValueText(e["preset"]) + QStringLiteral(". ");
      const QString title = jsonValueText(e["title"]);
      auto* row = new QPushButton(list);
      row->setAccessibleName(number + title);
      row->setToolTip(jsonValueText(e["desc"]));
      row->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(6, 0, 0, 0);
      line->setSpacing(0);
      auto* numberLabel = new QLabel(number, row);
      auto* titleLabel = new QLabel(title, row);
      titleLabel->setObjectName(QStringLiteral("kx579PresetTitle"));
      titleLabel->setStyleSheet(QStringLiteral("QLabel{padding:4px 8px;border-radius:8px;background:%1;color:%2;}")
                                    .arg(on ? theme::kPrimary.name() : QStringLiteral("transparent"),
                                         (on ? theme::kOnPrimaryContainer : theme::kOnSurface).name()));
      for (QLabel* l : {numberLabel, titleLabel}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->addWidget(numberLabel);
      line->addWidget(titleLabel);
      line->addStretch(1);
      row->setMinimumHeight(titleLabel->sizeHint().height() + 2);
      connect(row, &QPushButton::clicked, this, [this, k] { m_logic->tapRow(k); });
      rows->addWidget(row);
      m_rows << row;
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
  }
  // The details panel stands below every tab but "User"; before any choice
  // the category is none, so it shows then too.
  if (sel.category != QLatin1String(kUserCategory)) {
    col->addWidget(rule(panel));
    col->addWidget(buildDetails());
  }
  return panel;
}

QWidget* VideoPage::buildDetails() {
  auto* panel = new QWidget(this);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  const Selection& sel = m_logic->selection();
  const Json entry = catalogueEntry(presetCatalog(), sel);
  if (!sel.preset) {
    m_details = new QLabel(QLatin1String(pageTexts::kNoPreset), panel);
    m_details->setAlignment(Qt::AlignCenter);
    col->addWidget(m_details);
    return panel;
  }
  const QString pattern = entry.is_object() && entry.contains("i/o") ? jsonValueText(entry["i/o"]) : QString();
  auto* picture = new QLabel(panel);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(presetPicture(*sel.preset, pattern));
  col->addWidget(picture);
  m_details = new QLabel(panel);
  m_details->setWordWrap(true);
  m_details->setAlignment(Qt::AlignCenter);
  m_details->setText(entry.is_object() ? jsonValueText(entry["desc"]) : QString());
  m_details->setMaximumHeight(m_details->fontMetrics().lineSpacing() * 4 + 2);
  col->addWidget(m_details);
  if (sel.category == QLatin1String(kWallCategory)) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QLatin1String(pageTexts::kInput), panel));
    m_wallInput = new QComboBox(panel);
    m_wallInput->setPlaceholderText(QLatin1String(pageTexts::kInputHint));
    const QStringList inputs = inputNames(m_logic->device()->ports());
    for (int i = 0; i < inputs.size() && i < kPortCount; ++i) m_wallInput->addItem(inputs[i], i + 1);
    m_wallInput->setCurrentIndex(sel.input ? *sel.input - 1 : -1);
    connect(m_wallInput, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_logic->chooseWallInput(m_wallInput->itemData(index).toInt()); });
    row->addWidget(m_wallInput, 1);
    col->addLayout(row);
  }
  auto* buttons = new QHBoxLayout;
  m_clear = new QPushButton(QLatin1String(pageTexts::kClear), panel);
  m_clear->setStyleSheet(
      QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;}").arg(theme::kError.name()));
  connect(m_clear, &QPushButton::clicked, this, [this] { m_logic->clear(); });
  m_apply = new QPushButton(QLatin1String(pageTexts::kApply), panel);
  connect(m_apply, &QPushButton::clicked, this,
          [this] { startDetached(m_logic->apply(), QStringLiteral("KX579 apply")); });
  buttons->addWidget(m_clear);
  buttons->addWidget(m_apply);
  col->addLayout(buttons);
  return panel;
}

}  // namespace brelo::kx579
