#include "feature/devices/kx778/ui/routing_page.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx778/device.h"
#include "widgets/elided_label.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::kx778 {

namespace routing_page_detail {

inline const QColor kIdleButton = theme::kGrey;
constexpr int kDetailLines = 4;
inline const QColor kInputTints[] = {theme::kPrimary, theme::kWarning, theme::kOnline, theme::kSecondary};

QString buttonStyle(bool selected) {
  // The label in the text colour that reads on the fill (white on the light grey would not).
  const QColor fill = selected ? theme::kPrimary : kIdleButton;
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:6px;padding:0 4px;}")
      .arg(fill.name(), theme::textOn(fill).name());
}

// The picture of a factory layout: the asset when it is there, else the
// layout drawn: its screens, and the inputs over them as tinted areas with
// their numbers (a wall's area spans its screens; a multiview's areas split
// its one screen).
class PresetPicture : public QWidget {
 public:
  PresetPicture(const FactoryPreset& preset, QWidget* parent)
      : QWidget(parent), m_layout(presetPictureLayout(preset.number, preset.io)) {
    const QString file = Assets::path(presetPicture(preset.number));
    if (QFile::exists(file)) m_pixmap.load(file);
    setObjectName(QStringLiteral("kx778PresetPicture"));
    setMinimumSize(120, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(kPictureMargin, kPictureMargin, -kPictureMargin, -kPictureMargin);
    if (!m_pixmap.isNull()) {
      const QPixmap scaled = m_pixmap.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.drawPixmap(area.center() - scaled.rect().center(), scaled);
      return;
    }
    QRectF bounds;
    for (const QRectF& s : m_layout.screens) bounds = bounds.isNull() ? s : bounds.united(s);
    if (bounds.isEmpty()) return;
    const double scale = std::min(area.width() / bounds.width(), area.height() / bounds.height());
    const QPointF origin = QPointF(area.center()) - QPointF(bounds.width() * scale, bounds.height() * scale) / 2;
    const auto place = [&](const QRectF& r) {
      return QRectF(origin + (r.topLeft() - bounds.topLeft()) * scale, r.size() * scale);
    };
    for (const PresetPictureArea& a : m_layout.areas) {
      p.setPen(Qt::NoPen);
      p.setBrush(a.input >= 0 ? kInputTints[a.input % 4] : kIdleButton);
      p.drawRect(place(a.rect).adjusted(kAreaGap, kAreaGap, -kAreaGap, -kAreaGap));
    }
    // The screens' frames over the areas: a wall shows where its screens meet.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme::kOnSurface, 1));
    for (const QRectF& s : m_layout.screens) p.drawRect(place(s));
    // Each input's number on a patch of its tint, over the frames; the
    // flipped walls' numbers stand upside down.
    const QFont number = theme::font(theme::kTitleSmall, true);
    const QFontMetricsF fm(number);
    p.setFont(number);
    for (const PresetPictureArea& a : m_layout.areas) {
      if (a.input < 0) continue;
      const QString digit = QString::number(a.input + 1);
      const QSizeF patch(fm.horizontalAdvance(digit) + 2 * kNumberPad, fm.height());
      p.save();
      p.translate(place(a.rect).center());
      if (m_layout.flipped) p.rotate(180);
      const QRectF box(QPointF(-patch.width() / 2, -patch.height() / 2), patch);
      p.setPen(Qt::NoPen);
      p.setBrush(kInputTints[a.input % 4]);
      p.drawRoundedRect(box, kNumberPad, kNumberPad);
      p.setPen(theme::kOnPrimary);
      p.drawText(box, Qt::AlignCenter, digit);
      p.restore();
    }
  }

 private:
  static constexpr int kPictureMargin = 4;
  static constexpr double kAreaGap = 1.5;
  static constexpr double kNumberPad = 3;
  PresetPictureLayout m_layout;
  QPixmap m_pixmap;
};

}  // namespace routing_page_detail
using namespace routing_page_detail;

QWidget* presetPictureView(const FactoryPreset& preset, QWidget* parent) { return new PresetPicture(preset, parent); }

