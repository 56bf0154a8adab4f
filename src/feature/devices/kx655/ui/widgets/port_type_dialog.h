#pragma once
// The choice of a port's type: Input, Output or Mgmt, each with its colour
// mark, and Cancel. Opened from the type tag of a port card.
#include <optional>

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;

namespace brelo::kx655 {

inline constexpr const char* kPortTypeDialogTitle = "Change Port Type - ";
inline constexpr const char* kSelectNewPortType = "Select new port type:";
inline constexpr const char* kPortTypeCancel = "Cancel";

// The colour of a type's tag and mark: orange for inputs, blue for outputs,
// grey for the rest.
QColor portTypeColour(const QString& label);

class PortTypeDialog : public QDialog {
  Q_OBJECT
 public:
  PortTypeDialog(int portNumber, QWidget* parent = nullptr);
  // One button a type, in the order Input, Output, Mgmt.
  QList<QPushButton*> choices() const { return m_choices; }
  QPushButton* cancelButton() const { return m_cancel; }
  // The type chosen; none until one was, or after Cancel.
  std::optional<QString> chosen() const { return m_chosen; }

 private:
  QList<QPushButton*> m_choices;
  QPushButton* m_cancel = nullptr;
  std::optional<QString> m_chosen;
};

}  // namespace brelo::kx655
