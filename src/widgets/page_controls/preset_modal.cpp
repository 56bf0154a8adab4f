#include "widgets/page_controls/preset_modal.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/elided_label.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

PresetModalBase::PresetModalBase(PresetDialogController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  m_controller->setParent(this);
  setModal(true);
  setWindowTitle(m_controller->title());
  styleNameDialog(this);
  setStyleSheet(controlIndicatorStyle());
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea;
  m_scroll = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);

  auto* titleRow = new QHBoxLayout;
  m_back = new QToolButton;
  m_back->setIcon(glyphIcon(kIconArrowBack, theme::kOnSurface, 24));
  m_back->setIconSize(QSize(24, 24));
  m_back->setAutoRaise(true);
  m_back->setCursor(Qt::PointingHandCursor);
  m_back->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 0 6px; }"));
  connect(m_back, &QToolButton::clicked, this, &QDialog::reject);
  // A long title ends in an ellipsis (whole in the tool tip).
  m_title = new ElidedLabel;
  m_title->setFont(theme::font(theme::kTitleLarge));
  m_title->setStyleSheet(QStringLiteral("color: white;"));
  m_title->setMinimumWidth(40);
  m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_title->setFullText(m_controller->title());
  titleRow->addWidget(m_back);
  titleRow->addWidget(m_title, 1);
  column->addLayout(titleRow);

  auto* group = new QButtonGroup(this);
  const QStringList names = m_controller->presetNames();
  for (int i = 0; i < names.size(); ++i) {
    auto* row = new QRadioButton(names[i]);
    row->setFont(theme::font(theme::kBodyLarge));
    row->setChecked(i == m_controller->selected());
    group->addButton(row, i);
    column->addWidget(row);
    m_rows << row;
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_controller->choose(id); });

  // The button scrolls with the rows: a short window reaches it below the last preset.
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  m_action = new QPushButton(m_controller->buttonText());
  m_action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px; padding: 6px 18px; }")
                              .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
  connect(m_action, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->press(), QStringLiteral("preset dialog")); });
  actions->addWidget(m_action);
  column->addLayout(actions);
  column->addStretch();
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  connect(m_controller, &PresetDialogController::closeRequested, this, [this] {
    if (m_controller->result())
      accept();
    else
      reject();
  });
  resize(360, std::min(560, 170 + 38 * static_cast<int>(names.size())));
}

QString PresetModalBase::titleText() const { return m_title->fullText(); }

QString PresetModalBase::shownTitle() const { return m_title->text(); }

LoadModeModal::LoadModeModal(DriverPtr driver, PresetCommand command, PresetAction action,
                             std::optional<PresetActionData> data, QString title, QString buttonText,
                             PageContext* context, QWidget* parent)
    : PresetModalBase(new PresetDialogController(PresetDialogController::Kind::load, std::move(driver), std::move(command),
                                                 std::move(action), std::move(data), std::move(title),
                                                 std::move(buttonText), context),
                      parent) {}

SaveModeModal::SaveModeModal(DriverPtr driver, PresetCommand command, PresetAction action,
                             std::optional<PresetActionData> data, PageContext* context, QWidget* parent)
    : PresetModalBase(new PresetDialogController(PresetDialogController::Kind::save, std::move(driver), std::move(command),
                                                 std::move(action), std::move(data), {}, {}, context),
                      parent) {}

}  // namespace brelo
