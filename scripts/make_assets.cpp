// Draws the shell's pictures and PDFs into assets/source/ (run once by
// scripts/make-assets; the build only copies the results).
#include <cmath>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QTextStream>

namespace {

const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kPanel(0x21, 0x21, 0x21);
const QString kFamily = QStringLiteral("DejaVu Sans");

QFont font(int px, bool bold = false) {
  QFont f(kFamily);
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// The mark: a rounded square with three fader bars of different heights.
void drawMark(QPainter& p, const QRectF& box, const QColor& c) {
  p.setPen(QPen(c, box.width() * 0.08));
  p.setBrush(Qt::NoBrush);
  const qreal in = box.width() * 0.04;
  p.drawRoundedRect(box.adjusted(in, in, -in, -in), box.width() * 0.22, box.width() * 0.22);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const qreal barW = box.width() * 0.12;
  const qreal base = box.bottom() - box.height() * 0.24;
  const qreal heights[] = {0.30, 0.52, 0.40};
  for (int i = 0; i < 3; ++i) {
    const qreal x = box.left() + box.width() * (0.24 + 0.20 * i);
    const qreal h = box.height() * heights[i];
    p.drawRoundedRect(QRectF(x, base - h, barW, h), barW / 2, barW / 2);
  }
}

void logo(const QString& path) {
  QImage img(480, 160, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  drawMark(p, QRectF(16, 24, 112, 112), Qt::white);
  p.setPen(Qt::white);
  p.setFont(font(96, true));
  p.drawText(QRectF(148, 0, 332, 160), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Brelo"));
  p.end();
  // The home page decodes the logo before its first frame: a palette
  // inflates a quarter of the bytes full colour does. Only where the palette
  // holds every pixel exactly (white at a few hundred coverages usually fits).
  const QImage full = img.convertToFormat(QImage::Format_ARGB32);
  const QImage indexed = full.convertToFormat(QImage::Format_Indexed8);
  if (indexed.convertToFormat(QImage::Format_ARGB32) == full) indexed.save(path);
  else full.save(path);
}

// The logo as the home page's app bar shows it at one device pixel per pixel
// (32 high, 96 wide): the full picture scaled as the bar's icon scales it, so
// the bar needs neither the full decode nor the scaling before its first frame.
void barLogo(const QString& logoPath, const QString& path) {
  const QImage full = QImage(logoPath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  full.scaled(QSize(96, 32), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32)
      .save(path);
}

void waves(const QString& path) {
  QImage img(1920, 1080, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, 1080);
  bg.setColorAt(0, QColor(0x0B, 0x0E, 0x14));
  bg.setColorAt(1, QColor(0x04, 0x05, 0x08));
  p.fillRect(img.rect(), bg);
  for (int band = 0; band < 7; ++band) {
    QPainterPath wave;
    const qreal base = 560 + band * 55;
    const qreal amp = 60 - band * 5;
    wave.moveTo(0, 1080);
    for (int x = 0; x <= 1920; x += 8) {
      const qreal y = base + amp * std::sin(x / 300.0 + band * 0.7) + 25 * std::sin(x / 120.0 + band);
      wave.lineTo(x, y);
    }
    wave.lineTo(1920, 1080);
    wave.closeSubpath();
    QColor c = kBlue;
    c.setAlpha(5 + band * 2);
    p.fillPath(wave, c);
  }
  p.end();
  img.save(path, "JPEG", 88);
}

void device(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(QColor(0x90, 0xCA, 0xF9), 3));
  p.setBrush(kPanel);
  p.drawRoundedRect(r, 10, 10);
  p.setPen(Qt::white);
  p.setFont(font(18, true));
  p.drawText(r, Qt::AlignCenter, label);
}

void tipNetwork(const QString& path) {
  // 414 x 448: the box of the tips page (width 0.924 of the height).
  QImage img(414, 448, QImage::Format_RGB32);
  img.fill(QColor(0x12, 0x14, 0x18));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The router with its arcs.
  const QPointF router(207, 120);
  p.setPen(QPen(kBlue, 5, Qt::SolidLine, Qt::RoundCap));
  for (int r : {34, 58, 82}) p.drawArc(QRectF(router.x() - r, router.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(router, 9, 9);
  p.setPen(Qt::white);
  p.setFont(font(18, true));
  p.drawText(QRectF(0, 140, 414, 30), Qt::AlignCenter, QStringLiteral("Wi-Fi / LAN"));
  // Two devices joined to it.
  const QRectF phone(40, 270, 140, 90);
  const QRectF box(234, 270, 140, 90);
  p.setPen(QPen(QColor(0x64, 0xB5, 0xF6), 3, Qt::DashLine));
  p.drawLine(router + QPointF(0, 55), phone.center() - QPointF(0, 45));
  p.drawLine(router + QPointF(0, 55), box.center() - QPointF(0, 45));
  device(p, phone, QStringLiteral("This device"));
  device(p, box, QStringLiteral("KX device"));
  p.setPen(QColor(0xBB, 0xDE, 0xFB));
  p.setFont(font(17));
  p.drawText(QRectF(20, 380, 374, 50), Qt::AlignCenter, QStringLiteral("Same network, same subnet"));
  p.end();
  img.save(path, "JPEG", 90);
}

void networkSteps(const QString& path) {
  QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2C, 0x2C, 0x2E));
  p.drawRoundedRect(QRectF(4, 4, 292, 192), 18, 18);
  const QStringList rows = {QStringLiteral("Brelo Control"), QStringLiteral("Local Network"),
                            QStringLiteral("Notifications")};
  for (int i = 0; i < rows.size(); ++i) {
    const qreal y = 20 + i * 58;
    p.setPen(Qt::white);
    p.setFont(font(20, i == 1));
    p.drawText(QRectF(24, y, 180, 44), Qt::AlignVCenter | Qt::AlignLeft, rows[i]);
    // A switch: on for the local network.
    const QRectF sw(214, y + 8, 58, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(i == 1 ? kBlue : QColor(0x55, 0x55, 0x58));
    p.drawRoundedRect(sw, 15, 15);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(i == 1 ? sw.right() - 15 : sw.left() + 15, sw.center().y()), 12, 12);
    if (i < rows.size() - 1) {
      p.setPen(QPen(QColor(0x44, 0x44, 0x46), 1));
      p.drawLine(QPointF(24, y + 51), QPointF(276, y + 51));
    }
  }
  p.end();
  img.save(path);
}

// --- PDFs ---

struct Doc {
  QPdfWriter writer;
  QPainter p;
  int page = 1;
  explicit Doc(const QString& path) : writer(path) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Brelo"));
    p.begin(&writer);
    p.setRenderHint(QPainter::Antialiasing);
  }
  QRectF area() const { return QRectF(56, 56, 595 - 112, 842 - 112); }
  void footer(const QString& text) {
    p.setPen(QColor(0x75, 0x75, 0x75));
    p.setFont(font(9));
    p.drawText(QRectF(56, 800, 483, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.drawText(QRectF(56, 800, 483, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(page));
  }
  // A new page on white paper.
  void turn() {
    writer.newPage();
    ++page;
    p.fillRect(QRectF(0, 0, 595, 842), Qt::white);
  }
  void next(const QString& footerText) {
    footer(footerText);
    turn();
  }
  // Writes a paragraph at `y` and gives the y below it.
  qreal paragraph(qreal y, const QString& text, int px = 12, bool bold = false, QColor c = QColor(0x21, 0x21, 0x21)) {
    p.setPen(c);
    p.setFont(font(px, bold));
    const QRectF box(56, y, 483, 800 - y);
    const QRectF used = p.boundingRect(box, Qt::TextWordWrap, text);
    p.drawText(box, Qt::TextWordWrap, text);
    return used.bottom() + px * 0.6;
  }
  qreal heading(qreal y, const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(56, y + 4, 5, 20));
    p.setPen(QColor(0x0D, 0x47, 0xA1));
    p.setFont(font(18, true));
    p.drawText(QRectF(70, y, 469, 28), Qt::AlignVCenter | Qt::AlignLeft, text);
    return y + 40;
  }
  void cover(const QString& title, const QString& subtitle) {
    p.fillRect(QRectF(0, 0, 595, 842), QColor(0x10, 0x12, 0x16));
    drawMark(p, QRectF(56, 90, 90, 90), Qt::white);
    p.setPen(Qt::white);
    p.setFont(font(44, true));
    p.drawText(QRectF(166, 90, 380, 90), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Brelo"));
    p.setFont(font(30, true));
    p.drawText(QRectF(56, 330, 483, 50), Qt::AlignLeft, title);
    p.setPen(QColor(0xBB, 0xDE, 0xFB));
    p.setFont(font(15));
    p.drawText(QRectF(56, 390, 483, 80), Qt::TextWordWrap, subtitle);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(56, 310, 80, 6));
  }
};

void catalogue(const QString& path, const QString& productsJson, const QString& categoriesJson) {
  QFile pf(productsJson), cf(categoriesJson);
  pf.open(QIODevice::ReadOnly);
  cf.open(QIODevice::ReadOnly);
  const QJsonArray products = QJsonDocument::fromJson(pf.readAll()).array();
  const QJsonArray categories = QJsonDocument::fromJson(cf.readAll()).array();
  QMap<QString, QList<QJsonObject>> byCategory;
  for (const QJsonValue& v : products) byCategory[v.toObject().value("category").toString()].append(v.toObject());

  Doc d(path);
  d.writer.setTitle(QStringLiteral("Brelo Product Catalogue"));
  d.cover(QStringLiteral("Product Catalogue"),
          QStringLiteral("The devices Brelo controls, by category, with the model id each device record carries."));
  d.turn();
  qreal y = 56;
  const QString foot = QStringLiteral("Brelo Product Catalogue");
  for (const QJsonValue& cv : categories) {
    const QJsonObject c = cv.toObject();
    const QString title = c.value("title").toString();
    const QList<QJsonObject> list = byCategory.value(title);
    if (list.isEmpty()) continue;
    if (y > 620) {
      d.next(foot);
      y = 56;
    }
    y = d.heading(y, title);
    y = d.paragraph(y, c.value("description").toString(), 12, false, QColor(0x42, 0x42, 0x42));
    // A table: model, model id, description.
    d.p.setFont(font(11, true));
    d.p.setPen(QColor(0x61, 0x61, 0x61));
    d.p.drawText(QRectF(56, y, 150, 18), QStringLiteral("Model"));
    d.p.drawText(QRectF(206, y, 80, 18), QStringLiteral("Model id"));
    d.p.drawText(QRectF(286, y, 253, 18), QStringLiteral("Description"));
    y += 20;
    for (const QJsonObject& prod : list) {
      if (y > 780) {
        d.next(foot);
        y = 56;
      }
      d.p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 0.8));
      d.p.drawLine(QPointF(56, y - 2), QPointF(539, y - 2));
      d.p.setPen(QColor(0x21, 0x21, 0x21));
      d.p.setFont(font(11, true));
      d.p.drawText(QRectF(56, y, 150, 18), Qt::AlignVCenter, prod.value("modelName").toString());
      d.p.setFont(font(11));
      d.p.drawText(QRectF(206, y, 80, 18), Qt::AlignVCenter, prod.value("kxid").toString());
      d.p.drawText(QRectF(286, y, 253, 18), Qt::AlignVCenter, prod.value("displayName").toString());
      y += 20;
    }
    y += 18;
  }
  d.footer(foot);
  d.p.end();
}

void manual519(const QString& path) {
  Doc d(path);
  d.writer.setTitle(QStringLiteral("KX-519 Manual"));
  const QString foot = QStringLiteral("KX-519 HDMI-port AV network switch \u2014 Brelo quick manual");
  d.cover(QStringLiteral("KX-519 Manual"),
          QStringLiteral("HDMI-port AV network switch with 24 ports: adding it to Brelo, logging in, and the main page."));
  d.turn();

  qreal y = d.heading(56, QStringLiteral("1. Adding the device"));
  y = d.paragraph(y, QStringLiteral(
      "Connect the switch's management port to the same network as the computer that runs Brelo. "
      "The switch and the computer must be in the same subnet; ask the network's administrator for a free address "
      "when the switch still has its factory address."));
  y = d.paragraph(y, QStringLiteral(
      "On the home page, choose Add Device, open the category AV Network Switches and pick KX-519. "
      "Enter a name for the device (the tag the home list shows), its IP address, and the user name and password of "
      "the switch's web interface. Save the record: the device now has its own tile on the home list."));
  y = d.paragraph(y, QStringLiteral(
      "If the tile stays offline, check the cable and the address, and that no firewall blocks HTTP between the "
      "computer and the switch. The network tips page of the add page lists the usual causes."));
  y += 10;
  y = d.heading(y, QStringLiteral("2. Logging in"));
  y = d.paragraph(y, QStringLiteral(
      "Tap the device's tile. Brelo logs in to the switch with the stored user name and password; the password is "
      "encrypted with the key the switch sends before it leaves the computer. While the login runs the window shows "
      "\u201cConnecting...\u201d."));
  y = d.paragraph(y, QStringLiteral(
      "A wrong user name or password opens the edit page again so that you can correct it. An address that cannot be "
      "reached is reported on the home page; the record is kept as it is."));
  d.paragraph(y, QStringLiteral(
      "Administrator accounts see every function of the main page; other accounts see the routing only."));
  d.next(foot);

  y = d.heading(56, QStringLiteral("3. The main page"));
  y = d.paragraph(y, QStringLiteral(
      "The main page has four tabs. Until the first status has arrived from the switch a small spinner turns beside "
      "the device's name."));
  const QList<QPair<QString, QString>> tabs = {
      {QStringLiteral("Operation"), QStringLiteral("Route inputs to outputs for the active mode, and recall one of the four "
                                                   "modes. A change is sent to the switch at once.")},
      {QStringLiteral("Inputs"), QStringLiteral("The HDMI inputs with their names and link state.")},
      {QStringLiteral("Outputs"), QStringLiteral("The HDMI outputs, each with the input it shows.")},
      {QStringLiteral("Status"), QStringLiteral("The switch's ports, their roles and which links are up.")},
  };
  for (const auto& t : tabs) {
    d.p.setPen(QColor(0x0D, 0x47, 0xA1));
    d.p.setFont(font(13, true));
    d.p.drawText(QRectF(56, y, 483, 20), t.first);
    y = d.paragraph(y + 20, t.second);
  }
  y += 8;
  y = d.paragraph(y, QStringLiteral(
      "The menu of the page offers: About, Product Manual (this document), Input/Output Setup and Manage Users "
      "(administrators only), Edit Mode Aliases (names of the modes, kept on this computer), Show All Ports or Show "
      "Active Ports, and Reboot."));
  d.paragraph(y, QStringLiteral(
      "Brelo reads the switch again every five seconds while the page is open, and saves the port and mode names "
      "into the device record when the page closes."));
  d.footer(foot);
  d.p.end();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/source");
  logo(root + "/images/brelo_logo_white.png");
  barLogo(root + "/images/brelo_logo_white.png", root + "/images/brelo_logo_white_bar.png");
  waves(root + "/images/wave_background_2.jpeg");
  tipNetwork(root + "/images/tipnetwork.jpeg");
  networkSteps(root + "/images/local_network_steps.png");
  catalogue(root + "/pdf/catalog.pdf", root + "/json/productList.json", root + "/json/category.json");
  manual519(root + "/pdf/519.pdf");
  QTextStream(stdout) << "assets written under " << root << "\n";
  return 0;
}
