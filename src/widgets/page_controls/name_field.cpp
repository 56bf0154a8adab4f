#include "widgets/page_controls/name_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/page_controls/control_style.h"
#include "widgets/theme.h"

namespace brelo {

NameField::NameField(const QString& label, const QString& text, bool floating, int leadingWidth, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(text)), m_error(new QLabel) {
  m_edit->setFont(theme::font(theme::kBodyMedium));
  m_error->setFont(theme::font(theme::kBodySmall));
  m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_error->setWordWrap(true);
  m_error->hide();
  auto* caption = new QLabel(label);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 2, 0, 2);
  grid->setVerticalSpacing(2);
  if (floating) {
    caption->setFont(theme::font(theme::kBodySmall));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, 0.6).name(QColor::HexArgb)));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"
                                         "QLineEdit:focus { border-color: %2; }")
                              .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb), theme::kPrimary.name()));
    grid->addWidget(caption, 0, 0);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(m_error, 2, 0);
  } else {
    caption->setFont(theme::font(theme::kBodyMedium));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(controls::kLinkDownGrey.name()));
    caption->setAlignment(Qt::AlignCenter);
    caption->setFixedWidth(leadingWidth);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border-bottom: 1px solid %1; padding: 2px; }")
                              .arg(theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
    grid->addWidget(caption, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(m_error, 1, 1);
  }
  connect(m_edit, &QLineEdit::textEdited, this, &NameField::edited);
}

QString NameField::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void NameField::setError(const QString& error) {
  m_error->setText(error);
  m_error->setVisible(!error.isEmpty());
}

void styleNameDialog(QWidget* dialog) {
  dialog->setAutoFillBackground(true);
  QPalette pal = dialog->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  dialog->setPalette(pal);
}

QWidget* nameDialogActions(QWidget** resetOut, QWidget** saveOut, const char* resetText, const char* saveText) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 8, 0, 0);
  row->addStretch();
  auto* reset = new QPushButton(QString::fromLatin1(resetText));
  reset->setFlat(true);
  reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 14px; }").arg(theme::kError.name()));
  auto* save = new QPushButton(QString::fromLatin1(saveText));
  save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px; padding: 6px 18px; }")
                          .arg(theme::withOpacity(theme::kPrimary, 0.25).name(QColor::HexArgb), theme::kPrimary.lighter(130).name()));
  row->addWidget(reset);
  row->addWidget(save);
  *resetOut = reset;
  *saveOut = save;
  return bar;
}

}  // namespace brelo
