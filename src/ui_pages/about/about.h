#pragma once
// The About dialog: logo and version, the maker's contact links and the
// year line. Empty until the version has been read.
#include <QDialog>
#include <QCoroTask>

#include "ui_pages/about/about_controller.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo {

class UrlOpener;

class About : public QDialog {
  Q_OBJECT
 public:
  // Links open through `opener` (the desktop's by default).
  explicit About(QWidget* parent = nullptr, UrlOpener* opener = nullptr);
  AboutController* controller() const { return m_controller; }
  bool hasContent() const { return m_content != nullptr; }
  // The value buttons of the three rows, in order (empty before the content).
  QList<QPushButton*> linkButtons() const { return m_links; }
  QLabel* versionLabel() const { return m_version; }
  // Closes the dialog; present from the start, so a dialog still reading
  // its version can be left too.
  QPushButton* closeButton() const { return m_close; }

 private:
  void build();

  AboutController* m_controller;
  UrlOpener* m_opener;
  QVBoxLayout* m_outer;
  QWidget* m_content = nullptr;
  QLabel* m_version = nullptr;
  QPushButton* m_close = nullptr;
  QList<QPushButton*> m_links;
};

// Opens the About dialog over `parent` and completes when it closes.
QCoro::Task<void> showAboutDialog(QWidget* parent);

}  // namespace brelo
