#pragma once
// The device page's Variables tab: the layout's variables by page, group
// and component, free variables last, with the detail dialog. Thin over
// VariablesPageController.
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "feature/devices/kx7/pages/variables_page_controller.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo::kx7 {

// The two confirmations as small modal dialogs over the active window.
class DialogVariablesConfirmations : public VariablesPageConfirmations {
 public:
  explicit DialogVariablesConfirmations(QWidget* parent) : m_parent(parent) {}
  QCoro::Task<bool> confirmClearVariables(int count) override;
  QCoro::Task<bool> confirmDeleteVariables(int count) override;
  // The question itself: `title`, `text`, "Cancel" (rejects) and `action` (accepts).
  static QDialog* confirmationDialog(QWidget* parent, const QString& title, const QString& text,
                                     const QString& action);

 private:
  QCoro::Task<bool> ask(QString title, QString text, QString action);
  QPointer<QWidget> m_parent;
};

class VariableDetailDialog : public QDialog {
  Q_OBJECT
 public:
  VariableDetailDialog(VariablesPageController* controller, LayoutVariablePtr variable, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return m_name; }
  QComboBox* typeField() const { return m_type; }
  QString valueText() const;
  void setValueText(const QString& text);
  QPushButton* saveButton() const { return m_save; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* deleteButton() const { return m_delete; }

 private:
  void updateValueField();
  QCoro::Task<void> handleDelete();

  QPointer<VariablesPageController> m_controller;
  VariableDetailSession m_session;
  QLineEdit* m_name;
  QComboBox* m_type;
  QLineEdit* m_valueLine;
  QPlainTextEdit* m_valueLines;
  QPushButton* m_clear;
  QPushButton* m_delete;
  QPushButton* m_save;
};

class VariablesPage : public QWidget {
  Q_OBJECT
 public:
  // `confirmations` replaces the dialogs (tests); the page keeps its own otherwise.
  explicit VariablesPage(VariablesPageArgs args, QWidget* parent = nullptr,
                         VariablesPageConfirmations* confirmations = nullptr);
  ~VariablesPage() override;

  VariablesPageController* controller() const { return m_controller.get(); }
  VariableDetailDialog* showVariableDetailModal(const LayoutVariablePtr& variable);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  QWidget* buildPageSection(const VariablePageSection& section);
  QWidget* buildGroupSection(const QString& pageId, const VariableGroupSection& group);
  QWidget* buildColumn(const VariableComponentColumn& column);
  QWidget* buildRow(const LayoutVariablePtr& variable);
  QWidget* buildUngroupedSection(const QList<LayoutVariablePtr>& variables);
  QWidget* buildUngroupedTile(const LayoutVariablePtr& variable);
  // The clear-value and delete buttons at the end of a variable's first line.
  void addClearAndDelete(QHBoxLayout* into, const LayoutVariablePtr& variable);
  QWidget* bulkMenuButton(const QList<LayoutVariablePtr>& variables);
  int columnsPerRow() const;

  std::unique_ptr<DialogVariablesConfirmations> m_ownConfirmations;
  std::unique_ptr<VariablesPageController> m_controller;
  QScrollArea* m_scroll = nullptr;
  QSet<QString> m_closedGroups;
  int m_builtColumns = 0;
};

}  // namespace brelo::kx7
