#include "feature/tools/av_bulk_provision/ui/wizard_dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace wizard_dialogs_detail {

// A dialog of the page: title, text, a text button and a filled button;
// true only for the filled one. One that is not dismissible closes only by
// its buttons (not by Escape or the window's close).
class TwoWayDialog : public QDialog {
 public:
  TwoWayDialog(QWidget* parent, const QString& title, const QString& text, const QString& textButton,
               const QString& filledButton, bool dismissible, ushort glyph)
      : QDialog(parent), m_dismissible(dismissible) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    if (glyph) {
      auto* icon = new QLabel(QString(QChar(glyph)), this);
      icon->setFont(iconFont(28));
      icon->setAlignment(Qt::AlignHCenter);
      column->addWidget(icon);
    }
    auto* heading = new QLabel(title, this);
    heading->setFont(theme::font(theme::kTitleMedium, true));
    column->addWidget(heading);
    auto* body = new QLabel(text, this);
    body->setWordWrap(true);
    body->setObjectName(QStringLiteral("dialogText"));
    column->addWidget(body);
    auto* no = new QPushButton(textButton, this);
    auto* yes = new QPushButton(filledButton, this);
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(no, &QPushButton::clicked, this, [this] { done(Rejected); });
    addDialogButtonRow(column, no, yes);
    if (!dismissible) setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  void reject() override {
    if (m_dismissible) QDialog::reject();
  }

 private:
  bool m_dismissible;
};

}  // namespace wizard_dialogs_detail
using namespace wizard_dialogs_detail;

QCoro::Task<bool> askWizardQuestion(QWidget* parent, QString title, QString text, QString textButton,
                                    QString filledButton, bool dismissible, ushort glyph) {
  auto* dialog = new TwoWayDialog(parent, title, text, textButton, filledButton, dismissible, glyph);
  auto waiting = showDialogAndWait(dialog);
  const int result = co_await std::move(waiting);
  co_return result == QDialog::Accepted;
}

void showWizardMessage(QWidget* context, const QString& text, int durationMs, MessageKind kind) {
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* page = qobject_cast<Page*>(w)) {
      page->context()->queueMessage(text, durationMs, kind);
      return;
    }
  }
}

}  // namespace brelo::avbp
