#pragma once
// The port filter's state without drawing: one "show" flag per input and
// output, written straight into the driver's port maps; "Close" bumps the
// refresh counter so the driver's pages redraw without the hidden ports.
#include <QList>
#include <QString>

#include "common/device_driver.h"

namespace brelo {

namespace FilterTexts {
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kInputsTitle = "Inputs";
inline constexpr const char* kOutputsTitle = "Outputs";
inline constexpr const char* kAll = "All";
inline constexpr const char* kNone = "None";
inline constexpr const char* kClose = "Close";
inline constexpr const char* kInputFallback = "Input";
inline constexpr const char* kOutputFallback = "Output";
// Narrower windows stack the two columns.
inline constexpr int kSideBySideMinWidth = 450;
}  // namespace FilterTexts

class FilterDialogState {
 public:
  FilterDialogState(DriverPtr device, QString inputLabelKey, QString outputLabelKey);

  // kind: "inputs" or "outputs". A map keyed "1".."N" or a list of port maps;
  // anything else counts as no ports.
  int getPortLength(const QString& kind) const;
  // The port map of index i, or none (also for entries that are not maps).
  Json* getPortData(const QString& kind, int index) const;
  // The check box of one row changed: flag and the port's "show".
  void setShow(const QString& kind, int index, bool value);
  void setAll(const QString& kind, bool value);
  // The row's title: the label key's text, or "Input 3" when that is empty.
  QString rowTitle(const QString& kind, int index) const;
  // The flag of row i, appending the port's "show" when the list is short.
  bool rowValue(const QString& kind, int index);
  void close();

  QList<bool> inputShow;
  QList<bool> outputShow;
  const DriverPtr& device() const { return m_device; }

  static bool sideBySide(int windowWidth) { return windowWidth >= FilterTexts::kSideBySideMinWidth; }

 private:
  QList<bool>& flags(const QString& kind) { return kind == QLatin1String(FilterTexts::kInputs) ? inputShow : outputShow; }
  bool portShow(const QString& kind, int index) const;

  DriverPtr m_device;
  QString m_inputLabelKey;
  QString m_outputLabelKey;
};

}  // namespace brelo
