#include "feature/add_edit/remote_services.h"

namespace brelo {

namespace {

DecoderProvisioning* g_provisioning = nullptr;

}  // namespace

void DecoderProvisioning::install(DecoderProvisioning* provisioning) { g_provisioning = provisioning; }
DecoderProvisioning* DecoderProvisioning::installed() { return g_provisioning; }

}  // namespace brelo
