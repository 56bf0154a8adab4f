#include "feature/devices/kx655/ui/inputs_page.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/routing_pages.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/stream_modal.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/page_controls/wrapping_push_button.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace inputs_page_detail {

constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 225;
constexpr int kPreviewBorder = 1;
constexpr int kPreviewRadius = 8;
constexpr int kBadgeIcon = 16;
constexpr int kBadgeInset = 6;
constexpr double kZoomBadgeOpacity = 0.54;

// The preview box: the shared stream, a play badge and a zoom badge; a tap
// opens the full-screen view.
class PreviewBox : public QFrame {
 public:
  PreviewBox(const QString& url, const QString& title, StreamCache& cache, QWidget* parent)
      : QFrame(parent), m_url(url), m_title(title), m_cache(cache) {
    setObjectName(QStringLiteral("kx655PreviewBox"));
    setFixedHeight(kPreviewHeight);
    setMaximumWidth(kPreviewWidth);
    setStyleSheet(QStringLiteral("#kx655PreviewBox{background:black;border:%1px solid %2;border-radius:%3px;}")
                      .arg(kPreviewBorder)
                      .arg(theme::kLightGreen.name())
                      .arg(kPreviewRadius));
    auto* stack = new QVBoxLayout(this);
    // The style sheet's border already insets the contents.
    stack->setContentsMargins(0, 0, 0, 0);
    if (playsAsMjpeg(url)) {
      mjpeg = new MjpegStreamView(
          url, QLatin1String(kMjpegKeyPrefix) + url, ImageFit::cover,
          [](QWidget* p) { return ringLoadingView(p, QString::fromLatin1(kLoadingText), false); },
          [](QWidget* p) { return redErrorView(p, false); }, QString::fromLatin1(kMjpegErrorLog), this);
      stack->addWidget(mjpeg);
    } else {
      view = new CachedStreamWidget(url, streamProtocolLabel(url), cache, ImageFit::cover, {}, this);
      stack->addWidget(view);
    }
    m_play = playBadge(kBadgeIcon, this);
    m_zoom = glyphBadge(kIconZoomIn, theme::withOpacity(Qt::black, kZoomBadgeOpacity), kBadgeIcon, this);
  }
  CachedStreamWidget* view = nullptr;
  MjpegStreamView* mjpeg = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // The stream inside is clipped to the box's rounded corners.
    QWidget* inner = view ? static_cast<QWidget*>(view) : mjpeg;
    if (inner) {
      QPainterPath path;
      const double r = std::max(0, kPreviewRadius - kPreviewBorder);
      path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size() - QSize(2 * kPreviewBorder, 2 * kPreviewBorder))), r, r);
      inner->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    m_play->move(width() - m_play->width() - kBadgeInset, kBadgeInset);
    m_zoom->move(kBadgeInset, kBadgeInset);
    m_play->raise();
    m_zoom->raise();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) (new StreamModal(m_url, m_title, m_cache, window()))->openFullScreen();
  }

 private:
  QString m_url, m_title;
  StreamCache& m_cache;
  QLabel* m_play = nullptr;
  QLabel* m_zoom = nullptr;
};

}  // namespace inputs_page_detail
using namespace inputs_page_detail;

// --- dialog ---

