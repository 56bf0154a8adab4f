#pragma once
// A matrix's routing by chips: the heading "Outputs" over the output chip
// matrix (any number of outputs) and "Inputs" over the input chip matrix
// (one input), one above the other, or side by side on a wide page where
// the family asks for it. The page's Apply routes the choice.
#include <QWidget>

#include "common/device_driver.h"

class QBoxLayout;

namespace brelo {

class InputChipMatrix;
class OutputChipMatrix;

class ChipRoutingPage : public QWidget {
  Q_OBJECT
 public:
  enum class Columns { stacked, sideBySideWhenWide };
  explicit ChipRoutingPage(DriverPtr device, Columns columns = Columns::stacked, QWidget* parent = nullptr);
  OutputChipMatrix* outputs() const { return m_outputs; }
  InputChipMatrix* inputs() const { return m_inputs; }
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Columns m_columns;
  QBoxLayout* m_box;
  OutputChipMatrix* m_outputs;
  InputChipMatrix* m_inputs;
};

}  // namespace brelo
