#pragma once
// One entry of the decoder page's source library: a stream URI with an
// optional friendly name and a visibility flag.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::remotes {

class VorrinSourceDraft {
 public:
  VorrinSourceDraft(QString id, QString uri, QString alias, bool visible)
      : m_id(std::move(id)), m_uri(std::move(uri)), m_alias(std::move(alias)), m_visible(visible) {}

  const QString& id() const { return m_id; }
  const QString& uri() const { return m_uri; }
  const QString& alias() const { return m_alias; }
  bool visible() const { return m_visible; }

  Json toJson() const;
  static std::optional<VorrinSourceDraft> tryParse(const Json& value);
  VorrinSourceDraft copyWith(std::optional<QString> uri = std::nullopt, std::optional<QString> alias = std::nullopt,
                             std::optional<bool> visible = std::nullopt) const;
  QString displayLabel() const;
  static QString shortUriLabel(const QString& text);
  // The URI as shown to the user: a password in its user information is
  // masked; stored and sent URIs stay whole.
  static QString maskedUri(const QString& uri);
  // What an edit of `stored` shown masked gives back: where the user left the
  // masked password as it was shown (same user, "****"), the stored password
  // goes back in; any other text is taken as typed.
  static QString unmaskedUri(const QString& typed, const QString& stored);

  bool operator==(const VorrinSourceDraft&) const = default;

 private:
  QString m_id;
  QString m_uri;
  QString m_alias;
  bool m_visible;
};

}  // namespace brelo::remotes
