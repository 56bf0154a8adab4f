#include "feature/devices/kx655/ui/port_name_change_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/alert_dialog.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "feature/devices/kx655/ui/widgets/port_type_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/spinner.h"
#include "widgets/menu_button.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace port_page_detail {

constexpr int kBarMs = 2000;
// Cards are 8 wide to 3 high, or taller where their fields need it.
constexpr int kCardWidthParts = 8;
constexpr int kCardHeightParts = 3;

}  // namespace port_page_detail
using namespace port_page_detail;

PortNameChangePage::PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent)
    : Page(parent), m_device(device), m_editor(std::move(device)) {
  setObjectName(QStringLiteral("kx655PortManagement"));
  setWindowTitle(QString::fromLatin1(kPortManagementTitle));
  auto* actions = new QWidget(this);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  auto* refreshTop = new QToolButton(actions);
  refreshTop->setObjectName(QStringLiteral("kx655PortsRefresh"));
  refreshTop->setIcon(glyphIcon(kIconRefresh, theme::kOnSurface, 24));
  refreshTop->setIconSize(QSize(24, 24));
  refreshTop->setAutoRaise(true);
  connect(refreshTop, &QToolButton::clicked, this, [this] {
    m_editor.refresh();
    rebuild();
    context()->showMessage(QString::fromLatin1(kFieldsReset), kBarMs);
  });
  actionRow->addWidget(refreshTop);
  setTopBarActions(actions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QString::fromLatin1(kItemsPerPage), this));
  m_perPage = new QComboBox(this);
  m_perPage->setObjectName(QStringLiteral("kx655PortsPerPage"));
  for (int choice : kPerPageChoices)
    m_perPage->addItem(choice == kPerPageAll ? QStringLiteral("All") : QString::number(choice), choice);
  connect(m_perPage, &QComboBox::activated, this, [this](int index) {
    takeNames();
    m_editor.changeItemsPerPage(m_perPage->itemData(index).toInt());
    rebuild();
  });
  top->addWidget(m_perPage);
  top->addStretch(1);
  m_indicatorTop = new QLabel(this);
  top->addWidget(m_indicatorTop);
  col->addLayout(top);

  m_area = new QScrollArea(this);
  m_area->setWidgetResizable(true);
  m_area->setFrameShape(QFrame::NoFrame);
  m_gridHost = new QWidget(m_area);
  m_grid = new QGridLayout(m_gridHost);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_area->setWidget(m_gridHost);
  col->addWidget(m_area, 1);
  m_empty = new QLabel(QString::fromLatin1(kNoPorts), this);
  m_empty->setAlignment(Qt::AlignCenter);
  col->addWidget(m_empty, 1);
  m_busy = new CircularSpinner(this);
  m_busy->setObjectName(QStringLiteral("kx655PortsBusy"));
  col->addWidget(m_busy, 1, Qt::AlignCenter);

  auto* bottom = new QHBoxLayout;
  m_prev = new QToolButton(this);
  m_prev->setIcon(glyphIcon(kIconChevronLeft, theme::kOnSurface, 24));
  m_prev->setIconSize(QSize(24, 24));
  m_prev->setToolTip(QString::fromLatin1(kPreviousPage));
  connect(m_prev, &QToolButton::clicked, this, [this] {
    takeNames();
    m_editor.goToPage(m_editor.currentPage() - 1);
    rebuild();
  });
  m_next = new QToolButton(this);
  m_next->setIcon(glyphIcon(kIconChevronRight, theme::kOnSurface, 24));
  m_next->setIconSize(QSize(24, 24));
  m_next->setToolTip(QString::fromLatin1(kNextPage));
  connect(m_next, &QToolButton::clicked, this, [this] {
    takeNames();
    m_editor.goToPage(m_editor.currentPage() + 1);
    rebuild();
  });
  m_indicatorBottom = new QLabel(this);
  bottom->addStretch(1);
  bottom->addWidget(m_prev);
  bottom->addWidget(m_indicatorBottom);
  bottom->addWidget(m_next);
  bottom->addStretch(1);
  m_save = new QPushButton(this);
  m_save->setIcon(glyphIcon(kIconSave, theme::kOnPrimary, 24));
  m_save->setIconSize(QSize(24, 24));
  m_save->setObjectName(QStringLiteral("kx655PortsSave"));
  m_save->setToolTip(QStringLiteral("Save"));
  m_save->setFixedSize(56, 56);
  connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), QStringLiteral("KX655 ports save")); });
  bottom->addWidget(m_save);
  col->addLayout(bottom);

  m_editor.build(true);
  rebuild();
}

