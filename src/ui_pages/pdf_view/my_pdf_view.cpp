#include "ui_pages/pdf_view/my_pdf_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/share_sheet.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kPdfBarPoints = 15;
constexpr int kPdfShareIconSize = 22;
constexpr int kPdfHelpButtonSize = 56;
constexpr int kPdfEmptyPickerRow = 20;
constexpr int kPdfWheelStep = 120;

void pdfColourText(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

QLabel* pdfCentredLabel(const QString& text, int points, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  l->setFont(theme::font(points));
  return l;
}

}  // namespace

MyPDFView::MyPDFView(const QString& path, const QString& title, QWidget* parent)
    : Page(parent), m_controller(new PdfViewController(path, title, this)), m_shareSheet(ShareSheet::instance()) {
  debugLog(QString::fromLatin1(pdf_text::kViewGet) + path);
  debugLog(QString::fromLatin1(pdf_text::kViewTitle) + title);
  setWindowTitle(title);
  // The bar's title in the same 15-point text as the page indicator.
  setProperty(kTopBarTitleFontProperty, theme::font(kPdfBarPoints));
  const theme::ColorScheme& s = theme::colorScheme();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, s.surface);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // In the navigator's top bar, right of the title: the page indicator, 16, share, 8.
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Room the bar is given beyond its buttons (it may be held as wide as the
  // Back side, to keep the title centred) goes before them, not between.
  row->addStretch(1);
  m_indicator = new QToolButton(bar);
  m_indicator->setFont(theme::font(kPdfBarPoints));
  m_indicator->setCursor(Qt::PointingHandCursor);
  // As wide as its text, so the 16 after it is the whole gap to Share (a
  // tool button keeps room of its own each side of its text).
  m_indicator->setStyleSheet(QStringLiteral("QToolButton { padding: 4px 0; }"));
  row->addWidget(m_indicator);
  row->addSpacing(16);
  m_share = new QToolButton(bar);
  m_share->setIcon(glyphIcon(kIconShare, s.onSurface, kPdfShareIconSize));
  m_share->setIconSize(QSize(kPdfShareIconSize, kPdfShareIconSize));
  m_share->setToolTip(QString::fromLatin1(pdf_text::kShareText));
  m_share->setAutoFillBackground(false);
  m_share->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border-radius: 6px; padding: 6px; }")
                             .arg(s.primaryContainer.name()));
  row->addWidget(m_share);
  // The trailing 8 is the top bar's own margin.
  setTopBarActions(bar);

  m_body = new QStackedWidget(this);
  m_loadingView = makeLoadingView();
  m_errorView = makeErrorView();
  m_documentBox = new QWidget(m_body);
  auto* docLayout = new QVBoxLayout(m_documentBox);
  docLayout->setContentsMargins(0, 0, 0, 0);
  m_view = new QPdfView(m_documentBox);
  m_view->setPageMode(QPdfView::PageMode::SinglePage);
  m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
  m_view->setFrameShape(QFrame::NoFrame);
  // The fitted page leaves no room for top and bottom margins.
  m_view->setDocumentMargins(QMargins(8, 0, 8, 0));
  QPalette viewPalette = m_view->palette();
  viewPalette.setColor(QPalette::Dark, s.surface);
  viewPalette.setColor(QPalette::Window, s.surface);
  viewPalette.setColor(QPalette::Base, s.surface);
  m_view->setPalette(viewPalette);
  m_view->viewport()->setPalette(viewPalette);
  m_view->viewport()->installEventFilter(this);
  m_view->installEventFilter(this);
  m_viewError = pdfCentredLabel(QString(), theme::kBodyLarge, m_documentBox);
  pdfColourText(m_viewError, s.error);
  m_viewError->hide();
  docLayout->addWidget(m_view);
  docLayout->addWidget(m_viewError);
  m_body->addWidget(m_loadingView);
  m_body->addWidget(m_documentBox);
  m_body->addWidget(m_errorView);
  layout->addWidget(m_body, 1);

  // The floating help button over the body.
  m_help = new QPushButton(this);
  m_help->setIcon(glyphIcon(kIconHelp, s.onPrimary, 24));
  m_help->setIconSize(QSize(24, 24));
  m_help->setFixedSize(kPdfHelpButtonSize, kPdfHelpButtonSize);
  m_help->setStyleSheet(QStringLiteral("QPushButton { border-radius: %1px; padding: 0; }").arg(kPdfHelpButtonSize / 2));
  m_help->setCursor(Qt::PointingHandCursor);

  connect(m_indicator, &QToolButton::clicked, this, [this] {
    QMenu* menu = buildPickerMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_indicator->mapToGlobal(QPoint(0, m_indicator->height())));
  });
  connect(m_share, &QToolButton::clicked, this, [this] { m_controller->share(m_shareSheet); });
  connect(m_controller, &PdfViewController::shareNotShown, this,
          [this](const QString& text) { showNSnackbar(context(), text); });
  connect(m_help, &QPushButton::clicked, this, [] {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), QStringLiteral("about"));
  });
  connect(m_controller, &PdfViewController::changed, this, &MyPDFView::rebuild);
  connect(m_controller, &PdfViewController::documentLoaded, this, [this] {
    m_view->pageNavigator()->jump(0, QPointF(), 0);
  });
  connect(m_controller, &PdfViewController::jumpRequested, this, [this](int index) {
    if (m_view->pageNavigator()->currentPage() != index) m_view->pageNavigator()->jump(index, QPointF(), 0);
  });
  connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
          [this](int index) { m_controller->handlePageShown(index + 1); });
  rebuild();
  // Starting does not wait for the navigator: a page opened as an object starts too.
  QMetaObject::invokeMethod(this, [this] { start({}); }, Qt::QueuedConnection);
}

