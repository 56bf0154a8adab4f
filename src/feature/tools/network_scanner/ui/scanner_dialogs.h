#pragma once
// The scanner page's dialogs: a titled question with two named answers (only
// the second counts as yes), and the import review listing what will be added.
#include <QDialog>
#include <QList>
#include <QString>

#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"

class QPushButton;

namespace brelo::network_scanner {

class ScannerChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  // `body` is placed under the title; the dialog takes it over.
  ScannerChoiceDialog(const QString& title, QWidget* body, const QString& noText, const QString& yesText,
                      QWidget* parent = nullptr);
  // "Cancel"/"Import", "Cancel"/"Clear all", "Stay"/"Leave" and the like.
  static ScannerChoiceDialog* question(const QString& title, const QString& text, const QString& noText,
                                       const QString& yesText, QWidget* parent = nullptr);
  static ScannerChoiceDialog* importReview(const QList<ImportPreviewLine>& rows, QWidget* parent = nullptr);

  QString title() const { return m_title; }
  QPushButton* noButton() const { return m_no; }
  QPushButton* yesButton() const { return m_yes; }

 private:
  QString m_title;
  QPushButton* m_no;
  QPushButton* m_yes;
};

}  // namespace brelo::network_scanner
