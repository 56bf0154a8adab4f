// Text-fit rules: whether the text a control shows fits its box at the
// control's fixed font sizes. A Latin-alphabet estimate: a character is 0.55
// of the font size wide, a line 1.25 of it high, and each control type has
// fixed allowances for its padding and arrows.
#include <algorithm>
#include <cmath>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/design/layout_design_readers.h"
#include "feature/devices/kx7/design/layout_design_texts.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace dr = design_review;
namespace dt = design_texts;

namespace {

constexpr double kTfCharFactor = 0.55;
constexpr double kTfBoldCharFactor = 0.62;
constexpr double kTfLineFactor = 1.25;
constexpr double kTfButtonLineFactor = 1.1;
constexpr double kTfMaxSuggestedSize = 100000;
constexpr qsizetype kTfMaxCharsFit = 100000;
// Labels of 2 code points or fewer ("OK", an emoji pair) are never judged.
constexpr qsizetype kTfShortLabel = 2;
constexpr qsizetype kTfPreviewLength = 40;
// A toggle row that needs at most 5% more than its width is fine, and one
// that would scale to 70% or more is still readable.
constexpr double kTfShrinkSlack = 1.05;
constexpr double kTfReadableScale = 0.7;

constexpr double tfCharWidthAt(double fontSize) { return fontSize * kTfCharFactor; }
constexpr double tfLineHeightAt(double fontSize) { return fontSize * kTfLineFactor; }

// The component's gate: a non-empty id and a usable, positive size.
struct TfBox {
  QString id;
  double width;
  double height;
};

std::optional<TfBox> tfBoxOf(const Json& c) {
  const auto id = dr::requiredText(dr::member(c, "id"), "id");
  const auto w = dr::geomValue(c, "width");
  const auto h = dr::geomValue(c, "height");
  if (!id || id->isEmpty() || !w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
  return TfBox{*id, *w, *h};
}

qsizetype tfCharsFit(double room, double charWidth) {
  if (room < charWidth) return 0;
  const double n = std::floor(room / charWidth);
  return n < double(kTfMaxCharsFit) ? static_cast<qsizetype>(n) : kTfMaxCharsFit;
}

// The need, at least one more than the current size, at most the cap.
// How far a container would shrink labels that need `need` of `width`, when that is past
// readable; none when they fit or stay readable.
std::optional<double> tfUnreadableScale(double need, double width) {
  if (need <= kTfShrinkSlack * width) return std::nullopt;
  const double scale = width / need;
  if (scale >= kTfReadableScale) return std::nullopt;
  return scale;
}

Json tfShrinkExtra(double font, double scale) {
  Json extra = Json::object();
  extra["fontSize"] = font;
  extra["estimatedScale"] = dr::roundTo(scale, 2);
  return extra;
}

double tfSuggested(double need, double current) {
  return dr::roundTo(std::min(std::max(need, current + 1), kTfMaxSuggestedSize), 1);
}

double tfLen(const QString& s) { return static_cast<double>(s.size()); }

Json tfSizePatch(std::optional<double> width, std::optional<double> height, bool heightFirst = false) {
  Json patch = Json::object();
  if (heightFirst && height) patch["height"] = *height;
  if (width) patch["width"] = *width;
  if (!heightFirst && height) patch["height"] = *height;
  return patch;
}

Json tfFix(const char* kind, double fontSize, const char* suggestion, const QString& id, Json patch) {
  Json fix = Json::object();
  fix[dt::kKind] = kind;
  fix["fontSize"] = fontSize;
  fix[dt::kSuggestion] = suggestion;
  fix[dt::kPatchExample] = dr::patchExample(id, std::move(patch));
  return fix;
}

QString tfWithHeuristic(const QString& message) { return message + QString::fromUtf8(dt::kHeuristic); }

// Shared by the toggle checks: kind, the extra entries, their suggestion,
// then a width patch.
void tfEmitLabelWidthClip(const Json& extraFix, const QString& componentId, const char* kind, const QString& message,
                          QList<DesignReviewObservation>& out, const std::optional<QString>& pageId,
                          double suggestedWidth) {
  Json fix = Json::object();
  fix[dt::kKind] = kind;
  for (auto it = extraFix.begin(); it != extraFix.end(); ++it)
    if (it.key() != dt::kSuggestion) fix[it.key()] = it.value();
  if (const Json* s = dr::member(extraFix, dt::kSuggestion)) fix[dt::kSuggestion] = *s;
  Json patch = Json::object();
  patch["width"] = dr::roundTo(suggestedWidth, 1);
  fix[dt::kPatchExample] = dr::patchExample(componentId, std::move(patch));
  out.push_back(DesignReviewObservation(QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion, message,
                                        pageId, componentId, std::move(fix)));
}
}  // namespace

void LayoutDesignAnalyzer::checkTextMayClip(const Json& components, const Json& buttonGroups, const PageId& pageId,
                                            Observations& out) {
  for (const Json& c : components) {
    if (!c.is_object()) continue;
    const QString type = dr::requiredText(dr::member(c, "type"), "type").value_or(QString());
    if (type == QLatin1String("text"))
      checkPlainTextMayClip(c, pageId, out);
    else if (type == QLatin1String("dropdownWithLabel"))
      checkDropdownWithLabelMayClip(c, buttonGroups, pageId, out);
    else if (type == QLatin1String("pageJumpDropdown"))
      checkPageJumpDropdownMayClip(c, pageId, out);
    else if (type == QLatin1String("button") || type == QLatin1String("pageJumpButton") ||
             type == QLatin1String("devicePanelButton"))
      checkButtonSurfaceMayClip(c, pageId, out);
    else if (type == QLatin1String("popupMenu"))
      checkPopupMenuMayClip(c, pageId, out);
    else if (type == QLatin1String("dropdown"))
      checkPlainDropdownMayClip(c, buttonGroups, pageId, out);
    else if (type == QLatin1String("toggleButton"))
      checkToggleButtonMayShrink(c, pageId, out);
    else if (type == QLatin1String("toggleGroup"))
      checkToggleGroupMayShrink(c, pageId, out);
    else if (type == QLatin1String("radioGroup"))
      checkRadioGroupMayClip(c, pageId, out);
    else if (type == QLatin1String("slider"))
      checkSliderLabelMayClip(c, pageId, out);
  }
}

void LayoutDesignAnalyzer::checkSliderLabelMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const auto label = dr::textOf(dr::member(c, "label"));
  if (!label || dr::isBlank(*label) || dr::trimmedCodePoints(*label) <= kTfShortLabel) return;
  constexpr double kFont = 12;
  const double cw = tfCharWidthAt(kFont);
  if (tfCharsFit(box->width - 16, cw) >= label->size()) return;
  const double need = tfLen(*label) * cw + 16;
  const QString bound =
      dr::isNonEmptyText(dr::member(c, "variableId")) ? QString::fromUtf8(dt::kSliderBound) : QString();
  Json patch = Json::object();
  patch["width"] = tfSuggested(need, box->width);
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kSliderMessage, {box->id, *label, dr::whole(box->width), bound})), pageId, box->id,
      tfFix("sliderLabel", kFont, dt::kSliderSuggestion, box->id, std::move(patch))));
}

