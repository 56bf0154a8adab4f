#pragma once
// The source editor sheet: find encoders on the LAN, add an encoder by hand,
// add a stream, edit, remove, show or hide and filter, on a working copy that
// "Done" hands back (the caller stores it). Dismissing it drops every change.
#include <functional>
#include <optional>

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QList>
#include <QCoroTask>

#include "feature/devices/kx204/source_editor_model.h"

class QLabel;
class QVBoxLayout;

namespace brelo {
class RemoteSourceChipBar;
}

namespace brelo::kx204 {

using EncoderScan = std::function<QCoro::Task<QList<Vi794FoundEncoder>>()>;

// The small rounded tag that names a source's kind: a cast icon and "TX" on
// the primary-container colour, or a link icon and "Stream" on the secondary
// colour (the theme has no secondary container).
class Vi794SourceKindBadge : public QWidget {
 public:
  explicit Vi794SourceKindBadge(Vi794SourceKind kind, QWidget* parent = nullptr);
  Vi794SourceKind kind() const { return m_kind; }
  QString text() const;
  QColor background() const;
  QColor foreground() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Vi794SourceKind m_kind;
};

class SourceEditorSheet : public QDialog {
  Q_OBJECT
 public:
  SourceEditorSheet(const QList<Vi794Source>& library, EncoderScan scan, QWidget* parent = nullptr);

  SourceEditorModel& model() { return m_model; }
  const std::optional<QList<Vi794Source>>& outcome() const { return m_outcome; }
  bool scanning() const { return m_scanning; }
  QString message() const;
  // The steps behind the buttons; drafts come from their dialogs (tests
  // hand them in directly).
  void saveTx(const TxDraft& draft, const std::optional<Vi794Source>& existing);
  void saveStream(const StreamDraft& draft, const std::optional<Vi794Source>& existing);
  // Runs the search; `pick` chooses among the found encoders (the find
  // dialog by default).
  QCoro::Task<void> findTx(std::function<QCoro::Task<std::optional<QSet<QString>>>(QList<Vi794FoundEncoder>)> pick = {});
  void finish();

 Q_SIGNALS:
  void searchDone();

 private:
  void rebuild();
  void say(const QString& text);
  QCoro::Task<void> editTx(std::optional<Vi794Source> existing);
  QCoro::Task<void> editStream(std::optional<Vi794Source> existing);
  QCoro::Task<std::optional<QSet<QString>>> pickFound(QList<Vi794FoundEncoder> found);

  SourceEditorModel m_model;
  EncoderScan m_scan;
  bool m_scanning = false;
  std::optional<QList<Vi794Source>> m_outcome;
  QWidget* m_body = nullptr;
  QLabel* m_message = nullptr;
  QPointer<RemoteSourceChipBar> m_chipBar;
};

// Opens the sheet over `parent`; the edited library after "Done", else none.
QCoro::Task<std::optional<QList<Vi794Source>>> showVi794SourceEditor(QWidget* parent, QList<Vi794Source> sources,
                                                                    EncoderScan scan = {});

}  // namespace brelo::kx204
