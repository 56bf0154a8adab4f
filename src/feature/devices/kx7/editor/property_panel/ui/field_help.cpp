#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace help = property_panel_help;

namespace {

constexpr int kMaxHelpWidth = 420;
constexpr int kMaxHelpHeight = 360;
constexpr int kHelpIconSize = 18;
// The plus spans 14 px of the glyph's 24; at 28 it is 16 px across.
constexpr int kAddIconSize = 28;

}  // namespace

PropertyPanelFieldHelp::PropertyPanelFieldHelp(QString title, QString message, QWidget* parent)
    : QToolButton(parent), m_title(std::move(title)), m_message(std::move(message)) {
  setObjectName(QStringLiteral("fieldHelp"));
  setIcon(glyphIcon(kIconHelpOutline, theme::kSecondaryText, kHelpIconSize));
  setIconSize(QSize(kHelpIconSize, kHelpIconSize));
  setToolTip(QString::fromUtf8(help::kHelp));
  setAccessibleName(QString::fromUtf8(help::kHelp) + QStringLiteral(": ") + m_title);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(kMinSide, kMinSide);
  connect(this, &QToolButton::clicked, this, [this] { show(this, m_title, m_message); });
}

QDialog* PropertyPanelFieldHelp::show(QWidget* context, const QString& title, const QString& message) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("fieldHelpDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setModal(true);
  auto* v = new QVBoxLayout(dialog);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  v->addWidget(heading);
  auto* text = new QLabel(message, dialog);
  text->setObjectName(QStringLiteral("fieldHelpText"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setFont(theme::font(theme::kBodyMedium));
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidget(text);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMaximumSize(kMaxHelpWidth, kMaxHelpHeight);
  // As tall as the text needs, up to the limit.
  scroll->setMinimumWidth(kMaxHelpWidth);
  text->setFixedWidth(kMaxHelpWidth - scroll->verticalScrollBar()->sizeHint().width());
  scroll->setMinimumHeight(std::min(kMaxHelpHeight, text->heightForWidth(text->width()) + 4));
  v->addWidget(scroll);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* close = buttons->addButton(QString::fromUtf8(help::kClose), QDialogButtonBox::RejectRole);
  close->setObjectName(QString::fromUtf8(help::kClose));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  v->addWidget(buttons);
  dialog->open();
  return dialog;
}

PropertyPanelHelpLabel::PropertyPanelHelpLabel(const QString& label, const QString& helpTitle,
                                               const QString& helpMessage, const QFont& style, QWidget* parent)
    : QWidget(parent) {
  setObjectName(label + QStringLiteral(" help label"));
  // A long label wraps: the row is as tall as its lines need.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  m_label = panel_ui::wrappedLabel(label, this);
  m_label->setFont(style);
  m_help = new PropertyPanelFieldHelp(helpTitle, helpMessage, this);
  h->addWidget(m_label, 1);
  h->addWidget(m_help);
}

QWidget* commandCardToolbar(std::function<void()> onAddCommand, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("commandCardToolbar"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch(1);
  auto* add = new QToolButton(row);
  add->setObjectName(QString::fromUtf8(help::kAddCustomCommand));
  add->setToolTip(QString::fromUtf8(help::kAddCustomCommand));
  add->setAccessibleName(QString::fromUtf8(help::kAddCustomCommand));
  add->setIcon(glyphIcon(kIconAdd, theme::colorScheme().primary, kAddIconSize));
  add->setIconSize(QSize(kAddIconSize, kAddIconSize));
  add->setAutoRaise(true);
  add->setFocusPolicy(Qt::NoFocus);
  add->setMinimumSize(40, 40);
  h->addWidget(add);
  QObject::connect(add, &QToolButton::clicked, row, [onAddCommand = std::move(onAddCommand)] {
    if (onAddCommand) onAddCommand();
  });
  return row;
}

}  // namespace brelo::kx7
