#include "feature/devices/kx7/ui/dialogs/canvas_settings_dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/signal_relay.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {

namespace cst = canvas_settings_text;

namespace {

constexpr int kCanvasDialogMaxWidth = 440;
constexpr double kCanvasDialogMaxHeightShare = 0.85;
// The slider moves in hundredths, the step the stored zoom keeps.
constexpr int kSliderMin = 50;
constexpr int kSliderMax = 150;
constexpr int kTargetIndent = 16;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

CanvasSettingsDialog::CanvasSettingsDialog(LayoutModel& layout, OperationPagePtr page, QWidget* parent)
    : SaveDialog(parent), m_form(layout, std::move(page)) {
  setModal(true);
  setWindowTitle(text(cst::kTitle));
  setMaximumWidth(kCanvasDialogMaxWidth);
  const QWidget* window = parent ? parent->window() : nullptr;
  int availableHeight = window ? window->height() : 0;
  if (availableHeight <= 0) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) availableHeight = screen->availableGeometry().height();
  }
  if (availableHeight > 0) setMaximumHeight(int(availableHeight * kCanvasDialogMaxHeightShare));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  root->addLayout(dialog_blocks::headerRow(text(cst::kTitle), text(cst::kBack), &m_back));
  root->addWidget(dialog_blocks::divider());

  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  buildBody(body);
  area->setWidget(body);
  root->addWidget(area, 1);

  m_cancel = new QPushButton(text(cst::kCancel));
  m_save = new QPushButton(text(cst::kSave));
  m_save->setDefault(true);
  addDialogButtonRow(root, m_cancel, m_save);

  connect(m_back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
  connect(m_save, &QPushButton::clicked, this, [this] {
    if (m_form.save()) finish(true);
  });
  connect(&m_form, &CanvasSettingsForm::changed, this, &CanvasSettingsDialog::syncFromForm);
  syncFromForm();
  resize(kCanvasDialogMaxWidth, maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : 720);
}

