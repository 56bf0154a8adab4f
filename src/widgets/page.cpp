#include "widgets/page.h"

namespace brelo {

Page::Page(QWidget* parent) : QWidget(parent) {}

Page::~Page() { m_context.setMounted(false); }

}  // namespace brelo
