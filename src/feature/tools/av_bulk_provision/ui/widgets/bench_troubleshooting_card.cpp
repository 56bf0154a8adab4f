#include "feature/tools/av_bulk_provision/ui/widgets/bench_troubleshooting_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"
#include "feature/tools/av_bulk_provision/wizard/manual_provisioning_guide.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace troubleshooting_detail {
constexpr int kHeaderIcon = 20;
constexpr int kBulletGap = 4;
}  // namespace troubleshooting_detail

BenchTroubleshootingCard::BenchTroubleshootingCard(const ProvisionJob& job, std::optional<QString> errorText,
                                                   QWidget* parent)
    : QWidget(parent), m_class(BenchErrorClassifier::classify(errorText, &job)) {
  using namespace troubleshooting_detail;
  leaf_style::styleCard(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  column->setSpacing(theme::kSpacingSmall);

  // The whole header row toggles the section, as an expansion tile does.
  m_header = new QToolButton(this);
  m_header->setObjectName(QStringLiteral("troubleshootingHeader"));
  m_header->setCheckable(true);
  m_header->setAutoRaise(true);
  m_header->setCursor(Qt::PointingHandCursor);
  m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // A tile, not a button: no frame, checked or not.
  m_header->setStyleSheet(QStringLiteral("QToolButton#troubleshootingHeader { border: none; background: transparent; }"
                                         "QToolButton#troubleshootingHeader:hover { background: %1; border-radius: 8px; }")
                              .arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  m_header->setAccessibleName(QString::fromUtf8(troubleshooting_text::kTitle));
  auto* headerRow = new QHBoxLayout(m_header);
  headerRow->setContentsMargins(4, 4, 4, 4);
  headerRow->setSpacing(theme::kSpacingSmall);
  headerRow->addWidget(leaf_style::glyphLabel(kIconBuild, theme::kPrimary, kHeaderIcon, m_header));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title = new QLabel(QString::fromUtf8(troubleshooting_text::kTitle), m_header);
  title->setFont(theme::font(theme::kTitleSmall, true));
  titles->addWidget(title);
  m_subtitle = new QLabel(headline(), m_header);
  m_subtitle->setObjectName(QStringLiteral("troubleshootingHeadline"));
  m_subtitle->setFont(theme::font(theme::kBodySmall));
  m_subtitle->setWordWrap(true);
  m_subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  titles->addWidget(m_subtitle);
  headerRow->addLayout(titles, 1);
  auto* arrow = leaf_style::glyphLabel(kIconExpandLess, theme::kSecondaryText, kHeaderIcon, m_header);
  headerRow->addWidget(arrow);
  for (QLabel* l : {title, m_subtitle}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(m_header);
  // The button's own height follows its row of labels.
  m_header->setMinimumHeight(headerRow->sizeHint().height());

  m_content = new QWidget(this);
  auto* lines = new QVBoxLayout(m_content);
  lines->setContentsMargins(kHeaderIcon + theme::kSpacingSmall + 4, 0, 4, 4);
  lines->setSpacing(kBulletGap);
  for (const QString& hint : BenchRecoveryGuide::bulletsFor(m_class)) {
    auto* bullet = new QLabel(QString::fromUtf8(manual_guide_text::kBulletPrefix) + hint, m_content);
    bullet->setWordWrap(true);
    bullet->setFont(theme::font(theme::kBodySmall));
    lines->addWidget(bullet);
    m_bullets.append(bullet);
  }
  column->addWidget(m_content);

  connect(m_header, &QToolButton::toggled, this, [this, arrow](bool on) {
    m_content->setVisible(on);
    arrow->setPixmap(leaf_style::glyphIcon(on ? kIconExpandLess : kIconExpandMore,
                                           theme::kSecondaryText, kHeaderIcon)
                         .pixmap(kHeaderIcon, kHeaderIcon));
  });
  // Expanded when first shown: the installer should read the hints at once.
  m_header->setChecked(true);
}

QString BenchTroubleshootingCard::headline() const { return BenchErrorClassifier::headline(m_class); }

QStringList BenchTroubleshootingCard::bulletLines() const {
  QStringList out;
  for (const QLabel* l : m_bullets) out.append(l->text());
  return out;
}

bool BenchTroubleshootingCard::isExpanded() const { return m_header->isChecked(); }
void BenchTroubleshootingCard::setExpanded(bool expanded) { m_header->setChecked(expanded); }

}  // namespace brelo::avbp
