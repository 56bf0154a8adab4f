#include "widgets/switch/switch_management_page.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/switch_tab_page.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"
#include "widgets/field_frame.h"

namespace brelo::multi_switch {

namespace switch_management_detail {

constexpr const char* kTitle = "Switch Management";
constexpr const char* kAliasLabel = "Switch Alias";
constexpr const char* kAddressLabel = "IP Address";
constexpr const char* kIdLabel = "Switch ID";
constexpr const char* kModelLabel = "Model";
constexpr int kAddSize = 56;
constexpr int kHeaderErrorIcon = 18;

QLineEdit* labelledField(const QString& label, const QString& text, QWidget* parent) {
  // The label stands in the field's outline, so no placeholder repeats it.
  auto* field = new QLineEdit(text, parent);
  field->setToolTip(label);
  field->setAccessibleName(label);
  return field;
}

QToolButton* barButton(ushort glyph, const QString& tip, const QString& name, QWidget* parent) {
  QToolButton* b = glyphToolButton(glyph, theme::kOnSurface, 22, tip, parent);
  b->setObjectName(name);
  return b;
}

QCoro::Task<void> showRefusal(QPointer<QWidget> parent, SwitchListModel::Refusal refusal, QString prefix) {
  QPointer<SwitchRefusalDialog> dialog = new SwitchRefusalDialog(refusal, parent.data(), prefix);
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
}

}  // namespace switch_management_detail
using namespace switch_management_detail;

SwitchRefusalDialog::SwitchRefusalDialog(const SwitchListModel::Refusal& refusal, QWidget* parent, const QString& prefix)
    : QDialog(parent), m_text(refusal.text) {
  setObjectName(prefix + QStringLiteral("SwitchRefusal"));
  setWindowTitle(refusal.title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(refusal.title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  auto* body = new QLabel(refusal.text, this);
  body->setWordWrap(true);
  col->addWidget(body);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(ok);
  col->addLayout(row);
}

SwitchManagementPage::SwitchManagementPage(std::shared_ptr<DeviceDriver> driver, std::unique_ptr<MultiSwitchAdapter> adapter,
                                           QWidget* parent)
    : Page(parent), m_driver(std::move(driver)), m_adapter(std::move(adapter)), m_model(m_adapter->switchListConfig()) {
  const QString prefix = m_adapter->pagePrefix();
  const QString logName = m_adapter->logName();
  setObjectName(prefix + QStringLiteral("SwitchManagement"));
  const QString title = m_adapter->switchListConfig().title;
  setWindowTitle(title.isEmpty() ? QString::fromLatin1(kTitle) : title);
  auto* actions = new QWidget(this);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  QToolButton* saveTop = barButton(kIconSave, QStringLiteral("Save"), prefix + QStringLiteral("SwitchesSave"), actions);
  connect(saveTop, &QToolButton::clicked, this, [this, logName] { startDetached(save(), logName + QStringLiteral(" switches save")); });
  QToolButton* reloadTop = barButton(kIconRefresh, QStringLiteral("Reload"), prefix + QStringLiteral("SwitchesReload"), actions);
  connect(reloadTop, &QToolButton::clicked, this, [this] { reload(); });
  actionRow->addWidget(saveTop);
  actionRow->addWidget(reloadTop);
  setTopBarActions(actions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  col->addWidget(scrollingColumn(this, &m_rows, 0), 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  const QString addLabel = m_adapter->switchListConfig().addLabel;
  // The add icon, alone or before the label.
  m_add = new QPushButton(addLabel, this);
  m_add->setIcon(glyphIcon(kIconAdd, theme::kOnPrimary, 24));
  m_add->setIconSize(QSize(24, 24));
  m_add->setObjectName(prefix + QStringLiteral("SwitchesAdd"));
  m_add->setToolTip(addLabel.isEmpty() ? QStringLiteral("Add") : addLabel);
  if (addLabel.isEmpty()) {
    m_add->setFixedSize(kAddSize, kAddSize);
  } else {
    // The extended button: the sign and the label side by side.
    m_add->setFixedHeight(kAddSize);
    m_add->setFont(theme::font(theme::kLabelLarge, true));
  }
  connect(m_add, &QPushButton::clicked, this, [this] {
    m_model.add();
    rebuild();
  });
  bottom->addWidget(m_add);
  col->addLayout(bottom);
  reload();
}

void SwitchManagementPage::reload() {
  m_model.load(m_driver->settings());
  rebuild();
}

void SwitchManagementPage::rebuild() {
  clearLayout(m_rows);
  m_cards.clear();
  const QString prefix = m_adapter->pagePrefix();
  const std::vector<SwitchRow>& rows = m_model.rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const SwitchRow& row = rows[static_cast<size_t>(i)];
    auto* card = new QFrame;
    card->setObjectName(prefix + QStringLiteral("SwitchCard"));
    card->setStyleSheet(QStringLiteral("#%1SwitchCard{background:%2;border-radius:8px;}").arg(prefix, theme::kPrimaryContainer.name()));
    auto* grid = new QGridLayout(card);
    Card c{};
    const SwitchListConfig config = m_adapter->switchListConfig();
    c.title = new QLabel(m_model.cardTitle(i), card);
    c.title->setFont(theme::font(config.largeTitle ? theme::kTitleLarge : theme::kTitleSmall, true));
    if (config.modelPortCount || config.errorIconInHeader) {
      // The title and, small and grey, the port count of the row's model;
      // then the error icon while the row has marks.
      auto* head = new QHBoxLayout;
      head->addWidget(c.title);
      if (config.modelPortCount) {
        c.ports = new QLabel(QStringLiteral("%1 ports").arg(config.modelPortCount(row.model)), card);
        c.ports->setFont(theme::font(theme::kBodySmall));
        c.ports->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kGrey.name()));
        head->addWidget(c.ports);
      }
      if (config.errorIconInHeader) {
        // The switch lists name their marks red (the hue, not the error role).
        c.errorIcon = glyphIconLabel(kIconError, theme::kRed, kHeaderErrorIcon, card);
        c.errorIcon->setObjectName(prefix + QStringLiteral("SwitchError%1").arg(i));
        head->addWidget(c.errorIcon);
      }
      head->addStretch(1);
      grid->addLayout(head, 0, 0);
    } else {
      grid->addWidget(c.title, 0, 0);
    }
    if (m_model.canDelete(i)) {
      c.remove = new QPushButton(card);
      c.remove->setIcon(glyphIcon(kIconDelete, theme::kRed, 22));
      c.remove->setIconSize(QSize(22, 22));
      c.remove->setObjectName(prefix + QStringLiteral("SwitchDelete%1").arg(i));
      c.remove->setToolTip(QStringLiteral("Delete"));
      c.remove->setFlat(true);
      c.remove->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;}").arg(theme::kRed.name()));
      connect(c.remove, &QPushButton::clicked, this, [this, i] {
        m_model.remove(i);
        rebuild();
      });
      grid->addWidget(c.remove, 0, 1, Qt::AlignRight);
    }
    const QString aliasLabel = config.aliasLabel.isEmpty() ? QString::fromLatin1(kAliasLabel) : config.aliasLabel;
    c.alias = labelledField(aliasLabel, row.alias, card);
    connect(c.alias, &QLineEdit::textEdited, this, [this, i](const QString& t) {
      m_model.setAliasText(i, t);
      refreshCard(i, m_adapter->switchListConfig().invalidLineFollowsTyping);
    });
    c.address = labelledField(QString::fromLatin1(kAddressLabel), row.ipaddr, card);
    connect(c.address, &QLineEdit::textEdited, this, [this, i](const QString& t) {
      m_model.setIpText(i, t);
      refreshCard(i, m_adapter->switchListConfig().invalidLineFollowsTyping);
    });
    c.id = labelledField(QString::fromLatin1(kIdLabel), row.switchId, card);
    c.id->setInputMethodHints(Qt::ImhDigitsOnly);
    c.id->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), c.id));
    connect(c.id, &QLineEdit::textEdited, this, [this, i](const QString& t) {
      m_model.setSwitchIdText(i, t);
      refreshCard(i, m_adapter->switchListConfig().invalidLineFollowsTyping);
    });
    c.model = new QComboBox(card);
    c.model->setToolTip(QString::fromLatin1(kModelLabel));
    for (const QString& m : m_model.modelChoices()) c.model->addItem(config.modelLabel ? config.modelLabel(m) : m, m);
    c.model->setCurrentIndex(std::max(0, c.model->findData(row.model)));
    connect(c.model, &QComboBox::activated, this, [this, i, box = c.model](int index) {
      m_model.setModel(i, box->itemData(index).toString());
      rebuild();
    });
    c.error = new QLabel(card);
    c.error->setFont(theme::font(theme::kBodySmall));
    c.error->setTextFormat(Qt::RichText);
    c.error->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kRed.name()));
    if (config.stackedCard) {
      // Underlined fields, their labels floating above them: Alias and IP
      // Address on a line each, then Model (its label never shown over its
      // value) beside Switch ID.
      const auto place = [&](QWidget* field, const QString& label, int line, int column, int span) {
        // Fields side by side share their bottom line.
        grid->addWidget(styledField(theme::FieldStyle::underlined, label, field, card), line, column, 1, span, Qt::AlignBottom);
      };
      grid->addWidget(c.error, 1, 0, 1, 2);
      place(c.alias, aliasLabel, 2, 0, 2);
      place(c.address, QString::fromLatin1(kAddressLabel), 3, 0, 2);
      place(c.model, QString(), 4, 0, 1);
      place(c.id, QString::fromLatin1(kIdLabel), 4, 1, 1);
    } else {
      const auto place = [&](QWidget* field, const QString& label, int line, int column) {
        // The theme's dense outlined field, its label floating in the top border.
        grid->addWidget(styledField(theme::FieldStyle::outlinedDense, label, field, card), line * 2, column);
      };
      place(c.alias, aliasLabel, 1, 0);
      place(c.address, QString::fromLatin1(kAddressLabel), 1, 1);
      place(c.id, QString::fromLatin1(kIdLabel), 2, 0);
      place(c.model, QString::fromLatin1(kModelLabel), 2, 1);
      grid->addWidget(c.error, 5, 0, 1, 2);
    }
    m_rows->addWidget(card);
    m_rows->addSpacing(theme::kSpacingSmall);
    m_cards << c;
    refreshCard(i);
  }
  m_rows->addStretch(1);
}

