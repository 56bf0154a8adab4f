#include "feature/app_settings/ui/local_sync_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/app_settings/local_sync_constants.h"
#include "widgets/check_list_row.h"
#include "widgets/dialog_button_row.h"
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
    : QDialog(parent), m_devices(devices), m_selection(std::move(selected)), m_list(new QScrollArea(this)),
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

  // One row per stored device, in store order; the dialog's surface shows
  // through (the frame's rule), long labels end in an ellipsis.
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setWidgetResizable(true);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setMaximumHeight(kSelectionListMaxHeight);
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const DeviceItem& d : m_devices) {
    auto* row = new CheckListRow(LocalSyncController::deviceLabel(d), d.displayName, page);
    row->setChecked(m_selection.contains(d.id));
    const int id = d.id;
    connect(row, &QCheckBox::toggled, this, [this, id](bool on) {
      if (on) m_selection.insert(id);
      else m_selection.remove(id);
    });
    m_rows << row;
    rows->addWidget(row);
  }
  rows->addStretch();
  m_list->setWidget(page);
  layout->addWidget(m_list);
  connect(all, &QPushButton::clicked, this, [this] {
    m_selection.clear();
    for (const DeviceItem& d : m_devices) m_selection.insert(d.id);
    refill();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    m_selection.clear();
    refill();
  });

  auto* cancel = new QPushButton(QString::fromUtf8(local_sync_text::kCancel), this);
  m_apply->setDefault(true);
  addDialogButtonRow(layout, cancel, m_apply);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
}

void SyncDeviceSelectionDialog::refill() {
  for (qsizetype i = 0; i < m_rows.size() && i < m_devices.size(); ++i) {
    const QSignalBlocker quiet(m_rows[i]);
    m_rows[i]->setChecked(m_selection.contains(m_devices[i].id));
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

  m_decline->setFlat(true);
  m_decline->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(theme::colorScheme().error.name()));
  // Nothing is applied by pressing Enter.
  m_decline->setDefault(true);
  addDialogButtonRow(layout, m_decline, m_apply);
  connect(m_decline, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace brelo
