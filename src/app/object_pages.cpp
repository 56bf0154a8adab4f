#include "app/object_pages.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "routes/ui/placeholder_page.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

QDialog* simpleDialog(const QString& title, const QString& text, const QString& rejectLabel,
                      const QString& acceptLabel) {
  auto* dialog = new QDialog;
  dialog->setWindowTitle(title);
  auto* col = new QVBoxLayout(dialog);
  col->setContentsMargins(theme::kSpacing * 3 / 2, theme::kSpacing, theme::kSpacing * 3 / 2, theme::kSpacing);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(text, dialog);
  body->setWordWrap(true);
  body->setFont(theme::font(theme::kBodyMedium));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  if (!rejectLabel.isEmpty()) {
    auto* no = new QPushButton(rejectLabel, dialog);
    no->setAutoDefault(false);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(no);
  }
  auto* yes = new QPushButton(acceptLabel, dialog);
  yes->setDefault(true);
  QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(yes);
  col->addWidget(heading);
  col->addWidget(body);
  col->addLayout(row);
  dialog->setMinimumWidth(320);
  return dialog;
}

}  // namespace

ObjectPages ObjectPages::withDefaults(ObjectPages given) {
  if (!given.pdf)
    given.pdf = [](QString path, QString title) -> Page* {
      Q_UNUSED(title);
      return new PlaceholderPage(QStringLiteral("PdfViewerPage"), path);
    };
  if (!given.demoHome)
    given.demoHome = []() -> Page* { return new PlaceholderPage(QStringLiteral("DemoHomePage"), QString()); };
  if (!given.about)
    given.about = [] {
      return simpleDialog(QStringLiteral("About"), QStringLiteral("Brelo"), QString(), QStringLiteral("Close"));
    };
  if (!given.confirm)
    given.confirm = [](QString message) {
      return simpleDialog(QStringLiteral("Confirm"), message, QString::fromLatin1(kConfirmCancel),
                          QString::fromLatin1(kConfirmContinue));
    };
  return given;
}

}  // namespace brelo
