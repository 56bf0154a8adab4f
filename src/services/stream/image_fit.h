#pragma once
// How a picture fills its box. The stream players take it as it stands; the
// layout's image vocabulary (names, parsing, alignment, crop) builds on it.
namespace brelo {

enum class ImageFit { cover, contain, fill, fitWidth, fitHeight, scaleDown, none };

}  // namespace brelo
