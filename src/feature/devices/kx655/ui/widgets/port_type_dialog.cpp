#include "feature/devices/kx655/ui/widgets/port_type_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx655/ui/port_name_change_page.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace {

constexpr int kMarkSize = 20;

QIcon circleMark(const QColor& colour) {
  const qreal ratio = 2.0;
  QPixmap pixmap(QSize(kMarkSize, kMarkSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0, 0, kMarkSize, kMarkSize));
  return QIcon(pixmap);
}

}  // namespace

QColor portTypeColour(const QString& label) {
  if (label == QLatin1String("Input")) return theme::kWarning;
  if (label == QLatin1String("Output")) return theme::kPrimary;
  return theme::kGrey;
}

PortTypeDialog::PortTypeDialog(int portNumber, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("kx655PortTypeDialog"));
  const QString title = QString::fromLatin1(kPortTypeDialogTitle) + QString::number(portNumber);
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  auto* prompt = new QLabel(QString::fromLatin1(kSelectNewPortType), this);
  prompt->setFont(theme::font(theme::kBodyMedium));
  col->addWidget(prompt);
  for (const char* type : kPortTypes) {
    const QString label = QString::fromLatin1(type);
    auto* choice = new QPushButton(circleMark(portTypeColour(label)), label, this);
    choice->setObjectName(QStringLiteral("kx655PortTypeChoice") + label);
    choice->setIconSize(QSize(kMarkSize, kMarkSize));
    choice->setFlat(true);
    choice->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:6px 8px;}"));
    connect(choice, &QPushButton::clicked, this, [this, label] {
      m_chosen = label;
      accept();
    });
    col->addWidget(choice);
    m_choices << choice;
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_cancel = new QPushButton(QString::fromLatin1(kPortTypeCancel), this);
  m_cancel->setFlat(true);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(m_cancel);
  col->addLayout(row);
}

}  // namespace brelo::kx655
