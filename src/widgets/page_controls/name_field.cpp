#include "widgets/page_controls/name_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/field_frame.h"
#include "widgets/page_controls/control_style.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/wrapping_line_edit.h"

namespace brelo {

NameField::NameField(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this)), m_error(new QLabel) {
  m_error->setFont(theme::font(theme::kBodySmall));
  m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_error->setWordWrap(true);
  m_error->hide();
  m_grid->setContentsMargins(0, 2, 0, 2);
  m_grid->setVerticalSpacing(2);
}

PortNameEntry::PortNameEntry(const QString& label, const QString& text, QWidget* parent)
    : NameField(parent), m_edit(new WrappingLineEdit(text)) {
  m_edit->setFont(theme::font(theme::kBodyMedium));
  m_frame = styledField(theme::FieldStyle::outlined, label, m_edit);
  // The error line starts where the field's text starts.
  m_error->setContentsMargins(theme::fieldLook(theme::FieldStyle::outlined).padding.left(), 0, 0, 0);
  m_grid->addWidget(m_frame, 0, 0);
  m_grid->addWidget(m_error, 1, 0);
  connect(m_edit, &WrappingLineEdit::textEdited, this, &NameField::edited);
}

PresetNameEntry::PresetNameEntry(const QString& label, const QString& text, int leadingWidth, QWidget* parent)
    : NameField(parent), m_edit(new QLineEdit(text)) {
  m_edit->setFont(theme::font(theme::kBodyMedium));
  auto* caption = new QLabel(label);
  // 14 pt on one line: the caller gives a column the widest label fits.
  caption->setFont(theme::font(theme::kBodyMedium));
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(controls::kLinkDownGrey.name()));
  caption->setAlignment(Qt::AlignCenter);
  caption->setFixedWidth(leadingWidth);
  // Dense and without a border: the name reads as text on the dialog.
  m_edit->setFrame(false);
  m_edit->setStyleSheet(QLatin1String(theme::kBorderlessFieldSheet));
  m_grid->addWidget(caption, 0, 0);
  m_grid->addWidget(m_edit, 0, 1);
  m_grid->addWidget(m_error, 1, 1);
  connect(m_edit, &QLineEdit::textEdited, this, &NameField::edited);
}

QString NameField::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void NameField::setError(const QString& error) {
  m_error->setText(error);
  m_error->setVisible(!error.isEmpty());
  if (m_frame) m_frame->setError(!error.isEmpty());
}

QString controlIndicatorStyle() {
  const QString ring = theme::withOpacity(theme::kOnSurface, 0.7).name(QColor::HexArgb);
  const QString on = theme::kPrimary.name();
  return QStringLiteral(
             "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
             "QCheckBox, QRadioButton { color: white; spacing: 10px; padding: 3px 0; }"
             "QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1; border-radius: 3px; }"
             "QCheckBox::indicator:checked { background: %2; border-color: %2; }"
             "QRadioButton::indicator { width: 14px; height: 14px; border: 2px solid %1; border-radius: 9px; }"
             "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
             " stop:0 %2, stop:0.55 %2, stop:0.6 transparent); border-color: %2; }")
      .arg(ring, on);
}

void styleNameDialog(QWidget* dialog) {
  dialog->setAutoFillBackground(true);
  QPalette pal = dialog->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  dialog->setPalette(pal);
}

QWidget* nameDialogActions(QWidget** resetOut, QWidget** saveOut, const char* resetText,
                           const char* saveText) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 8, 0, 0);
  // Reset and Save, right-aligned; the dialog's title bar and Escape leave it
  // without a result.
  row->addStretch();
  auto* reset = new QPushButton(QString::fromLatin1(resetText));
  reset->setFlat(true);
  reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(theme::kError.name()));
  // The theme's own push button: the raised, filled action.
  auto* save = new QPushButton(QString::fromLatin1(saveText));
  save->setDefault(true);
  row->addWidget(reset);
  row->addWidget(save);
  *resetOut = reset;
  *saveOut = save;
  return bar;
}

}  // namespace brelo
