#pragma once
// Typing and storing the channel ids of the KX-794 units: hex pairs joined by
// "-", a 12-digit MAC read as the decoder channel ("-00-00") or, for an
// encoder, its stream channel ("-00-01"), and the MAC for Wake-on-LAN.
#include <optional>

#include <QString>

namespace brelo {

class Vi794ChannelInput {
 public:
  // Lower-cased hex digits only, at most 16.
  static QString hexOnly(const QString& text);
  // hexOnly in pairs joined by "-" (an odd last digit stands alone).
  static QString formatChannelInput(const QString& text);
  // What a field shows after an edit: the formatted text, caret at its end.
  struct Edit {
    QString text;
    int caret = 0;
  };
  static Edit formatEdit(const QString& text);
  // Decoder channels: trimmed, empty stays empty, else normalised.
  static QString commitChannel(const QString& text);
  // Encoder channels: twelve hex digits end "-00-01"; other text normalised.
  static QString commitEncoderChannel(const QString& text);
  static std::optional<QString> ethMacForWol(const QString& text);

  static QString normalizeChannelId(const QString& id);
  static bool sameChannelId(const QString& a, const QString& b);
};

}  // namespace brelo
