#include "feature/devices/kx7/ui/command_test_section.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {

namespace ctsTexts = command_test_texts;

namespace {

constexpr int kCtsTimelineHeight = 72;
constexpr int kCtsSpinnerSize = 16;
constexpr int kCtsScrollMs = 100;

QString ctsText(const char* text) { return QString::fromUtf8(text); }

constexpr int kCtsPlayIconSize = 18;

QFont ctsMonospace(int points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(theme::points(points));
  return f;
}

QPlainTextEdit* ctsTextBox(const QString& placeholder, int points) {
  auto* box = new QPlainTextEdit;
  box->setReadOnly(true);
  box->setPlaceholderText(placeholder);
  box->setFont(ctsMonospace(points));
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return box;
}

// The Sent and Received panes: a terminal-like box, text in the pane's
// accent colour, the scroll bar always shown.
constexpr int kCtsPanePoints = 11;
constexpr qreal kCtsPaneLineHeightPercent = 135;
const QColor kCtsPaneBackground{0x12, 0x12, 0x12};
const QColor kCtsPaneBorder = theme::kGrey700;
const QColor kCtsSentAccent = theme::kLightBlueAccent;
const QColor kCtsReceivedAccent = theme::kGreenAccent;
constexpr char kCtsAccentProperty[] = "paneAccent";

QTextEdit* ctsTerminalPane(const QString& placeholder, const QColor& accent, bool selectable) {
  auto* box = new QTextEdit;
  box->setReadOnly(true);
  box->setAcceptRichText(false);
  box->setPlaceholderText(placeholder);
  box->setFont(ctsMonospace(kCtsPanePoints));
  box->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                          : Qt::NoTextInteraction);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setProperty(kCtsAccentProperty, accent);
  // The accent goes on the text itself (see ctsFormatTerminalText): a style
  // sheet colour would tint the placeholder as well.
  box->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border: 1px solid %2;"
                                    " border-radius: 4px; padding: 4px; }")
                         .arg(kCtsPaneBackground.name(), kCtsPaneBorder.name()));
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, kCtsPaneBackground);
  palette.setColor(QPalette::PlaceholderText, theme::kGrey);
  box->setPalette(palette);
  return box;
}

// The pane's whole text in its accent colour, its lines spread by the line height.
void ctsFormatTerminalText(QTextEdit* pane) {
  QTextBlockFormat spacing;
  spacing.setLineHeight(kCtsPaneLineHeightPercent, QTextBlockFormat::ProportionalHeight);
  QTextCharFormat accent;
  accent.setForeground(pane->property(kCtsAccentProperty).value<QColor>());
  QTextCursor all(pane->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(spacing);
  all.mergeCharFormat(accent);
}

// Scrolls to the end in a short glide.
void ctsGlideToEnd(QScrollBar* bar, QObject* owner) {
  auto* scroll = new QPropertyAnimation(bar, "value", owner);
  scroll->setDuration(kCtsScrollMs);
  scroll->setEasingCurve(QEasingCurve::OutCubic);
  scroll->setStartValue(bar->value());
  scroll->setEndValue(bar->maximum());
  scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* ctsTitledPane(const QString& title, QWidget* pane) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  auto* label = new QLabel(title);
  label->setFont(theme::font(theme::kLabelMedium, true));
  l->addWidget(label);
  l->addWidget(pane, 1);
  return w;
}

}  // namespace

CommandTestSection::CommandTestSection(CommandTestEnvironment environment, QWidget* parent)
    : QWidget(parent), m_runner(std::make_unique<CommandTestRunner>(std::move(environment))) {
  build();
  connect(m_runner.get(), &CommandTestRunner::changed, this, &CommandTestSection::sync);
  sync();
}

CommandTestSection::~CommandTestSection() = default;

void CommandTestSection::refresh() { sync(); }

