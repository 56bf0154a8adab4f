#pragma once
// A field's help: a small "?" button that opens a dialog with the help text,
// and a label row that ends in such a button.
#include <functional>

#include <QDialog>
#include <QFont>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QLabel;

namespace brelo::kx7 {

class PropertyPanelFieldHelp : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kMinSide = 28;
  PropertyPanelFieldHelp(QString title, QString message, QWidget* parent = nullptr);

  const QString& title() const { return m_title; }
  const QString& message() const { return m_message; }
  // Opens the help dialog over `context`; it closes itself on "Close".
  static QDialog* show(QWidget* context, const QString& title, const QString& message);

 private:
  QString m_title;
  QString m_message;
};

class PropertyPanelHelpLabel : public QWidget {
  Q_OBJECT
 public:
  PropertyPanelHelpLabel(const QString& label, const QString& helpTitle, const QString& helpMessage, const QFont& style,
                         QWidget* parent = nullptr);
  QLabel* label() const { return m_label; }
  PropertyPanelFieldHelp* help() const { return m_help; }

 private:
  QLabel* m_label;
  PropertyPanelFieldHelp* m_help;
};

// The add button of a command card; pressing it asks the layout page to
// open its editor for a new command.
QWidget* commandCardToolbar(std::function<void()> onAddCommand, QWidget* parent);

}  // namespace brelo::kx7
