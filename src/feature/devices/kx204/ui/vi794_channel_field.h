#pragma once
// The typing formatter of channel ids: every edit of the field shows the hex
// digits in pairs joined by "-", at most sixteen, caret at the end.
class QLineEdit;

namespace brelo {

void attachVi794ChannelFormatter(QLineEdit* field);

}  // namespace brelo
