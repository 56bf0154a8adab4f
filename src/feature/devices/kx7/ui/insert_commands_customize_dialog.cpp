#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "feature/devices/kx7/pages/insert_commands_plan.h"
#include "widgets/dialog_button_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace it = insert_texts;

namespace {
constexpr int kCustomizeWidth = 520;
constexpr int kCustomizeHeight = 420;
const QList<InsertCommandCellType> kCustomizeTypes{InsertCommandCellType::button, InsertCommandCellType::toggle,
                                             InsertCommandCellType::dropdown, InsertCommandCellType::dropdownWithLabel};
constexpr int kCustomizeNameLines = 2;

// A command name in at most two lines, the second cut with an ellipsis
// (the whole name in the tool tip): a long name never spills out of its row.
class CustomizeNameLabel : public QLabel {
 public:
  CustomizeNameLabel(const QString& text, QWidget* parent) : QLabel(parent), m_full(text) {
    setToolTip(text);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const int lines = std::clamp(int(lineTexts(width).size()), 1, kCustomizeNameLines);
    return QFontMetrics(font()).lineSpacing() * lines + contentsMargins().top() + contentsMargins().bottom();
  }
  QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(m_full), heightForWidth(width())}; }
  QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).lineSpacing()}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const QStringList lines = lineTexts(width());
    QStringList shown = lines.mid(0, kCustomizeNameLines - 1);
    if (lines.size() >= kCustomizeNameLines)
      shown << QFontMetrics(font()).elidedText(lines.mid(kCustomizeNameLines - 1).join(QLatin1Char(' ')), Qt::ElideRight, width());
    const QString text = shown.join(QLatin1Char('\n'));
    if (this->text() != text) setText(text);
  }

 private:
  // The name broken at words into lines of the given width.
  QStringList lineTexts(int width) const {
    QTextLayout layout(m_full, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(1, width));
      lines << m_full.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
  }
  QString m_full;
};
}  // namespace

InsertCommandsCustomizeDialog::InsertCommandsCustomizeDialog(QString title, QList<InsertCommandsCustomizeRow> rows,
                                                             QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)) {
  setObjectName(QStringLiteral("insertCommandsCustomizeDialog"));
  setWindowTitle(title);
  for (const auto& r : m_rows) m_types.insert(r.commandId, r.type);
  setFixedSize(kCustomizeWidth, kCustomizeHeight);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing + 8, theme::kSpacing, theme::kSpacing + 8, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(titleLabel);
  col->addWidget(new QLabel(commandCountText(m_rows.size()), this));
  // The chips wrap under the label rather than squeeze their texts.
  auto* chipRow = new QWidget(this);
  auto* chips = new ChipFlowLayout(chipRow);
  chips->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  chips->setRunAlignment(Qt::AlignVCenter);
  chips->addWidget(new QLabel(QString::fromUtf8(it::kSetAllTo), chipRow));
  for (InsertCommandCellType type : kCustomizeTypes) {
    auto* chip = new QPushButton(cellTypeLabel(type), chipRow);
    chip->setObjectName(QStringLiteral("chip"));
    chip->setProperty("chip", true);
    connect(chip, &QPushButton::clicked, this, [this, type] { applyAll(type); });
    chips->addWidget(chip);
    m_chips << chip;
  }
  col->addWidget(chipRow);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* list = new QWidget(area);
  auto* listCol = new QVBoxLayout(list);
  for (const auto& r : m_rows) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new CustomizeNameLabel(r.commandName, list);
    auto* id = new QLabel(r.commandId, list);
    QFont mono = theme::font(10);
    mono.setFamilies({QStringLiteral("Courier"), QStringLiteral("monospace")});
    id->setFont(mono);
    texts->addWidget(name);
    texts->addWidget(id);
    row->addLayout(texts, 1);
    auto* box = new QComboBox(list);
    for (InsertCommandCellType type : kCustomizeTypes) box->addItem(cellTypeLabel(type), static_cast<int>(type));
    box->setCurrentIndex(static_cast<int>(kCustomizeTypes.indexOf(r.type)));
    const QString cid = r.commandId;
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, cid, box] { m_types.insert(cid, static_cast<InsertCommandCellType>(box->currentData().toInt())); });
    row->addWidget(box);
    listCol->addLayout(row);
    m_boxes << box;
  }
  listCol->addStretch();
  area->setWidget(list);
  col->addWidget(area, 1);
  m_cancel = new QPushButton(QString::fromUtf8(it::kCancel), this);
  m_continue = new QPushButton(QString::fromUtf8(it::kContinue), this);
  addDialogButtonRow(col, m_cancel, m_continue);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
}

void InsertCommandsCustomizeDialog::applyAll(InsertCommandCellType type) {
  for (auto it = m_types.begin(); it != m_types.end(); ++it) it.value() = type;
  for (QComboBox* box : m_boxes) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(static_cast<int>(kCustomizeTypes.indexOf(type)));
  }
}

QList<InsertCommandsCustomizeRow> InsertCommandsCustomizeDialog::rowsFromCommands(const QList<LayoutCommandPtr>& commands) {
  QList<InsertCommandsCustomizeRow> rows;
  for (const auto& c : commands) rows.push_back({c->id, c->name, InsertCommandCellType::button});
  return rows;
}

QCoro::Task<std::optional<CellTypeMap>> InsertCommandsCustomizeDialog::show(QPointer<QWidget> parent,
                                                                           QList<InsertCommandsCustomizeRow> rows) {
  auto* dialog = new InsertCommandsCustomizeDialog(QString::fromUtf8(it::kCustomizeTitle), rows, parent.data());
  co_return co_await runDialog(dialog,
                               [](InsertCommandsCustomizeDialog* d) { return std::optional<CellTypeMap>(d->types()); });
}

}  // namespace brelo::kx7
