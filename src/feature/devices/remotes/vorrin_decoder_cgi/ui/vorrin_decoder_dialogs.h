#pragma once
// The decoder page's dialogs: the discard question before a refresh, the
// "Status polling" dialog, the "Sources" sheet and the add/edit source
// dialog. Each is awaited without a nested event loop.
#include <optional>
#include <utility>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/vorrin_decoder_cgi/main_page_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace brelo::remotes {

// "Discard N staged changes and reload from the device?"; true for
// "Discard & refresh".
QCoro::Task<bool> askVorrinDiscard(QWidget* parent, int pendingCount);
QString vorrinDiscardText(int pendingCount);

class VorrinPollModeDialog : public QDialog {
  Q_OBJECT
 public:
  VorrinPollModeDialog(VorrinPollMode mode, QWidget* parent = nullptr);
  VorrinPollMode mode() const { return m_mode; }
  QSlider* slider() const { return m_slider; }
  QLabel* labelText() const { return m_label; }
  QLabel* descriptionText() const { return m_description; }

 private:
  void redraw();

  VorrinPollMode m_mode;
  QSlider* m_slider;
  QLabel* m_label;
  QLabel* m_description;
};

// The chosen mode on "Save"; none on "Cancel" or a dismissal.
QCoro::Task<std::optional<VorrinPollMode>> showVorrinPollModeDialog(QWidget* parent, VorrinPollMode mode);

// Alias and URI, trimmed.
using VorrinSourceInput = std::pair<QString, QString>;

class VorrinSourceDialog : public QDialog {
  Q_OBJECT
 public:
  VorrinSourceDialog(const std::optional<VorrinSourceDraft>& existing, QWidget* parent = nullptr);
  QLineEdit* aliasField() const { return m_alias; }
  QLineEdit* uriField() const { return m_uri; }
  QPushButton* confirmButton() const { return m_confirm; }
  const std::optional<VorrinSourceInput>& outcome() const { return m_outcome; }

 private:
  void confirm();

  QLineEdit* m_alias;
  QLineEdit* m_uri;
  QString m_storedUri;  // the edited source's URI, whole
  QPushButton* m_confirm;
  std::optional<VorrinSourceInput> m_outcome;
};

QCoro::Task<std::optional<VorrinSourceInput>> showVorrinSourceDialog(QWidget* parent,
                                                                     std::optional<VorrinSourceDraft> existing);

// Every source (hidden ones too) with Edit and Remove, and "Add source". It
// works on the page state directly and redraws after each change.
class VorrinSourcesSheet : public QDialog {
  Q_OBJECT
 public:
  VorrinSourcesSheet(VorrinDecoderMainPageState* state, QWidget* parent = nullptr);
  QCoro::Task<void> edit(std::optional<VorrinSourceDraft> existing);
  QWidget* openDialog() const { return m_dialog; }
  void redraw();
  // Lays the sheet along the bottom of `window`, as tall as its content; it
  // is laid again as the content changes.
  void placeInWindow(const QWidget* window);
  QWidget* dragHandle() const { return m_handle; }

 private:
  QPointer<VorrinDecoderMainPageState> m_state;
  QPointer<const QWidget> m_window;
  QWidget* m_handle = nullptr;
  QVBoxLayout* m_list;
  QPointer<QWidget> m_dialog;
};

QCoro::Task<void> showVorrinSourcesSheet(QWidget* parent, VorrinDecoderMainPageState* state);

}  // namespace brelo::remotes
