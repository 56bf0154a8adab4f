#include "common/share_sheet.h"

namespace brelo {

namespace {
ShareSheet* g_shareSheet = nullptr;
}

ShareSheet* ShareSheet::instance() { return g_shareSheet; }
void ShareSheet::setInstance(ShareSheet* sheet) { g_shareSheet = sheet; }

}  // namespace brelo