void CommandTestSection::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  root->setSpacing(theme::kSpacingSmall);

  if (m_runner->isBatchMode()) {
    auto* note = new QLabel(ctsText(ctsTexts::kBatchDisabled));
    note->setObjectName(QStringLiteral("batchTestNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(theme::font(theme::kBodyMedium));
    root->addStretch();
    root->addWidget(note);
    root->addStretch();
    return;
  }

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(ctsText(ctsTexts::kTitle));
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title);
  header->addStretch();
  m_testAsSaved = new QPushButton(ctsText(ctsTexts::kTestAsSaved));
  m_testAsSaved->setFlat(true);
  m_testAsSaved->setStyleSheet(QStringLiteral("QPushButton:disabled { color: %1; }")
                                   .arg(theme::kDisabledContent.name(QColor::HexArgb)));
  header->addWidget(m_testAsSaved);
  m_spinner = new CircularSpinner(nullptr, kCtsSpinnerSize, 2.0);
  m_spinner->setColor(theme::kPrimary);
  m_test = new QPushButton(ctsText(ctsTexts::kTest));
  m_test->setObjectName(QStringLiteral("testButton"));
  m_test->setIconSize(QSize(kCtsPlayIconSize, kCtsPlayIconSize));
  auto* testInner = new QHBoxLayout(m_test);
  testInner->setContentsMargins(10, 0, 0, 0);
  testInner->addWidget(m_spinner, 0, Qt::AlignVCenter);
  testInner->addStretch();
  header->addWidget(m_test);
  root->addLayout(header);

  auto* options = new QHBoxLayout;
  m_clear = new QCheckBox(ctsText(ctsTexts::kClearOption));
  m_verbose = new QCheckBox(ctsText(ctsTexts::kVerboseOption));
  m_connect = new ToggleSwitch(ctsText(ctsTexts::kConnect));
  m_connect->setObjectName(QStringLiteral("connectSwitch"));
  options->addWidget(m_clear);
  options->addWidget(m_verbose);
  options->addStretch();
  options->addWidget(m_connect);
  root->addLayout(options);
  // While a test waits, what for (a new Telnet session can take seconds).
  m_waitStatus = new QLabel;
  m_waitStatus->setObjectName(QStringLiteral("testWaitStatus"));
  m_waitStatus->setWordWrap(true);
  m_waitStatus->setFont(theme::font(theme::kBodySmall));
  m_waitStatus->setVisible(false);
  root->addWidget(m_waitStatus);

  m_tcpTools = new QWidget;
  // Wraps in a narrow column rather than widening it past half the page.
  auto* tools = new ChipFlowLayout(m_tcpTools);
  tools->setContentsMargins(0, 0, 0, 0);
  auto* useSession = new QPushButton(ctsText(ctsTexts::kUseSessionSettings));
  auto* setPrompt = new QPushButton(ctsText(ctsTexts::kSetPromptFromSelection));
  auto* prelude = new QPushButton(ctsText(ctsTexts::kLoginPrelude));
  for (QPushButton* b : {useSession, setPrompt, prelude}) tools->addWidget(b);
  root->addWidget(m_tcpTools);

  m_panes = new QWidget;
  auto* panes = new QVBoxLayout(m_panes);
  panes->setContentsMargins(0, 0, 0, 0);
  auto* paneRow = new QHBoxLayout;
  m_sent = ctsTerminalPane(ctsText(ctsTexts::kSentPlaceholder), kCtsSentAccent, false);
  m_sent->setObjectName(QStringLiteral("sentPane"));
  m_received = ctsTerminalPane(ctsText(ctsTexts::kReceivedPlaceholder), kCtsReceivedAccent, true);
  m_received->setObjectName(QStringLiteral("receivedPane"));
  paneRow->addWidget(ctsTitledPane(ctsText(ctsTexts::kSentTitle), m_sent), 1);
  paneRow->addWidget(ctsTitledPane(ctsText(ctsTexts::kReceivedTitle), m_received), 1);
  panes->addLayout(paneRow, 1);
  m_timeline = ctsTextBox(QString(), theme::kLabelSmall);
  m_timeline->setObjectName(QStringLiteral("timelineBox"));
  m_timeline->setFixedHeight(kCtsTimelineHeight);
  panes->addWidget(m_timeline);
  root->addWidget(m_panes, 1);

  m_response = ctsTextBox(ctsText(ctsTexts::kResponsePlaceholder), theme::kBodySmall);
  m_response->setObjectName(QStringLiteral("responseBox"));
  root->addWidget(m_response, 1);

  m_adhocRow = new QWidget;
  auto* adhoc = new QVBoxLayout(m_adhocRow);
  adhoc->setContentsMargins(0, 0, 0, 0);
  adhoc->setSpacing(2);
  auto* adhocLine = new QHBoxLayout;
  m_adhoc = new QLineEdit;
  m_adhoc->setObjectName(QStringLiteral("adhocField"));
  auto* send = new QPushButton(ctsText(ctsTexts::kSend));
  adhocLine->addWidget(m_adhoc, 1);
  adhocLine->addWidget(send);
  adhoc->addLayout(adhocLine);
  auto* hint = new QLabel(ctsText(ctsTexts::kAdhocHint));
  hint->setFont(theme::font(theme::kLabelSmall));
  hint->setStyleSheet(theme::textColourSheet(theme::kHintText));
  adhoc->addWidget(hint);
  root->addWidget(m_adhocRow);

  m_clearHistory = new QPushButton(ctsText(ctsTexts::kClearHistory));
  m_clearHistory->setFlat(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(m_clearHistory);
  root->addLayout(bottom);

  CommandTestRunner* r = m_runner.get();
  connect(m_test, &QPushButton::clicked, this, [r] { startDetached(r->testCommand(), QStringLiteral("command test")); });
  connect(m_testAsSaved, &QPushButton::clicked, this,
          [r] { startDetached(r->testCommandAsSaved(), QStringLiteral("command test as saved")); });
  connect(m_clear, &QCheckBox::toggled, r, &CommandTestRunner::setClearMode);
  connect(m_verbose, &QCheckBox::toggled, r, &CommandTestRunner::setVerbose);
  connect(m_connect, &QCheckBox::clicked, this, [this, r](bool on) {
    // The switch shows the connection, not the click.
    m_connect->setChecked(r->persistentConnected());
    if (on) {
      startDetached(r->connectPersistent(), QStringLiteral("command test connect"));
    } else {
      r->disconnectPersistent();
    }
  });
  connect(useSession, &QPushButton::clicked, r, &CommandTestRunner::useTestSessionSettings);
  connect(setPrompt, &QPushButton::clicked, this, [this, r] { r->setPromptFromSelection(receivedSelection()); });
  connect(prelude, &QPushButton::clicked, r, &CommandTestRunner::applyLoginPreludeFromLayout);
  connect(m_adhoc, &QLineEdit::textChanged, r, &CommandTestRunner::setAdhocText);
  auto sendLine = [r] { startDetached(r->sendAdhoc(), QStringLiteral("command test ad-hoc send")); };
  connect(m_adhoc, &QLineEdit::returnPressed, this, sendLine);
  connect(send, &QPushButton::clicked, this, sendLine);
  connect(m_clearHistory, &QPushButton::clicked, r, &CommandTestRunner::clearHistory);
}

QString CommandTestSection::receivedSelection() const {
  return m_received->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void CommandTestSection::setPaneText(QPlainTextEdit* pane, const QString& text) {
  if (pane->toPlainText() == text) return;
  pane->setPlainText(text);
  ctsGlideToEnd(pane->verticalScrollBar(), pane);
}

void CommandTestSection::setPaneText(QTextEdit* pane, const QString& text) {
  if (pane->toPlainText() == text) return;
  pane->setPlainText(text);
  ctsFormatTerminalText(pane);
  ctsGlideToEnd(pane->verticalScrollBar(), pane);
}

void CommandTestSection::sync() {
  if (m_runner->isBatchMode()) return;
  const CommandTestRunner& r = *m_runner;
  const bool tcp = r.currentProtocol() == Protocol::tcp;
  const bool testing = r.isTesting();

  m_testAsSaved->setVisible(tcp);
  m_testAsSaved->setEnabled(!testing);
  m_test->setEnabled(!testing);
  m_test->setText(ctsText(testing ? ctsTexts::kTesting : ctsTexts::kTest));
  m_test->setIcon(testing ? QIcon() : glyphIcon(kIconPlayArrow, theme::kOnPrimary, kCtsPlayIconSize));
  m_spinner->setVisible(testing);
  m_waitStatus->setText(r.waitStatus());
  m_waitStatus->setVisible(testing && !r.waitStatus().isEmpty());

  const QSignalBlocker b1(m_clear), b2(m_verbose), b3(m_connect);
  m_clear->setChecked(r.clearMode());
  m_verbose->setChecked(r.verbose());
  m_connect->setVisible(tcp);
  m_connect->setChecked(r.persistentConnected());
  m_connect->setText(ctsText(r.persistentConnected() ? ctsTexts::kConnected : ctsTexts::kConnect));
  m_connect->setEnabled(!r.persistentConnecting());

  m_tcpTools->setVisible(tcp);
  m_panes->setVisible(tcp);
  setPaneText(m_sent, r.sentPaneText());
  setPaneText(m_received, r.receivedPaneText());
  m_timeline->setVisible(!r.timeline().isEmpty());
  setPaneText(m_timeline, r.timeline().formatForDisplay());
  m_response->setVisible(!tcp);
  setPaneText(m_response, r.responseText());
  m_adhocRow->setVisible(tcp);
  if (m_adhoc->text() != r.adhocText()) {
    const QSignalBlocker b4(m_adhoc);
    m_adhoc->setText(r.adhocText());
  }
  m_clearHistory->setVisible(r.hasHistory());
}

}  // namespace brelo::kx7
