#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_suggestions_panel.h"

#include <algorithm>
#include <tuple>

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "widgets/clear_layout.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp {

QStringList SwitchIpSuggestionsPanel::sorted(const QStringList& suggestions) {
  // Addresses first in numeric order, then whatever does not read as one,
  // by text; one key per entry keeps the order strict for any mix.
  using Key = std::tuple<int, qint64, QString>;
  QList<std::pair<Key, QString>> keyed;
  keyed.reserve(suggestions.size());
  for (const QString& s : suggestions) {
    const auto octets = network_scanner::IpRange::parseOctets(s);
    keyed.append({octets ? Key{0, network_scanner::IpRange::toInt32(*octets), QString()} : Key{1, 0, s}, s});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.append(k.second);
  return out;
}

SwitchIpSuggestionsPanel::SwitchIpSuggestionsPanel(Inputs inputs, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  // The header: the label with its two buttons beside it, or above them
  // when the panel is too narrow for one row.
  m_headerGrid = new QGridLayout;
  m_headerGrid->setContentsMargins(0, 0, 0, 0);
  m_headerGrid->setHorizontalSpacing(4);
  m_headerGrid->setVerticalSpacing(2);
  m_header = new QLabel(this);
  m_header->setFont(theme::font(theme::kLabelLarge, true));
  m_header->setWordWrap(true);
  m_headerButtons = new QWidget(this);
  auto* buttonRow = new QHBoxLayout(m_headerButtons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(4);
  m_spinner = new CircularSpinner(m_headerButtons, 14, 2.0);
  m_spinner->setColor(theme::kPrimary);
  buttonRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
  m_rescan = step_ui::textButton(step_ui::stepUiText(kRescan), m_headerButtons);
  buttonRow->addWidget(m_rescan);
  m_fullScanner = step_ui::textButton(step_ui::stepUiText(kFullScanner), m_headerButtons);
  buttonRow->addWidget(m_fullScanner);
  column->addLayout(m_headerGrid);
  placeHeader(true);
  connect(m_rescan, &QPushButton::clicked, this, [this] {
    if (m_in.onRescan) m_in.onRescan();
  });
  connect(m_fullScanner, &QPushButton::clicked, this, [this] {
    if (m_in.onOpenScanner) m_in.onOpenScanner();
  });

  m_session = new QLabel(this);
  QFont italic = theme::font(theme::kBodySmall);
  italic.setItalic(true);
  m_session->setFont(italic);
  m_session->setWordWrap(true);
  m_session->setStyleSheet(theme::textColourSheet(theme::kHintText));
  column->addWidget(m_session);

  m_progressBox = new QWidget(this);
  auto* progressColumn = new QVBoxLayout(m_progressBox);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  progressColumn->setSpacing(4);
  m_progress = new QProgressBar(m_progressBox);
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(4);
  progressColumn->addWidget(m_progress);
  m_progressText = new QLabel(m_progressBox);
  m_progressText->setFont(theme::font(theme::kBodySmall));
  m_progressText->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  progressColumn->addWidget(m_progressText);
  column->addWidget(m_progressBox);

  m_status = new QLabel(this);
  m_status->setFont(theme::font(theme::kBodySmall, true));
  m_status->setWordWrap(true);
  m_status->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kPrimary.name()));
  column->addWidget(m_status);

  m_hint = step_ui::mutedText(step_ui::stepUiText(kEmptyHint), this);
  column->addWidget(m_hint);

  // List mode: the filter field stays while the rows are rebuilt, so typing
  // in it keeps its caret.
  m_listBox = new QWidget(this);
  auto* listColumn = new QVBoxLayout(m_listBox);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(4);
  m_filter = new QLineEdit(m_listBox);
  m_filter->setClearButtonEnabled(true);
  theme::addLeadingIcon(m_filter, step_ui::glyph(kIconSearch, theme::kOnSurface, 18));
  m_filter->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 4px 8px; }"
                                         " QLineEdit:focus { border-color: %2; }")
                              .arg(theme::cssColour(theme::withOpacity(theme::kOnSurface, 0.4)), theme::kPrimary.name()));
  listColumn->addWidget(m_filter);
  m_listScroll = new QScrollArea(m_listBox);
  m_listScroll->setFrameShape(QFrame::NoFrame);
  m_listScroll->setWidgetResizable(true);
  m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_listScroll->setMaximumHeight(kListMaxHeight);
  // The rows sit on the card's own tint.
  m_listScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_listScroll->viewport()->setAutoFillBackground(false);
  m_listContent = new QWidget(m_listScroll);
  m_listContent->setObjectName(QStringLiteral("suggestionRows"));
  m_listContent->setStyleSheet(QStringLiteral("#suggestionRows { background: transparent; }"));
  m_listColumn = new QVBoxLayout(m_listContent);
  m_listColumn->setContentsMargins(0, 0, 0, 0);
  m_listColumn->setSpacing(0);
  m_listScroll->setWidget(m_listContent);
  listColumn->addWidget(m_listScroll);
  m_showAll = step_ui::textButton(QString(), m_listBox);
  listColumn->addWidget(m_showAll, 0, Qt::AlignLeft);
  column->addWidget(m_listBox);
  connect(m_filter, &QLineEdit::textChanged, this, [this] { rebuildChoices(); });
  connect(m_showAll, &QPushButton::clicked, this, [this] {
    m_expanded = true;
    rebuildChoices();
  });

  m_chipBox = new QWidget(this);
  m_chipFlow = new ChipFlowLayout(m_chipBox);
  m_chipFlow->setContentsMargins(0, 0, 0, 0);
  m_chipFlow->setSpacings(6, 6);
  column->addWidget(m_chipBox);

  update(std::move(inputs));
}

