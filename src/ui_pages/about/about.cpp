#include "ui_pages/about/about.h"

#include <algorithm>

#include <QDate>
#include <QDialogButtonBox>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "ui/desktop_url_opener.h"
#include "widgets/signal_relay.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kAboutLogoWidth = 80;
constexpr int kAboutWidth = 360;

QPushButton* aboutTextButton(const QString& text, QWidget* parent, const QString& style) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setStyleSheet(style);
  return b;
}

}  // namespace

About::About(QWidget* parent, UrlOpener* opener)
    : QDialog(parent), m_controller(new AboutController(this)),
      m_opener(opener ? opener : &DesktopUrlOpener::instance()), m_outer(new QVBoxLayout(this)) {
  setWindowTitle(QStringLiteral("About"));
  setFixedWidth(kAboutWidth);
  m_outer->setContentsMargins(0, 0, 0, 0);
  // A desktop dialog needs a way out besides the title bar's.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setContentsMargins(24, 0, 24, 16);
  m_close = buttons->button(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  m_outer->addWidget(buttons);
  connect(m_controller, &AboutController::loaded, this, &About::build);
  // The version is read once the dialog is up; until then it stays empty.
  QMetaObject::invokeMethod(
      this, [this] { startDetached(m_controller->load(), QStringLiteral("about: version")); }, Qt::QueuedConnection);
}

void About::build() {
  if (m_content) return;
  const theme::ColorScheme& s = theme::colorScheme();
  // The whole dialog scrolls on a short screen.
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_content = new QWidget;
  auto* col = new QVBoxLayout(m_content);
  col->setContentsMargins(24, 24, 24, 20);
  col->setSpacing(6);

  auto* titleRow = new QHBoxLayout;
  auto* logo = new QLabel(m_content);
  const QPixmap picture(Assets::path(QString::fromLatin1(about_text::kLogo)));
  if (!picture.isNull()) {
    QPixmap scaled = picture.scaledToWidth(static_cast<int>(kAboutLogoWidth * devicePixelRatioF()), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatioF());
    logo->setPixmap(scaled);
  }
  logo->setFixedWidth(kAboutLogoWidth);
  logo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_version = new QLabel(m_controller->versionText(), m_content);
  m_version->setFont(theme::font(theme::kTitleMedium));
  titleRow->addStretch();
  titleRow->addWidget(logo);
  titleRow->addSpacing(10);
  titleRow->addWidget(m_version);
  col->addLayout(titleRow);
  col->addSpacing(12);

  const QString labelStyle = QStringLiteral("QPushButton { color: %1; background: transparent; padding: 4px 0; }")
                                 .arg(theme::withOpacity(s.onPrimaryContainer, 0.7).name(QColor::HexArgb));
  const QString valueStyle = QStringLiteral("QPushButton { color: white; background: transparent; padding: 4px 0; %1 }");
  struct Row {
    const char* label;
    QString value;
    QUrl url;
    bool underline;
  };
  const QList<Row> rows = {
      {about_text::kWebsiteLabel, QString::fromLatin1(about_text::kWebsite), m_controller->websiteUrl(), true},
      {about_text::kPhoneLabel, QString::fromLatin1(about_text::kPhone), m_controller->phoneUrl(), false},
      {about_text::kEmailLabel, QString::fromLatin1(about_text::kEmail), m_controller->emailUrl(), false},
  };
  for (const Row& r : rows) {
    auto* line = new QHBoxLayout;
    line->addWidget(aboutTextButton(QString::fromLatin1(r.label), m_content, labelStyle));
    line->addStretch();
    auto* value = aboutTextButton(r.value, m_content,
                             valueStyle.arg(r.underline ? QStringLiteral("text-decoration: underline;") : QString()));
    value->setCursor(Qt::PointingHandCursor);
    const QUrl url = r.url;
    UrlOpener* opener = m_opener;
    connect(value, &QPushButton::clicked, this, [opener, url] { AboutController::openLink(opener, url); });
    line->addWidget(value);
    m_links.append(value);
    col->addLayout(line);
  }
  col->addSpacing(16);
  auto* year = new QLabel(AboutController::yearLine(QDate::currentDate()), m_content);
  year->setFont(theme::font(10));
  QPalette yp = year->palette();
  yp.setColor(QPalette::WindowText, theme::withOpacity(s.onPrimaryContainer, 0.7));
  year->setPalette(yp);
  year->setAlignment(Qt::AlignCenter);
  col->addWidget(year);
  area->setWidget(m_content);
  m_outer->insertWidget(0, area);
  // As tall as the content, scrolling only when the screen is shorter.
  const int wanted = m_content->sizeHint().height();
  const int room = screen() ? screen()->availableGeometry().height() * 9 / 10 : wanted;
  area->setMinimumHeight(std::min(wanted, room));
  adjustSize();
}

QCoro::Task<void> showAboutDialog(QWidget* parent) {
  QPointer<About> dialog = new About(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  // Destroyed once closed, and also when its parent goes first.
  SignalRelay relay;
  QObject::connect(dialog.data(), &QObject::destroyed, &relay, [&relay] { relay.fire(0); });
  co_await qCoro(&relay, &SignalRelay::fired);
}

}  // namespace brelo
