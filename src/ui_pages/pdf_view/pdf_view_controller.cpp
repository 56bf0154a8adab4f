#include "ui_pages/pdf_view/pdf_view_controller.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/share_sheet.h"

namespace brelo {

namespace {

QString pdfErrorText(QPdfDocument::Error error) {
  switch (error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("not a PDF file or damaged");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("the document needs a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("data not yet available");
    default: return QStringLiteral("unknown error");
  }
}

}  // namespace

PdfViewController::PdfViewController(QString path, QString title, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_title(std::move(title)) {
  m_limitTimer.setSingleShot(true);
  connect(&m_limitTimer, &QTimer::timeout, this, [this] {
    if (!m_document || m_pageCount > 0 || m_document->status() == QPdfDocument::Status::Error) return;
    m_viewError = QString::fromLatin1(pdf_text::kTimeout);
    debugLog(QString::fromLatin1(pdf_text::kInitError) + m_viewError);
    Q_EMIT changed();
  });
}

PdfViewController::~PdfViewController() { releaseDocument(); }

void PdfViewController::releaseDocument() {
  m_limitTimer.stop();
  if (m_document) {
    m_document->disconnect(this);
    delete m_document;
    m_document = nullptr;
  }
  if (m_device) delete m_device.data();
}

void PdfViewController::start() {
  debugLog(QString::fromLatin1(pdf_text::kInitializing) + m_path);
  releaseDocument();
  m_ready = false;
  m_pageCount = 0;
  m_position = 0;
  m_viewError.clear();
  if (!QFileInfo(m_path).isFile()) {
    fail(QString::fromLatin1(pdf_text::kFileMissing) + m_path);
    return;
  }
  auto* device = new QFile(m_path, this);
  if (!device->open(QIODevice::ReadOnly)) {
    const QString why = device->errorString();
    delete device;
    fail(why);
    return;
  }
  m_device = device;
  m_document = new QPdfDocument(this);
  connect(m_document, &QPdfDocument::statusChanged, this, &PdfViewController::handleStatus);
  m_limitTimer.start(m_loadLimit);
  if (m_loader) {
    m_loader(*m_document, *device);
  } else {
    m_document->load(device);
  }
  debugLog(QString::fromLatin1(pdf_text::kControllerCreated));
  m_ready = true;
  debugLog(QString::fromLatin1(pdf_text::kControllerReady));
  Q_EMIT changed();
  handleStatus();
}

void PdfViewController::retry() {
  m_error.clear();
  Q_EMIT changed();
  start();
}

void PdfViewController::fail(const QString& description) {
  releaseDocument();
  m_error = description;
  m_ready = false;
  debugLog(QString::fromLatin1(pdf_text::kInitError) + description);
  Q_EMIT changed();
}

void PdfViewController::handleStatus() {
  if (!m_document || !m_ready) return;
  const QPdfDocument::Status status = m_document->status();
  if (status == QPdfDocument::Status::Ready) {
    if (m_pageCount > 0) return;
    m_limitTimer.stop();
    m_pageCount = m_document->pageCount();
    m_position = 0;
    m_viewError.clear();
    debugLog(QString::fromLatin1(pdf_text::kDocumentLoaded) + QString::number(m_pageCount) +
             QString::fromLatin1(pdf_text::kDocumentLoadedTail));
    Q_EMIT documentLoaded();
    Q_EMIT changed();
  } else if (status == QPdfDocument::Status::Error) {
    m_limitTimer.stop();
    m_viewError = QString::fromLatin1(pdf_text::kErrorLoading) + QStringLiteral(": ") + pdfErrorText(m_document->error());
    Q_EMIT changed();
  }
}

QString PdfViewController::indicatorText() const {
  if (m_pageCount < 1) return QString::fromLatin1(pdf_text::kIndicatorLoading);
  return QStringLiteral("%1/%2").arg(m_position + 1).arg(m_pageCount);
}

QString PdfViewController::fileName() const { return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1); }

void PdfViewController::jumpTo(int pageNumber) {
  if (pageNumber < 1 || pageNumber > m_pageCount) return;
  m_position = pageNumber - 1;
  Q_EMIT jumpRequested(m_position);
  Q_EMIT changed();
}

void PdfViewController::jumpToSlider(double value) { jumpTo(static_cast<int>(std::lround(value))); }

void PdfViewController::handlePageShown(int pageNumber) {
  if (pageNumber < 1 || (m_pageCount > 0 && pageNumber > m_pageCount)) return;
  if (m_position == pageNumber - 1) return;
  m_position = pageNumber - 1;
  Q_EMIT changed();
}

QString PdfViewController::shareTarget() const {
  QString name = m_path;
  if (!name.endsWith(QStringLiteral(".pdf"))) name += QStringLiteral(".pdf");
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  return AppPaths::temporaryDir() + QLatin1Char('/') + name;
}

bool PdfViewController::share(ShareSheet* sheet) {
  auto failed = [](const QString& why) {
    debugLog(QString::fromLatin1(pdf_text::kShareError) + why);
    return false;
  };
  // The copy is made from the page's own file; only its shared name gains ".pdf".
  const QString target = shareTarget();
  QDir().mkpath(QFileInfo(target).absolutePath());
  if (QFileInfo(target).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath()) {
    if (QFile::exists(target) && !QFile::remove(target)) return failed(QStringLiteral("cannot replace ") + target);
    QFile source(m_path);
    if (!source.copy(target)) return failed(source.errorString());
  }
  // The copy is written; when nothing shows it (on the desktop the sheet
  // opens its folder), the user is told where it is.
  const auto notShown = [&](const QString& why) {
    Q_EMIT shareNotShown(QString::fromLatin1(pdf_text::kShareNotShown).arg(QDir::toNativeSeparators(target)));
    return failed(why);
  };
  if (!sheet) return notShown(QStringLiteral("no share service"));
  QString error;
  if (!sheet->shareFile(target, QString::fromLatin1(pdf_text::kShareText), QString::fromLatin1(pdf_text::kShareSubject),
                        QRect(0, 0, 10, 10), &error)) {
    return notShown(error);
  }
  return true;
}

}  // namespace brelo
