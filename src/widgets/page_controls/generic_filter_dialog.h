#pragma once
// The port filter dialog: a check box per input and output ("show"), "All"
// and "None" per column, one "Close" that makes the driver's pages redraw.
#include <QDialog>
#include <QList>

#include "widgets/page_controls/filter_dialog_state.h"
#include "widgets/theme.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace brelo {

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  // Sized from `parent`'s window (or `windowSize` when there is none).
  FilterDialog(DriverPtr device, QString inputLabelKey, QString outputLabelKey, QWidget* parent = nullptr,
               QSize windowSize = QSize(800, 600));

  FilterDialogState& state() { return m_state; }
  bool columnsSideBySide() const { return m_sideBySide; }
  QList<QCheckBox*> boxes(const QString& kind) const;
  QPushButton* selectButton(const QString& kind, bool all) const;
  QPushButton* closeButton() const { return m_close; }

  // The compact "All"/"None" button, shared with other filter dialogs.
  // `points`: the label's size (the multi-unit switches' dialogs use 12).
  static QPushButton* buildSelectButton(const QString& label, QWidget* parent = nullptr, int points = theme::kLabelSmall);

 private:
  QWidget* buildPortColumn(const QString& kind);
  void syncBoxes(const QString& kind);

  FilterDialogState m_state;
  bool m_sideBySide = true;
  QList<QCheckBox*> m_inputBoxes;
  QList<QCheckBox*> m_outputBoxes;
  QList<int> m_inputIndex;
  QList<int> m_outputIndex;
  QPushButton* m_selectButtons[4] = {};
  QPushButton* m_close = nullptr;
};

}  // namespace brelo