QString PortNameChangePage::pageIndicator() const {
  return QStringLiteral("Page %1 of %2").arg(m_editor.currentPage() + 1).arg(m_editor.totalPages());
}

int PortNameChangePage::columns() const {
  const int w = window()->width();
  return w > 1200 ? 4 : w > 800 ? 3 : w > 500 ? 2 : 1;
}

void PortNameChangePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (columns() != m_columns) {
    takeNames();
    rebuild();
  } else {
    sizeCards();
  }
}

void PortNameChangePage::sizeCards() {
  if (m_cards.isEmpty() || m_columns < 1) return;
  const int spacing = std::max(0, m_grid->horizontalSpacing());
  const int width = (m_area->viewport()->width() - spacing * (m_columns - 1)) / m_columns;
  // One height for every card, so the rows line up even where one card
  // shows an error or a change mark.
  int height = width * kCardHeightParts / kCardWidthParts;
  for (QFrame* card : std::as_const(m_cards)) height = std::max(height, card->minimumSizeHint().height());
  for (QFrame* card : std::as_const(m_cards)) card->setFixedHeight(height);
}

QCoro::Task<> PortNameChangePage::chooseType(int row) {
  QPointer<PortNameChangePage> self(this);
  if (row < 0 || row >= m_editor.rows.size() || m_editor.busy()) co_return;
  auto* dialog = new PortTypeDialog(m_editor.rows[row].portNumber, this);
  const std::optional<QString> chosen =
      co_await runDialog(dialog, [](PortTypeDialog* d) { return d->chosen(); });
  if (!self || !chosen || m_editor.busy()) co_return;
  takeNames();
  m_editor.changeType(row, *chosen);
  rebuild();
}

void PortNameChangePage::takeNames() {
  for (int i = 0; i < m_shownRows.size() && i < m_names.size(); ++i) m_editor.rows[m_shownRows[i]].name = m_names[i]->text();
}

