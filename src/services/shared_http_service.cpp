#include "services/shared_http_service.h"

namespace brelo {
void SharedHttpService::onAppPaused() {}
void SharedHttpService::onAppResumed() {}
void SharedHttpService::onAppDisposed() {}
}  // namespace brelo
