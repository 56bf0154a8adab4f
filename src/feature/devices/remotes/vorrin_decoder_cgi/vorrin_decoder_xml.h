#pragma once
// The three XML replies of the decoder read into models. Missing elements,
// attributes and non-numbers take defaults; a body that is not well-formed
// XML or has no root element raises VorrinXmlError.
#include <stdexcept>

#include <QString>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"

namespace brelo::remotes {

class VorrinXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VorrinDecoderXml {
 public:
  static VorrinPlaylist parsePlaylist(const QString& text);
  static VorrinVopos parseVopos(const QString& text);
  static VorrinStatus parseStatus(const QString& text);
};

}  // namespace brelo::remotes
