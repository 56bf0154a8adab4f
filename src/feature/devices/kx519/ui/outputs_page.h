#pragma once
// The Outputs tab: every output with a drop-down of the input that feeds it;
// the header's Select Input list sends one input to every output.
#include <QList>

#include "feature/devices/kx519/ui/tab_page.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace brelo::kx519 {

class ModesRow;
class SelectInputList;

class OutputsPage : public TabPage {
  Q_OBJECT
 public:
  OutputsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  SelectInputList* selectInput() const { return m_selectInput; }
  QLabel* notice() const { return m_notice; }
  // One choice per listed output (its port index as "port").
  QList<QComboBox*> choices() const { return m_choices; }
  QStringList rowLabels() const { return m_rowLabels; }

 Q_SIGNALS:
  void sent(int output, bool ok);

 protected:
  void redraw() override;

 private:
  SelectInputList* m_selectInput;
  QLabel* m_notice;
  QVBoxLayout* m_rows;
  QList<QComboBox*> m_choices;
  QStringList m_rowLabels;
  ModesRow* m_modes;
};

}  // namespace brelo::kx519
