#pragma once
// The body of the KX-305 main page: a grid of output cards (plain decoders,
// then walls; 4 columns in a wide window, else 2) above a bar with "All"
// (one encoder to every plain decoder) and "Presets" (recall a matrix
// preset; saving over one is a separate, confirmed entry). A tap on a card
// opens its source selection dialog.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoroTask>

#include "feature/devices/kx305/ui/previews.h"

class QLabel;
class QMenu;
class QToolButton;

namespace brelo::kx305 {

class OutputCard;
class TxUnitSelectionDialog;

class RoutingPage : public QWidget {
  Q_OBJECT
 public:
  explicit RoutingPage(DevicePtr305 device, QWidget* parent = nullptr);
  ~RoutingPage() override;

  QList<OutputCard*> cards() const { return m_cards; }
  QLabel* emptyText() const { return m_empty; }
  QToolButton* allButton() const { return m_allButton; }
  QToolButton* presetsButton() const { return m_presetsButton; }
  QMenu* buildAllMenu();
  QMenu* buildPresetsMenu();
  int columns() const { return m_columns; }
  int redraws() const { return m_redraws; }
  // Opens the source selection dialog of card n (as a tap does).
  void openCard(int n);
  TxUnitSelectionDialog* openDialog() const;

 Q_SIGNALS:
  void redrawn();
  void dialogClosed();
  void renameDone();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redraw();
  void placeCards();
  QCoro::Task<void> runDialog(Json tile);
  QCoro::Task<void> confirmSave(QString number, QString label);

  DevicePtr305 m_device;
  QWidget* m_tiles;
  QLabel* m_empty;
  QToolButton* m_allButton;
  QToolButton* m_presetsButton;
  QList<OutputCard*> m_cards;
  QPointer<QMenu> m_allMenu;
  QPointer<QMenu> m_presetsMenu;
  QPointer<TxUnitSelectionDialog> m_dialog;
  int m_columns = 4;
  int m_redraws = 0;
};

}  // namespace brelo::kx305
