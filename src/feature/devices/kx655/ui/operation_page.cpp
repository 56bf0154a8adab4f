#include "feature/devices/kx655/ui/operation_page.h"

#include <algorithm>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/operation.h"
#include "feature/devices/kx655/port_filter.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/routing_pages.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/stream_modal.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace operation_page_detail {
constexpr int kHeaderIconSize = 24;

constexpr int kOutputPreviewW = 160, kOutputPreviewH = 90, kInputPreviewW = 80, kInputPreviewH = 45;
constexpr int kOutputPreviewBorder = 2, kInputPreviewBorder = 1;
constexpr double kPreviewRadius = 8;
constexpr int kOutputBadgeIcon = 14, kInputBadgeIcon = 10;
constexpr int kBadgeInset = 4;
// An output chip's box; its preview is as wide.
constexpr int kOutputChipWidth = 160;
constexpr int kChipIcon = 16;
constexpr int kWideScreen = 600;
constexpr int kChipGap = 4;
constexpr int kPanelWidth = 240;
constexpr int kInputChipBox = 240;
constexpr int kPanelMargin = 16;
constexpr int kNarrowInputChip = 24;

// Centred, wrapping chips 4 apart, scrolling vertically; the chips of one
// run share their bottom edge (those with a preview are taller).
QScrollArea* chipArea(QWidget* parent, QWidget** host, bool evenCells, int cellWidth = 0) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  // The input panel's tint shows through (the theme paints scroll areas).
  area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  *host = new QWidget(area);
  (*host)->setAutoFillBackground(false);
  auto* flow = new ChipFlowLayout(*host);
  flow->setSpacings(kChipGap, kChipGap);
  flow->setRunAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  // Names of different lengths widen chips unevenly: one width for all.
  flow->setEvenCells(evenCells);
  flow->setCellWidth(cellWidth);
  area->setWidget(*host);
  return area;
}

// The input column's scroll bar runs in the panel's right margin, as a bar
// drawn over the content would, so the chips keep the panel's whole inner
// width whether the column scrolls or not.
class BarInMargin : public QObject {
 public:
  BarInMargin(QScrollArea* area, QBoxLayout* panel, int margin) : QObject(area), m_area(area) {
    const int bar = area->verticalScrollBar()->sizeHint().width();
    m_bar = std::clamp(bar, 0, margin);
    QMargins m = panel->contentsMargins();
    m.setRight(margin - m_bar);
    panel->setContentsMargins(m);
    area->verticalScrollBar()->installEventFilter(this);
    follow();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) follow();
    return false;
  }

 private:
  void follow() {
    QLayout* flow = m_area->widget() ? m_area->widget()->layout() : nullptr;
    if (!flow) return;
    QMargins m = flow->contentsMargins();
    m.setRight(m_area->verticalScrollBar()->isVisibleTo(m_area) ? 0 : m_bar);
    flow->setContentsMargins(m);
  }

  QScrollArea* m_area;
  int m_bar = 0;
};

// A long press on an input chip (or its preview) opens its stream in the
// stream view instead of routing; the release that ends it is no tap.
class StreamLongPress : public QObject {
 public:
  StreamLongPress(QWidget* target, QString url, QString title, StreamCache& cache, QAbstractButton* chip)
      : QObject(target), m_url(std::move(url)), m_title(std::move(title)), m_cache(cache), m_chip(chip) {
    m_hold.setSingleShot(true);
    m_hold.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_hold, &QTimer::timeout, this, [this] {
      m_fired = true;
      if (m_chip) m_chip->setDown(false);
      QWidget* w = static_cast<QWidget*>(parent());
      (new StreamModal(m_url, m_title, m_cache, w->window()))->openFullScreen();
    });
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
          m_fired = false;
          m_hold.start();
        }
        break;
      case QEvent::MouseButtonRelease:
        m_hold.stop();
        if (m_fired) {
          m_fired = false;
          return true;
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  QString m_url, m_title;
  StreamCache& m_cache;
  QPointer<QAbstractButton> m_chip;
  PreciseTimer m_hold;
  bool m_fired = false;
};

bool picked(Device& d, const Json& entry) {
  for (const Json& p : d.selectedOutputs())
    if (p.value(keys::kOutPort, Json()) == entry.value(keys::kOutPort, Json()) &&
        p.value(keys::kSwitchId, Json()) == entry.value(keys::kSwitchId, Json()))
      return true;
  return false;
}


