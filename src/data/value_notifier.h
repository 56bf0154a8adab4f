#pragma once
// A value with change notification, for state that pages observe.
#include <QObject>

namespace brelo {

class IntNotifier : public QObject {
  Q_OBJECT
 public:
  explicit IntNotifier(int initial = 0, QObject* parent = nullptr) : QObject(parent), m_value(initial) {}
  int value() const { return m_value; }
  void setValue(int v) {
    if (v == m_value) return;
    m_value = v;
    Q_EMIT changed(m_value);
  }
  void increment() { setValue(m_value + 1); }

 Q_SIGNALS:
  void changed(int value);

 private:
  int m_value;
};

class BoolNotifier : public QObject {
  Q_OBJECT
 public:
  explicit BoolNotifier(bool initial = false, QObject* parent = nullptr) : QObject(parent), m_value(initial) {}
  bool value() const { return m_value; }
  void setValue(bool v) {
    if (v == m_value) return;
    m_value = v;
    Q_EMIT changed(m_value);
  }

 Q_SIGNALS:
  void changed(bool value);

 private:
  bool m_value;
};

}  // namespace brelo
