#pragma once
// Under the chosen switch model on the setup step: what this switch can do
// for a bulk run, as one line on a banner tinted by how far it gets.
#include <QFrame>
#include <QString>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/wizard/bench_status_types.h"

class QLabel;

namespace brelo::avbp {

class SwitchCapabilityBanner : public QFrame {
  Q_OBJECT
 public:
  using Style = BannerStyle;
  static constexpr const char* kMatrixModel = "HDMI matrix model \u2014 not for L2 bulk provisioning.";
  static constexpr const char* kVlanRouting = "VLAN routing and save available.";
  static constexpr const char* kVlanAndSave =
      "VLAN and save available. Use switch port control when supported, or manual cabling.";

  SwitchCapabilityBanner(SwitchModel model, EndpointProductLine line, QWidget* parent = nullptr);

  // error: the switch can neither set port VLANs nor disable ports; warning:
  // the line's encoder cannot be detected; info otherwise.
  static Style styleFor(SwitchModel model, EndpointProductLine line);
  static QString textFor(SwitchModel model);

  Style style() const { return m_style; }
  QString text() const;

 private:
  Style m_style;
  QLabel* m_text;
};

}  // namespace brelo::avbp
