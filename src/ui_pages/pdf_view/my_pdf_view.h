#pragma once
// The full-window PDF page: a manual or the catalogue, page by page, with a
// page picker, sharing and the About dialog.
#include <QPointer>

#include "ui_pages/pdf_view/pdf_view_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QMenu;
class QPdfView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brelo {

class MyPDFView : public Page {
  Q_OBJECT
 public:
  MyPDFView(const QString& path, const QString& title, QWidget* parent = nullptr);
  ~MyPDFView() override;

  QString title() const override;
  void start(const RouteArgs& args) override;

  PdfViewController* controller() const { return m_controller; }
  // The share service (the application's by default).
  void setShareSheet(ShareSheet* sheet) { m_shareSheet = sheet; }
  // The page picker as the indicator opens it.
  QMenu* buildPickerMenu();
  QToolButton* indicator() const { return m_indicator; }
  QToolButton* shareButton() const { return m_share; }
  QPdfView* documentView() const { return m_view; }
  // Which body is showing: "loading", "document" or "error".
  QString shownView() const;
  void turnPage(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void placeHelpButton();
  QWidget* makeLoadingView();
  QWidget* makeErrorView();

  PdfViewController* m_controller;
  ShareSheet* m_shareSheet = nullptr;
  QToolButton* m_indicator = nullptr;
  QToolButton* m_share = nullptr;
  QPushButton* m_help = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loadingView = nullptr;
  QWidget* m_errorView = nullptr;
  QWidget* m_documentBox = nullptr;
  QPdfView* m_view = nullptr;
  QLabel* m_viewError = nullptr;
  QLabel* m_errorText = nullptr;
  bool m_started = false;
};

}  // namespace brelo
