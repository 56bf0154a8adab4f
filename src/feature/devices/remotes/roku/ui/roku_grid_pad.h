#pragma once
// Every ECP key of the catalogue as chips under group headings, after the
// channel strip; volume and channel chips repeat while held. Every chip goes
// out by its ECP name.
#include <functional>

#include <QList>
#include <QWidget>

#include "feature/devices/remotes/roku/roku_ecp_catalog.h"
#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"

namespace brelo {

class RokuKey;

class RokuGridPad : public QWidget {
  Q_OBJECT
 public:
  // `inputs.onKeyName` gets each chip's ECP name; `onSend` is not used.
  explicit RokuGridPad(RokuPadInputs inputs, QWidget* parent = nullptr);

  RokuKey* chip(const QString& label) const;
  QList<RokuKey*> chips() const { return m_chips; }
  QStringList headings() const { return m_headings; }
  RokuServicesStrip* strip() const { return m_strip; }

 private:
  RokuPadInputs m_in;
  QList<RokuKey*> m_chips;
  QStringList m_headings;
  RokuServicesStrip* m_strip = nullptr;
};

}  // namespace brelo
