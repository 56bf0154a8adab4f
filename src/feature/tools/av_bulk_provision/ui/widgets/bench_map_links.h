#pragma once
// The address links of the bench views. Today a monospace, underlined label;
// the wizard's shared address link (open in the browser on a tap, copy on a
// long press) takes its place where these are made.
#include <QString>

class QWidget;

namespace brelo::avbp::bench_map {

struct AddressLinkStyle {
  int points = 11;
  bool semiBold = false;
  // The open-in-browser mark after the address, at this size; 0: none.
  int iconSize = 0;
};

QWidget* makeAddressLink(const QString& address, const AddressLinkStyle& style, QWidget* parent);

}  // namespace brelo::avbp::bench_map
