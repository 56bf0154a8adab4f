#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

namespace brelo::kx7 {

QWidget* buildComponentSpecificProperties(const EditorContext& context) {
  const ComponentPtr& c = context.state->component();
  if (!c) return nullptr;
  if (c->type == QLatin1String("button")) return buildButtonProperties(context);
  if (c->type == QLatin1String("text")) return buildTextProperties(context);
  if (c->type == QLatin1String("pageJumpButton")) return buildPageJumpButtonProperties(context);
  if (c->type == QLatin1String("devicePanelButton")) return buildDevicePanelButtonProperties(context);
  if (c->type == QLatin1String("pageJumpDropdown")) return buildPageJumpDropdownProperties(context);
  if (c->type == QLatin1String("popupMenu")) return buildPopupMenuProperties(context);
  if (c->type == QLatin1String("placeholder")) return buildPlaceholderRecoveryCard(context);
  if (c->type == QLatin1String("rtsp")) return buildRtspProperties(context);
  if (c->type == QLatin1String("toggleGroup")) return buildToggleGroupProperties(context);
  if (c->type == QLatin1String("slider")) return buildSliderProperties(context);
  if (c->type == QLatin1String("toggleButton")) return buildToggleButtonProperties(context);
  if (c->type == QLatin1String("dropdown")) return buildDropdownProperties(context);
  if (c->type == QLatin1String("image")) return buildImageProperties(context);
  if (c->type == QLatin1String("dropdownWithLabel")) return buildDropdownWithLabelProperties(context);
  if (c->type == QLatin1String("radioGroup"))
    return context.state->singleRadioOption() ? buildRadioSingleOptionProperties(context)
                                              : buildRadioGroupProperties(context);
  return nullptr;
}

}  // namespace brelo::kx7