RoutingPage::RoutingPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx778RoutingPage"));
  begin();
}

void RoutingPage::build(QVBoxLayout* column, bool wide) {
  m_routes.clear();
  m_userButtons.clear();
  m_factoryButtons.clear();
  m_apply = nullptr;
  m_hint = nullptr;
  if (wide) {
    auto* row = new QHBoxLayout;
    row->addWidget(routingList(this), 1);
    row->addWidget(ui_style::divider(Qt::Vertical, this));
    row->addWidget(presetArea(this), 1);
    column->addLayout(row, 1);
    return;
  }
  column->addWidget(routingList(this));
  column->addWidget(presetArea(this), 1);
}

QWidget* RoutingPage::routingList(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("kx778IoControlList"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  head->addWidget(ui_style::header(QLatin1String(kVideoOutputHeader), w), 1);
  head->addWidget(ui_style::header(QLatin1String(kVideoInputHeader), w), 1);
  col->addLayout(head);
  col->addWidget(ui_style::divider(Qt::Horizontal, w));
  const QList<QString> inputs = inputNames(*device());
  for (int o = 0; o <= kPortCount; ++o) {
    const bool all = o == kPortCount;
    if (o > 0) col->addWidget(ui_style::divider(Qt::Horizontal, w));
    auto* row = new QHBoxLayout;
    row->addWidget(ui_style::portName(all ? QLatin1String(kAllOutputsText) : outputName(*device(), o), w), 1);
    QComboBox* combo = ui_style::highlightedCombo(w);
    combo->setObjectName(all ? QStringLiteral("kx778RouteAll") : QStringLiteral("kx778Route%1").arg(o + 1));
    combo->setPlaceholderText(QLatin1String(kNoInputHint));
    for (int k = 1; k <= inputs.size(); ++k) combo->addItem(inputs[k - 1], k);
    int current = -1;
    if (!all) {
      if (const auto k = routedInput(*device(), o)) current = combo->findData(*k);
      int marked = -1;
      for (int k = 1; k <= inputs.size(); ++k)
        if (markedInput(*device(), o, k)) marked = k - 1;
      ui_style::markCurrent(combo, marked);
    } else {
      ui_style::markCurrent(combo, -1);
    }
    combo->setCurrentIndex(current);
    const int output = all ? kAllOutputs : o;
    connect(combo, &QComboBox::activated, this, [this, combo, output](int index) {
      const int input = combo->itemData(index).toInt();
      QPointer<RoutingPage> self(this);
      auto run = [](QPointer<RoutingPage> page, DevicePtr d, int out, int in) -> QCoro::Task<void> {
        co_await routeOutput(d, out, in);
        if (page) page->rebuildSoon();
      };
      startDetached(run(self, device(), output, input), QStringLiteral("KX778 route"));
      rebuildSoon();
    });
    row->addWidget(combo, 1);
    m_routes << combo;
    col->addLayout(row);
  }
  col->addStretch(1);
  return w;
}

QWidget* RoutingPage::presetArea(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("kx778Presets"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QLatin1String(kPresetsTitle), w);
  title->setFont(theme::font(theme::kTitleMedium, true));
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);
  m_tabs = new QTabBar(w);
  m_tabs->setObjectName(QStringLiteral("kx778PresetTabs"));
  m_tabs->setExpanding(true);
  m_tabs->setElideMode(Qt::ElideRight);
  for (const char* c : kPresetCategories) m_tabs->addTab(QLatin1String(c));
  m_tabs->setCurrentIndex(m_tabIndex);
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    const int from = m_tabIndex;
    m_tabIndex = index;
    selectCategoryTab(device(), m_selection, from, index);
  });
  col->addWidget(m_tabs);
  if (m_selection.category == QLatin1String(categories::kUser)) {
    col->addWidget(userGrid(w), 1);
  } else {
    auto* halves = new QHBoxLayout;
    halves->addWidget(factoryList(w), 1);
    halves->addWidget(details(w), 1);
    col->addLayout(halves, 1);
  }
  return w;
}

