#include "feature/devices/kx709/ui/widgets/edit_group_alert_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/page_logic.h"
#include "feature/devices/kx709/record_fields.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "widgets/icon_font.h"

namespace brelo::kx709 {

EditGroupAlertDialog::EditGroupAlertDialog(DevicePtr device, int groupId, QPointer<PageContext> context, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_groupId(groupId), m_context(std::move(context)) {
  using device_detail::textAt;
  setObjectName(QStringLiteral("kx709EditGroupDialog"));
  setModal(true);
  const Json* g = groupById(*m_device, groupId);
  const Json group = g ? *g : Json::object();
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kEditGroup), this);
  setWindowTitle(title->text());
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_name = new QLineEdit(textAt(group, keys::kName), this);
  m_name->setPlaceholderText(QLatin1String(texts::kNameLabel));
  col->addWidget(m_name);
  m_nameError = new QLabel(this);
  m_nameError->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  m_nameError->hide();
  col->addWidget(m_nameError);
  m_color = new QComboBox(this);
  for (const QString& c : Device::groupColors()) m_color->addItem(style::groupColorDot(style::groupColor(c)), c, c);
  m_color->setCurrentIndex(std::max(0, static_cast<int>(m_color->findData(textAt(group, keys::kColor)))));
  col->addWidget(m_color);
  m_icon = new QComboBox(this);
  // Each kind: its icon, a small gap and its name.
  for (const QString& i : Device::groupIcons())
    m_icon->addItem(glyphIcon(style::groupIconGlyph(i), theme::kOnSurface, style::kIconSize), i, i);
  m_icon->setIconSize(QSize(style::kIconSize, style::kIconSize));
  m_icon->setCurrentIndex(std::max(0, static_cast<int>(m_icon->findData(textAt(group, keys::kIcon)))));
  col->addWidget(m_icon);
  // A choice redraws the pages; the record changes only on "Save".
  connect(m_color, &QComboBox::currentIndexChanged, this, [this] { m_device->refresh.increment(); });
  connect(m_icon, &QComboBox::currentIndexChanged, this, [this] { m_device->refresh.increment(); });
  auto* actions = new QHBoxLayout;
  m_delete = new QPushButton(QLatin1String(texts::kDelete), this);
  m_cancel = new QPushButton(QLatin1String(texts::kCancel), this);
  m_save = new QPushButton(QLatin1String(texts::kSave), this);
  for (QPushButton* b : {m_delete, m_cancel}) {
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  }
  actions->addWidget(m_delete);
  actions->addStretch();
  actions->addWidget(m_cancel);
  actions->addWidget(m_save);
  for (QPushButton* b : {m_delete, m_cancel, m_save}) b->setAutoDefault(false);
  col->addLayout(actions);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_save, &QPushButton::clicked, this, [this] { startDetached(runSave(), QStringLiteral("kx709 group save")); });
  connect(m_delete, &QPushButton::clicked, this,
          [this] { startDetached(runDelete(), QStringLiteral("kx709 group delete")); });
  resize(360, 10);
}

QString EditGroupAlertDialog::nameProblem() const { return m_nameError->isHidden() ? QString() : m_nameError->text(); }

QCoro::Task<void> EditGroupAlertDialog::runSave() {
  QPointer<EditGroupAlertDialog> self(this);
  const QPointer<PageContext> context = m_context;
  const GroupSave out =
      co_await saveGroup(m_device, m_groupId, m_name->text(), m_color->currentData().toString(), m_icon->currentData().toString());
  if (!self) co_return;
  m_nameError->setText(out.nameProblem.value_or(QString()));
  m_nameError->setVisible(out.nameProblem.has_value());
  if (!out.nameProblem && !out.stored && context) context->showMessage(QLatin1String(texts::kStoreFailed));
  Q_EMIT finishedSave(!out.nameProblem);
  if (!out.nameProblem) accept();
}

QCoro::Task<void> EditGroupAlertDialog::runDelete() {
  QPointer<EditGroupAlertDialog> self(this);
  const QPointer<PageContext> context = m_context;
  const bool stored = co_await deleteGroup(m_device, m_groupId);
  if (!stored && context) context->showMessage(QLatin1String(texts::kStoreFailed));
  if (self) accept();
}

}  // namespace brelo::kx709
