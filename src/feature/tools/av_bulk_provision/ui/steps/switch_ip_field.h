#pragma once
// "Start here": the management address of the switch to configure, in an
// accent-tinted card, with the suggestions panel under it. The editor keeps
// the installer's typing; only a new address from the job that differs from
// the editor's text replaces it (a chosen suggestion, the route argument, a
// cleared switch model).
#include <functional>

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace brelo::avbp {

class SwitchIpSuggestionsPanel;

class SwitchIpField : public QFrame {
  Q_OBJECT
 public:
  using Edit = std::function<void(const QString&)>;
  static constexpr const char* kStartHere = "Start here";
  static constexpr const char* kIntro = "Management IP of the AV switch you will configure.";
  static constexpr const char* kHint = "192.168.1.1";

  // `panel` is shown under the field and becomes its child.
  SwitchIpField(const QString& address, Edit onChanged, bool autofocus, const QString& label,
                SwitchIpSuggestionsPanel* panel, QWidget* parent = nullptr);

  // The inputs of the next build. `problem` is shown under the field in the
  // error colour (empty: nothing to say).
  void update(const QString& address, Edit onChanged, const QString& problem);

  QLineEdit* editor() const { return m_editor; }
  SwitchIpSuggestionsPanel* panel() const { return m_panel; }
  QString problemText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_editor;
  QLabel* m_problem;
  SwitchIpSuggestionsPanel* m_panel;
  QString m_given;
  Edit m_onChanged;
  bool m_autofocus;
};

}  // namespace brelo::avbp
