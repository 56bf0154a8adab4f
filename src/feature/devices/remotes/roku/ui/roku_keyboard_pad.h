#pragma once
// A small on-screen keyboard for the Roku's own: every key sends one ECP
// literal character; Backspace, Enter and Search go by name; the "Paste &
// send" field sends its whole text. Thin over RokuKeyboardModel.
#include <exception>
#include <functional>

#include <QColor>
#include <QList>
#include <QWidget>

#include "feature/devices/remotes/roku/roku_keyboard_model.h"

class QLineEdit;
class QPushButton;

namespace brelo {

class PageContext;

class RokuKeyCap : public QAbstractButton {
  Q_OBJECT
 public:
  RokuKeyCap(QString label, QWidget* parent = nullptr);
  void setLabel(const QString& label) { setText(label); update(); }
  void setHighlight(std::optional<QColor> fill) { m_fill = fill; update(); }
  QSize sizeHint() const override { return {32, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QColor> m_fill;
};

class RokuKeyboardPad : public QWidget {
  Q_OBJECT
 public:
  // `messages` shows the pad's own floating messages (4 s).
  RokuKeyboardPad(RokuRemoteController* controller, QColor accent, RokuKeyboardModel::ErrorHandler onError,
                  PageContext* messages, QWidget* parent = nullptr);

  RokuKeyboardModel* model() const { return m_model; }
  QLineEdit* field() const { return m_field; }
  QPushButton* sendButton() const { return m_send; }
  // By the label shown now ("q" or "Q", "Shift", "Space", "Backspace", ...).
  RokuKeyCap* cap(const QString& label) const;
  QList<RokuKeyCap*> caps() const { return m_caps; }

 private:
  void relabel();
  void sendPasted();

  RokuKeyboardModel* m_model;
  QColor m_accent;
  QPointer<PageContext> m_messages;
  QLineEdit* m_field;
  QPushButton* m_send;
  QList<RokuKeyCap*> m_caps;
  QList<QPair<RokuKeyCap*, QString>> m_letters;
  RokuKeyCap* m_shift = nullptr;
};

// Opens the pad in a bottom sheet over `host` (at most 75 % of its height);
// `gate` is asked before every send (RokuKeyboardModel::SendGate).
QWidget* showRokuKeyboardSheet(QColor accent, QWidget* host, RokuRemoteController* controller,
                               RokuKeyboardModel::ErrorHandler onError, PageContext* messages,
                               RokuKeyboardModel::SendGate gate = {});

}  // namespace brelo
