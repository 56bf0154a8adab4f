#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

using namespace panel_ui;

namespace {

const QColor kSwatchBorder = theme::kGrey;
constexpr int kSwatchSide = 40;
constexpr int kGap = 8;

QColor qColour(Argb c) { return QColor::fromRgba(c); }

QPixmap swatchPixmap(Argb colour, bool marked) {
  QPixmap pixmap(kSwatchSide, kSwatchSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(pixmap.rect()), 2, 2);
  p.setClipPath(clip);
  if (colorPickerIsTransparent(colour))
    paintCheckerboard(p, pixmap.rect());
  else
    p.fillRect(pixmap.rect(), qColour(colour));
  p.setClipping(false);
  const double w = marked ? 3 : 1;
  p.setPen(QPen(marked ? QColor(Qt::black) : kSwatchBorder, w));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 2, 2);
  return pixmap;
}

}  // namespace

constexpr int kRoom = ColourPickerDialog::kThumbRoom;

// The saturation/value plane; its background follows the hue only. The
// widget is the plane with kRoom around it, where a thumb at an edge
// stands out; positions are the plane's own.
class ColourPlane : public QWidget {
 public:
  ColourPlane(std::function<void(double, double)> onPan, QWidget* parent)
      : QWidget(parent), m_onPan(std::move(onPan)) {
    setObjectName(QStringLiteral("colourPlane"));
    setFixedSize(int(ColourPickerState::kPlaneWidth) + 2 * kRoom, int(ColourPickerState::kPlaneHeight) + 2 * kRoom);
    setCursor(Qt::CrossCursor);
  }
  void sync(const Hsv& hsv) {
    if (!m_shown || m_shown->hue != hsv.hue) {
      m_background = QPixmap();
      update();
    } else if (m_shown->saturation != hsv.saturation || m_shown->value != hsv.value) {
      update();
    }
    m_shown = hsv;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_shown) return;
    if (m_background.isNull()) m_background = background(m_shown->hue);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(kRoom, kRoom, m_background);
    const QPointF at(kRoom + m_shown->saturation * ColourPickerState::kPlaneWidth,
                     kRoom + (1 - m_shown->value) * ColourPickerState::kPlaneHeight);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(at, 8, 8);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(at, 8, 8);
  }
  // A press picks only on the plane; a drag begun there follows the pointer
  // anywhere (the state clamps it to the edges).
  void mousePressEvent(QMouseEvent* e) override {
    m_dragging = planeRect().contains(e->position());
    if (m_dragging) pan(e->position());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (m_dragging && (e->buttons() & Qt::LeftButton)) pan(e->position());
  }
  void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

 private:
  static QRectF planeRect() {
    return QRectF(kRoom, kRoom, ColourPickerState::kPlaneWidth, ColourPickerState::kPlaneHeight);
  }
  void pan(const QPointF& at) { m_onPan(at.x() - kRoom, at.y() - kRoom); }

  QPixmap background(double hue) const {
    const QRect box(0, 0, int(ColourPickerState::kPlaneWidth), int(ColourPickerState::kPlaneHeight));
    QPixmap pixmap(box.size());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 4, 4);
    p.setClipPath(clip);
    p.fillRect(box, qColour(hsvToRgb({hue, 1, 1})));
    QLinearGradient white(0, 0, box.width(), 0);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(box, white);
    QLinearGradient black(0, 0, 0, box.height());
    black.setColorAt(0, QColor(0, 0, 0, 0));
    black.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(box, black);
    return pixmap;
  }

  std::function<void(double, double)> m_onPan;
  std::optional<Hsv> m_shown;
  QPixmap m_background;
  bool m_dragging = false;
};

// The hue bar; its gradient is drawn once, only the thumb moves.
class HueBar : public QWidget {
 public:
  HueBar(std::function<void(double)> onPan, QWidget* parent) : QWidget(parent), m_onPan(std::move(onPan)) {
    setObjectName(QStringLiteral("hueBar"));
    // The bar with kRoom at both ends, where the thumb at 0 or 360 stands out.
    setFixedSize(int(ColourPickerState::kHueBarWidth) + 2 * kRoom, kHueBarHeight);
  }
  void sync(double hue) {
    if (m_hue == hue) return;
    m_hue = hue;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_gradient.isNull()) m_gradient = gradient();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(kRoom, 0, m_gradient);
    const double x = kRoom + std::clamp(m_hue, 0.0, 360.0) / 360 * ColourPickerState::kHueBarWidth;
    p.setPen(QPen(QColor(0, 0, 0, int(0.54 * 255)), 5));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
  // As on the plane: a press picks only on the bar, a drag follows anywhere.
  void mousePressEvent(QMouseEvent* e) override {
    m_dragging = barRect().contains(e->position());
    if (m_dragging) m_onPan(e->position().x() - kRoom);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (m_dragging && (e->buttons() & Qt::LeftButton)) m_onPan(e->position().x() - kRoom);
  }
  void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

