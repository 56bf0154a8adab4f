#pragma once
// The overlay that replays a loaded app preset's routing: sixteen dots that
// turn green as the outputs are sent, one every two seconds, and a Cancel
// button; taps outside it do nothing.
#include <QDialog>
#include <QList>

#include "feature/devices/local_model/sx_binary_matrix_pages.h"

class QLabel;
class QPushButton;

namespace brelo::sx_matrix {

class LoadingDialog : public QDialog {
  Q_OBJECT
 public:
  LoadingDialog(sx_binary::MatrixPtr device, QPointer<PageContext> context, QWidget* parent = nullptr,
                std::chrono::milliseconds period = sx_binary::LoadingRun::kPeriod);
  ~LoadingDialog() override;

  sx_binary::LoadingRun* run() const { return m_run; }
  QPushButton* cancelButton() const { return m_cancel; }
  int greenDots() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 public:
  void done(int code) override;

 private:
  void paintDots(int count);

  sx_binary::LoadingRun* m_run;
  QList<QLabel*> m_dots;
  QPushButton* m_cancel;
  bool m_started = false;
};

}  // namespace brelo::sx_matrix
