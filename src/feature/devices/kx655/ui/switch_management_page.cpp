#include "feature/devices/kx655/ui/switch_management_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/alert_dialog.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/shell/navigator.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace switch_management_detail {

QLineEdit* labelledField(const QString& label, const QString& text, QWidget* parent) {
  // The label rests in the outline and floats onto it, so no placeholder repeats it.
  auto* field = new QLineEdit(text, parent);
  field->setToolTip(label);
  field->setAccessibleName(label);
  return field;
}

}  // namespace switch_management_detail
using namespace switch_management_detail;

SwitchManagementPage::SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent)
    : Page(parent), m_device(std::move(device)), m_editor(*m_device) {
  setObjectName(QStringLiteral("kx655SwitchManagement"));
  setWindowTitle(QString::fromLatin1(kSwitchManagementTitle));
  auto* actions = new QWidget(this);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  auto* saveTop = new QToolButton(actions);
  saveTop->setObjectName(QStringLiteral("kx655SwitchesSave"));
  saveTop->setIcon(glyphIcon(kIconSave, theme::kOnSurface, 24));
  saveTop->setIconSize(QSize(24, 24));
  saveTop->setToolTip(QStringLiteral("Save"));
  saveTop->setAutoRaise(true);
  connect(saveTop, &QToolButton::clicked, this, [this] { startDetached(save(), QStringLiteral("KX655 switches save")); });
  auto* refreshTop = new QToolButton(actions);
  refreshTop->setObjectName(QStringLiteral("kx655SwitchesRefresh"));
  refreshTop->setIcon(glyphIcon(kIconRefresh, theme::kOnSurface, 24));
  refreshTop->setIconSize(QSize(24, 24));
  refreshTop->setToolTip(QStringLiteral("Refresh"));
  refreshTop->setAutoRaise(true);
  connect(refreshTop, &QToolButton::clicked, this, [this] { reload(); });
  actionRow->addWidget(saveTop);
  actionRow->addWidget(refreshTop);
  setTopBarActions(actions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  m_add = new QPushButton(this);
  m_add->setIcon(glyphIcon(kIconAdd, theme::kOnPrimary, 28));
  m_add->setIconSize(QSize(28, 28));
  m_add->setObjectName(QStringLiteral("kx655SwitchesAdd"));
  m_add->setFixedSize(56, 56);
  connect(m_add, &QPushButton::clicked, this, [this] {
    takeFields();
    m_editor.add();
    rebuild();
  });
  bottom->addWidget(m_add);
  col->addLayout(bottom);
  reload();
}

void SwitchManagementPage::reload() {
  m_editor.load();
  rebuild();
}

void SwitchManagementPage::rebuild() {
  clearLayout(m_rows);
  m_fields.clear();
  for (const SwitchRow& row : m_editor.rows) {
    auto* card = new QWidget;
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(0, theme::kSpacingSmall, 0, theme::kSpacingSmall);
    auto* title = new QLabel(QStringLiteral("Switch %1").arg(row.storedId), card);
    title->setFont(theme::font(theme::kTitleSmall, true));
    grid->addWidget(title, 0, 0, 1, 2);
    RowFields f{};
    f.alias = labelledField(QString::fromLatin1(kSwitchAliasLabel), row.alias, card);
    f.address = labelledField(QString::fromLatin1(kIpAddressLabel), row.address, card);
    f.id = labelledField(QString::fromLatin1(kSwitchIdLabel), row.id, card);
    f.id->setValidator(new QIntValidator(0, 1 << 30, f.id));
    f.model = new QComboBox(card);
    f.model->addItem(QString::fromLatin1(kModelName));
    f.model->setToolTip(QString::fromLatin1(kModelLabel));
    f.error = new QLabel(row.errors.join(QStringLiteral(", ")), card);
    QPalette p = f.error->palette();
    p.setColor(QPalette::WindowText, theme::kError);
    f.error->setPalette(p);
    f.error->setVisible(!row.errors.isEmpty());
    // Each field outlined, its label floating onto the outline once the
    // field has focus or content.
    auto place = [&](QWidget* field, const char* label, int row, int column) {
      grid->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(label), field, card), row * 2, column);
    };
    place(f.alias, kSwitchAliasLabel, 1, 0);
    place(f.address, kIpAddressLabel, 1, 1);
    place(f.id, kSwitchIdLabel, 2, 0);
    place(f.model, kModelLabel, 2, 1);
    grid->addWidget(f.error, 5, 0, 1, 2);
    m_rows->addWidget(card);
    m_fields << f;
  }
  m_rows->addStretch(1);
}

void SwitchManagementPage::takeFields() {
  for (int i = 0; i < m_fields.size() && i < m_editor.rows.size(); ++i) {
    m_editor.rows[i].alias = m_fields[i].alias->text();
    m_editor.rows[i].address = m_fields[i].address->text();
    m_editor.rows[i].id = m_fields[i].id->text();
    m_editor.rows[i].model = m_fields[i].model->currentText();
  }
}

QCoro::Task<SwitchListEditor::SaveOutcome> SwitchManagementPage::save() {
  QPointer<SwitchManagementPage> self(this);
  takeFields();
  const SwitchListEditor::SaveOutcome outcome = m_editor.save();
  rebuild();
  switch (outcome) {
    case SwitchListEditor::SaveOutcome::saved:
      if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("KX655 switches close"));
      break;
    case SwitchListEditor::SaveOutcome::emptyAddress:
      co_await showAlert(self.data(), QString::fromLatin1(kInvalidInputTitle), QString::fromLatin1(kEmptyAddressText));
      break;
    case SwitchListEditor::SaveOutcome::validationErrors:
    case SwitchListEditor::SaveOutcome::badId:
      co_await showAlert(self.data(), QString::fromLatin1(kValidationErrorTitle), QString::fromLatin1(kValidationErrorText));
      break;
  }
  if (self) Q_EMIT self->saved(outcome);
  co_return outcome;
}

}  // namespace brelo::kx655