// The parts of a card that follow its fields, set in place: a rebuild would
// take the focus and the caret from the field being typed in.
void SwitchManagementPage::refreshCard(int index, bool marks) {
  if (index < 0 || index >= m_cards.size() || index >= m_model.rowCount()) return;
  const Card& c = m_cards[index];
  c.title->setText(m_model.cardTitle(index));
  if (!marks) return;
  const bool marked = !m_model.rows()[static_cast<size_t>(index)].invalid.isEmpty();
  if (c.errorIcon) {
    // The icon stands in the title line: the line is the text alone.
    c.errorIcon->setVisible(marked);
    c.error->setText(m_model.invalidLine(index).toHtmlEscaped());
  } else {
    // The error icon before the line, both in the error colour.
    c.error->setText(glyphHtml(kIconError, 14) + QStringLiteral("&nbsp;") + m_model.invalidLine(index).toHtmlEscaped());
  }
  c.error->setVisible(marked);
}

QCoro::Task<std::optional<SwitchListModel::Refusal>> SwitchManagementPage::save() {
  QPointer<SwitchManagementPage> self(this);
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  if (m_adapter->switchListConfig().addressValid) {
    m_model.settleAddresses();
    // The cards show the settled addresses, without a text selection, and their marks.
    for (int i = 0; i < m_cards.size() && i < m_model.rowCount(); ++i) {
      const SwitchRow& row = m_model.rows()[static_cast<size_t>(i)];
      if (m_cards[i].address->text() != row.ipaddr) m_cards[i].address->setText(row.ipaddr);
      m_cards[i].address->deselect();
      refreshCard(i);
    }
  }
  const std::optional<SwitchListModel::Refusal> refusal = m_adapter->applySwitchList(m_model);
  if (!refusal) {
    const std::shared_ptr<DeviceDriver> driver = m_driver;
    const std::optional<SwitchListModel::Refusal> report = co_await m_adapter->finishSwitchList(driver);
    if (!self) co_return std::nullopt;
    if (report) {
      // The list is saved; the page stays open with what the switches said.
      reload();
      if (isMounted()) {
        const QPointer<QWidget> parent = self.data();
        const SwitchListModel::Refusal shown = *report;
        const QString prefix = m_adapter->pagePrefix();
        co_await showRefusal(parent, shown, prefix);
      }
      if (self) Q_EMIT self->saveHandled(true);
      co_return std::nullopt;
    }
    Q_EMIT saveHandled(true);
    if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), m_adapter->logName() + QStringLiteral(" switches close"));
    co_return std::nullopt;
  }
  if (isMounted()) {
    const QPointer<QWidget> parent = self.data();
    const SwitchListModel::Refusal shown = *refusal;
    const QString prefix = m_adapter->pagePrefix();
    co_await showRefusal(parent, shown, prefix);
  }
  if (self) Q_EMIT self->saveHandled(false);
  co_return refusal;
}

}  // namespace brelo::multi_switch
