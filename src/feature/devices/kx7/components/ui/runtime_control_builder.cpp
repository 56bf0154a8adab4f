#include "feature/devices/kx7/components/ui/runtime_control_builder.h"

#include <QGraphicsScene>
#include <QPainter>

#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/components/ui/layout_button_item.h"
#include "feature/devices/kx7/components/ui/layout_image_item.h"
#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"
#include "feature/devices/kx7/components/ui/layout_device_panel_button_item.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/components/ui/layout_slider_item.h"
#include "feature/devices/kx7/components/ui/layout_text_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_button_item.h"
#include "feature/devices/kx7/components/ui/layout_toggle_group_item.h"
#include "feature/devices/kx7/components/ui/layout_dropdown_item.h"
#include "feature/devices/kx7/components/ui/layout_page_jump_item.h"
#include "feature/devices/kx7/components/ui/layout_popup_menu_item.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QString kBrokenPrefix = QStringLiteral("Broken: ");
const QString kBrokenControl = QStringLiteral("Broken control");
const QString kUnknownPrefix = QStringLiteral("Unknown component: ");
const QString kEmptyRadio = QStringLiteral("Radio Group (no options)");
const QColor kDeepOrange = theme::kDeepOrange;
const QColor kLightGrey = theme::kGrey300;

RuntimeControlItem* makeButton(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                               const QList<ComponentPtr>& page) {
  auto button = std::dynamic_pointer_cast<const ButtonComponent>(c);
  if (!button) return nullptr;
  if (env->isEditMode) return new LayoutButtonEditPreview(env, button);
  return new LayoutButtonItem(env, layoutButtonInputsFor(*env, button, page));
}

RuntimeControlItem* makeDevicePanelButton(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                          const QList<ComponentPtr>&) {
  auto button = std::dynamic_pointer_cast<const DevicePanelButtonComponent>(c);
  if (!button) return nullptr;
  return new LayoutDevicePanelButtonItem(env, button);
}

RuntimeControlItem* makeRadioGroup(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                   const QList<ComponentPtr>&) {
  auto radio = std::dynamic_pointer_cast<const RadioGroupComponent>(c);
  if (!radio) return nullptr;
  if (radio->options.isEmpty()) return new ComponentNoticeItem(env, c, ComponentNoticeItem::Kind::emptyRadio);
  return new RadioGroupItem(env, c);
}

RuntimeControlItem* makeImage(const ControlEnvironmentPtr& env, const ComponentPtr& c, const QList<ComponentPtr>&) {
  auto image = std::dynamic_pointer_cast<const ImageComponent>(c);
  if (!image) return nullptr;
  return new LayoutImageItem(env, image);
}

// The stream preview draws its edit placeholder itself.
RuntimeControlItem* makeRtsp(const ControlEnvironmentPtr& env, const ComponentPtr& c, const QList<ComponentPtr>&) {
  auto stream = std::dynamic_pointer_cast<const RTSPComponent>(c);
  if (!stream) return nullptr;
  LayoutRtspInputs inputs;
  // Only a stream whose picture size is unknown reports it, once recorded no more.
  const bool sized = stream->sourceWidth.value_or(0) > 0 && stream->sourceHeight.value_or(0) > 0;
  if (!sized && env->onStreamPictureSize) {
    inputs.onVideoSize = [report = env->onStreamPictureSize, id = stream->id](int width, int height) {
      report(id, width, height);
    };
  }
  inputs.component = std::move(stream);
  return new LayoutRTSP(env, std::move(inputs));
}

// The toggles, the slider and the text draw their edit form themselves.
template <typename Item, typename Component>
RuntimeControlItem* makeOwnDrawn(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                 const QList<ComponentPtr>&) {
  auto typed = std::dynamic_pointer_cast<const Component>(c);
  return typed ? new Item(env, std::move(typed)) : nullptr;
}

RuntimeControlItem* makeDropdown(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                 const QList<ComponentPtr>& page) {
  if (std::dynamic_pointer_cast<const DropdownComponent>(c))
    return new LayoutDropdownItem(env, dropdownInputsFor(*env, c, page));
  if (std::dynamic_pointer_cast<const DropdownWithLabelComponent>(c))
    return new LayoutDropdownWithLabelItem(env, dropdownInputsFor(*env, c, page));
  return nullptr;
}