SelectOutputsDialog::SelectOutputsDialog(DevicePtr device, Json input, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_input(std::move(input)) {
  setObjectName(QStringLiteral("kx655SelectOutputs"));
  setWindowTitle(QString::fromLatin1(kSelectOutputs));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kSelectOutputs), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_flowHost = new QWidget(this);
  auto* flow = new ChipFlowLayout(m_flowHost);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  col->addWidget(m_flowHost, 1);
  auto* ok = new QPushButton(QString::fromLatin1(kSelectOk), this);
  ok->setObjectName(QStringLiteral("kx655SelectOutputsOk"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(ok);
  col->addLayout(actions);
  redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void SelectOutputsDialog::redraw() {
  clearLayout(m_flowHost->layout());
  m_buttons.clear();
  for (const OutputButton& o : selectOutputsButtons(*m_device, m_input)) {
    auto* b = new QPushButton(o.label, m_flowHost);
    b->setObjectName(QStringLiteral("kx655Output%1").arg(o.key));
    b->setProperty("routed", o.routed);
    b->setStyleSheet(o.routed ? QStringLiteral("QPushButton{background:%1;color:black;padding:6px 12px;}").arg(theme::kPrimary.name())
                              : QStringLiteral("QPushButton{background:white;color:black;padding:6px 12px;}"));
    const int key = o.key;
    connect(b, &QPushButton::clicked, this, [this, key] {
      const Json output = m_device->ports()[std::to_string(key)];
      toggleOutputForInput(m_device, m_input, output);
    });
    m_flowHost->layout()->addWidget(b);
    m_buttons << b;
  }
}

// --- page ---

InputsPage::InputsPage(DevicePtr device, StreamCache& cache, QWidget* parent)
    : RouteAllPage(std::move(device), kSelectInput, QStringLiteral("kx655InputsRouteAll"), parent), m_cache(cache) {
  setObjectName(QStringLiteral("kx655InputsPage"));
  connect(m_routeAll, &QComboBox::activated, this, [this](int index) {
    const QString value = m_routeAll->itemData(index).toString();
    routeAllToInput(this->device(), value);
  });
  begin();
}

void InputsPage::chipOnSelected(const Json& entry, const QString& portType) {
  if (portType != QLatin1String(keys::kInPort)) return;
  if (m_dialog) m_dialog->close();
  m_dialog = new SelectOutputsDialog(device(), entry, window());
  m_dialog->open();
}

void InputsPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  const double aspect = height() > 0 ? double(width()) / height() : 1.0;
  m_modes->setVisible(inputsShowModesRow(*device(), aspect));
}

void InputsPage::redraw() {
  const DevicePtr d = device();
  m_routeAll->clear();
  for (const ChoiceItem& item : inputRouteAllItems(*d)) m_routeAll->addItem(item.label, item.value);
  m_routeAll->setCurrentIndex(-1);
  // The previews of this redraw take their streams before the old rows give
  // theirs back, so a URL that stays keeps its running player.
  QList<QWidget*> old;
  while (QLayoutItem* item = m_rows->takeAt(0)) {
    if (QWidget* w = item->widget()) old << w;
    delete item;
  }
  m_rowButtons.clear();
  m_previews.clear();
  m_mjpegPreviews.clear();
  for (const InputRow& r : inputRows(*d)) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    // Two halves of one width: neither half's own size hint (a 400-wide
    // preview, a long subtitle) takes room from the other.
    auto* leftHalf = new QWidget(row);
    leftHalf->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* left = new QVBoxLayout(leftHalf);
    left->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(r.title, row);
    title->setFont(theme::font(theme::kBodyLarge, true));
    title->setAlignment(Qt::AlignCenter);
    left->addWidget(title);
    if (r.streamUrl) {
      auto* box = new PreviewBox(*r.streamUrl, r.title, m_cache, row);
      left->addWidget(box);
      if (box->view) m_previews << box->view;
      if (box->mjpeg) m_mjpegPreviews << box->mjpeg;
    }
    line->addWidget(leftHalf, 1);
    // A long list of outputs wraps inside its half instead of being cut.
    auto* button = new WrappingPushButton(r.subtitle, row);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    button->setSizePolicy(policy);
    button->setObjectName(QStringLiteral("kx655InputRow%1").arg(r.key));
    const int key = r.key;
    connect(button, &QPushButton::clicked, this, [this, key] {
      chipOnSelected(device()->ports()[std::to_string(key)], QString::fromLatin1(keys::kInPort));
    });
    line->addWidget(button, 1);
    m_rows->addWidget(row);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);
    m_rowButtons << button;
  }
  m_rows->addStretch(1);
  for (QWidget* w : old) {
    w->hide();
    w->setParent(nullptr);
    delete w;
  }
  const double aspect = height() > 0 ? double(width()) / height() : 1.0;
  m_modes->setVisible(inputsShowModesRow(*d, aspect));
}

}  // namespace brelo::kx655