void CanvasSettingsDialog::buildBody(QWidget* body) {
  const theme::ColorScheme& s = theme::colorScheme();
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, theme::kSpacingSmall, 12, theme::kSpacingSmall);
  v->setSpacing(theme::kSpacingSmall);

  // Default zoom
  auto* zoomHead = new QHBoxLayout;
  zoomHead->addWidget(dialog_blocks::heading(text(cst::kDefaultZoom)), 1);
  m_zoomValue = new QLabel;
  m_zoomValue->setFont(theme::font(theme::kTitleSmall, true));
  setTextColour(m_zoomValue, s.primary);
  zoomHead->addWidget(m_zoomValue);
  v->addLayout(zoomHead);
  m_zoomSlider = new QSlider(Qt::Horizontal);
  m_zoomSlider->setRange(kSliderMin, kSliderMax);
  m_zoomSlider->setValue(int(std::lround(m_form.zoom().defaultZoom() * 100.0)));
  v->addWidget(m_zoomSlider);
  auto* ends = new QHBoxLayout;
  QLabel* low = dialog_blocks::hint(formatCanvasZoomPercent(kSliderMin / 100.0));
  QLabel* high = dialog_blocks::hint(formatCanvasZoomPercent(kSliderMax / 100.0));
  high->setAlignment(Qt::AlignRight);
  ends->addWidget(low);
  ends->addStretch();
  ends->addWidget(high);
  v->addLayout(ends);
  connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int value) { m_form.setDefaultZoom(value / 100.0); });

  m_freeZoom = new ToggleSwitch;
  m_freeZoom->setChecked(m_form.zoom().wheelZoomEnabled());
  v->addWidget(dialog_blocks::switchRow(m_freeZoom, text(cst::kFreeZoom), text(cst::kFreeZoomSubtitle)));
  connect(m_freeZoom, &QCheckBox::toggled, this, [this](bool on) { m_form.setWheelZoomEnabled(on); });

  // Document size
  v->addSpacing(theme::kSpacingSmall);
  v->addWidget(dialog_blocks::heading(text(cst::kDocumentSize)));
  m_sizeHint = dialog_blocks::hint(QString());
  v->addWidget(m_sizeHint);
  auto* sizes = new QHBoxLayout;
  m_width = new QLineEdit(m_form.widthText());
  m_height = new QLineEdit(m_form.heightText());
  m_width->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  m_height->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // The app's outlined fields, each carrying its label.
  sizes->setSpacing(theme::kSpacingSmall);
  sizes->addWidget(styledField(theme::FieldStyle::outlined, text(cst::kWidth), m_width));
  sizes->addWidget(styledField(theme::FieldStyle::outlined, text(cst::kHeight), m_height));
  v->addLayout(sizes);
  m_sizeError = new QLabel;
  m_sizeError->setWordWrap(true);
  m_sizeError->setFont(theme::font(theme::kBodySmall));
  setTextColour(m_sizeError, s.error);
  v->addWidget(m_sizeError);
  connect(m_width, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setWidthText(t); });
  connect(m_height, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.setHeightText(t); });

  // Canvas mode
  v->addSpacing(theme::kSpacingSmall);
  v->addWidget(dialog_blocks::heading(text(cst::kCanvasMode)));
  m_modeDescription = dialog_blocks::hint(QString());
  v->addWidget(m_modeDescription);
  m_mode = new ToggleSwitch;
  m_mode->setChecked(m_form.infiniteCanvasMode());
  v->addWidget(dialog_blocks::switchRow(m_mode, m_form.canvasModeSwitchTitle(), m_form.canvasModeSwitchSubtitle(),
                                       &m_modeTitle, &m_modeSubtitle));
  connect(m_mode, &QCheckBox::toggled, this, [this](bool on) { m_form.setInfiniteCanvasMode(on); });

  // Design target
  v->addSpacing(theme::kSpacingSmall);
  v->addWidget(dialog_blocks::heading(text(cst::kDesignTarget)));
  v->addWidget(dialog_blocks::hint(text(cst::kDesignTargetHint)));
  m_target = new QComboBox;
  auto* model = new QStandardItemModel(m_target);
  auto* none = new QStandardItem(text(cst::kNoTarget));
  none->setData(QString(), Qt::UserRole);
  model->appendRow(none);
  for (const DesignTargetMenuItem& item : CanvasSettingsForm::buildTargetMenuItems()) {
    auto* row = new QStandardItem(item.heading ? item.text : QString(kTargetIndent / 4, QLatin1Char(' ')) + item.text);
    if (item.heading) {
      // Not enabled, so neither the pointer nor the arrow keys can land on it.
      row->setFlags(Qt::NoItemFlags);
      row->setForeground(theme::colorScheme().onSurface);
      row->setFont(theme::font(theme::kLabelSmall, true));
    } else {
      row->setData(item.id, Qt::UserRole);
    }
    model->appendRow(row);
  }
  m_target->setModel(model);
  const QString currentId = m_form.designTarget() ? m_form.designTarget()->id : QString();
  m_target->setCurrentIndex(std::max(0, m_target->findData(currentId, Qt::UserRole)));
  v->addWidget(m_target);
  connect(m_target, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_form.chooseDesignTarget(m_target->itemData(index, Qt::UserRole).toString()); });
  m_sizeButton = new QPushButton;
  m_sizeButton->setFlat(true);
  constexpr int kSizeIcon = 20;
  theme::setButtonIcon(m_sizeButton, dialog_blocks::glyphIcon(dialog_blocks::Glyph::aspectRatio, s.primary, kSizeIcon),
                       kSizeIcon);
  v->addWidget(m_sizeButton, 0, Qt::AlignLeft);
  connect(m_sizeButton, &QPushButton::clicked, this, [this] { m_form.applyDesignTargetSize(); });

  // Guides
  v->addSpacing(theme::kSpacingSmall);
  v->addWidget(dialog_blocks::heading(text(cst::kGuides)));
  m_ruler = new ToggleSwitch;
  m_ruler->setChecked(m_form.guides().showRuler());
  v->addWidget(dialog_blocks::switchRow(m_ruler, text(cst::kPixelRuler), QString()));
  connect(m_ruler, &QCheckBox::toggled, this, [this](bool on) { m_form.setShowRuler(on); });

  QLabel* frames = new QLabel(text(cst::kDeviceFrames));
  frames->setFont(theme::font(theme::kLabelMedium, true));
  v->addWidget(frames);
  v->addWidget(dialog_blocks::hint(text(cst::kDeviceFramesHint)));
  for (const DeviceFrameRow& row : m_form.buildDeviceFrameCheckboxes()) {
    if (row.caption) {
      auto* caption = new QLabel(row.title);
      caption->setFont(theme::font(theme::kLabelLarge, true));
      v->addWidget(caption);
      continue;
    }
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox;
    box->setChecked(row.checked);
    h->addWidget(box, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(row.title);
    title->setFont(theme::font(theme::kBodyMedium));
    texts->addWidget(title);
    texts->addWidget(dialog_blocks::hint(row.subtitle));
    h->addLayout(texts, 1);
    v->addWidget(line);
    const QString id = row.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) { m_form.toggleDevice(id, on); });
    m_frameBoxes.append({id, box});
  }
  v->addStretch();
}

void CanvasSettingsDialog::syncFromForm() {
  m_zoomValue->setText(m_form.zoomText());
  m_zoomSlider->setToolTip(m_form.zoomText());
  m_sizeHint->setText(m_form.sizeHint());
  // Only a change from the form itself (the target size button) is put back,
  // so typing keeps its cursor.
  if (m_width->text() != m_form.widthText()) m_width->setText(m_form.widthText());
  if (m_height->text() != m_form.heightText()) m_height->setText(m_form.heightText());
  m_sizeError->setText(m_form.sizeError().value_or(QString()));
  m_sizeError->setVisible(m_form.sizeError().has_value());
  m_modeDescription->setText(m_form.canvasModeDescription());
  m_modeTitle->setText(m_form.canvasModeSwitchTitle());
  m_modeSubtitle->setText(m_form.canvasModeSwitchSubtitle());
  m_sizeButton->setText(m_form.sizeButtonText());
  m_sizeButton->setVisible(m_form.designTarget() != nullptr);
}

QCheckBox* CanvasSettingsDialog::deviceFrameBox(const QString& targetId) const {
  for (const auto& [id, box] : m_frameBoxes) {
    if (id == targetId) return box;
  }
  return nullptr;
}




QCoro::Task<std::optional<bool>> showCanvasSettingsDialog(QPointer<QWidget> context, LayoutModel& layout,
                                                          OperationPagePtr page) {
  QPointer<SaveDialog> dialog = new CanvasSettingsDialog(layout, std::move(page), context);
  co_return co_await SaveDialog::openAndWait(dialog);
}

}  // namespace brelo::kx7