 private:
  static constexpr int kHueBarHeight = 28;
  static QRectF barRect() { return QRectF(kRoom, 0, ColourPickerState::kHueBarWidth, kHueBarHeight); }

  QPixmap gradient() const {
    const QRect box(0, 0, int(ColourPickerState::kHueBarWidth), kHueBarHeight);
    QPixmap pixmap(box.size());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, box.width(), 0);
    for (int i = 0; i <= 6; ++i) g.setColorAt(i / 6.0, qColour(hsvToRgb({i * 60.0, 1, 1})));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(box), 4, 4);
    return pixmap;
  }

  std::function<void(double)> m_onPan;
  double m_hue = -1;
  QPixmap m_gradient;
  bool m_dragging = false;
};

class ColourPreview : public QWidget {
 public:
  explicit ColourPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("colourPreview"));
    setFixedSize(ColourPickerDialog::kContentWidth, 50);
  }
  void sync(Argb colour) {
    if (m_colour == colour) return;
    m_colour = colour;
    update();
  }
  Argb colour() const { return m_colour; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    if (colorPickerIsPartialAlpha(m_colour) || colorPickerIsTransparent(m_colour)) paintCheckerboard(p, rect());
    if (!colorPickerIsTransparent(m_colour)) p.fillRect(rect(), qColour(m_colour));
    if (colorPickerIsTransparent(m_colour)) {
      p.setPen(Qt::black);
      p.setFont(theme::font(theme::kBodyMedium, true));
      p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(colour_picker_text::kTransparent));
    }
    p.setClipping(false);
    p.setPen(QPen(kSwatchBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }

 private:
  Argb m_colour = 0x00000001;  // no colour yet: the first sync paints
};

