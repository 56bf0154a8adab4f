#pragma once
// The ports' "show" flags: a port without one is shown; the operation page
// draws its chips from these lists only.
#include "common/json_fwd.h"

namespace brelo::kx734 {

class Device;

// Every map value without "show" gets "show" = true.
void initializeShowProperty(Json& ports);
// inputList / outputList without the ports whose record says "show" false.
Json getFilteredInputs(const Device& device);
Json getFilteredOutputs(const Device& device);

}  // namespace brelo::kx734