// The black box of a chip's preview: rounded on its free side, square where
// it meets the chip, its border in the chip's selected colour while the chip
// is picked (else white at 12 %), the green play badge at its top right. The
// player inside is clipped to the box.
class ChipPreviewFrame : public QWidget {
 public:
  ChipPreviewFrame(QWidget* player, QSize size, Qt::Edge joined, int border, QColor borderColour, int badgeIcon,
                   QWidget* parent)
      : QWidget(parent), m_player(player), m_joined(joined), m_border(border), m_borderColour(std::move(borderColour)) {
    setFixedSize(size);
    player->setParent(this);
    player->setFixedSize(size - QSize(2 * border, 2 * border));
    player->move(border, border);
    const double r = std::max(0.0, kPreviewRadius - border);
    const QPainterPath inner = outline(QRectF(QPointF(0, 0), QSizeF(player->size())), r);
    player->setMask(QRegion(inner.toFillPolygon().toPolygon()));
    m_badge = playBadge(badgeIcon, this);
    m_badge->move(width() - m_badge->width() - kBadgeInset - border, kBadgeInset + border);
    m_badge->raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = m_border / 2.0;
    const QPainterPath path = outline(QRectF(rect()).adjusted(half, half, -half, -half), kPreviewRadius - half);
    p.fillPath(path, Qt::black);
    p.setPen(QPen(m_borderColour, m_border));
    p.drawPath(path);
  }

 private:
  QPainterPath outline(const QRectF& r, double radius) const {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QRectF half = r;
    if (m_joined == Qt::BottomEdge) half.setTop(r.center().y());
    else half.setLeft(r.center().x());
    QPainterPath square;
    square.addRect(half);
    return path.united(square).simplified();
  }

  QWidget* m_player;
  Qt::Edge m_joined;
  int m_border;
  QColor m_borderColour;
  QLabel* m_badge = nullptr;
};

// A chip with its preview: above it for an output, left of it for an input;
// the two read as one block.
QWidget* withPreview(QWidget* host, SwitchChip* chip, QWidget* preview, bool output) {
  auto* box = new QWidget(host);
  QBoxLayout* layout = output ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QSize size = output ? QSize(kOutputPreviewW, kOutputPreviewH) : QSize(kInputPreviewW, kInputPreviewH);
  const QColor border = chip->shownSelected() ? chip->selectedColor() : controls::kSoftBorder;
  layout->addWidget(new ChipPreviewFrame(preview, size, output ? Qt::BottomEdge : Qt::RightEdge,
                                         output ? kOutputPreviewBorder : kInputPreviewBorder, border,
                                         output ? kOutputBadgeIcon : kInputBadgeIcon, box));
  chip->setParent(box);
  chip->setJoinedEdge(output ? Qt::TopEdge : Qt::LeftEdge);
  // An input chip is as high as its preview.
  if (!output) chip->setFixedHeight(kInputPreviewH);
  layout->addWidget(chip);
  return box;
}

QCoro::Task<void> routeTo(QPointer<OperationPage> page, DevicePtr device, Json input) {
  co_await tapInput(device, std::move(input));
  if (page) Q_EMIT page->routed();
}

QCoro::Task<void> unlink(QPointer<OperationPage> page, DevicePtr device) {
  co_await unlinkSelected(device);
  if (page) Q_EMIT page->routed();
}

}  // namespace operation_page_detail
using namespace operation_page_detail;

