#pragma once
// Endpoint addresses the installer can act on: a tap opens the unit's web
// page in the desktop browser, a long press copies the address. Anything that
// is not a plain IPv4 address shows as text.
#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include "feature/tools/av_bulk_provision/wizard/av_endpoint_web_urls.h"

class QTimer;

namespace brelo {
class PageContext;
}

namespace brelo::avbp {

namespace ip_link_text {
inline constexpr char kCouldNotOpen[] = "Could not open ";
inline constexpr char kCopied[] = "Copied ";
inline constexpr char kOpenTooltip[] = "Open http://";
inline constexpr int kCopiedMessageMs = 1000;
}  // namespace ip_link_text

class AvIpWebLink {
 public:
  // Asks the desktop to open a URI; true when it did. Tests replace it.
  using Launcher = std::function<bool(const QUrl&)>;
  static void setLauncher(Launcher launcher);
  static void resetLauncher();

  // Opens "http://" + the address when it is launchable; when the desktop
  // could not, and the page is still shown, says so in its message bar.
  static void open(PageContext* context, const QString& ip);
  // The address on the clipboard, and a short "Copied …" bar.
  static void copyIp(PageContext* context, const QString& ip);
};

// The text look of a link or a plain piece; unset parts take the small body
// style in the normal text colour.
struct AvIpLinkStyle {
  std::optional<QFont> font;
  std::optional<QColor> colour;
  // A link's text, underline and mark; unset: the primary colour. A link on a
  // fill the primary colour does not read on takes that fill's text colour.
  std::optional<QColor> linkColour = std::nullopt;
};

class AvIpLink : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIconGap = 3;
  static constexpr int kDefaultIconSize = 14;

  explicit AvIpLink(QString ip, AvIpLinkStyle style = {}, bool showIcon = true, int iconSize = kDefaultIconSize,
                    QWidget* parent = nullptr);
  QString ip() const { return m_ip; }
  // False: the text shows plainly and takes no taps.
  bool isLink() const { return m_link; }
  // The colour a link draws its address, underline and mark in.
  QColor linkColour() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFont textFont() const;

  QString m_ip;
  AvIpLinkStyle m_style;
  bool m_link = false;
  bool m_showIcon = true;
  int m_iconSize = kDefaultIconSize;
  QTimer* m_hold = nullptr;
  bool m_held = false;
};

// The open-in-browser icon button of a launchable address; no size at all
// for any other text.
class AvIpLinkButton : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kIconSize = 16;
  static constexpr int kMinSide = 28;
  explicit AvIpLinkButton(QString ip, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  QString m_ip;
  bool m_launchable = false;
};

// A text in which every IPv4 address is a link (without the icon); it wraps
// between words in a narrow window.
class AvIpLinkText : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kInlineIconSize = 10;
  explicit AvIpLinkText(const QString& text, AvIpLinkStyle style = {}, QWidget* parent = nullptr);
  const QList<Ipv4TextPiece>& pieces() const { return m_pieces; }
  QString text() const { return m_text; }

 private:
  QString m_text;
  QList<Ipv4TextPiece> m_pieces;
};

}  // namespace brelo::avbp
