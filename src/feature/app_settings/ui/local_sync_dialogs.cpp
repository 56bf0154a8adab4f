#include "feature/app_settings/ui/local_sync_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/app_settings/local_sync_constants.h"
#include "widgets/theme.h"

namespace brelo {

using namespace local_sync_text;

namespace {
constexpr int kSelectionWidth = 480;
constexpr int kSelectionListMaxHeight = 320;
constexpr int kIncomingWidth = 440;
}  // namespace

SyncDeviceSelectionDialog::SyncDeviceSelectionDialog(const QList<DeviceItem>& devices, QSet<int> selected,
                                                     QWidget* parent)
    : QDialog(parent), m_devices(devices), m_selection(std::move(selected)), m_list(new QListWidget(this)),
      m_apply(new QPushButton(QString::fromUtf8(kApply), this)) {
  setWindowTitle(QString::fromUtf8(kSelectDialogTitle));
  setModal(true);
  setFixedWidth(kSelectionWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(theme::kSpacingSmall);
  auto* title = new QLabel(QString::fromUtf8(kSelectDialogTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(title);

  auto* top = new QHBoxLayout;
  auto* all = new QPushButton(QString::fromUtf8(kSelectAll), this);
  auto* clear = new QPushButton(QString::fromUtf8(kClear), this);
  top->addWidget(all);
  top->addWidget(clear);
  top->addStretch();
  layout->addLayout(top);

  m_list->setMaximumHeight(kSelectionListMaxHeight);
  m_list->setWordWrap(true);
  // On the dialog's own surface, with tick boxes the size of the page's others.
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setStyleSheet(
      QStringLiteral("QListWidget { background: transparent; }"
                     "QListWidget::item { padding: 4px 0; }"
                     "QListWidget::indicator { width: 16px; height: 16px; border: 2px solid %1; border-radius: 3px; }"
                     "QListWidget::indicator:checked { background: %2; border-color: %2; }")
          .arg(theme::withOpacity(theme::kOnSurface, 0.7).name(QColor::HexArgb), theme::kPrimary.name()));
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(m_list);
  refill();
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int id = item->data(Qt::UserRole).toInt();
    if (item->checkState() == Qt::Checked) m_selection.insert(id);
    else m_selection.remove(id);
  });
  connect(all, &QPushButton::clicked, this, [this] {
    m_selection.clear();
    for (const DeviceItem& d : m_devices) m_selection.insert(d.id);
    refill();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    m_selection.clear();
    refill();
  });

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new QPushButton(QString::fromUtf8(local_sync_text::kCancel), this);
  cancel->setFlat(true);
  actions->addWidget(cancel);
  actions->addWidget(m_apply);
  m_apply->setDefault(true);
  layout->addLayout(actions);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
}

void SyncDeviceSelectionDialog::refill() {
  const QSignalBlocker block(m_list);
  m_list->clear();
  for (const DeviceItem& d : m_devices) {
    auto* item = new QListWidgetItem(LocalSyncController::deviceLabel(d) + QLatin1Char('\n') + d.displayName, m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, d.id);
    item->setCheckState(m_selection.contains(d.id) ? Qt::Checked : Qt::Unchecked);
  }
}

QString IncomingSyncDialog::messageFor(const IncomingSyncRequest& r) { return incomingSyncQuestion(r); }

IncomingSyncDialog::IncomingSyncDialog(const IncomingSyncRequest& request, QWidget* parent)
    : QDialog(parent), m_apply(new QPushButton(QString::fromUtf8(kApplySync), this)),
      m_decline(new QPushButton(QString::fromUtf8(kDecline), this)) {
  setWindowTitle(QString::fromUtf8(kIncomingTitle));
  setModal(true);
  setFixedWidth(kIncomingWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  layout->setSpacing(theme::kSpacing);
  auto* title = new QLabel(QString::fromUtf8(kIncomingTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  layout->addWidget(title);
  auto* text = new QLabel(messageFor(request), this);
  text->setWordWrap(true);
  text->setFont(theme::font(theme::kBodyMedium));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);
  auto* warning = new QLabel(QString::fromUtf8(kPasswordWarning), this);
  warning->setWordWrap(true);
  warning->setFont(theme::font(theme::kBodySmall));
  warning->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  layout->addWidget(warning);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  m_decline->setFlat(true);
  m_decline->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(theme::colorScheme().error.name()));
  actions->addWidget(m_decline);
  actions->addWidget(m_apply);
  // Nothing is applied by pressing Enter.
  m_decline->setDefault(true);
  layout->addLayout(actions);
  connect(m_decline, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace brelo