MyPDFView::~MyPDFView() {
  // The view lets go of the document before the controller releases it.
  m_view->setDocument(nullptr);
}

QString MyPDFView::title() const { return m_controller->title(); }

void MyPDFView::start(const RouteArgs&) {
  if (m_started) return;
  m_started = true;
  m_controller->start();
}

QWidget* MyPDFView::makeLoadingView() {
  auto* w = new QWidget(m_body);
  auto* col = new QVBoxLayout(w);
  col->addStretch();
  auto* spinner = new CircularSpinner(w, 40, 4.0);
  col->addWidget(spinner, 0, Qt::AlignHCenter);
  col->addSpacing(theme::kSpacing);
  col->addWidget(pdfCentredLabel(QString::fromLatin1(pdf_text::kLoadingPdf), theme::kBodyLarge, w));
  auto* file = pdfCentredLabel(QString::fromLatin1(pdf_text::kFilePrefix) + m_controller->fileName(), theme::kBodySmall, w);
  pdfColourText(file, theme::kSecondaryText);
  col->addWidget(file);
  col->addStretch();
  return w;
}

QWidget* MyPDFView::makeErrorView() {
  const theme::ColorScheme& s = theme::colorScheme();
  auto* w = new QWidget(m_body);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(32, 32, 32, 32);
  col->addStretch();
  auto* icon = new QLabel(w);
  // The error mark in red.
  icon->setPixmap(glyphIcon(kIconErrorOutline, theme::kRed, 64).pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);
  col->addWidget(icon);
  col->addSpacing(theme::kSpacing);
  col->addWidget(pdfCentredLabel(QString::fromLatin1(pdf_text::kErrorLoading), theme::kTitleLarge, w));
  m_errorText = pdfCentredLabel(QString(), theme::kBodyMedium, w);
  pdfColourText(m_errorText, theme::withOpacity(s.onSurface, 0.8));
  col->addWidget(m_errorText);
  col->addSpacing(theme::kSpacing);
  auto* retry = new QPushButton(QString::fromLatin1(pdf_text::kRetry), w);
  col->addWidget(retry, 0, Qt::AlignHCenter);
  col->addStretch();
  connect(retry, &QPushButton::clicked, this, [this] { m_controller->retry(); });
  return w;
}

QString MyPDFView::shownView() const {
  if (m_body->currentWidget() == m_documentBox) return QStringLiteral("document");
  if (m_body->currentWidget() == m_errorView) return QStringLiteral("error");
  return QStringLiteral("loading");
}

void MyPDFView::rebuild() {
  m_indicator->setText(m_controller->indicatorText());
  m_indicator->setFixedWidth(QFontMetrics(m_indicator->font()).horizontalAdvance(m_indicator->text()));
  if (m_controller->ready()) {
    if (m_view->document() != m_controller->document()) m_view->setDocument(m_controller->document());
    const QString failure = m_controller->viewError();
    m_viewError->setText(failure);
    m_viewError->setVisible(!failure.isEmpty());
    m_view->setVisible(failure.isEmpty());
    m_body->setCurrentWidget(m_documentBox);
  } else {
    if (m_view->document()) m_view->setDocument(nullptr);
    if (!m_controller->error().isEmpty()) {
      m_errorText->setText(m_controller->error());
      m_body->setCurrentWidget(m_errorView);
    } else {
      m_body->setCurrentWidget(m_loadingView);
    }
  }
  placeHelpButton();
}

QMenu* MyPDFView::buildPickerMenu() {
  auto* menu = new QMenu(this);
  auto* action = new QWidgetAction(menu);
  auto* item = new QWidget(menu);
  const int count = m_controller->pageCount();
  if (count >= 1) {
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 6, 12, 6);
    auto* slider = new QSlider(Qt::Horizontal, item);
    slider->setRange(1, count);
    slider->setValue(m_controller->position() + 1);
    slider->setMinimumWidth(200);
    auto* number = new QLabel(QString::number(slider->value()), item);
    number->setMinimumWidth(28);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider, 1);
    row->addWidget(number);
    connect(slider, &QSlider::valueChanged, this, [this, number](int v) {
      number->setText(QString::number(v));
      m_controller->jumpToSlider(v);
    });
  } else {
    item->setFixedHeight(kPdfEmptyPickerRow);
  }
  action->setDefaultWidget(item);
  menu->addAction(action);
  return menu;
}

void MyPDFView::turnPage(int delta) { m_controller->jumpTo(m_controller->position() + 1 + delta); }

bool MyPDFView::eventFilter(QObject* watched, QEvent* event) {
  // Pages turn sideways: left/right keys and horizontal scrolling.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Right || key->key() == Qt::Key_PageDown) {
      turnPage(1);
      return true;
    }
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_PageUp) {
      turnPage(-1);
      return true;
    }
  } else if (event->type() == QEvent::Wheel && watched == m_view->viewport()) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint d = wheel->angleDelta();
    const int along = std::abs(d.x()) >= std::abs(d.y()) ? -d.x() : -d.y();
    if (std::abs(along) >= kPdfWheelStep / 2) turnPage(along > 0 ? 1 : -1);
    return true;
  }
  return Page::eventFilter(watched, event);
}

void MyPDFView::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  placeHelpButton();
}

void MyPDFView::placeHelpButton() {
  m_help->move(width() - kPdfHelpButtonSize - theme::kSpacing, height() - kPdfHelpButtonSize - theme::kSpacing);
  m_help->raise();
  if (messageBar() && messageBar()->showing()) messageBar()->raise();
}

}  // namespace brelo
