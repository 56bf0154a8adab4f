#pragma once
// The preset load and save dialogs: a back button and title, one radio row
// per preset, one action button; over PresetDialogController.
#include <QDialog>
#include <QList>

#include "widgets/page_controls/preset_dialogs.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace brelo {

class ElidedLabel;

class PresetModalBase : public QDialog {
  Q_OBJECT
 public:
  PresetDialogController& controller() { return *m_controller; }
  QList<QRadioButton*> rows() const { return m_rows; }
  QPushButton* actionButton() const { return m_action; }
  QToolButton* backButton() const { return m_back; }
  QString titleText() const;
  // The title as drawn: cut with an ellipsis when the row is too narrow.
  QString shownTitle() const;
  QScrollArea* scrollArea() const { return m_scroll; }

 protected:
  PresetModalBase(PresetDialogController* controller, QWidget* parent);

 private:
  PresetDialogController* m_controller;
  QList<QRadioButton*> m_rows;
  QPushButton* m_action = nullptr;
  QToolButton* m_back = nullptr;
  ElidedLabel* m_title = nullptr;
  QScrollArea* m_scroll = nullptr;
};

class LoadModeModal : public PresetModalBase {
  Q_OBJECT
 public:
  LoadModeModal(DriverPtr driver, PresetCommand command, PresetAction action = {},
                std::optional<PresetActionData> data = std::nullopt, QString title = {}, QString buttonText = {},
                PageContext* context = nullptr, QWidget* parent = nullptr);
};

class SaveModeModal : public PresetModalBase {
  Q_OBJECT
 public:
  SaveModeModal(DriverPtr driver, PresetCommand command, PresetAction action = {},
                std::optional<PresetActionData> data = std::nullopt, PageContext* context = nullptr,
                QWidget* parent = nullptr);
};

}  // namespace brelo