OperationPage::OperationPage(DevicePtr device, StreamCache& cache, QWidget* parent)
    : TabPage(std::move(device), parent), m_cache(cache) {
  setObjectName(QStringLiteral("kx655OperationPage"));
  auto* col = new QVBoxLayout(this);
  // The modes row runs across the full width; the rest keeps the page margin.
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);
  auto* title = new QLabel(QStringLiteral("Select Output"), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title);
  header->addStretch(1);
  // A broken-link icon in the error colour, and a grey select-all icon.
  m_unlink = new QPushButton(this);
  m_unlink->setIcon(glyphIcon(kIconLinkOff, theme::kError, kHeaderIconSize));
  m_unlink->setIconSize(QSize(kHeaderIconSize, kHeaderIconSize));
  m_unlink->setObjectName(QStringLiteral("kx655Unlink"));
  m_unlink->setToolTip(QStringLiteral("Unlink"));
  m_unlink->setFlat(true);
  m_unlink->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
  connect(m_unlink, &QPushButton::clicked, this,
          [this] { startDetached(unlink(this, this->device()), QStringLiteral("KX655 unlink")); });
  m_selectAll = new QPushButton(this);
  m_selectAll->setIcon(glyphIcon(kIconSelectAll, theme::kGrey, kHeaderIconSize));
  m_selectAll->setIconSize(QSize(kHeaderIconSize, kHeaderIconSize));
  m_selectAll->setObjectName(QStringLiteral("kx655SelectAll"));
  m_selectAll->setToolTip(QStringLiteral("Select all"));
  m_selectAll->setFlat(true);
  m_selectAll->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAll(*this->device()); });
  header->addWidget(m_unlink);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);
  row->setSpacing(theme::kSpacingSmall);
  row->addWidget(chipArea(this, &m_outputHost, true), 1);
  m_inputPanel = new QFrame(this);
  m_inputPanel->setObjectName(QStringLiteral("kx655InputPanel"));
  m_inputPanel->setStyleSheet(QStringLiteral("#kx655InputPanel{background:%1;border:1px solid %2;border-radius:%3px;}")
                                  .arg(theme::kTranslucentPanel.name(QColor::HexArgb), theme::kGrey.name())
                                  .arg(theme::kTranslucentPanelRadius));
  auto* panel = new QVBoxLayout(m_inputPanel);
  panel->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
  // Each input chip fills a box 240 wide, as wide as the column allows: a
  // chip beside its preview keeps the rest of the column for its name.
  QScrollArea* inputArea = chipArea(m_inputPanel, &m_inputHost, false, kInputChipBox);
  panel->addWidget(inputArea);
  new BarInMargin(inputArea, panel, kPanelMargin);
  row->addWidget(m_inputPanel, 0, Qt::AlignTop);
  col->addLayout(row, 1);
  m_modes = new ModesRow(this->device(), this);
  // The row sits on the primary container colour.
  m_modes->setAttribute(Qt::WA_StyledBackground);
  m_modes->setStyleSheet(QStringLiteral("#kx655ModesRow, #kx655ModesRow > QScrollArea, #kx655ModesRow > QScrollArea > QWidget,"
                                        " #kx655ModesRow > QScrollArea > QWidget > QWidget {background:%1;}")
                             .arg(theme::kPrimaryContainer.name()));
  col->addWidget(m_modes);
  begin();
}

int OperationPage::inputPanelWidth(QSize screen) {
  return screen.width() > screen.height() ? kPanelWidth : screen.width() / 4;
}

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  m_inputPanel->setFixedWidth(inputPanelWidth(window()->size()));
}

