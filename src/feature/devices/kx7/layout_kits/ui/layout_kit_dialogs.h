#pragma once
// The small questions of the kit pages: a titled question with two buttons,
// and a titled notice with one.
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QCoroTask>

class QPushButton;

namespace brelo::kx7 {

class KitQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  // An empty `no` leaves only the `yes` button (a notice).
  KitQuestionDialog(const QString& title, const QString& text, const QString& no, const QString& yes,
                    QWidget* parent = nullptr);
  QPushButton* noButton() const { return m_no; }
  QPushButton* yesButton() const { return m_yes; }

 private:
  QPushButton* m_no = nullptr;
  QPushButton* m_yes = nullptr;
};

// True only for `yes`.
QCoro::Task<bool> askKitQuestion(QPointer<QWidget> parent, QString title, QString text, QString no, QString yes);
// A magnifier for the search fields.
QIcon kitSearchIcon();

QCoro::Task<void> showKitNotice(QPointer<QWidget> parent, QString title, QString text, QString ok);

}  // namespace brelo::kx7
