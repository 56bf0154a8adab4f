#pragma once
// The layout page's own questions and its floating message bar: a small
// modal question with "Cancel" (or "Not now") and one action, and the bar
// that announces placed controls, queued one after another, optionally with
// a "Fit" action that keeps it open until used or dismissed.
#include <deque>
#include <functional>

#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace brelo::kx7 {

class LayoutPageQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  // `actionColour` invalid: the scheme's primary colour.
  LayoutPageQuestionDialog(const QString& title, const QString& text, const QString& cancelText,
                           const QString& actionText, QColor actionColour, QWidget* parent = nullptr);
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* actionButton() const { return m_action; }

  // True only for the action; dismissing the dialog answers false.
  static QCoro::Task<bool> ask(QWidget* parent, QString title, QString text, QString cancelText, QString actionText,
                               QColor actionColour = {});

 private:
  QPushButton* m_cancel;
  QPushButton* m_action;
};

// The colour of a confirmation's action: red for deleting, orange for
// ungrouping and resetting, the primary colour otherwise.
QColor layoutConfirmationActionColour(const QString& actionText);

class LayoutPlacementMessageBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDefaultDurationMs = 4000;

  explicit LayoutPlacementMessageBar(QWidget* page, int durationMs = kDefaultDurationMs);

  // Shown now, or once the bars before it have closed.
  void enqueue(const QString& message, std::function<void()> fit = {});
  // Queued the same way, but stays until dismissed.
  void enqueueNotice(const QString& message);
  // Takes `message` back, shown or queued, once it no longer holds.
  void withdraw(const QString& message);
  bool showing() const { return m_showing; }
  QString text() const;
  QPushButton* fitButton() const { return m_fit; }
  QPushButton* dismissButton() const { return m_dismiss; }
  int queued() const { return int(m_queue.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QString message;
    std::function<void()> fit;
    bool stays = false;
  };
  void showNext();
  void close();
  void place();

  std::deque<Entry> m_queue;
  Entry m_current;
  bool m_showing = false;
  int m_durationMs;
  QLabel* m_label;
  QPushButton* m_fit;
  QPushButton* m_dismiss;
  QTimer* m_timer;
};

}  // namespace brelo::kx7