QWidget* OperationPage::chipPreview(const QString& url, const QString& name, QSize size) {
  const auto adaptiveError = [](QWidget* parent) -> QWidget* { return new AdaptiveStreamErrorView(parent); };
  QWidget* preview = nullptr;
  const QString failedKey = name + QLatin1Char(' ') + url;
  if (!playsAsMjpeg(url)) {
    auto* cached = new CachedStreamWidget(url, streamProtocolLabel(url), m_cache, ImageFit::cover, adaptiveError);
    m_previews << cached;
    preview = cached;
  } else if (m_mjpegFailed.contains(failedKey)) {
    preview = adaptiveError(nullptr);
  } else {
    auto* mjpeg = new MjpegStreamView(
        url, QLatin1String(kMjpegKeyPrefix) + url, ImageFit::cover,
        [](QWidget* parent) -> QWidget* { return new AdaptiveStreamLoadingView(parent); }, adaptiveError);
    connect(mjpeg, &MjpegStreamView::streamFailed, this, [this, failedKey] { m_mjpegFailed.insert(failedKey); });
    m_mjpegPreviews << mjpeg;
    preview = mjpeg;
  }
  preview->setFixedSize(size);
  // An MJPEG view is named by its key; the chip's name goes on a property too.
  if (!qobject_cast<MjpegStreamView*>(preview)) preview->setObjectName(name);
  preview->setProperty("kx655PreviewOf", name);
  return preview;
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  // Unlink is there only while outputs are picked.
  m_unlink->setEnabled(!d->selectedOutputs().empty());
  m_unlink->setVisible(!d->selectedOutputs().empty());
  m_inputPanel->setFixedWidth(inputPanelWidth(window()->size()));
  m_modes->setVisible(outputsShowModesRow(*d));

  // Polls mostly bring what is already on screen: the chips and their
  // previews are rebuilt only when a name, a link, a pick or a stream
  // changed, not on every poll (a rebuild also restarts every preview).
  const QList<int> outputKeys = getFilteredOutputs(*d);
  const QList<int> inputKeys = getFilteredInputs(*d);
  const bool wide = window()->width() > kWideScreen;
  QString shown(QLatin1Char(wide ? 'w' : 'n'));
  for (int key : outputKeys) {
    const Json entry = d->ports()[std::to_string(key)];
    const auto input = entry.contains(keys::kInput) ? replyInt(entry[keys::kInput]) : std::nullopt;
    const auto url = input ? inputStreamUrl(*d, static_cast<int>(*input)) : std::nullopt;
    shown += QString::number(key) + QLatin1Char('\x1f') + d->getPortName(entry) + QLatin1Char('\x1f') +
             d->parseConnectedPorts(entry).join(QLatin1Char(',')) + QLatin1Char(picked(*d, entry) ? '+' : '-') +
             (url ? QLatin1Char('u') + *url : QString()) + QLatin1Char('\x1e');
  }
  shown += QLatin1Char('\x1d');
  for (int key : inputKeys) {
    const Json entry = d->ports()[std::to_string(key)];
    const auto inPort = entry.contains(keys::kInPort) ? replyInt(entry[keys::kInPort]) : std::nullopt;
    const auto url = inPort ? inputStreamUrl(*d, static_cast<int>(*inPort)) : std::nullopt;
    shown += QString::number(key) + QLatin1Char('\x1f') + d->getPortName(entry) + (url ? QLatin1Char('u') + *url : QString()) +
             QLatin1Char('\x1e');
  }
  // A preview that failed since is drawn again as the error view it keeps.
  QStringList failed(m_mjpegFailed.begin(), m_mjpegFailed.end());
  failed.sort();
  shown += QLatin1Char('\x1d') + failed.join(QLatin1Char('\x1e'));
  if (!m_drawn.changed(std::move(shown))) return;

  clearLayout(m_inputHost->layout());
  clearLayout(m_outputHost->layout());
  m_inputs.clear();
  m_outputs.clear();
  m_previews.clear();
  m_mjpegPreviews.clear();
  const DriverPtr driver = d;
  for (int key : outputKeys) {
    const Json entry = d->ports()[std::to_string(key)];
    const QString connected = QLatin1Char('[') + d->parseConnectedPorts(entry).join(QStringLiteral(", ")) + QLatin1Char(']');
    auto onSelected = [this, key](bool, int, const QString&, const DriverPtr&) {
      tapOutput(*device(), device()->ports()[std::to_string(key)]);
    };
    auto* chip = new SwitchChip(key, glyphIcon(kIconTv, theme::kPrimary, kChipIcon), theme::kPrimary,
                                d->getPortName(entry), connected, picked(*d, entry), onSelected,
                                QString::fromLatin1(keys::kOutPort), driver, m_outputHost);
    chip->setObjectName(QStringLiteral("kx655OutChip%1").arg(key));
    chip->setFixedWidth(kOutputChipWidth);
    // An output previews the input that feeds it.
    const auto input = entry.contains(keys::kInput) ? replyInt(entry[keys::kInput]) : std::nullopt;
    const auto url = input ? inputStreamUrl(*d, static_cast<int>(*input)) : std::nullopt;
    if (url) {
      QWidget* preview = chipPreview(*url, QStringLiteral("kx655OutPreview%1").arg(key), QSize(kOutputPreviewW, kOutputPreviewH));
      m_outputHost->layout()->addWidget(withPreview(m_outputHost, chip, preview, true));
    } else {
      m_outputHost->layout()->addWidget(chip);
    }
    m_outputs << chip;
  }
  for (int key : inputKeys) {
    const Json entry = d->ports()[std::to_string(key)];
    auto onSelected = [this, key](bool, int, const QString&, const DriverPtr&) {
      startDetached(routeTo(this, device(), device()->ports()[std::to_string(key)]), QStringLiteral("KX655 route"));
    };
    auto* chip = new SwitchChip(key, glyphIcon(kIconRadioButtonUnchecked, theme::kWarning, kChipIcon), theme::kWarning,
                                d->getPortName(entry), QString(), false, onSelected, QString::fromLatin1(keys::kInPort),
                                driver, m_inputHost);
    chip->setObjectName(QStringLiteral("kx655InChip%1").arg(key));
    // An input chip is 45 high, with or without its preview. In a narrow
    // panel (a quarter of a portrait screen) it narrows to the panel and
    // cuts its name, rather than run under the panel's edge.
    chip->setFixedHeight(kInputPreviewH);
    chip->setMinimumWidth(kNarrowInputChip);
    const auto inPort = entry.contains(keys::kInPort) ? replyInt(entry[keys::kInPort]) : std::nullopt;
    const auto url = inPort ? inputStreamUrl(*d, static_cast<int>(*inPort)) : std::nullopt;
    if (url && !url->isEmpty()) new StreamLongPress(chip, *url, chip->shownLabel(), m_cache, chip);
    if (url && wide) {
      QWidget* preview = chipPreview(*url, QStringLiteral("kx655InPreview%1").arg(key), QSize(kInputPreviewW, kInputPreviewH));
      new StreamLongPress(preview, *url, chip->shownLabel(), m_cache, chip);
      m_inputHost->layout()->addWidget(withPreview(m_inputHost, chip, preview, false));
    } else {
      m_inputHost->layout()->addWidget(chip);
    }
    m_inputs << chip;
  }
}

}  // namespace brelo::kx655
