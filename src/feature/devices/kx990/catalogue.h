#pragma once
// The processor's versioned command catalogue, in the form CommandHandler
// runs: web commands on its command pages ("http", the only section run)
// and its raw text commands ("tcp", kept for reference).
#include "common/json_fwd.h"

namespace brelo::kx990 {

// Built once; every driver carries a copy.
const Json& commandCatalogue();

}  // namespace brelo::kx990
