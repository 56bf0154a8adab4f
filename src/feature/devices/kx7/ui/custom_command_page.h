#pragma once
// The command editor page: the form column over CommandForm and, beside it,
// the host of the test section. Saving hands a new command (or the patched
// batch) to the opener's callback and closes the page.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QDialog>
#include <QPointer>

#include "data/device_item.h"
#include "feature/devices/kx7/commands/command_form.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo::kx7 {

class CommandTestSection;

struct CustomCommandPageArgs {
  LayoutCommandPtr command;  // none: a new command
  std::function<void(const LayoutCommandPtr&)> onSaved;
  std::optional<QString> defaultTargetIp;
  std::shared_ptr<LayoutModel> model;
  DeviceItem deviceItem;
  QList<LayoutCommandPtr> batchCommands;
  std::function<void(const QList<LayoutCommandPtr>&)> onBatchSaved;
};

class CustomCommandPage : public Page {
  Q_OBJECT
 public:
  explicit CustomCommandPage(CustomCommandPageArgs args, QWidget* parent = nullptr);
  ~CustomCommandPage() override;

  QString title() const override;
  CommandForm& form() { return *m_form; }
  // Where the test section goes (empty in batch mode but for its note).
  QFrame* testSectionHost() const { return m_testHost; }
  // The test tools beside the form (none in batch mode).
  CommandTestSection* testSection() const { return m_testSection; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }
  // The batch confirmation while it is open.
  QDialog* batchDialog() const { return m_batchDialog; }
  // Draws the form column from the form now (otherwise after the current event).
  void rebuildNow();
  void save();
  // The sheet over the layout's variables that inserts "{{var:id}}" into the
  // Target (none without variables).
  QDialog* showTargetVariablePicker();

 private:
  using Field = CommandForm::Field;
  void scheduleRebuild();
  CommandTestSection* buildTestSection();
  QString structureKey() const;
  void refresh();
  void close();
  // Closes the page and shows the message on the opener's bar.
  void closeTellingOpener(const QString& message, int ms);
  void confirmBatch(const BatchCommandPatch& patch);

  // form column builders (custom_command_page/custom_command_sections.cpp)
  void buildColumn(QVBoxLayout* column);
  QLineEdit* addLine(QVBoxLayout* into, Field field, const QString& label, const QString& helper = {},
                     const QString& placeholder = {});
  QPlainTextEdit* addText(QVBoxLayout* into, Field field, const QString& label, int lines, const QString& helper = {},
                          const QString& placeholder = {});
  QLabel* addNote(QVBoxLayout* into, const QString& text, bool italic = false);
  QComboBox* addCombo(QVBoxLayout* into, const QString& label);
  QCheckBox* addTriState(QVBoxLayout* into, const QString& label, const QString& subtitle,
                         std::optional<bool> value, std::function<void(std::optional<bool>)> set);
  QWidget* buildStrategySlot();
  void buildRemoteSection(QVBoxLayout* into);
  void buildHttpSection(QVBoxLayout* into);
  void buildHttpReauth(QVBoxLayout* into);
  // The command that logs in again: for a batch "no change", "none" or one the batch shares;
  // for one command "none" or another command of the protocol, with `helper` under the box.
  // addReauthChoice is false when there is no other such command.
  // The payload format (string or hex; "no change" too for a batch).
  QComboBox* addPayloadFormatCombo(QVBoxLayout* into, bool batch);
  // The check box that switches a protocol's form to its raw request, alone on its row.
  void addAdvancedCheck(QVBoxLayout* into, const QString& label, const QString& objectName, bool checked,
                        const std::function<void(bool)>& set);
  void addBatchReauthChoice(QVBoxLayout* into, const QString& label, Protocol protocol,
                            const std::function<QString(const LayoutCommandPtr&)>& nameOf);
  bool addReauthChoice(QVBoxLayout* into, const QString& label, Protocol protocol,
                       const std::function<QString(const LayoutCommandPtr&)>& nameOf, const QString& helper = {});
  void buildHttpRequestOptions(QVBoxLayout* into);
  void buildUdpSection(QVBoxLayout* into);
  void buildTcpSection(QVBoxLayout* into);
  void buildTcpMoreOptions(QVBoxLayout* into);
  void buildTcpAccordion(QVBoxLayout* into);
  void buildTcpReauth(QVBoxLayout* into);
  QVBoxLayout* addGroup(QVBoxLayout* into, const QString& title, const QString& subtitle, bool* expanded);

  CustomCommandPageArgs m_args;
  CommandForm* m_form;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_column = nullptr;
  QFrame* m_testHost = nullptr;
  CommandTestSection* m_testSection = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
  QPointer<QDialog> m_batchDialog;
  QPointer<QLineEdit> m_targetEdit;
  QMap<Field, QString> m_errors;
  int m_errorGeneration = 0;
  QString m_builtKey;
  bool m_rebuildQueued = false;
  bool m_refreshing = false;
  bool m_closed = false;
  bool m_moreOptionsOpen = false;
  bool m_accordionOpen[5] = {true, false, false, false, false};
  std::vector<std::function<void()>> m_refreshers;
};

}  // namespace brelo::kx7
