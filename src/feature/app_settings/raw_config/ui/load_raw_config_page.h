#pragma once
// The raw configuration import page: pasted device maps, previewed while
// typed and applied to the store in the chosen mode.
#include <functional>

#include "feature/app_settings/raw_config/load_raw_config_controller.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brelo::raw_config {

class LoadRawConfigPage : public Page {
  Q_OBJECT
 public:
  // `reloadHome` reloads the home list after a successful apply.
  explicit LoadRawConfigPage(std::function<QCoro::Task<void>()> reloadHome = {}, QWidget* parent = nullptr);
  LoadRawConfigController* controller() const { return m_controller; }
  QPlainTextEdit* jsonField() const { return m_json; }
  QPushButton* applyButton() const { return m_apply; }

 private:
  void redraw();

  LoadRawConfigController* m_controller;
  QComboBox* m_mode;
  QLabel* m_warning;
  QComboBox* m_key;
  QLineEdit* m_value;
  QLabel* m_message;
  QLabel* m_preview;
  QPlainTextEdit* m_json;
  QPushButton* m_apply;
};

}  // namespace brelo::raw_config
