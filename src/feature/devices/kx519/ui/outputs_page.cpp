#include "feature/devices/kx519/ui/outputs_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/routing.h"
#include "feature/devices/kx519/ui/inputs_page.h"
#include "feature/devices/kx519/ui/widgets/modes_row.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace outputs_page_detail {

QCoro::Task<void> choose(QPointer<OutputsPage> page, DevicePtr device, int output, int input) {
  const bool ok = co_await setOutputInput(device, output, input);
  if (page) Q_EMIT page->sent(output, ok);
}

}  // namespace outputs_page_detail
using namespace outputs_page_detail;

OutputsPage::OutputsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent)
    : PortListPage(std::move(device), texts::kSelectOutput, parent) {
  setObjectName(QStringLiteral("kx519OutputsPage"));
  begin(kTimerOperation, period);
}

void OutputsPage::redraw() {
  const DevicePtr d = device();
  m_choices.clear();
  for (int port : restartRows(d->outputList)) {
    const Json& entry = d->portEntry(port);
    const QString label = rowLabel(entry, port);
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("kx519OutputChoice%1").arg(port));
    combo->setProperty("port", port);
    combo->setMinimumWidth(180);
    // Every input, whatever its link; no entry disconnects.
    for (int input : d->inputList) combo->addItem(rowLabel(d->portEntry(input), input), input);
    const bool routed = entry.is_object() && entry.contains(keys::kInput) && entry[keys::kInput].is_number_integer();
    combo->setCurrentIndex(routed ? combo->findData(entry[keys::kInput].get<int>()) : -1);
    connect(combo, &QComboBox::activated, this, [this, combo, port](int index) {
      const int input = combo->itemData(index).toInt();
      startDetached(choose(this, device(), port, input), QStringLiteral("KX519 output input"));
    });
    addRow(label, combo);
    // Spacing between rows, no divider.
    m_rows->addSpacing(theme::kSpacingSmall);
    m_choices.append(combo);
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx519