void LayoutDesignAnalyzer::checkRadioGroupMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QStringList options = dr::labelsOf(dr::member(c, "options"));
  if (options.isEmpty()) return;
  const Json* horizontalValue = dr::member(c, "horizontal");
  const bool horizontal = !(horizontalValue && horizontalValue->is_boolean() && !horizontalValue->get<bool>());
  const double n = static_cast<double>(options.size());
  const double cellW = horizontal ? box->width / n : box->width;
  const double cellH = horizontal ? box->height : box->height / n;
  constexpr double kFont = 14;
  const double cw = tfCharWidthAt(kFont);
  const qsizetype fit = tfCharsFit(cellW - 12, cw);
  QStringList offending;
  for (const QString& o : options)
    if (dr::trimmedCodePoints(o) > kTfShortLabel && o.size() > fit) offending.push_back(o);
  if (offending.isEmpty()) return;
  const QString example = dr::longestOf(offending);
  const double need = (tfLen(example) * cw + 12) * (horizontal ? n : 1);

  Json fix = Json::object();
  fix[dt::kKind] = "radioGroupOption";
  fix["horizontal"] = horizontal;
  fix["optionCount"] = static_cast<std::int64_t>(options.size());
  fix["cellWidth"] = cellW;
  fix["offendingOptions"] = offending;
  fix[dt::kSuggestion] = dt::kRadioSuggestion;
  Json patch = Json::object();
  patch["width"] = tfSuggested(need, box->width);
  fix[dt::kPatchExample] = dr::patchExample(box->id, std::move(patch));
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kRadioMessage, {box->id, dr::whole(cellW), dr::whole(cellH), example})), pageId,
      box->id, std::move(fix)));
}

