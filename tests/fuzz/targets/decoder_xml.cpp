// The decoder's playlist, window position and status XML.
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_xml.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(decoder_xml) {
  using X = brelo::remotes::VorrinDecoderXml;
  const QString text = brelo::fuzz::text(data, size);
  try {
    (void)X::parsePlaylist(text);
  } catch (const brelo::remotes::VorrinXmlError&) {
  }
  try {
    (void)X::parseVopos(text);
  } catch (const brelo::remotes::VorrinXmlError&) {
  }
  try {
    (void)X::parseStatus(text);
  } catch (const brelo::remotes::VorrinXmlError&) {
  }
}
