#include "feature/devices/kx709/ui/widgets/edit_tx_rx_modal.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "feature/devices/kx709/unit_dialogs.h"
#include "feature/devices/kx709/wifi_network.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx709 {

namespace edit_modal_detail {

QLineEdit* field(const char* label, const char* allowed, QWidget* parent) {
  auto* f = new QLineEdit(parent);
  f->setAccessibleName(QLatin1String(label));
  f->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(allowed)), f));
  return f;
}

}  // namespace edit_modal_detail

using namespace edit_modal_detail;

EditTxRxModal::EditTxRxModal(DevicePtr device, UnitRef unit, QPointer<PageContext> context, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_unit(std::move(unit)), m_context(std::move(context)) {
  setObjectName(QStringLiteral("kx709EditTxRxModal"));
  setModal(true);
  const Json* record = m_device->unit(m_unit);
  const EditForm start = record ? editFormFor(*record) : EditForm{};
  auto* col = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  m_title = new QLabel(editTitle(m_unit.type), this);
  setWindowTitle(m_title->text());
  m_title->setFont(theme::font(theme::kTitleLarge, true));
  head->addWidget(m_title, 1);
  m_delete = new QToolButton(this);
  m_delete->setIcon(glyphIcon(kIconDelete, theme::kError, 24));
  m_delete->setIconSize(QSize(24, 24));
  m_delete->setToolTip(QLatin1String(texts::kDelete));
  m_delete->setAutoRaise(true);
  m_delete->setObjectName(QStringLiteral("kx709EditDelete"));
  head->addWidget(m_delete);
  col->addLayout(head);

  // The application's field, its label on the outline, with the field's
  // message under it.
  auto addField = [this](QVBoxLayout* to, QLineEdit* f, const char* label) {
    to->addWidget(styledField(theme::FieldStyle::outlined, QLatin1String(label), f, f->parentWidget()));
    auto* e = new QLabel(f->parentWidget());
    e->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
    e->setFont(theme::font(theme::kBodySmall));
    e->hide();
    to->addWidget(e);
    m_errors.insert(f, e);
  };
  // The fields scroll under the title, above the action row, where the
  // dialog is shorter than the form with the Debug fields open.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* form = new QWidget(scroll);
  auto* fc = new QVBoxLayout(form);
  fc->setContentsMargins(0, 0, 0, 0);
  m_name = field(texts::kNameLabel, ".*", form);
  m_name->setText(start.name);
  addField(fc, m_name, texts::kNameLabel);
  m_groupId = field(texts::kGroupIdLabel, "[0-9]*", form);
  m_groupId->setText(start.groupId);
  addField(fc, m_groupId, texts::kGroupIdLabel);

  m_debugFields = new QWidget(form);
  auto* dc = new QVBoxLayout(m_debugFields);
  dc->setContentsMargins(0, 0, 0, 0);
  m_ip = field(texts::kIpAddressLabel, "[0-9.]*", m_debugFields);
  m_ip->setText(start.ip);
  addField(dc, m_ip, texts::kIpAddressLabel);
  m_subnet = field(texts::kSubnetLabel, "[0-9.]*", m_debugFields);
  addField(dc, m_subnet, texts::kSubnetLabel);
  m_gateway = field(texts::kGatewayLabel, "[0-9.]*", m_debugFields);
  addField(dc, m_gateway, texts::kGatewayLabel);
  fc->addWidget(m_debugFields);
  fc->addStretch(1);
  scroll->setWidget(form);
  col->addWidget(scroll, 1);
  connect(m_ip, &QLineEdit::returnPressed, m_subnet, [this] { m_subnet->setFocus(); });
  connect(m_subnet, &QLineEdit::returnPressed, m_gateway, [this] { m_gateway->setFocus(); });
  connect(m_gateway, &QLineEdit::returnPressed, m_gateway, [this] { m_gateway->clearFocus(); });
  connect(m_name, &QLineEdit::textEdited, this, [this] { m_nameEdited = true; });
  connect(m_groupId, &QLineEdit::textEdited, this, [this] { m_groupIdEdited = true; });

  auto* actions = new QHBoxLayout;
  m_debug = new QCheckBox(QLatin1String(texts::kDebug), this);
  actions->addWidget(m_debug);
  actions->addStretch();
  m_cancel = new QPushButton(QLatin1String(texts::kCancel), this);
  m_cancel->setFlat(true);
  m_cancel->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  m_save = new QPushButton(QLatin1String(texts::kSave), this);
  for (QPushButton* b : {m_cancel, m_save}) {
    b->setAutoDefault(false);
    actions->addWidget(b);
  }
  col->addLayout(actions);
  connect(m_debug, &QCheckBox::toggled, this, [this] { showDebug(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_save, &QPushButton::clicked, this, [this] { startDetached(runSave(), QStringLiteral("kx709 edit save")); });
  connect(m_delete, &QToolButton::clicked, this,
          [this] { startDetached(runDelete(), QStringLiteral("kx709 edit delete")); });
  showDebug();
  resize(380, 10);
  m_groupId->setFocus();
  m_groupId->selectAll();
}

QString EditTxRxModal::problemOf(QLineEdit* f) const {
  QLabel* e = m_errors.value(f);
  return e && !e->isHidden() ? e->text() : QString();
}

void EditTxRxModal::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_wifiAsked) return;
  m_wifiAsked = true;
  QPointer<EditTxRxModal> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    const std::optional<WifiNetwork> wifi = WifiNetworkSource::current();
    self->m_subnet->setText(wifi ? wifi->subnetMask : QString());
    self->m_gateway->setText(wifi ? wifi->gateway : QString());
  });
}

void EditTxRxModal::showDebug() {
  m_debugFields->setVisible(m_debug->isChecked());
  adjustSize();
}

QCoro::Task<void> EditTxRxModal::runSave() {
  QPointer<EditTxRxModal> self(this);
  const DevicePtr device = m_device;
  const QPointer<PageContext> context = m_context;
  EditForm f;
  f.name = m_name->text();
  f.groupId = m_groupId->text();
  f.ip = m_ip->text();
  f.subnet = m_subnet->text();
  f.gateway = m_gateway->text();
  f.debug = m_debug->isChecked();
  f.nameEdited = m_nameEdited;
  f.groupIdEdited = m_groupIdEdited;
  const EditProblems p = editProblems(*device, f);
  const std::pair<QLineEdit*, std::optional<QString>> shown[] = {
      {m_name, p.name}, {m_groupId, p.groupId}, {m_ip, p.ip}, {m_subnet, p.subnet}, {m_gateway, p.gateway}};
  for (const auto& [field, problem] : shown) {
    QLabel* e = m_errors.value(field);
    e->setText(problem.value_or(QString()));
    e->setVisible(problem.has_value());
    theme::setFieldError(field, problem.has_value());
  }
  const EditOutcome out = co_await saveUnitEdit(device, m_unit, f);
  if (out.saved && !out.stored && context) context->showMessage(QLatin1String(texts::kStoreFailed));
  if (!self) co_return;
  Q_EMIT saveFinished(out.saved);
  if (out.saved) accept();
}

QCoro::Task<void> EditTxRxModal::runDelete() {
  QPointer<EditTxRxModal> self(this);
  const QPointer<PageContext> context = m_context;
  const bool stored = co_await deleteUnit(m_device, m_unit);
  if (!stored && context) context->showMessage(QLatin1String(texts::kStoreFailed));
  if (self) accept();
}

}  // namespace brelo::kx709
