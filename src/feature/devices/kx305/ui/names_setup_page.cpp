#include "feature/devices/kx305/ui/names_setup_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "widgets/field_frame.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace names_page_detail {

QLabel* small(const QString& text, QWidget* parent, const QColor* colour = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodySmall));
  if (colour) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, *colour);
    l->setPalette(p);
  }
  return l;
}

const QColor kHint = theme::kHintText;
// The dim over the page while it is busy: black at 20 %.
const QColor kBarrierDim{0, 0, 0, 51};

}  // namespace names_page_detail
using namespace names_page_detail;

NamesSetupPage::NamesSetupPage(DevicePtr305 device, QWidget* parent)
    : Page(parent), m_controller(std::make_unique<NamesSetupController>(std::move(device))) {
  setObjectName(QStringLiteral("kx305NamesSetupPage"));
  setWindowTitle(QString::fromUtf8(texts::kNamesTitle));
  auto* actions = new QWidget(this);
  auto* bar = new QHBoxLayout(actions);
  bar->setContentsMargins(0, 0, 0, 0);
  // Text buttons of the title bar.
  const QString style = QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:4px 10px;}"
                                       "QPushButton:disabled{color:%2;}")
                            .arg(theme::kPrimary.name(), theme::kDisabledContent.name(QColor::HexArgb));
  m_sync = new QPushButton(QString::fromUtf8(texts::kNamesSync), actions);
  m_sync->setObjectName(QStringLiteral("kx305NamesSync"));
  m_apply = new QPushButton(QString::fromUtf8(texts::kNamesApply), actions);
  m_apply->setObjectName(QStringLiteral("kx305NamesApply"));
  for (QPushButton* b : {m_sync, m_apply}) {
    b->setStyleSheet(style);
    bar->addWidget(b);
  }
  setTopBarActions(actions);
  connect(m_sync, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->syncFromController(false), QStringLiteral("KX305 names sync")); });
  connect(m_apply, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->apply(), QStringLiteral("KX305 names apply")); });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(scroll);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 12, 16, 12);
  col->addWidget(small(QString::fromUtf8(texts::kNamesHelp), content));
  m_status = new QLabel(content);
  m_status->setObjectName(QStringLiteral("kx305NamesStatus"));
  m_status->setWordWrap(true);
  col->addSpacing(4);
  col->addWidget(m_status);
  m_rows = new QVBoxLayout;
  col->addLayout(m_rows);
  col->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll);

  m_barrier = new QWidget(this);
  m_barrier->setObjectName(QStringLiteral("kx305NamesBarrier"));
  m_barrier->setAutoFillBackground(true);
  QPalette bp = m_barrier->palette();
  bp.setColor(QPalette::Window, kBarrierDim);
  m_barrier->setPalette(bp);
  auto* center = new QVBoxLayout(m_barrier);
  m_spinner = new CircularSpinner(m_barrier);
  center->addWidget(m_spinner, 0, Qt::AlignCenter);
  m_barrier->hide();

  connect(m_controller.get(), &NamesSetupController::changed, this, [this] { followState(); });
  rebuildRows();
  followState();
}

NamesSetupPage::~NamesSetupPage() = default;

void NamesSetupPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  m_controller->releasePause();
}

QStringList NamesSetupPage::sectionTexts() const { return m_sectionTexts; }

void NamesSetupPage::rebuildRows() {
  if (m_rowsHost) {
    // Keep what the user typed: the controller holds the texts.
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) m_controller->setText(it.key(), it.value()->text());
    m_rows->removeWidget(m_rowsHost);
    m_rowsHost->deleteLater();
  }
  m_fields.clear();
  m_sectionTexts.clear();
  m_rowsHost = new QWidget(this);
  auto* col = new QVBoxLayout(m_rowsHost);
  col->setContentsMargins(0, 8, 0, 0);
  QLineEdit* previous = nullptr;
  for (const bool encoders : {true, false}) {
    const Json units = m_controller->units(encoders);
    if (units.empty()) {
      const QString text = QString::fromUtf8(encoders ? texts::kNoEncoders : texts::kNoDecoders);
      col->addWidget(small(text, m_rowsHost, &kHint));
      m_sectionTexts << text;
      continue;
    }
    const QString heading = QString::fromUtf8(encoders ? texts::kEncodersHeading : texts::kDecodersHeading);
    auto* h = new QLabel(heading, m_rowsHost);
    h->setFont(theme::font(theme::kTitleMedium, true));
    col->addWidget(h);
    m_sectionTexts << heading;
    for (const Json& unit : units) {
      const QString key = unitRowKey(unit, encoders);
      if (!m_controller->hasRow(key)) m_controller->setText(key, currentUnitName(unit));
      QString label = unit.contains("trueName") ? textOf(unit["trueName"]) : QString();
      if (label.isEmpty()) label = QString::fromUtf8(encoders ? texts::kEncLabel : texts::kDecLabel);
      auto* field = new QLineEdit(m_controller->text(key), m_rowsHost);
      field->setObjectName(QStringLiteral("kx305Name_") + key);
      connect(field, &QLineEdit::textEdited, this, [this, key](const QString& t) { m_controller->setText(key, t); });
      if (previous) connect(previous, &QLineEdit::returnPressed, field, [field] { field->setFocus(); });
      previous = field;
      // Outlined and compact: a name row, not the tall form field.
      col->addWidget(styledField(theme::FieldStyle::outlinedDense, label, field, m_rowsHost));
      const std::optional<QString> id = resolveUnitId(unit, encoders);
      col->addWidget(small(QLatin1String(texts::kIdPrefix) + id.value_or(QString()) + QString::fromUtf8(texts::kIdSuffix),
                           m_rowsHost, &kHint));
      m_fields.insert(key, field);
    }
  }
  m_rows->addWidget(m_rowsHost);
}

void NamesSetupPage::followState() {
  const bool busy = m_controller->busy();
  m_sync->setEnabled(!busy);
  m_apply->setEnabled(!busy);
  m_status->setText(m_controller->status());
  m_status->setVisible(!m_controller->status().isEmpty());
  // Fields show the controller's texts (after a sync or an apply they hold the driver's names).
  bool rowsChanged = false;
  for (bool encoders : {true, false})
    for (const Json& unit : m_controller->units(encoders))
      if (!m_fields.contains(unitRowKey(unit, encoders))) rowsChanged = true;
  if (rowsChanged || static_cast<std::size_t>(m_fields.size()) != m_controller->units(true).size() + m_controller->units(false).size()) {
    m_rowsHost->hide();
    m_fields.clear();
    rebuildRows();
  }
  for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
    if (it.value()->text() != m_controller->text(it.key())) it.value()->setText(m_controller->text(it.key()));
    it.value()->setEnabled(!busy);
  }
  m_barrier->setVisible(busy);
  if (busy) m_barrier->raise();
}

void NamesSetupPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  m_barrier->setGeometry(rect());
}

void NamesSetupPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  if (m_shownOnce) return;
  m_shownOnce = true;
  QPointer<NamesSetupPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) startDetached(self->firstSync(), QStringLiteral("KX305 names first sync"));
  });
}

QCoro::Task<void> NamesSetupPage::firstSync() {
  QPointer<NamesSetupPage> self(this);
  co_await m_controller->syncFromController(true);
  if (!self) co_return;
  m_firstSyncDone = true;
  Q_EMIT firstSyncFinished();
}

}  // namespace brelo::kx305