void PortNameChangePage::rebuild() {
  clearLayout(m_grid);
  m_cards.clear();
  m_names.clear();
  m_types.clear();
  m_shownRows = m_editor.pageRows();
  m_columns = columns();
  m_perPage->setCurrentIndex(m_perPage->findData(m_editor.perPage()));
  for (int n = 0; n < m_shownRows.size(); ++n) {
    const int i = m_shownRows[n];
    const PortRow& row = m_editor.rows[i];
    auto* card = new QFrame(m_gridHost);
    card->setObjectName(QStringLiteral("kx655PortCard"));
    card->setStyleSheet(QStringLiteral("#kx655PortCard{border:1px solid %1;border-radius:8px;}").arg(theme::kCardOutline.name()));
    auto* c = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(row.title(), card);
    title->setFont(theme::font(theme::kTitleSmall, true));
    head->addWidget(title, 1);
    auto* type = new QToolButton(card);
    type->setObjectName(QStringLiteral("kx655PortType%1").arg(i));
    // The type label, then a drop-down arrow after it.
    type->setText(row.label);
    type->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    type->setLayoutDirection(Qt::RightToLeft);
    type->setIcon(glyphIcon(kIconArrowDropDown, Qt::black, 18));
    type->setIconSize(QSize(18, 18));
    // A pill: its corners are half its height round.
    const QString tagStyle = QStringLiteral("QToolButton{background:%1;color:black;border-radius:%2px;padding:2px 10px;}");
    type->setStyleSheet(tagStyle.arg(portTypeColour(row.label).name()).arg(0));
    type->setFixedHeight(type->sizeHint().height());
    type->setStyleSheet(tagStyle.arg(portTypeColour(row.label).name()).arg(type->height() / 2));
    connect(type, &QToolButton::clicked, this,
            [this, i] { startDetached(chooseType(i), QStringLiteral("KX655 port type")); });
    head->addWidget(type);
    c->addLayout(head);
    auto* name = new QLineEdit(row.name, card);
    name->setObjectName(QStringLiteral("kx655PortName%1").arg(i));
    // A long name shows from its start, not scrolled to its tail.
    name->setCursorPosition(0);
    connect(name, &QLineEdit::returnPressed, this, [this] {
      takeNames();
      m_editor.validate();
      rebuild();
    });
    // The theme's outlined field, labelled "Name", its outline red while the
    // name is too long.
    FieldFrame* field = styledField(theme::FieldStyle::outlined, QString::fromLatin1(kNameLabel), name, card);
    field->setError(row.tooLong);
    c->addWidget(field);
    if (row.tooLong) {
      auto* error = new QLabel(QString::fromLatin1(kTooLong), card);
      QPalette p = error->palette();
      p.setColor(QPalette::WindowText, theme::kError);
      error->setPalette(p);
      c->addWidget(error);
    }
    if (row.nameChanged || row.typeChanged) {
      // An orange edit mark, then "Modified".
      auto* markRow = new QHBoxLayout;
      markRow->setSpacing(4);
      markRow->addWidget(glyphIconLabel(kIconEdit, theme::kWarning, 16, card));
      auto* mark = new QLabel(QString::fromLatin1(kModified), card);
      QPalette p = mark->palette();
      p.setColor(QPalette::WindowText, theme::kWarning);
      mark->setPalette(p);
      markRow->addWidget(mark, 1);
      c->addLayout(markRow);
    }
    // A card as tall as its row's tallest keeps its fields at the top.
    c->addStretch(1);
    m_grid->addWidget(card, n / m_columns, n % m_columns);
    m_cards << card;
    m_names << name;
    m_types << type;
  }
  sizeCards();
  m_grid->setRowStretch(m_grid->rowCount(), 1);
  const bool any = !m_editor.rows.isEmpty();
  // While a save runs the body is only the progress ring.
  const bool busy = m_editor.busy();
  m_area->setVisible(any && !busy);
  m_empty->setVisible(!any && !busy);
  m_busy->setVisible(busy);
  m_save->setEnabled(!busy);
  m_indicatorTop->setText(pageIndicator());
  m_indicatorBottom->setText(pageIndicator());
  m_prev->setEnabled(m_editor.currentPage() > 0);
  m_next->setEnabled(m_editor.currentPage() < m_editor.totalPages() - 1);
}

QCoro::Task<PortEditor::SaveResult> PortNameChangePage::save() {
  QPointer<PortNameChangePage> self(this);
  takeNames();
  QCoro::Task<PortEditor::SaveResult> saving = m_editor.save();
  rebuild();  // the editor is busy now: the body shows the progress ring
  const PortEditor::SaveResult result = co_await std::move(saving);
  if (!self) co_return result;
  rebuild();
  switch (result.outcome) {
    case PortEditor::SaveResult::Outcome::noChanges:
      context()->showMessage(QString::fromLatin1(kNoChanges), kBarMs);
      break;
    case PortEditor::SaveResult::Outcome::tooLong:
      break;  // the cards say which names are too long
    case PortEditor::SaveResult::Outcome::saved:
      co_await showAlert(self.data(), QString::fromLatin1(kSavedTitle), QString::fromLatin1(kSavedText));
      break;
    case PortEditor::SaveResult::Outcome::someFailed:
      co_await showAlert(self.data(), QString::fromLatin1(kErrorTitle),
                         QString::fromLatin1(kErrorPrefix) + result.failed.join(QStringLiteral("; ")));
      break;
  }
  if (self) Q_EMIT self->saved(result);
  co_return result;
}

}  // namespace brelo::kx655
