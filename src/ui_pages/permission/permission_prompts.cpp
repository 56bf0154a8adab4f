#include "ui_pages/permission/permission_prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/app_settings_opener.h"
#include "common/app_shell.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kPermissionSideMargin = 32;
constexpr int kPermissionPictureHeight = 100;

// A title that cuts itself with an ellipsis when too long.
class CutTitle : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

QLabel* permissionParagraph(const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodyMedium));
  return l;
}

}  // namespace

PermissionDialog::PermissionDialog(QWidget* parent) : QDialog(parent), m_back(new QPushButton(this)) {
  const theme::ColorScheme& s = theme::colorScheme();
  setWindowTitle(QString::fromLatin1(permission_text::kDialogTitle));
  setMaximumWidth(kMaxWidth);
  resize(kMaxWidth, 460);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 16);
  col->setSpacing(0);

  // Title bar: blue, a white back button and the white title.
  auto* bar = new QWidget(content);
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("background-color: %1;").arg(s.primary.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 6, 16, 6);
  m_back->setParent(bar);
  m_back->setIcon(glyphIcon(kIconArrowBack, Qt::white, 22));
  m_back->setIconSize(QSize(22, 22));
  m_back->setFlat(true);
  m_back->setFixedSize(40, 40);
  m_back->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 20px; padding: 0; }"));
  barRow->addWidget(m_back);
  auto* title = new CutTitle(QString::fromLatin1(permission_text::kDialogTitle), bar);
  title->setFont(theme::font(theme::kTitleMedium, true));
  QPalette tp = title->palette();
  tp.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(tp);
  barRow->addWidget(title, 1);
  col->addWidget(bar);
  connect(m_back, &QPushButton::clicked, this, &QDialog::reject);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(kPermissionSideMargin - 8, 16, kPermissionSideMargin - 8, 8);
  body->setSpacing(0);
  const QString blank = QStringLiteral(" ");
  body->addWidget(permissionParagraph(permission_text::kBody1, content));
  body->addWidget(new QLabel(blank, content));
  body->addWidget(permissionParagraph(permission_text::kBody2, content));
  body->addWidget(new QLabel(blank, content));
  body->addWidget(permissionParagraph(permission_text::kBody3, content));
  body->addSpacing(12);

  // A right-aligned column of links, 20 px, then the picture.
  auto* stepsRow = new QHBoxLayout;
  stepsRow->addStretch();
  auto* links = new QVBoxLayout;
  links->setSpacing(0);
  const QString linkStyle = QStringLiteral("QPushButton { color: %1; background: transparent; padding: 2px 0; }")
                                .arg(s.primary.name());
  for (const char* text : {permission_text::kLinkSettings, permission_text::kLinkPrivacy,
                           permission_text::kLinkLocalNetwork}) {
    auto* link = new QPushButton(QString::fromLatin1(text), content);
    link->setFlat(true);
    link->setStyleSheet(linkStyle);
    link->setCursor(Qt::PointingHandCursor);
    links->addWidget(link, 0, Qt::AlignRight);
    m_settingsButtons.append(link);
  }
  stepsRow->addLayout(links);
  stepsRow->addSpacing(20);
  auto* picture = new QLabel(content);
  const QPixmap steps(Assets::path(QString::fromLatin1(permission_text::kStepsPicture)));
  if (!steps.isNull()) {
    QPixmap scaled = steps.scaledToHeight(static_cast<int>(kPermissionPictureHeight * devicePixelRatioF()),
                                          Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatioF());
    picture->setPixmap(scaled);
  }
  stepsRow->addWidget(picture);
  stepsRow->addStretch();
  body->addLayout(stepsRow);
  body->addSpacing(20);
  auto* open = new QPushButton(QString::fromLatin1(permission_text::kOpenSettings), content);
  body->addWidget(open, 0, Qt::AlignHCenter);
  m_settingsButtons.append(open);
  col->addLayout(body);
  col->addStretch();
  area->setWidget(content);
  outer->addWidget(area);

  for (QPushButton* b : m_settingsButtons) connect(b, &QPushButton::clicked, this, [] { openAppSettings(); });
}

PermissionDialog* showPermissionModal(QWidget* parent) { return new PermissionDialog(parent); }

QCoro::Task<void> showPermissionSnackBar(QString message, PageContext* context) {
  Q_UNUSED(context);
  closeAllSnackbars();
  AppShell::GlobalBar bar;
  bar.title = QString::fromLatin1(permission_text::kBarTitle);
  bar.text = message;
  bar.actionText = QString::fromLatin1(permission_text::kLearnMore);
  bar.icon = QString::fromLatin1(kBarIconWifiOff);
  bar.durationMs = permission_text::kBarMs;
  bar.onTap = [] {
    PermissionDialog* dialog = showPermissionModal(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  };
  if (AppShell* shell = AppShell::instance()) shell->showGlobalBar(std::move(bar));
  co_return;
}

}  // namespace brelo
