#include "feature/devices/kx7/editor/property_panel/field_controller.h"

namespace brelo::kx7 {

FieldController::FieldController(QString text, QObject* parent) : QObject(parent), m_text(std::move(text)) {}

void FieldController::edit(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  emit edited(m_text);
}

bool FieldController::sync(const QString& text) {
  if (text == m_text) return false;
  m_text = text;
  emit replaced(m_text);
  return true;
}

}  // namespace brelo::kx7
