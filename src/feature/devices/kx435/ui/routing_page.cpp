#include "feature/devices/kx435/ui/routing_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx435/routing.h"
#include "widgets/theme.h"

namespace brelo::kx435 {

namespace kx435_page_detail {

// An outlined button: the outline in `outline`, no fill.
QPushButton* pocButton(const char* text, const QColor& outline, QWidget* parent) {
  auto* b = new QPushButton(QLatin1String(text), parent);
  b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:transparent;border:2px solid %1;border-radius:6px;padding:4px 12px;}")
                       .arg(outline.name()));
  return b;
}

QString nameAt(const Json& ports, const char* kind, int n) {
  const std::string key = std::to_string(n);
  if (!ports.contains(kind) || !ports[kind].contains(key) || !ports[kind][key].contains("name") ||
      !ports[kind][key]["name"].is_string())
    return QString();
  return QString::fromStdString(ports[kind][key]["name"].get<std::string>());
}

}  // namespace kx435_page_detail
using namespace kx435_page_detail;

POCControls::POCControls(DevicePtr device, int output, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  m_on = pocButton("On", theme::kOnline, this);
  m_off = pocButton("Off", theme::kRed, this);
  connect(m_on, &QPushButton::clicked, this, [device, output] { switchPoc(device, output, true); });
  connect(m_off, &QPushButton::clicked, this, [device, output] { switchPoc(device, output, false); });
  row->addWidget(m_on);
  row->addWidget(m_off);
}

RoutingPage::RoutingPage(DevicePtr device, QWidget* parent)
    : ListPage(device, nullptr, {QStringLiteral("Video Output"), QStringLiteral("POC Control"), QStringLiteral("Video Input")},
               parent),
      m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx435RoutingPage"));
  buildFirst();
}

QList<QWidget*> RoutingPage::buildRow(int row) {
  const DevicePtr d = m_device;
  const Json& ports = d->ports();
  QList<QPair<QString, QVariant>> items;
  const int inputs = ports.contains("inputs") ? static_cast<int>(ports["inputs"].size()) : 0;
  for (int k = 0; k < inputs; ++k) items.append({nameAt(ports, "inputs", k + 1), k});
  const std::optional<int> in = sourceOf(*d, row);
  const std::optional<QVariant> current = in ? std::optional<QVariant>(*in) : std::nullopt;
  QComboBox* source = choice(items, current, QString(), [d, row](const QVariant& v) {
    startDetached(chooseSource(d, row, v.toInt()), QStringLiteral("KX435 route"));
  });
  // The inputs' names stand centred in the list.
  for (int k = 0; k < source->count(); ++k) source->setItemData(k, int(Qt::AlignCenter), Qt::TextAlignmentRole);
  return {nameCell(nameAt(ports, "outputs", row + 1)), new POCControls(d, row), source};
}

}  // namespace brelo::kx435
