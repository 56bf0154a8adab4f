#pragma once
// The routing status of a matrix: per output its badge and name, an arrow,
// and the badge and name of the input that feeds it. Output names follow
// every change of the driver's refresh counter; the sources are read when
// the list is built.
#include <QList>
#include <QWidget>

#include "common/device_driver.h"
#include "common/json_fwd.h"

class QLabel;

namespace brelo {

// The badge text at the head of a status row: an entry with "in" is an
// output and gets index + 1; any other entry is an input and gets the
// position of the input that feeds output index + 1 (empty when none).
QString portLeadingText(const DeviceDriver& device, const Json& entry, int index);

class RoutingStatusList : public QWidget {
  Q_OBJECT
 public:
  // `noSource`: the name shown for an output without a known source.
  RoutingStatusList(DriverPtr device, QString noSource, QWidget* parent = nullptr);
  // Row n - 1: output name, source badge and source name.
  const QList<QLabel*>& outputNames() const { return m_outputNames; }
  const QList<QLabel*>& sourceBadges() const { return m_sourceBadges; }
  const QList<QLabel*>& sourceNames() const { return m_sourceNames; }

 private:
  void refreshNames();

  DriverPtr m_device;
  QString m_noSource;
  QList<QLabel*> m_outputNames;
  QList<QLabel*> m_sourceBadges;
  QList<QLabel*> m_sourceNames;
};

}  // namespace brelo
