#pragma once
// The raw configuration export page: a filtered scope of the device list,
// copied, exported to a file or shown as raw JSON on request.
#include "feature/app_settings/raw_config/raw_config_controller.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brelo::raw_config {

// The question asked before a copy of a large text: `title`, `body`,
// "Cancel" (rejects) and "Copy anyway" (accepts).
QDialog* largeCopyDialog(QWidget* parent, const QString& title, const QString& body);

class RawConfigPage : public Page {
  Q_OBJECT
 public:
  explicit RawConfigPage(QWidget* parent = nullptr);
  RawConfigController* controller() const { return m_controller; }
  QPlainTextEdit* rawField() const { return m_rawField; }
  void selectAll();

 private:
  void redraw();

  RawConfigController* m_controller;
  QComboBox* m_key;
  QLineEdit* m_value;
  QLabel* m_hint;
  QStackedWidget* m_views;
  QLabel* m_scopeLine;
  QPushButton* m_showRaw;
  QPushButton* m_exportScope;
  QCheckBox* m_omit;
  QLabel* m_listHeader;
  QListWidget* m_list;
  QLabel* m_empty;
  QLabel* m_rawLine;
  QPlainTextEdit* m_rawField;
  QToolButton* m_selectAll;
  QToolButton* m_copy;
  QToolButton* m_export;
};

}  // namespace brelo::raw_config
