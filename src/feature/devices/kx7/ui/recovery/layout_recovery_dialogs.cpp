#include "feature/devices/kx7/ui/recovery/layout_recovery_dialogs.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "feature/devices/kx7/ui/recovery/layout_recovery_texts.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace rt = recovery_text;

namespace {

QString rdText(const char* text) { return QString::fromUtf8(text); }

QLabel* rdSmallText(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodySmall));
  return label;
}

QHBoxLayout* rdButtonRow(QPushButton* cancel, QPushButton* action) {
  if (action) action->setDefault(true);
  QHBoxLayout* row = dialogButtonRow(cancel, {}, action);
  row->setSpacing(theme::kSpacingSmall);
  return row;
}

// `text` in at most two lines of `width`, the second cut with an ellipsis.
QString rdTwoLines(const QString& text, const QFont& font, int width) {
  if (width <= 0) return text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QList<QTextLine> lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines.append(line);
  }
  layout.endLayout();
  if (lines.size() <= 2) return text;
  const QString first = text.left(lines[0].textLength());
  const QString rest = text.mid(lines[1].textStart());
  return first + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

constexpr int kPickMinWidth = 200;
constexpr int kPickMaxWidth = 420;
constexpr int kPickMinListHeight = 160;
constexpr int kPickMaxListHeight = 400;
constexpr double kPickListShare = 0.45;
constexpr int kFolderNameGap = 12;
constexpr int kRawMinWidth = 280;
constexpr int kRawMaxWidth = 560;
constexpr int kRawMinHeight = 240;
constexpr int kRawMaxHeight = 420;
constexpr double kRawHeightShare = 0.55;
constexpr int kScreenInset = 32;
constexpr int kMonospaceSize = 12;
constexpr int kConfirmWidth = 420;

}  // namespace

RecoveryConfirmDialog::RecoveryConfirmDialog(const RecoveryConfirmation& confirmation, QWidget* parent)
    : QDialog(parent), m_cancel(new QPushButton(rdText(rt::kCancel), this)),
      m_action(new QPushButton(confirmation.actionLabel, this)) {
  setWindowTitle(confirmation.title);
  setModal(true);
  setFixedWidth(kConfirmWidth);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(confirmation.title);
  title->setWordWrap(true);
  title->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(title);
  auto* text = new QLabel(confirmation.text);
  text->setWordWrap(true);
  text->setFont(theme::font(theme::kBodyMedium));
  layout->addWidget(text);
  if (confirmation.destructive)
    m_action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                                .arg(theme::kError.name(), theme::kOnError.name()));
  layout->addLayout(rdButtonRow(m_cancel, m_action));
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_action, &QPushButton::clicked, this, &QDialog::accept);
}

RecoveryPickDialog::RecoveryPickDialog(QList<RecoveryPickItem> items, const QString& prompt, const QString& title,
                                       QSize screen, QWidget* parent)
    : QDialog(parent), m_items(std::move(items)), m_filter(new QLineEdit(this)), m_list(new QListWidget(this)) {
  setWindowTitle(title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(title);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(heading);
  auto* content = new QWidget(this);
  content->setFixedWidth(std::clamp(screen.width() - kScreenInset, kPickMinWidth, kPickMaxWidth));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  column->addWidget(rdSmallText(prompt));
  m_filter->setPlaceholderText(rdText(rt::kFilterHint));
  column->addWidget(m_filter);
  m_list->setFixedWidth(content->width());
  m_list->setFixedHeight(std::clamp(static_cast<int>(screen.height() * kPickListShare), kPickMinListHeight,
                                    kPickMaxListHeight));
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_list->setWordWrap(true);
  m_list->setTextElideMode(Qt::ElideRight);
  column->addWidget(m_list);
  layout->addWidget(content);
  auto* cancel = new QPushButton(rdText(rt::kCancel), this);
  layout->addLayout(rdButtonRow(cancel, nullptr));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_filter, &QLineEdit::textChanged, this, &RecoveryPickDialog::refilter);
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    m_chosen = item->data(Qt::UserRole).toString();
    accept();
  });
  refilter();
}

void RecoveryPickDialog::refilter() {
  m_list->clear();
  for (const auto& item : LayoutRecoveryWizardController::filterPickItems(m_items, m_filter->text())) {
    // Room for the frame, the scroll bar and the row's padding.
    const int width = m_list->width() - m_list->verticalScrollBar()->sizeHint().width() - 16;
    auto* row = new QListWidgetItem(rdTwoLines(item.label, m_list->font(), width), m_list);
    row->setData(Qt::UserRole, item.id);
    row->setToolTip(item.label);
  }
}

RecoveryFolderDialog::RecoveryFolderDialog(const QString& folderId, const QString& suggestedName, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(suggestedName, this)),
      m_create(new QPushButton(rdText(rt::kCreate), this)) {
  setWindowTitle(rdText(rt::kCreateFolderTitle));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(rdText(rt::kCreateFolderTitle));
  heading->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(heading);
  // The folder line and the field stand 12 apart, the whole gap.
  auto* nameBlock = new QVBoxLayout;
  nameBlock->setContentsMargins(0, 0, 0, 0);
  nameBlock->setSpacing(kFolderNameGap);
  nameBlock->addWidget(new QLabel(rdText(rt::kFolderIdLine).arg(folderId)));
  nameBlock->addWidget(styledField(theme::FieldStyle::outlined, rdText(rt::kDisplayName), m_name, this));
  layout->addLayout(nameBlock);
  m_name->setFocus();
  auto* cancel = new QPushButton(rdText(rt::kCancel), this);
  layout->addLayout(rdButtonRow(cancel, m_create));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
}

RecoveryRawJsonDialog::RecoveryRawJsonDialog(const QString& text, QSize screen, QWidget* parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(text, this)),
      m_apply(new QPushButton(rdText(rt::kRawApply), this)) {
  setWindowTitle(rdText(rt::kRawTitle));
  setModal(true);
  resize(std::clamp(screen.width() - kScreenInset, kRawMinWidth, kRawMaxWidth),
         std::clamp(static_cast<int>(screen.height() * kRawHeightShare), kRawMinHeight, kRawMaxHeight));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(rdText(rt::kRawTitle));
  heading->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(heading);
  // The intro and the editor stand 8 apart, the whole gap.
  auto* body = new QVBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(theme::kSpacingSmall);
  body->addWidget(rdSmallText(rdText(rt::kRawIntro)));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(theme::points(kMonospaceSize));
  m_editor->setFont(mono);
  m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  body->addWidget(m_editor, 1);
  layout->addLayout(body, 1);
  auto* cancel = new QPushButton(rdText(rt::kCancel), this);
  layout->addLayout(rdButtonRow(cancel, m_apply));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace brelo::kx7
