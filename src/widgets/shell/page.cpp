#include "widgets/shell/page.h"

#include "widgets/shell/message_bar.h"

namespace brelo {

Page::Page(QWidget* parent) : QWidget(parent), m_messageBar(new PageMessageBar(&m_context, this)) {}

Page::~Page() { m_context.setMounted(false); }

}  // namespace brelo