void LayoutDesignAnalyzer::checkToggleGroupMayShrink(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QStringList labels = dr::labelsOf(dr::member(c, "labels"));
  if (labels.isEmpty()) return;
  constexpr double kFont = 14;
  const double cw = tfCharWidthAt(kFont);
  double need = 0;
  for (const QString& l : labels) need += tfLen(l) * cw + 16;
  const std::optional<double> scale = tfUnreadableScale(need, box->width);
  if (!scale) return;

  Json extra = tfShrinkExtra(kFont, *scale);
  extra["labels"] = labels;
  extra[dt::kSuggestion] = dt::kToggleGroupSuggestion;
  const QString message = tfWithHeuristic(
      dr::fill(dt::kToggleGroupMessage, {box->id, labels.join(QStringLiteral(", ")), dr::whole(*scale * 100),
                                         dr::whole(box->width), QString::fromUtf8(dt::kScaleDownContainer)}));
  tfEmitLabelWidthClip(extra, box->id, "toggleGroupShrink", message, out, pageId, tfSuggested(need, box->width));
}

void LayoutDesignAnalyzer::checkToggleButtonMayShrink(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QStringList states = dr::labelsOf(dr::member(c, "stateLabels"));
  if (states.isEmpty()) return;
  constexpr double kFont = 14;
  const QString longest = dr::longestOf(states);
  const double need = tfLen(longest) * tfCharWidthAt(kFont) + 24;
  const std::optional<double> scale = tfUnreadableScale(need, box->width);
  if (!scale) return;

  Json extra = tfShrinkExtra(kFont, *scale);
  extra["longestStateLabel"] = longest;
  extra[dt::kSuggestion] = dt::kToggleButtonSuggestion;
  const QString message = tfWithHeuristic(dr::fill(
      dt::kToggleButtonMessage,
      {box->id, longest, dr::whole(*scale * 100), dr::whole(box->width), QString::fromUtf8(dt::kScaleDownContainer)}));
  tfEmitLabelWidthClip(extra, box->id, "toggleButtonShrink", message, out, pageId, tfSuggested(need, box->width));
}

namespace {
// What a dropdown may show: a dash for no value, its display labels, its
// options; the longest of them.
QString tfLongestShownValue(const Json& c, const Json* group) {
  QStringList candidates{QString::fromUtf8(dt::kEmDash)};
  if (const auto labels = dr::displayLabelsOf(c, group))
    for (const QString& l : *labels)
      if (!l.isEmpty()) candidates.push_back(l);
  for (const QString& o : dr::optionsOf(c, group))
    if (!o.isEmpty()) candidates.push_back(o);
  return dr::longestOf(candidates);
}

}  // namespace

void LayoutDesignAnalyzer::checkPlainDropdownMayClip(const Json& c, const Json& buttonGroups, const PageId& pageId,
                                                     Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QString longest = tfLongestShownValue(c, dr::groupForComponent(buttonGroups, box->id));
  constexpr double kFont = 14;
  const double cw = tfCharWidthAt(kFont);
  constexpr double kPadding = 8;
  constexpr double kArrow = 24;
  const bool tooNarrow = tfCharsFit(box->width - kPadding - kArrow, cw) < longest.size();
  const bool tooShort = box->height - 8 + 0.01 < tfLineHeightAt(kFont);
  if (!tooNarrow && !tooShort) return;
  std::optional<double> width, height;
  if (tooNarrow) width = tfSuggested(tfLen(longest) * cw + kPadding + kArrow, box->width);
  if (tooShort) height = tfSuggested(tfLineHeightAt(kFont) + 8, box->height);
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(
          dr::fill(dt::kDropdownMessage, {box->id, longest, dr::whole(box->width), dr::whole(box->height)})),
      pageId, box->id, tfFix("dropdownValue", kFont, dt::kDropdownSuggestion, box->id, tfSizePatch(width, height))));
}

