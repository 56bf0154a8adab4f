#pragma once
// KX-222 "Operation" tab: the output chip matrix (any number of outputs)
// and the input chip matrix (one input); the main page's Apply routes them.
#include <QWidget>

#include "common/device_driver.h"

namespace brelo {
class InputChipMatrix;
class OutputChipMatrix;
}  // namespace brelo

namespace brelo::kx222 {

class OperationPage : public QWidget {
  Q_OBJECT
 public:
  explicit OperationPage(DriverPtr device, QWidget* parent = nullptr);
  OutputChipMatrix* outputs() const { return m_outputs; }
  InputChipMatrix* inputs() const { return m_inputs; }

 private:
  OutputChipMatrix* m_outputs;
  InputChipMatrix* m_inputs;
};

}  // namespace brelo::kx222
