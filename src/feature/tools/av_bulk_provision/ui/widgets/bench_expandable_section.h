#pragma once
// A titled section of a bench card that opens and closes on a tap of its
// header: a title, an optional subtitle and an arrow; the body below.
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo::avbp {

class BenchExpandableSection : public QWidget {
  Q_OBJECT
 public:
  BenchExpandableSection(const QString& title, const QString& subtitle, bool expanded, QWidget* parent = nullptr);

  bool isExpanded() const { return m_expanded; }
  void setExpanded(bool expanded);
  QString title() const;
  QToolButton* header() const { return m_header; }
  // The body's layout; its widgets are shown while the section is open.
  QVBoxLayout* bodyLayout() const { return m_bodyLayout; }
  QWidget* body() const { return m_body; }

 Q_SIGNALS:
  void expandedChanged(bool expanded);

 private:
  void updateHeader();

  QString m_title;
  QString m_subtitle;
  bool m_expanded;
  QToolButton* m_header;
  QWidget* m_body;
  QVBoxLayout* m_bodyLayout;
};

}  // namespace brelo::avbp
