#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QPushButton>
#include <QSlider>
#include <tuple>

#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/image_preview.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

namespace brelo::kx7 {

namespace help = property_panel_help;
using namespace panel_ui;
using namespace type_editor_parts;

QWidget* buildImageProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* img = dynamic_cast<const ImageComponent*>(state->component().get());
  if (!img) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateImage);
  auto read = &shownAs<ImageComponent>;
  QWidget* card = editorCard(text(property_panel_text::kImage), ctx.parent);
  addHeadingHelp(card, help::kImageTitle, help::kImageMessage);
  QVBoxLayout* v = column(card);
  framePanelField(v, textArea(v, card, QStringLiteral("img_url"), state->controller(QStringLiteral("img_url")), 2,
           [s, update](const QString& text) {
             if (s) s->forgetProbedImageSize();
             ImagePatch p;
             p.imagePath = Patch<QString>::set(text.trimmed());
             p.imageSource = Patch<ImageSource>::set(ImageSource::online);
             update(p);
           }), text(property_panel_text::kImageUrl));
  QLabel* source = note(QString(), card);
  v->addWidget(source);
  QLabel* previewCaption = caption(text(kImagePreviewCaption), card);
  v->addWidget(previewCaption);
  auto* preview = new ImagePreview(LayoutImageCache::store(), card);
  v->addWidget(preview);
  const LockToggle lock = addLockOnCanvas<ImagePatch>(v, card, update);
  v->addWidget(caption(text(property_panel_text::kFrame), card));
  v->addWidget(note(text(property_panel_text::kFrameHint), card));
  QComboBox* fit =
      addAspectRatioAndFit<ImagePatch>(v, card, state, QStringLiteral("img_aspectRatio"), read, update, img->fit);
  auto* alignBox = new QWidget(card);
  auto* alignColumn = new QVBoxLayout(alignBox);
  alignColumn->setContentsMargins(0, 0, 0, 0);
  const std::vector<Entry> alignments{
      {QStringLiteral("Center"), QStringLiteral("center")},           {QStringLiteral("Top left"), QStringLiteral("topLeft")},
      {QStringLiteral("Top center"), QStringLiteral("topCenter")},    {QStringLiteral("Top right"), QStringLiteral("topRight")},
      {QStringLiteral("Center left"), QStringLiteral("centerLeft")},  {QStringLiteral("Center right"), QStringLiteral("centerRight")},
      {QStringLiteral("Bottom left"), QStringLiteral("bottomLeft")},  {QStringLiteral("Bottom center"), QStringLiteral("bottomCenter")},
      {QStringLiteral("Bottom right"), QStringLiteral("bottomRight")}};
  QComboBox* alignment = comboField(alignColumn, alignBox, text(property_panel_text::kAlignmentLabel), alignments,
                                    imageAlignmentName(img->alignment), [update](const std::optional<QString>& value) {
                                      const Json name(value.value_or(QString()).toStdString());
                                      ImagePatch p;
                                      p.alignment = Patch<ImageAlignment>::set(parseImageAlignment(&name));
                                      update(p);
                                    });
  v->addWidget(alignBox);

  auto* cropHeader = new QHBoxLayout;
  auto* cropTitle = caption(text(property_panel_text::kCrop), card);
  auto* cropReset = new QPushButton(text(property_panel_text::kReset), card);
  cropReset->setObjectName(QStringLiteral("cropReset"));
  cropReset->setFlat(true);
  cropReset->setFocusPolicy(Qt::NoFocus);
  QObject::connect(cropReset, &QPushButton::clicked, card, patchClearer(update, &ImagePatch::crop));
  cropHeader->addWidget(cropTitle, 1);
  cropHeader->addWidget(cropReset);
  v->addLayout(cropHeader);
  v->addWidget(note(text(property_panel_text::kCropHint), card));
  auto commitCrop = [s] {
    if (s) s->applyImageCropFromFields();
  };
  for (const auto& pair : {std::pair{std::pair{property_panel_text::kX, "img_cropX"}, std::pair{property_panel_text::kY, "img_cropY"}},
                           std::pair{std::pair{property_panel_text::kWidth, "img_cropW"}, std::pair{property_panel_text::kHeight, "img_cropH"}}}) {
    auto* row = new QHBoxLayout;
    for (const auto& [label, key] : {pair.first, pair.second}) {
      QWidget* f = commitOnBlurNumberField(state->controller(QString::fromLatin1(key)), text(label), commitCrop, {}, card);
      f->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(key));
      row->addWidget(f, 1);
    }
    v->addLayout(row);
  }
  v->addWidget(caption(text(property_panel_text::kZoom), card));
  textField(v, card, text(property_panel_text::kScale), state->controller(QStringLiteral("img_scale")), [update](const QString& text) {
    const auto value = panel_format::parseDecimal(text);
    if (!value || *value <= 0) return;
    ImagePatch p;
    p.scale = Patch<double>::set(*value);
    update(p);
  });
  auto* focal = new QHBoxLayout;
  for (const auto& [label, key, isX] : {std::tuple{property_panel_text::kFocalX, "img_focalX", true}, std::tuple{property_panel_text::kFocalY, "img_focalY", false}}) {
    auto* box = new QWidget(card);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    const bool x = isX;
    textField(col, box, text(label), state->controller(QString::fromLatin1(key)), [update, x](const QString& text) {
      const auto value = panel_format::parseDecimal(text);
      if (!value) return;
      ImagePatch p;
      (x ? p.focalX : p.focalY) = Patch<double>::set(std::clamp(*value, 0.0, 1.0));
      update(p);
    });
    focal->addWidget(box, 1);
  }
  v->addLayout(focal);
  v->addWidget(caption(text(property_panel_text::kStyle), card));
  auto slider = [&](const char* label, std::function<void(double)> onValue) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption(text(label), card));
    auto* sl = new QSlider(Qt::Horizontal, card);
    sl->setObjectName(text(label));
    sl->setRange(0, 20);
    sl->setFocusPolicy(Qt::NoFocus);
    QObject::connect(sl, &QSlider::valueChanged, card, [onValue = std::move(onValue)](int step) { onValue(step / 20.0); });
    row->addWidget(sl, 1);
    v->addLayout(row);
    return sl;
  };
  QSlider* opacity = slider(property_panel_text::kOpacity, patchSetter(update, &ImagePatch::opacity));
  textField(v, card, text(property_panel_text::kBorderRadiusLower), state->controller(QStringLiteral("img_borderRadius")),
            nonNegativeDecimalSetter(update, &ImagePatch::borderRadius));
  auto* grayscale = panel_ui::switchBox(text(property_panel_text::kGrayscale), card);
  grayscale->setObjectName(text(property_panel_text::kGrayscale));
  QObject::connect(grayscale, &QCheckBox::clicked, card, patchSetter(update, &ImagePatch::grayscale));
  v->addWidget(grayscale);
  ColourRow tint = colourRow(
      card, text(property_panel_text::kTint), kDefaultBlue,
      optionalFieldReader(read, &ImageComponent::tintColor),
      patchSetter(update, &ImagePatch::tintColor),
      patchClearer(update, &ImagePatch::tintColor));
  v->addWidget(tint.row);
  ctx.refreshers->push_back(tint.refresh);
  QSlider* tintStrength = slider(property_panel_text::kTintStrength, patchSetter(update, &ImagePatch::tintStrength));

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x || !s) return;
    const auto probed = s->probedImageSize();
    source->setVisible(probed.has_value() && !x->imagePath.trimmed().isEmpty());
    // The preview follows every edit; an empty address shows none.
    const bool hasPath = !x->imagePath.trimmed().isEmpty();
    previewCaption->setVisible(hasPath);
    preview->setVisible(hasPath);
    preview->setComponent(hasPath ? std::dynamic_pointer_cast<const ImageComponent>(c) : nullptr);
    if (probed)
      source->setText(text(property_panel_text::kSourcePrefix) + panel_format::fixed(probed->first, 0) + QStringLiteral("\u00d7") +
                      panel_format::fixed(probed->second, 0) + QStringLiteral(" (") +
                      panel_format::fixed(probed->second > 0 ? probed->first / probed->second : 1.0, 3) +
                      QStringLiteral(":1)"));
    lock.box->setChecked(x->locked);
    lock.note->setText(text(x->locked ? property_panel_text::kLockOnSubtitle : property_panel_text::kImageLockOffSubtitle));
    setComboValue(fit, imageFitName(x->fit));
    alignBox->setVisible(x->fit != ImageFit::fill && x->fit != ImageFit::fitWidth && x->fit != ImageFit::fitHeight);
    setComboValue(alignment, imageAlignmentName(x->alignment));
    cropReset->setVisible(x->activeCrop().has_value());
    for (auto [sl, value] : {std::pair{opacity, x->opacity}, std::pair{tintStrength, x->tintStrength}}) {
      const QSignalBlocker block(sl);
      sl->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * 20)));
    }
    grayscale->setChecked(x->grayscale);
  });
  return card;
}

}  // namespace brelo::kx7