void SwitchIpSuggestionsPanel::update(Inputs inputs) {
  m_in = std::move(inputs);
  const qsizetype n = m_in.suggestions.size();
  if (m_lastCount >= 0 && n != m_lastCount) {
    m_expanded = false;
    m_filter->blockSignals(true);
    m_filter->clear();
    m_filter->blockSignals(false);
  }
  m_lastCount = n;

  m_header->setText(n > 0 ? step_ui::stepUiText(kFromScannerPrefix) + QString::number(n) + step_ui::stepUiText(kReachableSuffix) : step_ui::stepUiText(kNetworkScan));
  m_rescan->setText(m_in.discovering ? step_ui::stepUiText(kScanning) : step_ui::stepUiText(kRescan));
  m_rescan->setIcon(m_in.discovering ? QIcon() : step_ui::glyph(kIconRadar, theme::kPrimary, 18));
  m_rescan->setEnabled(!m_in.discovering && bool(m_in.onRescan));
  m_spinner->setVisible(m_in.discovering);
  m_fullScanner->setEnabled(!m_in.discovering && bool(m_in.onOpenScanner));
  fitHeader();

  m_session->setVisible(m_in.sessionLabel.has_value());
  m_session->setText(m_in.sessionLabel.value_or(QString()));

  const bool showProgress = m_in.discovering && m_in.progress.has_value();
  m_progressBox->setVisible(showProgress);
  if (showProgress) {
    const auto [done, total] = *m_in.progress;
    if (total <= 0) {
      m_progress->setRange(0, 0);
    } else {
      m_progress->setRange(0, int(total));
      m_progress->setValue(int(std::clamp<qint64>(done, 0, total)));
    }
    m_progressText->setText(step_ui::stepUiText(kProbingPrefix) + QString::number(done) + QLatin1Char('/') + QString::number(total) +
                            step_ui::stepUiText(kEllipsis));
  }

  const QString status = m_in.status.value_or(QString());
  m_status->setVisible(!status.isEmpty());
  m_status->setText(status);
  m_hint->setVisible(n == 0 && !m_in.discovering);
  m_filter->setPlaceholderText(step_ui::stepUiText(kFilterPrefix) + QString::number(n) + step_ui::stepUiText(kFilterSuffix));
  rebuildChoices();
}

bool SwitchIpSuggestionsPanel::listMode() const {
  return !m_in.suggestions.isEmpty() && (m_expanded || m_in.suggestions.size() > kMaxChips);
}

