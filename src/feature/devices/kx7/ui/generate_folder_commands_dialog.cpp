#include "feature/devices/kx7/ui/generate_folder_commands_dialog.h"

#include <chrono>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace gt = generate_texts;

namespace {

constexpr int kGenerateWidth = 520;
constexpr int kGenerateMessageMs = 4000;

QLabel* generateHint(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodySmall));
  label->setStyleSheet(
      theme::textColourSheet(theme::kHintText));
  return label;
}

QLabel* generateCaption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(theme::font(theme::kLabelMedium));
  return label;
}

}  // namespace

GenerateFolderCommandsDialog::GenerateFolderCommandsDialog(std::shared_ptr<LayoutModel> layout,
                                                           std::shared_ptr<CommandFolder> folder, QString ipAddress,
                                                           QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)), m_folder(std::move(folder)), m_ip(std::move(ipAddress)) {
  setObjectName(QStringLiteral("generateFolderCommandsDialog"));
  const QString title = QString::fromUtf8(gt::kTitle) + m_folder->name;
  setWindowTitle(title);
  m_sources = folderCustomFirst(*m_layout, m_folder->id);
  // The folder's first custom command by name, else the layout's.
  if (!m_sources.isEmpty()) m_chosen = m_sources.first();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing);
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setFont(theme::font(theme::kTitleMedium, true));
  titleLabel->setWordWrap(true);
  outer->addWidget(titleLabel);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(area);
  content->setFixedWidth(kGenerateWidth);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(theme::kSpacingSmall);
  col->addWidget(generateHint(QString::fromUtf8(gt::kIntro), content));
  col->addWidget(generateCaption(QString::fromUtf8(gt::kTemplate), content));
  m_template = new QComboBox(content);
  m_template->setObjectName(QStringLiteral("gen_folder_tpl"));
  m_template->addItem(QString::fromUtf8(gt::kBlankTcp), static_cast<int>(TemplateKind::blankTcp));
  m_template->addItem(QString::fromUtf8(gt::kBlankHttp), static_cast<int>(TemplateKind::blankHttp));
  m_template->addItem(QString::fromUtf8(gt::kExisting), static_cast<int>(TemplateKind::existing));
  col->addWidget(m_template);
  m_sourceCaption = generateCaption(QString::fromUtf8(gt::kSourceCommand), content);
  col->addWidget(m_sourceCaption);
  m_source = new QComboBox(content);
  m_source->setObjectName(QStringLiteral("gen_folder_src"));
  m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_source->setMinimumContentsLength(20);
  for (const auto& c : m_sources) {
    const bool other = !(c->folderId && *c->folderId == m_folder->id);
    m_source->addItem(c->name + (other ? QString::fromUtf8(gt::kOtherFolder) : QString()), c->id);
  }
  col->addWidget(m_source);
  m_noCustom = new QLabel(QString::fromUtf8(gt::kNoCustom), content);
  m_noCustom->setWordWrap(true);
  m_noCustom->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  col->addWidget(m_noCustom);
  col->addWidget(generateCaption(QString::fromUtf8(gt::kNamePattern), content));
  m_pattern = new QLineEdit(QString::fromUtf8(gt::kDefaultPattern), content);
  col->addWidget(m_pattern);
  QLabel* patternHint = generateHint(QString::fromUtf8(gt::kNamePatternHint), content);
  patternHint->setMaximumHeight(patternHint->fontMetrics().lineSpacing() * 3 + 4);
  col->addWidget(patternHint);
  col->addWidget(generateCaption(QString::fromUtf8(gt::kTargets), content));
  m_targets = new QPlainTextEdit(content);
  const int line = m_targets->fontMetrics().lineSpacing();
  m_targets->setMinimumHeight(line * 8 + 12);
  m_targets->setMaximumHeight(line * 14 + 12);
  m_targets->setTabChangesFocus(false);
  col->addWidget(m_targets);
  QLabel* targetsHint = generateHint(QString::fromUtf8(gt::kTargetsHint), content);
  targetsHint->setMaximumHeight(targetsHint->fontMetrics().lineSpacing() * 3 + 4);
  col->addWidget(targetsHint);
  m_message = new QLabel(content);
  m_message->setObjectName(QStringLiteral("generateMessage"));
  m_message->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_message->hide();
  col->addWidget(m_message);
  area->setWidget(content);
  area->setMinimumWidth(kGenerateWidth + 20);
  outer->addWidget(area, 1);

  m_cancel = new QPushButton(QString::fromUtf8(gt::kCancel), this);
  m_generate = new QPushButton(QString::fromUtf8(gt::kGenerate), this);
  addDialogButtonRow(outer, m_cancel, m_generate);

  connect(m_template, &QComboBox::currentIndexChanged, this, [this] {
    if (static_cast<TemplateKind>(m_template->currentData().toInt()) == TemplateKind::existing && !m_sources.isEmpty() &&
        !m_sources.contains(m_chosen)) {
      m_chosen = m_sources.first();
    }
    refresh();
  });
  connect(m_source, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0 && index < m_sources.size()) m_chosen = m_sources[index];
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_generate, &QPushButton::clicked, this, &GenerateFolderCommandsDialog::generate);
  refresh();
}

void GenerateFolderCommandsDialog::refresh() {
  const bool existing = static_cast<TemplateKind>(m_template->currentData().toInt()) == TemplateKind::existing;
  m_source->setVisible(existing && !m_sources.isEmpty());
  m_sourceCaption->setVisible(m_source->isVisibleTo(this));
  m_noCustom->setVisible(existing && m_sources.isEmpty());
  const qsizetype at = m_sources.indexOf(m_chosen);
  if (at >= 0) m_source->setCurrentIndex(static_cast<int>(at));
  m_generate->setEnabled(!(existing && m_sources.isEmpty()));
}

void GenerateFolderCommandsDialog::generate() {
  GenerateRequest request;
  request.targetsText = m_targets->toPlainText();
  request.namePattern = m_pattern->text();
  request.kind = static_cast<TemplateKind>(m_template->currentData().toInt());
  request.source = m_chosen;
  request.ipAddress = m_ip;
  const qint64 micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  GenerateResult result = generateFolderCommands(request, *m_folder, micros);
  if (!result.error.isEmpty()) {
    // Shown inside the dialog, which covers the page's own bar.
    m_message->setText(result.error);
    m_message->show();
    QPointer<QLabel> label(m_message);
    preciseSingleShot(std::chrono::milliseconds(kGenerateMessageMs), m_message, [label] {
      if (label) label->hide();
    });
    return;
  }
  m_outcome = GenerateFolderCommandsOutcome{result.commands};
  accept();
}

QCoro::Task<std::optional<GenerateFolderCommandsOutcome>> GenerateFolderCommandsDialog::show(
    QPointer<QWidget> parent, QString ipAddress, std::shared_ptr<CommandFolder> folder,
    std::shared_ptr<LayoutModel> layout) {
  auto* dialog = new GenerateFolderCommandsDialog(layout, folder, ipAddress, parent.data());
  co_return co_await runDialog(dialog, [](GenerateFolderCommandsDialog* d) { return d->outcome(); });
}

}  // namespace brelo::kx7