ColourPickerDialog::ColourPickerDialog(Argb initial, QWidget* parent) : QDialog(parent), m_state(initial) {
  setObjectName(QStringLiteral("colourPickerDialog"));
  setWindowTitle(QString::fromUtf8(colour_picker_text::kTitle));
  setModal(true);
  // Dense fields, as in the panel.
  setStyleSheet(QStringLiteral("QLineEdit { padding: 3px 6px; border-radius: 4px; }"));
  auto* outer = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromUtf8(colour_picker_text::kTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  outer->addWidget(title);

  // The column is kContentWidth wide; the plane and the hue bar take
  // kThumbRoom more at each side for their thumbs, the other items keep to
  // the column.
  auto* content = new QWidget;
  content->setFixedWidth(kContentWidth + 2 * kThumbRoom);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto columnPart = [column] {
    auto* part = new QVBoxLayout;
    part->setContentsMargins(kThumbRoom, 0, kThumbRoom, 0);
    part->setSpacing(kGap);
    column->addLayout(part);
    return part;
  };
  QVBoxLayout* v = columnPart();
  v->addWidget(heading(text(colour_picker_text::kPresets), content));
  auto* grid = new QGridLayout;
  grid->setSpacing(kGap);
  constexpr int kPerRow = (kContentWidth + kGap) / (kSwatchSide + kGap);
  for (int i = 0; i < int(ColourPickerState::kPresets.size()); ++i) {
    auto* swatch = new QToolButton(content);
    swatch->setObjectName(QStringLiteral("colourPreset%1").arg(i));
    swatch->setFixedSize(kSwatchSide, kSwatchSide);
    swatch->setIconSize(QSize(kSwatchSide, kSwatchSide));
    swatch->setFocusPolicy(Qt::NoFocus);
    swatch->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    connect(swatch, &QToolButton::clicked, this, [this, i] {
      m_state.tapPreset(i);
      refresh();
    });
    grid->addWidget(swatch, i / kPerRow, i % kPerRow);
    m_presets[i] = swatch;
  }
  grid->setColumnStretch(kPerRow, 1);
  v->addLayout(grid);
  v->addWidget(heading(text(colour_picker_text::kPreview), content));
  m_preview = new ColourPreview(content);
  v->addWidget(m_preview);
  v->addWidget(heading(text(colour_picker_text::kFineTune), content));
  m_hint = new QLabel(content);
  m_hint->setObjectName(QStringLiteral("colourHint"));
  m_hint->setWordWrap(true);
  m_hint->setFont(theme::font(theme::kBodySmall));
  v->addWidget(m_hint);
  m_plane = new ColourPlane(
      [this](double x, double y) {
        m_state.svPan(x, y);
        refresh();
      },
      content);
  // The thumbs' room stands between the hint, the plane and the bar.
  column->addWidget(m_plane);
  m_hue = new HueBar(
      [this](double x) {
        m_state.huePan(x);
        refresh();
      },
      content);
  column->addWidget(m_hue);
  column->addSpacing(kGap);
  v = columnPart();
  auto* opacityRow = new QHBoxLayout;
  auto* opacityLabel = new QLabel(QString::fromUtf8(colour_picker_text::kOpacity), content);
  opacityLabel->setFont(theme::font(theme::kBodyMedium));
  m_percent = new QLabel(content);
  m_percent->setObjectName(QStringLiteral("colourOpacityPercent"));
  opacityRow->addWidget(opacityLabel);
  opacityRow->addStretch(1);
  opacityRow->addWidget(m_percent);
  v->addLayout(opacityRow);
  m_opacity = new QSlider(Qt::Horizontal, content);
  m_opacity->setObjectName(QString::fromUtf8(colour_picker_text::kOpacity));
  m_opacity->setRange(0, kSliderSteps);
  v->addWidget(m_opacity);
  connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
    m_state.applyAlpha(double(value) / kSliderSteps);
    refresh();
  });
  // The panel's dense outlined field, its label on the outline and the "#"
  // inside it before the digits.
  m_hex = new QLineEdit(content);
  m_hex->setObjectName(QString::fromUtf8(colour_picker_text::kHexLabel));
  m_hex->setMaxLength(ColourPickerState::kHexMaxLength);
  FieldFrame* hex = panelField(QString::fromUtf8(colour_picker_text::kHexLabel), m_hex, content);
  hex->setPrefix(QString::fromUtf8(colour_picker_text::kHexPrefix));
  v->addWidget(hex);
  connect(m_hex, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_state.typeHex(text);
    refresh();
  });

  // Room the dialog has beyond the column goes below it, not between its items.
  column->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(kContentWidth + 2 * kThumbRoom + 16);
  outer->addWidget(scroll, 1);
  auto* cancel = new QPushButton(QString::fromUtf8(colour_picker_text::kCancel), this);
  cancel->setObjectName(QString::fromUtf8(colour_picker_text::kCancel));
  auto* ok = new QPushButton(QString::fromUtf8(colour_picker_text::kOk), this);
  ok->setObjectName(QString::fromUtf8(colour_picker_text::kOk));
  ok->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, [this] {
    m_result = m_state.selected();
    accept();
  });
  addDialogButtonRow(outer, cancel, ok);
  resize(kContentWidth + 2 * kThumbRoom + 48, 640);
  refresh();
}

ColourPickerDialog::~ColourPickerDialog() = default;

void ColourPickerDialog::refresh() {
  for (int i = 0; i < int(ColourPickerState::kPresets.size()); ++i)
    m_presets[i]->setIcon(QIcon(swatchPixmap(ColourPickerState::kPresets[i], m_state.presetMarked(i))));
  m_preview->sync(m_state.selected());
  m_hint->setText(m_state.hint());
  m_plane->sync(m_state.hsv());
  m_hue->sync(m_state.hsv().hue);
  m_percent->setText(m_state.opacityText());
  {
    const QSignalBlocker block(m_opacity);
    m_opacity->setValue(int(std::lround(std::clamp(m_state.alpha(), 0.0, 1.0) * kSliderSteps)));
  }
  if (m_hex->text() != m_state.hexText()) {
    m_hex->setText(m_state.hexText());
    m_hex->setCursorPosition(int(m_state.hexText().size()));
  }
}

ColourPickerDialog* ColourPickerDialog::pick(QWidget* parent, Argb initial, std::function<void(Argb)> onPick) {
  auto* dialog = new ColourPickerDialog(initial, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, dialog, [dialog, onPick = std::move(onPick)] {
    if (dialog->chosenColour() && onPick) onPick(*dialog->chosenColour());
  });
  dialog->open();
  return dialog;
}

}  // namespace brelo::kx7
