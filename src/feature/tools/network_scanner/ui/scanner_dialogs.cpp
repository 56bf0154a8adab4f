#include "feature/tools/network_scanner/ui/scanner_dialogs.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::network_scanner {

namespace {

constexpr int kDialogWidth = 440;
constexpr int kReviewListMaxHeight = 320;

QLabel* dialogBodyText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodyMedium));
  return label;
}

}  // namespace

ScannerChoiceDialog::ScannerChoiceDialog(const QString& title, QWidget* body, const QString& noText,
                                         const QString& yesText, QWidget* parent)
    : QDialog(parent), m_title(title), m_no(new QPushButton(noText, this)), m_yes(new QPushButton(yesText, this)) {
  setWindowTitle(title);
  setModal(true);
  setFixedWidth(kDialogWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  layout->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  heading->setFont(theme::font(theme::kTitleLarge, true));
  heading->setWordWrap(true);
  layout->addWidget(heading);
  body->setParent(this);
  layout->addWidget(body);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(theme::kSpacingSmall);
  actions->addStretch();
  m_no->setFlat(true);
  actions->addWidget(m_no);
  actions->addWidget(m_yes);
  m_yes->setDefault(true);
  layout->addLayout(actions);
  // Only the explicit yes accepts; Escape or a close counts as no.
  connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
}

ScannerChoiceDialog* ScannerChoiceDialog::question(const QString& title, const QString& text, const QString& noText,
                                                   const QString& yesText, QWidget* parent) {
  return new ScannerChoiceDialog(title, dialogBodyText(text, nullptr), noText, yesText, parent);
}

ScannerChoiceDialog* ScannerChoiceDialog::importReview(const QList<ImportPreviewLine>& rows, QWidget* parent) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  column->addWidget(dialogBodyText(importReviewText(int(rows.size())), body));
  auto* list = new QWidget;
  auto* lines = new QVBoxLayout(list);
  lines->setContentsMargins(0, 0, 8, 0);
  lines->setSpacing(6);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(theme::points(theme::kBodySmall));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame(list);
      divider->setFrameShape(QFrame::HLine);
      divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, 0.2).name(QColor::HexArgb)));
      lines->addWidget(divider);
    }
    auto* tag = new QLabel(rows[i].tag, list);
    tag->setObjectName(QStringLiteral("reviewTag"));
    tag->setFont(theme::font(theme::kBodyMedium, true));
    lines->addWidget(tag);
    auto* product = new QLabel(rows[i].product, list);
    product->setFont(theme::font(theme::kBodySmall));
    lines->addWidget(product);
    auto* login = new QLabel(rows[i].login, list);
    login->setObjectName(QStringLiteral("reviewLogin"));
    login->setFont(mono);
    login->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    lines->addWidget(login);
  }
  lines->addStretch();
  auto* area = new QScrollArea(body);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(list);
  // Measured at the width the list gets, with its fonts in place.
  list->ensurePolished();
  const int listWidth = kDialogWidth - 48;
  const int needed = lines->hasHeightForWidth() ? lines->heightForWidth(listWidth) : lines->sizeHint().height();
  area->setFixedHeight(std::min(needed + 4, kReviewListMaxHeight));
  column->addWidget(area);
  return new ScannerChoiceDialog(QString::fromLatin1(page_text::kImportTitle), body,
                                 QString::fromLatin1(page_text::kCancel), QString::fromLatin1(page_text::kImport), parent);
}

}  // namespace brelo::network_scanner
