#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "feature/tools/av_bulk_provision/wizard/app_resume_notifier.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace guide_card_detail {
constexpr int kTitleIcon = 20;
constexpr int kButtonIcon = 18;
constexpr int kSpinnerSize = 16;
constexpr int kLineGap = 4;
}  // namespace guide_card_detail

ApplicationResumeNotifier* desktopResumeNotifier() {
  static QPointer<ApplicationResumeNotifier> notifier;
  if (notifier || !qApp) return notifier;
  auto* n = new ApplicationResumeNotifier(qApp);
  auto last = std::make_shared<Qt::ApplicationState>(QGuiApplication::applicationState());
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, n, [n, last](Qt::ApplicationState state) {
    const bool resumed = state == Qt::ApplicationActive && *last != Qt::ApplicationActive;
    *last = state;
    if (resumed) Q_EMIT n->resumed();
  });
  notifier = n;
  return notifier;
}

ManualProvisioningGuideCard::ManualProvisioningGuideCard(Params params, ManualGuideLocalIpLoader::Lookup lookup,
                                                         ApplicationResumeNotifier* resume, QWidget* parent)
    : QWidget(parent), m_params(std::move(params)) {
  using namespace guide_card_detail;
  leaf_style::styleCard(this);
  m_loader = new ManualGuideLocalIpLoader(std::move(lookup), resume ? resume : desktopResumeNotifier(), this);
  connect(m_loader, &ManualGuideLocalIpLoader::changed, this, &ManualProvisioningGuideCard::rebuild);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(theme::kSpacingSmall);

  auto* header = new QHBoxLayout;
  header->setSpacing(theme::kSpacingSmall);
  m_icon = new QLabel(this);
  m_icon->setFixedSize(kTitleIcon, kTitleIcon);
  header->addWidget(m_icon, 0, Qt::AlignTop);
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("guideTitle"));
  m_title->setFont(theme::font(theme::kTitleSmall, true));
  m_title->setWordWrap(true);
  header->addWidget(m_title, 1);
  m_spinner = new CircularSpinner(this, kSpinnerSize, 2.0);
  m_spinner->setColor(theme::kPrimary);
  m_spinner->hide();
  header->addWidget(m_spinner);
  m_refresh = new QToolButton(this);
  m_refresh->setText(QString::fromUtf8(manual_guide_text::kRefreshIp));
  m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_refresh->setIcon(leaf_style::glyphIcon(kIconRefresh, theme::kPrimary, kButtonIcon));
  m_refresh->setAutoRaise(true);
  m_refresh->setCursor(Qt::PointingHandCursor);
  m_refresh->setFont(theme::font(theme::kLabelMedium));
  m_refresh->setIconSize(QSize(kButtonIcon, kButtonIcon));
  m_refresh->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: %2; }")
                               .arg(theme::kPrimary.name(), theme::kDisabledContent.name(QColor::HexArgb)));
  header->addWidget(m_refresh);
  column->addLayout(header);
  connect(m_refresh, &QToolButton::clicked, this, [this] { m_loader->maybeLoad(true); });

  m_lines = new QVBoxLayout;
  m_lines->setContentsMargins(kTitleIcon + theme::kSpacingSmall, 0, 0, 0);
  m_lines->setSpacing(kLineGap);
  column->addLayout(m_lines);

  m_confirm = new QPushButton(this);
  m_confirm->setObjectName(QStringLiteral("guideConfirm"));
  m_confirm->setIcon(leaf_style::glyphIcon(kIconCable, theme::kOnPrimary, kButtonIcon));
  m_confirm->setIconSize(QSize(kButtonIcon, kButtonIcon));
  m_confirm->setCursor(Qt::PointingHandCursor);
  m_confirm->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 18px; padding: 8px 18px; }"
                     "QPushButton:disabled { background: %3; color: %4; }")
          .arg(theme::kPrimary.name(), theme::kOnPrimary.name(),
               theme::kDisabledContainer.name(QColor::HexArgb),
               theme::kDisabledContent.name(QColor::HexArgb)));
  column->addWidget(m_confirm, 0, Qt::AlignLeft);
  connect(m_confirm, &QPushButton::clicked, this, [this] {
    if (m_params.onConnected) m_params.onConnected();
  });

  m_loader->setContext(m_params.variant, m_params.job.endpointProductLine);
  rebuild();
}

void ManualProvisioningGuideCard::setParams(Params params) {
  m_params = std::move(params);
  m_loader->setContext(m_params.variant, m_params.job.endpointProductLine);
  rebuild();
}

ManualGuideInputs ManualProvisioningGuideCard::inputs() const {
  ManualGuideInputs in;
  in.variant = m_params.variant;
  in.port = m_params.port;
  in.role = m_params.role;
  in.step = m_params.step;
  in.totalSteps = m_params.totalSteps;
  in.hasConfirmAction = bool(m_params.onConnected);
  in.connectEnabled = m_params.connectEnabled;
  in.isPair = m_params.isPair;
  return in;
}

void ManualProvisioningGuideCard::rebuild() {
  using namespace guide_card_detail;
  const ManualGuideInputs in = inputs();
  const ProvisionJob& job = m_params.job;
  const bool before = in.variant == ManualGuideVariant::beforeRun;
  m_icon->setPixmap(leaf_style::glyphIcon(before ? kIconChecklist : kIconPowerInput,
                                          theme::kPrimary, kTitleIcon)
                        .pixmap(kTitleIcon, kTitleIcon));
  m_title->setText(ManualProvisioningGuide::title(job, in));

  const bool refresh = ManualProvisioningGuide::showsRefreshIp(job, in.variant);
  const bool loading = m_loader->loadingLocalIp();
  m_refresh->setVisible(refresh);
  m_refresh->setEnabled(!loading);
  m_refresh->setIcon(loading ? QIcon() : leaf_style::glyphIcon(kIconRefresh, theme::kPrimary, kButtonIcon));
  m_spinner->setVisible(refresh && loading);

  const QStringList texts =
      ManualProvisioningGuide::lines(job, in, m_loader->localIpLoaded(), m_loader->localPcIp());
  while (m_lineLabels.size() > texts.size()) delete m_lineLabels.takeLast();
  while (m_lineLabels.size() < texts.size()) {
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    label->setFont(theme::font(theme::kBodySmall));
    m_lines->addWidget(label);
    m_lineLabels.append(label);
  }
  for (qsizetype i = 0; i < texts.size(); ++i)
    m_lineLabels[i]->setText(QString::fromUtf8(manual_guide_text::kBulletPrefix) + texts[i]);

  const QString confirm = ManualProvisioningGuide::confirmLabel(job, in);
  m_confirm->setVisible(!confirm.isEmpty());
  m_confirm->setText(confirm);
  m_confirm->setEnabled(in.connectEnabled);
}

QString ManualProvisioningGuideCard::titleText() const { return m_title->text(); }

QStringList ManualProvisioningGuideCard::lineTexts() const {
  QStringList out;
  for (const QLabel* l : m_lineLabels) out.append(l->text());
  return out;
}

}  // namespace brelo::avbp