void SwitchIpSuggestionsPanel::rebuildChoices() {
  m_choices.clear();
  m_shown.clear();
  clearLayout(m_listColumn);
  clearLayout(m_chipFlow);
  const QStringList all = sorted(m_in.suggestions);
  const bool list = listMode();
  m_listBox->setVisible(list);
  m_chipBox->setVisible(!all.isEmpty() && !list);
  if (all.isEmpty()) return;
  const QString current = m_in.currentAddress.trimmed();
  if (list) {
    const QString filter = m_filter->text().trimmed();
    bool first = true;
    for (const QString& address : all) {
      if (!filter.isEmpty() && !address.contains(filter)) continue;
      if (!first) {
        auto* divider = new QFrame(m_listContent);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::cssColour(theme::kFaintLine)));
        m_listColumn->addWidget(divider);
      }
      first = false;
      m_listColumn->addWidget(makeRow(address, address == current, m_listContent));
    }
    m_listColumn->addStretch(1);
    const bool showAll = !m_expanded && all.size() > kMaxChips;
    m_showAll->setVisible(showAll);
    m_showAll->setText(step_ui::stepUiText(kShowAllPrefix) + QString::number(all.size()) + step_ui::stepUiText(kShowAllSuffix));
    // The list is only as tall as its rows, up to its cap.
    m_listContent->adjustSize();
    m_listScroll->setMinimumHeight(std::min(kListMaxHeight, m_listColumn->sizeHint().height()));
    return;
  }
  for (const QString& address : all) {
    auto* chip = new QPushButton(address, m_chipBox);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(address == current);
    chip->setIcon(step_ui::glyph(kIconLan, address == current ? theme::kOnPrimary : theme::kOnSurface, 16));
    chip->setFont(step_ui::monospace(theme::kBodySmall));
    chip->setAccessibleName(address);
    connect(chip, &QPushButton::clicked, this, [this, chip, address] {
      // The chip shows the current address, which only the select callback
      // changes.
      chip->setChecked(address == m_in.currentAddress.trimmed());
      if (m_in.onSelect) m_in.onSelect(address);
    });
    m_chipFlow->addWidget(chip);
    m_choices.append(chip);
    m_shown.append(address);
  }
}

QWidget* SwitchIpSuggestionsPanel::makeRow(const QString& address, bool current, QWidget* parent) {
  auto* row = new QPushButton(parent);
  row->setFlat(true);
  row->setAccessibleName(address);
  row->setCursor(Qt::PointingHandCursor);
  row->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 0; background: transparent; padding: 0; }"
                                    " QPushButton:hover { background: %1; }")
                         .arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 6, 8, 6);
  h->setSpacing(10);
  auto* icon = step_ui::glyphLabel(kIconLan, theme::kOnSurface, 18, row);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(icon);
  auto* text = new QLabel(address, row);
  text->setFont(step_ui::monospace(theme::kBodyMedium, current ? QFont::Bold : QFont::Normal));
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(text, 1);
  if (current) {
    auto* check = step_ui::glyphLabel(kIconCheck, theme::kPrimary, 18, row);
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(check);
  }
  row->setMinimumHeight(text->sizeHint().height() + 14);
  connect(row, &QPushButton::clicked, this, [this, address] {
    if (m_in.onSelect) m_in.onSelect(address);
  });
  m_choices.append(row);
  m_shown.append(address);
  return row;
}

void SwitchIpSuggestionsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeader();
}

void SwitchIpSuggestionsPanel::fitHeader() {
  const QFontMetrics fm(m_header->font());
  const int oneRow = fm.horizontalAdvance(m_header->text()) + 8 + m_headerButtons->sizeHint().width();
  placeHeader(width() >= oneRow);
}

void SwitchIpSuggestionsPanel::placeHeader(bool oneRow) {
  if (m_headerGrid->count() > 0 && oneRow == m_headerOneRow) return;
  m_headerOneRow = oneRow;
  m_headerGrid->removeWidget(m_header);
  m_headerGrid->removeWidget(m_headerButtons);
  if (oneRow) {
    m_headerGrid->addWidget(m_header, 0, 0);
    m_headerGrid->addWidget(m_headerButtons, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_headerGrid->setColumnStretch(0, 1);
  } else {
    m_headerGrid->addWidget(m_header, 0, 0, 1, 2);
    m_headerGrid->addWidget(m_headerButtons, 1, 0, 1, 2, Qt::AlignRight);
  }
}

QString SwitchIpSuggestionsPanel::headerText() const { return m_header->text(); }

QPushButton* SwitchIpSuggestionsPanel::showAllButton() const {
  return listMode() && !m_showAll->isHidden() ? m_showAll : nullptr;
}

QStringList SwitchIpSuggestionsPanel::shownAddresses() const { return m_shown; }

QString SwitchIpSuggestionsPanel::progressText() const {
  return m_progressBox->isHidden() ? QString() : m_progressText->text();
}

QString SwitchIpSuggestionsPanel::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }

bool SwitchIpSuggestionsPanel::hintShown() const { return !m_hint->isHidden(); }

QString SwitchIpSuggestionsPanel::sessionText() const { return m_session->isHidden() ? QString() : m_session->text(); }

}  // namespace brelo::avbp
