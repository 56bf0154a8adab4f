#pragma once
// KX-222 "Status" tab: per output its badge and name, an arrow, and the
// badge and name of the input that feeds it. Output names follow every poll;
// the sources are read when the tab is built.
#include <QList>
#include <QWidget>

#include "common/device_driver.h"
#include "common/json_fwd.h"

class QLabel;
class QVBoxLayout;

namespace brelo::kx222 {

// The badge text at the head of a status row: an entry with "in" is an
// output and gets index + 1; any other entry is an input and gets the
// position of the input that feeds output index + 1 (empty when none).
QString portLeadingText(const DeviceDriver& device, const Json& entry, int index);

class StatusPage : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPage(DriverPtr device, QWidget* parent = nullptr);
  // Row n - 1: output name, source badge and source name.
  const QList<QLabel*>& outputNames() const { return m_outputNames; }
  const QList<QLabel*>& sourceBadges() const { return m_sourceBadges; }
  const QList<QLabel*>& sourceNames() const { return m_sourceNames; }

 private:
  void refreshNames();

  DriverPtr m_device;
  QList<QLabel*> m_outputNames;
  QList<QLabel*> m_sourceBadges;
  QList<QLabel*> m_sourceNames;
};

}  // namespace brelo::kx222
