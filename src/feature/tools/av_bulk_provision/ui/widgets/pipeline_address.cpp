#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>

#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "widgets/theme.h"

namespace brelo::avbp::pipeline_address {

namespace pipeline_address_detail {

const QString kOctet = QStringLiteral("(?:25[0-5]|2[0-4]\\d|[01]?\\d\\d?)");

const QRegularExpression& wholeAddress() {
  static const QRegularExpression re(QStringLiteral("^(?:%1\\.){3}%1$").arg(kOctet));
  return re;
}

const QRegularExpression& addressInText() {
  static const QRegularExpression re(QStringLiteral("(?:%1\\.){3}%1").arg(kOctet));
  return re;
}

QString linkHtml(const QString& ip, bool showIcon, int iconSize) {
  const QString primary = theme::kPrimary.name();
  QString html = QStringLiteral(
                     "<a href=\"http://%1\" style=\"color:%2; text-decoration: underline; "
                     "font-family: monospace;\">%1</a>")
                     .arg(ip.toHtmlEscaped(), primary);
  const QString family = pipeline_style::glyphFamily();
  if (showIcon && !family.isEmpty())
    html += QStringLiteral("&nbsp;<span style=\"font-family:'%1'; font-size:%2px; color:%3;\">%4</span>")
                .arg(family)
                .arg(iconSize)
                .arg(theme::withOpacity(theme::kPrimary, 0.85).name(QColor::HexArgb))
                .arg(QString(QChar(pipeline_style::kGlyphOpenInNew)));
  return html;
}

QLabel* richLabel(const QString& html, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  label->setFont(font);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label,
                   [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
  return label;
}

}  // namespace pipeline_address_detail

bool isLaunchable(const QString& text) {
  return !text.isEmpty() && pipeline_address_detail::wholeAddress().match(text).hasMatch();
}

void open(QWidget*, const QString& ip) {
  if (isLaunchable(ip)) QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ip));
}

QWidget* ipLink(const QString& ip, const QFont& font, bool showIcon, int iconSize, QWidget* parent) {
  if (!isLaunchable(ip)) {
    auto* plain = new QLabel(ip, parent);
    plain->setFont(font);
    return plain;
  }
  QLabel* label =
      pipeline_address_detail::richLabel(pipeline_address_detail::linkHtml(ip, showIcon, iconSize), font, parent);
  label->setToolTip(QStringLiteral("http://") + ip);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

QStringList linkedAddresses(const QWidget* root) {
  static const QRegularExpression href(QStringLiteral("href=\"http://([^\"]+)\""));
  QStringList out;
  QList<const QLabel*> labels;
  if (auto* self = qobject_cast<const QLabel*>(root)) labels.append(self);
  for (const QLabel* l : root->findChildren<const QLabel*>()) labels.append(l);
  for (const QLabel* l : labels)
    for (auto it = href.globalMatch(l->text()); it.hasNext();) out.append(it.next().captured(1));
  return out;
}

QWidget* ipLinkText(const QString& text, const QFont& font, QWidget* parent) {
  QString html;
  qsizetype at = 0;
  auto it = pipeline_address_detail::addressInText().globalMatch(text);
  bool any = false;
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
    html += pipeline_address_detail::linkHtml(m.captured(), false, 10);
    at = m.capturedEnd();
    any = true;
  }
  if (!any) {
    auto* plain = new QLabel(text, parent);
    plain->setFont(font);
    plain->setWordWrap(true);
    return plain;
  }
  html += text.mid(at).toHtmlEscaped();
  QLabel* label = pipeline_address_detail::richLabel(html, font, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace brelo::avbp::pipeline_address
