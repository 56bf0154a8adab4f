#pragma once
// The text of one panel field, apart from the widget that shows it. The user
// edits it key by key (`edit`); the panel rewrites it only through `sync`,
// which leaves an equal text alone so the cursor of a field being typed in
// never jumps.
#include <QObject>
#include <QString>

namespace brelo::kx7 {

class FieldController : public QObject {
  Q_OBJECT
 public:
  explicit FieldController(QString text = {}, QObject* parent = nullptr);

  const QString& text() const { return m_text; }
  // The user typed: the text changes and `edited` tells the editor.
  void edit(const QString& text);
  // The panel brings the field in line with a stored value. Returns true when
  // the text was replaced (it differed).
  bool sync(const QString& text);

 Q_SIGNALS:
  void edited(const QString& text);
  // The panel replaced the text; a bound widget shows the new one.
  void replaced(const QString& text);

 private:
  QString m_text;
};

}  // namespace brelo::kx7
