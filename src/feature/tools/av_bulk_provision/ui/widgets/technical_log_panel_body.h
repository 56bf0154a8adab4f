#pragma once
// The job's technical log in one selectable block, for the wizard's log
// panel. Lines are only appended while a job lives, so the block is rebuilt
// only when the number of lines changes.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace brelo::avbp {

class AvBulkProvisionController;

namespace log_panel_text {
inline constexpr char kNoLines[] = "No log lines yet.";
inline constexpr char kLinesSuffix[] = " lines";
inline constexpr int kFontPoints = 10;
}  // namespace log_panel_text

class TechnicalLogPanelBody : public QWidget {
  Q_OBJECT
 public:
  explicit TechnicalLogPanelBody(const QStringList& lines, QWidget* parent = nullptr);
  // The panel following a controller's job: it takes the job's lines at most
  // once per turn of the event loop after the controller changed.
  static TechnicalLogPanelBody* following(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  // A rebuild with the job's (possibly new) list of lines.
  void setLines(const QStringList& lines);

  QString cachedText() const { return m_cachedText; }
  int cachedLineCount() const { return m_cachedLineCount; }
  // What is shown: the empty note, or the count label and the text block.
  bool showsEmptyNote() const;
  QString countText() const;
  QString shownText() const;
  QPlainTextEdit* textBlock() const { return m_block; }

 private:
  void refresh(bool rebuilt);

  QString m_cachedText;
  int m_cachedLineCount = 0;
  QLabel* m_empty = nullptr;
  QLabel* m_count = nullptr;
  QPlainTextEdit* m_block = nullptr;
};

}  // namespace brelo::avbp
