#pragma once
// The sizes of the empty home page, from the space the page offers.
namespace brelo {

struct EmptyHomeLayout {
  double contentWidth = 0;
  double logoWidth = 0;
  double minContentHeight = 0;
};

// Content 32 narrower than the page, within 0..400; logo at 70 % of it, at
// most 250; the column at least 48 shorter than the page (0 for a page of 48 or less).
constexpr EmptyHomeLayout emptyHomeLayout(double maxWidth, double maxHeight) {
  EmptyHomeLayout l;
  double content = maxWidth - 32;
  if (content < 0) content = 0;
  if (content > 400) content = 400;
  l.contentWidth = content;
  const double logo = 0.7 * content;
  l.logoWidth = logo > 250 ? 250 : logo;
  l.minContentHeight = maxHeight > 48 ? maxHeight - 48 : 0;
  return l;
}

inline constexpr int kEmptyHomeButtonMinHeight = 48;

}  // namespace brelo
