#pragma once
// The three tabs of the binary-status matrices' main page: video routing
// (source and HDMI switch per output), audio (source and switches per
// output) and input (video switch and EDID per input), each with a last
// "All" row. Every change goes through the page logic of the driver.
#include "feature/devices/local_model/sx_binary_matrix_pages.h"
#include "widgets/sx_matrix/list_page.h"

namespace brelo::sx_matrix {

using sx_binary::MatrixPtr;

class VideoPage : public ListPage {
  Q_OBJECT
 public:
  explicit VideoPage(MatrixPtr device, QWidget* parent = nullptr);

 protected:
  int rows() const override;
  QList<QWidget*> buildRow(int row) override;
  bool ruleAfterName() const override { return true; }

 private:
  MatrixPtr m_device;
};

class InputPage : public ListPage {
  Q_OBJECT
 public:
  InputPage(MatrixPtr device, QPointer<PageContext> context, QWidget* parent = nullptr);

 protected:
  int rows() const override;
  QList<QWidget*> buildRow(int row) override;

 private:
  MatrixPtr m_device;
  QPointer<PageContext> m_context;
};

class AudioPage : public ListPage {
  Q_OBJECT
 public:
  explicit AudioPage(MatrixPtr device, QWidget* parent = nullptr);

 protected:
  int rows() const override;
  QList<QWidget*> buildRow(int row) override;

 private:
  MatrixPtr m_device;
};

}  // namespace brelo::sx_matrix
