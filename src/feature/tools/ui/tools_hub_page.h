#pragma once
// "/tools": the entry page of the installer tools, one card per tool.
#include <QList>
#include <QString>

#include "widgets/shell/page.h"

namespace brelo::tools {

namespace hub_text {
inline constexpr const char* kTitle = "Tools";
inline constexpr const char* kHeading = "Installer utilities";
inline constexpr const char* kSubheading = "Field workflows that work across devices";
}  // namespace hub_text

struct ToolEntry {
  QString id;
  QString title;
  QString subtitle;
  QString route;
  bool enabled = true;  // set on both rows; the hub does not read it
  ushort glyph = 0;     // Material Icons code point
};

const QList<ToolEntry>& toolEntries();

class ToolCard;

class ToolsHubPage : public Page {
  Q_OBJECT
 public:
  explicit ToolsHubPage(QWidget* parent = nullptr);
  QString title() const override;
  QList<ToolCard*> cards() const { return m_cards; }

 private:
  QList<ToolCard*> m_cards;
};

// One tool: icon on a tinted square, title, subtitle and a chevron; a click
// anywhere opens the tool's route.
class ToolCard : public QWidget {
  Q_OBJECT
 public:
  ToolCard(ToolEntry entry, QWidget* parent = nullptr);
  const ToolEntry& entry() const { return m_entry; }

 Q_SIGNALS:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ToolEntry m_entry;
  bool m_hover = false;
};

}  // namespace brelo::tools