RuntimeControlItem* makePageJumpButton(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                       const QList<ComponentPtr>&) {
  auto jump = std::dynamic_pointer_cast<const PageJumpButtonComponent>(c);
  return jump ? new LayoutPageJumpButtonItem(env, jump) : nullptr;
}

RuntimeControlItem* makePageJumpDropdown(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                         const QList<ComponentPtr>&) {
  auto jump = std::dynamic_pointer_cast<const PageJumpDropdownComponent>(c);
  return jump ? new LayoutPageJumpDropdownItem(env, jump) : nullptr;
}

RuntimeControlItem* makePopupMenu(const ControlEnvironmentPtr& env, const ComponentPtr& c,
                                  const QList<ComponentPtr>&) {
  auto menu = std::dynamic_pointer_cast<const PopupMenuComponent>(c);
  return menu ? new LayoutPopupMenuItem(env, menu) : nullptr;
}

}  // namespace

const QHash<QString, ControlMaker>& RuntimeControlBuilder::makers() {
  static const QHash<QString, ControlMaker> table = {
      {QStringLiteral("button"), makeButton},
      {QStringLiteral("radioGroup"), makeRadioGroup},
      {QStringLiteral("image"), makeImage},
      {QString::fromLatin1(ComponentTypes::kRtsp), makeRtsp},
      {QString::fromLatin1(ComponentTypes::kDevicePanelButton), makeDevicePanelButton},
      {QStringLiteral("toggleButton"), makeOwnDrawn<LayoutToggleButtonItem, ToggleButtonComponent>},
      {QStringLiteral("toggleGroup"), makeOwnDrawn<LayoutToggleGroupItem, ToggleGroupComponent>},
      {QStringLiteral("slider"), makeOwnDrawn<LayoutSliderItem, SliderComponent>},
      {QStringLiteral("text"), makeOwnDrawn<LayoutTextItem, TextComponent>},
      {QStringLiteral("dropdown"), makeDropdown},
      {QStringLiteral("dropdownWithLabel"), makeDropdown},
      {QStringLiteral("pageJumpButton"), makePageJumpButton},
      {QStringLiteral("pageJumpDropdown"), makePageJumpDropdown},
      {QStringLiteral("popupMenu"), makePopupMenu},
  };
  return table;
}

bool RuntimeControlBuilder::hasControlFor(const QString& type) { return makers().contains(type); }

RuntimeControlItem* RuntimeControlBuilder::build(const ControlEnvironmentPtr& env, const ComponentPtr& component,
                                                 const QList<ComponentPtr>& page) {
  ControlEnvironmentPtr environment = env ? env : std::make_shared<const ControlEnvironment>();
  if (component) {
    auto it = makers().constFind(component->type);
    if (it != makers().constEnd()) {
      if (RuntimeControlItem* made = (*it)(environment, component, page)) return made;
    }
  }
  const bool unreadable = component && std::dynamic_pointer_cast<const PlaceholderComponent>(component);
  return new ComponentNoticeItem(environment, component,
                                 unreadable ? ComponentNoticeItem::Kind::broken : ComponentNoticeItem::Kind::unknown);
}

ComponentNoticeItem::ComponentNoticeItem(ControlEnvironmentPtr environment, ComponentPtr component, Kind kind,
                                         QGraphicsItem* parent)
    : RuntimeControlItem(std::move(environment),
                         component ? QSizeF(component->width, component->height) : QSizeF(), parent),
      m_component(std::move(component)),
      m_kind(kind) {
  if (m_kind != Kind::broken) setAcceptedMouseButtons(Qt::NoButton);
}

QString ComponentNoticeItem::text() const {
  switch (m_kind) {
    case Kind::broken: {
      auto placeholder = std::dynamic_pointer_cast<const PlaceholderComponent>(m_component);
      if (placeholder && placeholder->placeholderOriginalType && !placeholder->placeholderOriginalType->isEmpty())
        return kBrokenPrefix + *placeholder->placeholderOriginalType;
      return kBrokenControl;
    }
    case Kind::unknown:
      return kUnknownPrefix + (m_component ? m_component->type : QString());
    case Kind::emptyRadio:
      return kEmptyRadio;
  }
  return {};
}

void ComponentNoticeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  painter->save();
  QColor fill = Qt::transparent, ink = Qt::white;
  if (m_kind == Kind::broken) fill = theme::withOpacity(kDeepOrange, isHeld() ? 0.6 : 0.4);
  if (m_kind == Kind::unknown) {
    fill = kLightGrey;
    ink = Qt::black;
  }
  painter->fillRect(box, fill);
  painter->setFont(theme::font(theme::kLabelSmall));
  painter->setPen(ink);
  painter->drawText(box.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
  painter->restore();
}

RadioGroupItem::RadioGroupItem(const ControlEnvironmentPtr& env, const ComponentPtr& component,
                               QGraphicsItem* parent)
    : RuntimeControlItem(env, QSizeF(component->width, component->height), parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  // The options draw themselves; the group itself has nothing to cache or paint.
  setCacheMode(QGraphicsItem::NoCache);
  setFlag(QGraphicsItem::ItemHasNoContents);
  auto radio = std::dynamic_pointer_cast<const RadioGroupComponent>(component);
  const qsizetype n = radio->options.size();
  if (n == 0) return;
  // Equal shares of the row or column, filling the component's box.
  const double cellW = radio->horizontal ? std::max(0.0, radio->width / double(n)) : radio->width;
  const double cellH = radio->horizontal ? radio->height : std::max(0.0, radio->height / double(n));
  LayoutVariablePtr variable = env->variable(radio->variableId);
  for (qsizetype i = 0; i < n; ++i) {
    auto option = std::make_shared<ButtonComponent>(radio->id + QStringLiteral("_opt_") + QString::number(i),
                                                    radio->options.at(i), 0, 0, cellW, cellH);
    option->shape = radio->shape;
    option->backgroundColor = radio->backgroundColor;
    option->borderRadius = radio->borderRadius;
    option->commandId = radio->commandId;
    option->macroId = radio->macroId;
    option->customValueMappings = radio->customValueMappings;
    RuntimeControlItem* cell = nullptr;
    if (env->isEditMode) {
      cell = new LayoutButtonEditPreview(env, option, this);
    } else {
      LayoutButtonInputs in;
      in.component = option;
      in.command = env->command(radio->commandId);
      in.macro = env->macro(radio->macroId);
      in.deviceIp = env->deviceIp;
      in.macroEngine = env->macroEngine;
      in.componentIndexValues = ComponentIndexValues{{QStringLiteral("index"), qint64(i)}};
      in.showFeedbackBubbles = env->showFeedbackBubbles;
      in.variable = variable;
      in.selectionValue = i < radio->optionValues.size() ? radio->optionValues.at(i) : QString::number(i);
      in.showSelected = true;
      in.variableManager = env->variableManager;
      cell = new LayoutButtonItem(env, std::move(in), this);
    }
    const double offset = double(i) * (radio->horizontal ? cellW : cellH);
    cell->setPos(radio->horizontal ? QPointF(offset, 0) : QPointF(0, offset));
    m_options.append(cell);
  }
}

ComponentHostItem::ComponentHostItem(ComponentPtr component, RuntimeControlItem* control, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_component(std::move(component)) {
  setFlag(QGraphicsItem::ItemHasNoContents);
  setFlag(QGraphicsItem::ItemSendsGeometryChanges);
  syncGeometry();
  setControl(control);
}

QVariant ComponentHostItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (changeShowsOnPage(change))
    if (auto* listener = dynamic_cast<ControlChangeListener*>(scene())) listener->controlChanged(nullptr, false);
  return QGraphicsObject::itemChange(change, value);
}

void ComponentHostItem::syncGeometry() {
  if (!m_component) return;
  setPos(m_component->x, m_component->y);
  if (m_control) m_control->setSize(QSizeF(m_component->width, m_component->height));
}

void ComponentHostItem::setControl(RuntimeControlItem* control) {
  if (control == m_control) return;
  delete m_control;
  m_control = control;
  if (m_control) {
    m_control->setParentItem(this);
    m_control->setPos(0, 0);
  }
}

}  // namespace brelo::kx7
