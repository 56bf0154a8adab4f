#pragma once
// The answer of a settings dialog that writes only on "Save": true after
// Save, none when it was left any other way (Cancel, Back, Escape, the
// window's close button, or destroyed while open). It answers once.
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

namespace brelo::kx7 {

class SaveDialog : public QDialog {
  Q_OBJECT
 public:
  ~SaveDialog() override;
  std::optional<bool> answer() const { return m_answer; }
  void done(int code) override;

  // Opens `dialog` window-modal (it deletes itself on close) and waits for its answer.
  static QCoro::Task<std::optional<bool>> openAndWait(QPointer<SaveDialog> dialog);

 Q_SIGNALS:
  // Once: 1 after "Save", -1 otherwise.
  void answered(int code);

 protected:
  explicit SaveDialog(QWidget* parent = nullptr) : QDialog(parent) {}
  void finish(std::optional<bool> answer);

 private:
  std::optional<bool> m_answer;
  bool m_reported = false;
};

}  // namespace brelo::kx7
