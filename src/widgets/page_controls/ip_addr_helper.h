#pragma once
// A strip of quick-insert buttons under an address field: fills the field
// with the first two numbers of a private or a link-local address.
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace brelo {

namespace IpHelperTexts {
inline constexpr const char* kQuickInsert = "Quick Insert: ";
inline constexpr const char* kPrivateButton = "192.168.*.*";
inline constexpr const char* kPrivatePrefix = "192.168.";
inline constexpr const char* kLinkLocalButton = "169.254.*.*";
inline constexpr const char* kLinkLocalPrefix = "169.254.";
}  // namespace IpHelperTexts

class IpAddrHelper : public QWidget {
  Q_OBJECT
 public:
  // `field` is the address field (its focus and its text).
  explicit IpAddrHelper(QLineEdit* field, QWidget* parent = nullptr);

  QPushButton* privateButton() const { return m_private; }
  QPushButton* linkLocalButton() const { return m_linkLocal; }
  // Replaces the field's text by `prefix` with the caret at its end.
  static void insertPrefix(QLineEdit* field, const QString& prefix);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLineEdit> m_field;
  QPushButton* m_private;
  QPushButton* m_linkLocal;
};

}  // namespace brelo