QWidget* RoutingPage::userGrid(QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* outer = new QVBoxLayout(w);
  // The buttons' 16 gap is the only spacing: no layout margin narrows the wrap.
  outer->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QWidget(w);
  auto* flow = new ChipFlowLayout(buttons);
  flow->setSpacings(kUserButtonGap, kUserButtonGap);
  flow->setRunAlignment(Qt::AlignHCenter);
  const QSize screen = window()->size();
  const int width = screen.width() / (screen.width() > screen.height() ? 7 : 4);
  for (int p = 0; p < kPresetCount; ++p) {
    auto* b = new QPushButton(userPresetName(*device(), p), buttons);
    b->setObjectName(QStringLiteral("kx778UserPreset%1").arg(p));
    b->setFixedSize(std::max(width, 60), kUserButtonHeight);
    const bool selected = m_selection.category == QLatin1String(categories::kUser) &&
                          m_selection.preset == QString::number(p);
    b->setStyleSheet(buttonStyle(selected));
    b->setProperty("selected", selected);
    connect(b, &QPushButton::clicked, this, [this, p] {
      m_selection.preset = QString::number(p);
      startDetached(recallUserPreset(device(), p), QStringLiteral("KX778 user preset"));
      rebuildSoon();
    });
    m_userButtons << b;
    flow->addWidget(b);
  }
  outer->addWidget(buttons);
  outer->addStretch(1);
  return w;
}

QWidget* RoutingPage::factoryList(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setSpacing(2);
  const QString category = m_selection.category;
  for (const FactoryPreset& preset : categoryPresets(*device(), category)) {
    auto* b = new QPushButton(preset.title, w);
    b->setObjectName(QStringLiteral("kx778Factory%1").arg(preset.number));
    b->setFont(theme::font(theme::kBodyMedium));
    b->setFlat(true);
    const bool selected = m_selection.preset == QString::number(preset.number);
    b->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;}").arg((selected ? theme::kPrimary : theme::kOnSurface).name()));
    const int number = preset.number;
    connect(b, &QPushButton::clicked, this, [this, number, category] {
      m_selection.preset = QString::number(number);
      m_selection.category = category;
      rebuildSoon();
    });
    m_factoryButtons << b;
    col->addWidget(b);
  }
  col->addStretch(1);
  scroll->setWidget(w);
  return scroll;
}

QWidget* RoutingPage::details(QWidget* parent) {
  const auto preset = selectedPreset(*device(), m_selection);
  if (!preset) {
    m_hint = new QLabel(QLatin1String(kSelectPresetText), parent);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    return m_hint;
  }
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("kx778PresetDetails"));
  box->setStyleSheet(QStringLiteral("QFrame#kx778PresetDetails{border:1px solid %1;border-radius:10px;}")
                         .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb)));
  auto* col = new QVBoxLayout(box);
  // Title and description take at most four lines each, cut with an ellipsis.
  auto* title = new ElidedLabel(box);
  title->setObjectName(QStringLiteral("kx778PresetTitle"));
  title->setFont(theme::font(theme::kTitleSmall, true));
  title->setAlignment(Qt::AlignCenter);
  title->setMaxLines(kDetailLines);
  title->setFullText(preset->title);
  col->addWidget(title);
  col->addWidget(new PresetPicture(*preset, box), 1);
  auto* desc = new ElidedLabel(box);
  desc->setObjectName(QStringLiteral("kx778PresetDesc"));
  desc->setAlignment(Qt::AlignCenter);
  desc->setMaxLines(kDetailLines);
  desc->setFullText(preset->desc);
  col->addWidget(desc);
  m_apply = new QPushButton(QLatin1String(kApplyText), box);
  m_apply->setObjectName(QStringLiteral("kx778Apply"));
  m_apply->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:6px;padding:6px 18px;}")
                             .arg(theme::kPrimary.name()));
  const int number = preset->number;
  connect(m_apply, &QPushButton::clicked, this,
          [this, number] { startDetached(applyFactoryPreset(device(), number), QStringLiteral("KX778 factory preset")); });
  col->addWidget(m_apply, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace brelo::kx778
