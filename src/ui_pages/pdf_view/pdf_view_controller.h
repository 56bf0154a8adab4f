#pragma once
// The PDF viewer's state without drawing: finding and opening the file (with
// a time limit), the page count and position, the page jump and the share
// copy. The page binds to changed() and jumpRequested().
#include <chrono>
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "common/async/precise_timer.h"

class QIODevice;
class QPdfDocument;

namespace brelo {

class ShareSheet;

namespace pdf_text {
inline constexpr const char* kViewGet = "pdf view==get ";
inline constexpr const char* kViewTitle = "pdf title== ";
inline constexpr const char* kInitializing = "Initializing PDF controller for: ";
inline constexpr const char* kFileMissing = "PDF file does not exist: ";
inline constexpr const char* kTimeout = "PDF loading timeout after 10 seconds";
inline constexpr const char* kControllerCreated = "PDF controller created";
inline constexpr const char* kControllerReady = "PDF controller ready, waiting for document to load...";
inline constexpr const char* kInitError = "PDF initialization error: ";
inline constexpr const char* kDocumentLoaded = "Document loaded: ";
inline constexpr const char* kDocumentLoadedTail = " pages, starting at page 1";
inline constexpr const char* kErrorLoading = "Error loading PDF";
inline constexpr const char* kRetry = "Retry";
inline constexpr const char* kLoadingPdf = "Loading PDF...";
inline constexpr const char* kFilePrefix = "File: ";
inline constexpr const char* kIndicatorLoading = "Loading...";
inline constexpr const char* kShareText = "Share PDF";
inline constexpr const char* kShareSubject = "PDF";
inline constexpr const char* kShareError = "error share: ";
inline constexpr const char* kShareNotShown = "The PDF was saved to %1, but its folder could not be opened.";
}  // namespace pdf_text

class PdfViewController : public QObject {
  Q_OBJECT
 public:
  // Starts reading `device` into `document` (QPdfDocument::load by default).
  using Loader = std::function<void(QPdfDocument& document, QIODevice& device)>;

  PdfViewController(QString path, QString title, QObject* parent = nullptr);
  ~PdfViewController() override;

  // The opening's time limit, and how it is started.
  void setLoadLimit(std::chrono::milliseconds limit) { m_loadLimit = limit; }
  void setLoader(Loader loader) { m_loader = std::move(loader); }

  // The start-up steps (again after "Retry").
  void start();
  void retry();

  QString path() const { return m_path; }
  QString title() const { return m_title; }
  QPdfDocument* document() const { return m_document; }
  bool ready() const { return m_ready; }
  QString error() const { return m_error; }
  // A failure of the opening once the controller exists (the document view shows it).
  QString viewError() const { return m_viewError; }
  int pageCount() const { return m_pageCount; }
  int position() const { return m_position; }
  // "Loading..." before the pages are known, else "3/12".
  QString indicatorText() const;
  // The last part of the path after its final "/".
  QString fileName() const;

  // A page number from 1 to the count becomes the current page; others are ignored.
  void jumpTo(int pageNumber);
  // A picker position: the nearest whole page number.
  void jumpToSlider(double value);
  // The view reports page p, counted from 1.
  void handlePageShown(int pageNumber);

  // Copies the file into the temporary directory and offers it to `sheet`;
  // false (logged) on any failure. When the copy was made but the sheet could
  // not show it, shareNotShown() tells the user where it is.
  bool share(ShareSheet* sheet);
  // Where the copy goes: the temporary directory, the name with ".pdf".
  QString shareTarget() const;

 Q_SIGNALS:
  void changed();
  // The view should show page `index` (counted from 0).
  void jumpRequested(int index);
  void documentLoaded();
  // The share copy is at `text`'s path, but nothing showed it.
  void shareNotShown(const QString& text);

 private:
  void fail(const QString& description);
  void handleStatus();
  void releaseDocument();

  QString m_path;
  QString m_title;
  QPdfDocument* m_document = nullptr;
  QPointer<QIODevice> m_device;
  PreciseTimer m_limitTimer;
  std::chrono::milliseconds m_loadLimit{10000};
  Loader m_loader;
  int m_position = 0;
  int m_pageCount = 0;
  bool m_ready = false;
  QString m_error;
  QString m_viewError;
};

}  // namespace brelo
