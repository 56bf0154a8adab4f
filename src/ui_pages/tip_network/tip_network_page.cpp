#include "ui_pages/tip_network/tip_network_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/app_settings_opener.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// The picture in a box of fixed aspect taking the height it is given,
// covering the box, aligned to its top centre.
class TipPicture : public QWidget {
 public:
  explicit TipPicture(QWidget* parent) : QWidget(parent), m_image(Assets::path(QString::fromLatin1(tip_network_text::kPicture))) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  QRect box() const {
    const int w = std::min(width(), static_cast<int>(height() * tip_network_text::kPictureAspect));
    const int h = static_cast<int>(w / tip_network_text::kPictureAspect);
    return QRect((width() - w) / 2, 0, w, h);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect b = box();
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(b.size()), Qt::KeepAspectRatioByExpanding);
    const QRectF source((m_image.width() - b.width() * m_image.width() / fitted.width()) / 2, 0,
                        b.width() * m_image.width() / fitted.width(), b.height() * m_image.height() / fitted.height());
    p.drawImage(QRectF(b), m_image, source);
  }

 private:
  QImage m_image;
};

// A link that wraps onto more lines when the page is narrower than its text,
// as the tips above it do, instead of holding the page at its one line.
class WrappingLink : public QPushButton {
 public:
  WrappingLink(QColor colour, QWidget* parent) : QPushButton(parent), m_colour(colour) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QSize sizeHint() const override { return textSize(QWIDGETSIZE_MAX); }
  QSize minimumSizeHint() const override {
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    return QSize(widest, fontMetrics().height());
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return textSize(width).height(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_colour);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
  }

 private:
  QColor m_colour;
  QSize textSize(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::TextWordWrap, text()).size();
  }
};

}  // namespace

TipNetworkPage::TipNetworkPage(QWidget* parent) : Page(parent), m_link(new WrappingLink(theme::colorScheme().primary, this)) {
  const theme::ColorScheme& s = theme::colorScheme();
  setWindowTitle(QString::fromLatin1(tip_network_text::kTitle));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, s.surface);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("appBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 12, 16, 12);
  auto* title = new QLabel(QString::fromLatin1(tip_network_text::kTitle), bar);
  title->setObjectName(QStringLiteral("appBarTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(theme::font(theme::appBarTheme().titleSize));
  barRow->addWidget(title);
  outer->addWidget(bar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(40, 40, 40, 40);
  body->setSpacing(0);
  for (const char* tip : {tip_network_text::kTip1, tip_network_text::kTip2}) {
    if (tip == tip_network_text::kTip2) body->addSpacing(20);
    auto* l = new QLabel(QString::fromLatin1(tip), this);
    l->setWordWrap(true);
    l->setFont(theme::font(theme::kBodyLarge));
    body->addWidget(l);
  }
  body->addSpacing(20);
  m_link->setText(QString::fromLatin1(tip_network_text::kSettingsLink));
  m_link->setFlat(true);
  m_link->setCursor(Qt::PointingHandCursor);
  m_link->setStyleSheet(QStringLiteral("QPushButton { text-decoration: underline; background: transparent;"
                                       " border: none; padding: 0; }"));
  body->addWidget(m_link);
  body->addSpacing(10);
  m_picture = new TipPicture(this);
  body->addWidget(m_picture, 1);
  outer->addLayout(body, 1);
  connect(m_link, &QPushButton::clicked, this, [] { openAppSettings(); });
}

QString TipNetworkPage::title() const { return QString::fromLatin1(tip_network_text::kTitle); }

QRect TipNetworkPage::pictureBox() const {
  const QRect b = static_cast<TipPicture*>(m_picture)->box();
  return b.translated(m_picture->mapTo(this, QPoint(0, 0)));
}

}  // namespace brelo
