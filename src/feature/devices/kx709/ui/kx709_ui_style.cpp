#include "feature/devices/kx709/ui/kx709_ui_style.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"

namespace brelo::kx709::style {

QColor groupColor(const QString& name) {
  static const QHash<QString, QColor> colors = {
      {QStringLiteral("None"), Qt::transparent},     {QStringLiteral("Blue"), theme::kBlue},
      {QStringLiteral("Red"), theme::kRed},          {QStringLiteral("Green"), theme::kGreen},
      {QStringLiteral("Yellow"), theme::kYellow},    {QStringLiteral("Purple"), theme::kPurple},
      {QStringLiteral("Orange"), theme::kOrange},    {QStringLiteral("Pink"), theme::kPink},
      {QStringLiteral("Teal"), theme::kTeal},        {QStringLiteral("Cyan"), theme::kCyan},
      {QStringLiteral("Brown"), theme::kBrown},
  };
  return colors.value(name, theme::kBlue);
}

ushort groupIconGlyph(const QString& name) {
  static const QHash<QString, ushort> glyphs = {
      {QStringLiteral("None"), kIconRadioButtonUnchecked},  // a circle
      {QStringLiteral("TV"), kIconTv},                      // a television
      {QStringLiteral("Light"), kIconLightbulb},            // a light bulb
      {QStringLiteral("Bar"), kIconLocalBar},               // a drink
      {QStringLiteral("Outdoor"), kIconOutdoorGrill},       // an outdoor grill
      {QStringLiteral("Home"), kIconHome},                  // a house
      {QStringLiteral("Couch"), kIconWeekend},              // a sofa
      {QStringLiteral("Bed"), kIconBed},                    // a bed
      {QStringLiteral("Kitchen"), kIconKitchen},            // a refrigerator
      {QStringLiteral("Bathroom"), kIconWc},                // a toilet sign
      {QStringLiteral("Garage"), kIconGarage},              // a garage
      {QStringLiteral("Office"), kIconBusinessCenter},      // a briefcase
      {QStringLiteral("Desk"), kIconDesktopWindows},        // a desktop computer
      {QStringLiteral("Door"), kIconDoorSliding},           // a sliding door
      {QStringLiteral("Window"), kIconWindow},              // a window
      {QStringLiteral("Up"), kIconArrowUpward},
      {QStringLiteral("Down"), kIconArrowDownward},
      {QStringLiteral("Left"), kIconArrowBack},
      {QStringLiteral("Right"), kIconArrowForward},
  };
  return glyphs.value(name, kIconTv);
}

QColor tileColor(TileColor role) {
  switch (role) {
    case TileColor::error: return theme::kError;
    case TileColor::primaryHalf: return theme::withOpacity(theme::kPrimary, 0.5);
    case TileColor::onPrimaryContainerHalf: return theme::withOpacity(theme::kOnPrimaryContainer, 0.5);
    case TileColor::primaryContainer: break;
  }
  return theme::kPrimaryContainer;
}

QString toggleStyle() {
  return QStringLiteral("QToolButton{border:1px solid %1;border-radius:4px;padding:4px 10px;}"
                        "QToolButton:checked{background:%1;color:white;}")
      .arg(theme::kPrimary.name());
}

QToolButton* iconButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent) {
  auto* b = glyphToolButton(glyph, colour, kIconSize, tip, parent);
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  return b;
}

QIcon groupColorDot(const QColor& colour) {
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::gray, 1));
  g.setBrush(colour);
  g.drawEllipse(1, 1, 12, 12);
  return QIcon(p);
}

void addCancelSaveRow(QDialog* dialog, QVBoxLayout* column, std::function<void()> save) {
  auto* cancel = new QPushButton(QLatin1String(texts::kCancel), dialog);
  auto* saveButton = new QPushButton(QLatin1String(texts::kSave), dialog);
  addDialogButtonRow(column, cancel, saveButton);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(saveButton, &QPushButton::clicked, dialog, [save = std::move(save)] { save(); });
}

ScrolledBody scrolledBody(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  scroll->setWidget(body);
  outer->addWidget(scroll);
  return {outer, scroll, body, column};
}

}  // namespace brelo::kx709::style
