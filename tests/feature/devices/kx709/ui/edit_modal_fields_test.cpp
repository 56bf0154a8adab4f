// The Edit TX/RX dialog's fields: each is the application's outlined field
// with its label on the outline (no caption above it), and a field with a
// message under it takes the error outline.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx709/constants.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx709/ui/widgets/edit_tx_rx_modal.h"
#include "widgets/field_frame.h"

using namespace brelo;
using namespace brelo::kx709;

namespace edit_modal_fields_test {

namespace {

std::shared_ptr<Device> demoWithOneReceiver() {
  auto d = std::make_shared<Device>();
  d->item.ipaddr = QString::fromLatin1(brelo::kx709::kDemoAddress);
  Json s = Device::defaultSettings();
  s["rx"] = Json::array({Json{{"id", 1}, {"name", "Lobby TV"}, {"ip", "10.20.0.21"}, {"groupId", 1}, {"type", "rx"}}});
  s["tx"] = Json::array();
  d->settings() = s;
  return d;
}

TEST(Kx709EditModal, EveryFieldCarriesItsLabelOnTheOutline) {
  EditTxRxModal dialog(demoWithOneReceiver(), UnitRef{QStringLiteral("rx"), 1}, nullptr);
  const std::pair<QLineEdit*, const char*> fields[] = {{dialog.nameField(), texts::kNameLabel},
                                                       {dialog.groupIdField(), texts::kGroupIdLabel},
                                                       {dialog.ipField(), texts::kIpAddressLabel},
                                                       {dialog.subnetField(), texts::kSubnetLabel},
                                                       {dialog.gatewayField(), texts::kGatewayLabel}};
  for (const auto& [field, label] : fields) {
    SCOPED_TRACE(label);
    auto* frame = qobject_cast<FieldFrame*>(field->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
    EXPECT_EQ(frame->label(), QLatin1String(label));
    // The label is the frame's, not a caption nor a hint repeating it.
    EXPECT_TRUE(field->placeholderText().isEmpty());
    for (const QLabel* caption : dialog.findChildren<QLabel*>())
      EXPECT_NE(caption->text(), QLatin1String(label));
  }
}

TEST(Kx709EditModal, AFieldWithAMessageTakesTheErrorOutline) {
  EditTxRxModal dialog(demoWithOneReceiver(), UnitRef{QStringLiteral("rx"), 1}, nullptr);
  dialog.show();
  dialog.nameField()->clear();
  dialog.saveButton()->click();
  EXPECT_EQ(dialog.problemOf(dialog.nameField()), "Required: Name");
  EXPECT_TRUE(qobject_cast<FieldFrame*>(dialog.nameField()->parentWidget())->hasError());
  EXPECT_FALSE(qobject_cast<FieldFrame*>(dialog.groupIdField()->parentWidget())->hasError());
}

}  // namespace
}  // namespace edit_modal_fields_test
