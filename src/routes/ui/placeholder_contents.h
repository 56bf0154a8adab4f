#pragma once
// What a page that is not built yet tells the user: the product (or tool) it
// is for and, in a sentence, what the page will hold.
#include <optional>

#include <QString>

namespace brelo {

struct PlaceholderContent {
  QString name;   // the product or tool, as the catalogue and the tools hub name it
  QString holds;  // what the page will show
};

// None for a route that has no page of its own to come.
std::optional<PlaceholderContent> placeholderContent(const QString& route);

}  // namespace brelo