void LayoutDesignAnalyzer::checkPopupMenuMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const Json* items = dr::listOf(dr::member(c, "items"));
  const qsizetype n = items ? static_cast<qsizetype>(items->size()) : 0;
  // A single item is what the control shows; several get a menu arrow.
  std::optional<QString> hint;
  if (n == 1 && (*items)[0].is_object())
    hint = dr::textOf(dr::member((*items)[0], "label"));
  else
    hint = dr::textOf(dr::member(c, "label"));
  const QString shown = hint && !hint->isEmpty() ? *hint : QString::fromUtf8(dt::kMenuHint);
  const double arrow = n >= 2 ? 24 : 0;
  constexpr double kFont = 13;
  const double cw = tfCharWidthAt(kFont);
  const bool tooNarrow = tfCharsFit(box->width - 16 - arrow, cw) < shown.size();
  const bool tooShort = box->height - 8 + 0.01 < tfLineHeightAt(kFont);
  if (!tooNarrow && !tooShort) return;
  std::optional<double> width, height;
  if (tooNarrow) width = tfSuggested(tfLen(shown) * cw + 16 + arrow, box->width);
  if (tooShort) height = tfSuggested(tfLineHeightAt(kFont) + 8, box->height);
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kPopupMessage, {box->id, shown, dr::whole(box->width), dr::whole(box->height)})),
      pageId, box->id, tfFix("popupMenuLabel", kFont, dt::kPopupSuggestion, box->id, tfSizePatch(width, height))));
}

void LayoutDesignAnalyzer::checkButtonSurfaceMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QString label = dr::textOf(dr::member(c, "text")).value_or(QString());
  const Json* icon = dr::member(c, "icon");
  const bool hasIcon = icon && !icon->is_null() && !(icon->is_string() && icon->get_ref<const std::string&>().empty());
  if (hasIcon && dr::isBlank(label)) return;  // icon-only
  if (dr::isBlank(label) || dr::trimmedCodePoints(label) <= kTfShortLabel) return;
  constexpr double kFont = 14;
  const double cw = tfCharWidthAt(kFont);
  const bool tooNarrow = tfCharsFit(box->width - 12, cw) < label.size();
  const double lineHeight = kFont * kTfButtonLineFactor;
  const bool tooShort = box->height - 8 + 0.01 < lineHeight;
  if (!tooNarrow && !tooShort) return;
  std::optional<double> width, height;
  if (tooNarrow) width = tfSuggested(tfLen(label) * cw + 12, box->width);
  if (tooShort) height = tfSuggested(lineHeight + 8, box->height);
  const QString bound =
      dr::isNonEmptyText(dr::member(c, "variableId")) ? QString::fromUtf8(dt::kButtonBound) : QString();
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kButtonMessage, {box->id, dr::preview(label, kTfPreviewLength),
                                                    dr::whole(box->width), dr::whole(box->height), bound})),
      pageId, box->id, tfFix("buttonLabel", kFont, dt::kButtonSuggestion, box->id, tfSizePatch(width, height))));
}

