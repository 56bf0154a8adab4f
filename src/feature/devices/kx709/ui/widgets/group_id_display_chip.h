#pragma once
// The group id of one unit at the end of its card: a broken-link icon for
// no group, else "G05" as a pill (a working route; red on a clash) or as
// plain text.
#include <QLabel>

#include "feature/devices/kx709/page_logic.h"

namespace brelo::kx709 {

class GroupIdDisplayChip : public QLabel {
  Q_OBJECT
 public:
  GroupIdDisplayChip(Device& device, const Json& unit, const QString& type, QWidget* parent = nullptr);
  const ChipView& view() const { return m_view; }

 private:
  ChipView m_view;
};

}  // namespace brelo::kx709
