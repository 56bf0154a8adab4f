#include "feature/devices/kx7/ui/dialogs/feedback_settings_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"
#include "widgets/dialog_button_row.h"
#include "widgets/signal_relay.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {

namespace fst = feedback_settings_text;

namespace {
constexpr int kFeedbackDialogMaxWidth = 400;
constexpr double kFeedbackDialogMaxHeightShare = 0.7;
}  // namespace

FeedbackSettingsDialog::FeedbackSettingsDialog(LayoutModel& layout, QWidget* parent)
    : SaveDialog(parent),
      m_form(layout),
      m_switch(new ToggleSwitch),
      m_cancel(new QPushButton(QString::fromLatin1(fst::kCancel))),
      m_save(new QPushButton(QString::fromLatin1(fst::kSave))) {
  setModal(true);
  setWindowTitle(QString::fromLatin1(fst::kTitle));
  setMaximumWidth(kFeedbackDialogMaxWidth);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setMaximumHeight(int(screen->availableGeometry().height() * kFeedbackDialogMaxHeightShare));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  root->addLayout(dialog_blocks::headerRow(QString::fromLatin1(fst::kTitle), QString::fromLatin1(fst::kBack), &m_back));
  root->addWidget(dialog_blocks::divider());

  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, theme::kSpacingSmall, 0, theme::kSpacingSmall);
  m_switch->setChecked(m_form.showBubbles());
  bodyLayout->addWidget(
      dialog_blocks::switchRow(m_switch, QString::fromLatin1(fst::kSwitchTitle), QString::fromLatin1(fst::kSwitchSubtitle)));
  bodyLayout->addStretch();
  area->setWidget(body);
  root->addWidget(area, 1);

  m_save->setDefault(true);
  addDialogButtonRow(root, m_cancel, m_save);

  connect(m_switch, &QCheckBox::toggled, this, [this](bool on) { m_form.setShowBubbles(on); });
  connect(m_back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
  connect(m_save, &QPushButton::clicked, this, [this] {
    m_form.save();
    finish(true);
  });
  resize(kFeedbackDialogMaxWidth, sizeHint().height());
}




QCoro::Task<std::optional<bool>> showFeedbackSettingsDialog(QPointer<QWidget> context, LayoutModel& layout) {
  QPointer<SaveDialog> dialog = new FeedbackSettingsDialog(layout, context);
  co_return co_await SaveDialog::openAndWait(dialog);
}

}  // namespace brelo::kx7
