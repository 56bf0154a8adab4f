#pragma once
// A titled message with one "OK", waited for.
#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

namespace brelo::kx655 {

inline constexpr const char* kAlertOk = "OK";

class AlertDialog : public QDialog {
  Q_OBJECT
 public:
  AlertDialog(const QString& title, const QString& text, QWidget* parent = nullptr);
};

QCoro::Task<void> showAlert(QPointer<QWidget> parent, QString title, QString text);

}  // namespace brelo::kx655