void LayoutDesignAnalyzer::checkDropdownWithLabelMayClip(const Json& c, const Json& buttonGroups, const PageId& pageId,
                                                         Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const auto labelValue = dr::textOf(dr::member(c, "label"));
  const QString label = labelValue && !dr::isBlank(*labelValue) ? *labelValue : QString::fromUtf8(dt::kDefaultLabel);
  const QString longest = tfLongestShownValue(c, dr::groupForComponent(buttonGroups, box->id));
  constexpr double kLabelFont = 11;
  constexpr double kValueFont = 12;
  const double labelCw = tfCharWidthAt(kLabelFont);
  const double valueCw = tfCharWidthAt(kValueFont);

  const double row = box->height / 2 + 0.01;
  const bool tooShort = row < tfLineHeightAt(kLabelFont) || row < tfLineHeightAt(kValueFont);
  // These counts are not capped: a huge width simply fits.
  const double labelFit = box->width - 8 < labelCw ? 0 : std::floor((box->width - 8) / labelCw);
  const double valueFit = box->width - 12 < valueCw ? 0 : std::floor((box->width - 12) / valueCw);
  const bool labelClip = labelFit < tfLen(label);
  const bool valueClip = valueFit < tfLen(longest);
  if (!tooShort && !labelClip && !valueClip) return;

  QStringList problems;
  if (tooShort) problems.push_back(dr::fill(dt::kTwoRowTooShort, {dr::whole(box->height)}));
  if (labelClip) problems.push_back(dr::fill(dt::kTwoRowLabelClip, {label, dr::whole(box->width)}));
  if (valueClip) problems.push_back(dr::fill(dt::kTwoRowValueClip, {longest, dr::whole(box->width)}));

  constexpr double kComfortWidth = 100;
  constexpr double kComfortHeight = 50;
  std::optional<double> width, height;
  if (tooShort) height = kComfortHeight;
  if (labelClip || valueClip)
    width = dr::roundTo(
        std::max({tfLen(longest) * valueCw + 12, tfLen(label) * labelCw + 8, kComfortWidth, box->width + 1}), 1);

  Json fix = Json::object();
  fix[dt::kKind] = "dropdownWithLabelTwoRow";
  fix["rows"] = 2;
  fix["labelFontSize"] = kLabelFont;
  fix["valueFontSize"] = kValueFont;
  fix["minHeightForTwoRows"] = tfLineHeightAt(kLabelFont) + tfLineHeightAt(kValueFont);
  fix["comfortableSize"] = {{"width", kComfortWidth}, {"height", kComfortHeight}};
  fix[dt::kSuggestion] = dt::kTwoRowSuggestion;
  fix[dt::kPatchExample] = dr::patchExample(box->id, tfSizePatch(width, height, /*heightFirst=*/true));
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kTwoRowMessage, {box->id, problems.join(QStringLiteral("; "))})), pageId, box->id,
      std::move(fix)));
}

void LayoutDesignAnalyzer::checkPlainTextMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  QString text = dr::textOf(dr::member(c, "text")).value_or(QString());
  if (dr::isBlank(text)) text = QString::fromUtf8(dt::kDefaultText);
  constexpr double kDefaultFont = 14;
  // A font size that is not a number (NaN) takes the default; infinity the cap.
  const auto sizeValue = dr::geomNum(dr::member(c, "fontSize"));
  const double size = sizeValue && !std::isnan(*sizeValue) ? std::clamp(*sizeValue, 1.0, 500.0) : kDefaultFont;
  const Json* boldValue = dr::member(c, "bold");
  const bool bold = boldValue && boldValue->is_boolean() && boldValue->get<bool>();
  const bool bound = dr::isNonEmptyText(dr::member(c, "variableId"));

  const double innerW = box->width - 4;
  const double innerH = box->height - 4;
  if (innerW <= 0 || innerH <= 0) {
    Json patch = Json::object();
    patch["width"] = size + 4 + 8;
    patch["height"] = size * kTfLineFactor + 4;
    Json fix = Json::object();
    fix[dt::kSuggestion] = dt::kTextPaddingSuggestion;
    fix[dt::kPatchExample] = dr::patchExample(box->id, std::move(patch));
    out.push_back(DesignReviewObservation(
        QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
        dr::fill(dt::kTextPaddingMessage, {box->id, numberText(box->width), numberText(box->height)}), pageId, box->id,
        std::move(fix)));
    return;
  }

  const double charWidth = (bold ? kTfBoldCharFactor : kTfCharFactor) * size;
  const qsizetype charsPerLine =
      innerW < charWidth ? 1 : std::clamp<qsizetype>(tfCharsFit(innerW, charWidth), 1, kTfMaxCharsFit);
  const double linesFitD = std::floor(innerH / tfLineHeightAt(size));
  // Kept within 2^62 so the count converts safely whatever the box's height.
  constexpr double kMaxLines = 4.611686018427388e18;
  const qint64 linesFit = linesFitD < kMaxLines ? static_cast<qint64>(linesFitD) : static_cast<qint64>(kMaxLines);
  qint64 linesNeeded = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    linesNeeded += line.isEmpty() ? 1 : (line.size() + charsPerLine - 1) / charsPerLine;
  linesNeeded = std::max<qint64>(linesNeeded, 1);
  if (linesFit >= linesNeeded) return;

  QString oneLine = text;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const double suggestedHeight = tfSuggested(double(linesNeeded) * tfLineHeightAt(size) + 4, box->height);
  const double suggestedWidth = tfSuggested(tfLen(oneLine) * charWidth + 4, box->width);
  // Never below 8 nor above the current size (a size under 8 stays as it is).
  const double smaller = dr::roundTo(std::min(std::max(0.85 * size, 8.0), size), 1);

  Json heightPatch = Json::object();
  heightPatch["height"] = suggestedHeight;
  Json widthPatch = Json::object();
  widthPatch["width"] = suggestedWidth;
  Json fontPatch = Json::object();
  fontPatch["fontSize"] = smaller;

  Json fix = Json::object();
  fix[dt::kKind] = "textMayClip";
  fix["estimatedLinesNeeded"] = linesNeeded;
  fix["estimatedLinesFit"] = linesFit;
  fix["fontSize"] = size;
  fix["charsPerLineEstimate"] = static_cast<std::int64_t>(charsPerLine);
  fix[dt::kSuggestion] = dt::kTextSuggestion;
  fix[dt::kPatchExample] = dr::patchExample(box->id, std::move(heightPatch));
  fix["alternatePatches"] =
      Json::array({dr::patchExample(box->id, std::move(widthPatch)), dr::patchExample(box->id, std::move(fontPatch))});
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(dr::fill(dt::kTextMessage,
                               {box->id, QString::number(linesNeeded), numberText(size), dr::whole(box->width),
                                dr::whole(box->height), QString::number(linesFit), dr::preview(text, kTfPreviewLength),
                                bound ? QString::fromUtf8(dt::kTextBound) : QString()})),
      pageId, box->id, std::move(fix)));
}

