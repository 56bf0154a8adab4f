#include "common/colour_luminance.h"

#include <cmath>

namespace brelo {

namespace {
double linearChannel(quint32 byte) {
  const double c = double(byte & 0xFFu) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(quint32 argb) {
  return 0.2126 * linearChannel(argb >> 16) + 0.7152 * linearChannel(argb >> 8) + 0.0722 * linearChannel(argb);
}

}  // namespace brelo