void LayoutDesignAnalyzer::checkPageJumpDropdownMayClip(const Json& c, const PageId& pageId, Observations& out) {
  const auto box = tfBoxOf(c);
  if (!box) return;
  const QString label = dr::textOf(dr::member(c, "label")).value_or(QString());
  const bool hasLabel = !dr::isBlank(label);
  const int rows = hasLabel ? 2 : 1;
  constexpr double kLabelFont = 10;
  constexpr double kValueFont = 12;
  // A page name of 11 characters must fit beside the arrow.
  constexpr qsizetype kPageNameChars = 11;
  constexpr double kArrow = 24;
  const double row = (box->height - 4) / rows + 0.01;
  const bool tooShort = row < tfLineHeightAt(kValueFont) || (hasLabel && row < tfLineHeightAt(kLabelFont));
  const bool labelClip = hasLabel && tfCharsFit(box->width - 12, tfCharWidthAt(kLabelFont)) < label.size();
  const bool valueClip = tfCharsFit(box->width - 12 - kArrow, tfCharWidthAt(kValueFont)) < kPageNameChars;
  if (!tooShort && !labelClip && !valueClip) return;

  std::optional<double> width, height;
  if (tooShort) {
    const double need = 4 + tfLineHeightAt(kValueFont) + (hasLabel ? tfLineHeightAt(kLabelFont) : 0);
    height = tfSuggested(std::max(need, 50.0), box->height);
  }
  if (labelClip || valueClip) {
    double need = double(kPageNameChars) * tfCharWidthAt(kValueFont) + 12 + kArrow;
    if (hasLabel) need = std::max(need, tfLen(label) * tfCharWidthAt(kLabelFont) + 12);
    width = tfSuggested(need, box->width);
  }
  Json fix = Json::object();
  fix[dt::kKind] = "pageJumpDropdown";
  fix["rows"] = rows;
  fix[dt::kSuggestion] = dt::kPageJumpSuggestion;
  fix[dt::kPatchExample] = dr::patchExample(box->id, tfSizePatch(width, height, /*heightFirst=*/true));
  out.push_back(DesignReviewObservation(
      QString::fromUtf8(dt::kTextMayClip), DesignReviewSeverity::suggestion,
      tfWithHeuristic(
          dr::fill(dt::kPageJumpMessage,
                   {box->id, QString::fromUtf8(hasLabel ? dt::kPageJumpWithLabel : dt::kPageJumpWithoutLabel),
                    dr::whole(box->width), dr::whole(box->height)})),
      pageId, box->id, std::move(fix)));
}

}  // namespace brelo::kx7
