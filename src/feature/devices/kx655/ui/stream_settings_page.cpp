#include "feature/devices/kx655/ui/stream_settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/field_frame.h"

namespace brelo::kx655 {

namespace stream_settings_page_detail {
constexpr int kSavedBarSeconds = 4;
}
using namespace stream_settings_page_detail;

StreamSettingsPage::StreamSettingsPage(std::shared_ptr<Device> device, PageContext* messages, QWidget* parent)
    : Page(parent), m_device(std::move(device)), m_messages(messages), m_form(*m_device) {
  setObjectName(QStringLiteral("kx655StreamSettings"));
  setWindowTitle(QString::fromLatin1(kStreamSettingsTitle));
  m_form.open();
  auto* actions = new QWidget(this);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  auto* saveTop = new QToolButton(actions);
  saveTop->setObjectName(QStringLiteral("kx655StreamsSaveTop"));
  saveTop->setIcon(glyphIcon(kIconSave, theme::kOnSurface, 22));
  saveTop->setToolTip(QString::fromLatin1(kSaveTip));
  saveTop->setAutoRaise(true);
  connect(saveTop, &QToolButton::clicked, this, [this] { save(); });
  actionRow->addWidget(saveTop);
  setTopBarActions(actions);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  QVBoxLayout* rows = nullptr;
  col->addWidget(scrollingColumn(this, &rows), 1);
  auto* help = new QLabel(QString::fromLatin1(kStreamSettingsHelp), this);
  help->setWordWrap(true);
  help->setFont(theme::font(theme::kBodyMedium));
  rows->addWidget(help);
  for (int k = 0; k < m_form.texts.size(); ++k) {
    auto* card = new QWidget;
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Input %1").arg(k + 1), card);
    heading->setFont(theme::font(theme::kTitleSmall, true));
    c->addWidget(heading);
    auto* field = new QLineEdit(m_form.texts[k], card);
    field->setObjectName(QStringLiteral("kx655StreamUrl%1").arg(k));
    field->setPlaceholderText(QString::fromLatin1(kStreamUrlHint));
    field->setToolTip(QString::fromLatin1(kStreamUrlLabel));
    field->setClearButtonEnabled(true);
    // The theme's outlined field, "Stream URL" floating in its outline.
    c->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kStreamUrlLabel), field, card));
    auto* error = new QLabel(card);
    error->setObjectName(QStringLiteral("kx655StreamError%1").arg(k));
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, theme::kError);
    error->setPalette(p);
    error->hide();
    c->addWidget(error);
    rows->addWidget(card);
    m_fields << field;
    m_errors << error;
  }
  m_save = new QPushButton(QString::fromLatin1(kSaveStreams));
  m_save->setObjectName(QStringLiteral("kx655StreamsSave"));
  // The icon font's save mark, in the button's text colour.
  m_save->setIcon(glyphIcon(kIconSave, theme::kOnPrimary, 18));
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  rows->addWidget(m_save);
  rows->addStretch(1);
}

bool StreamSettingsPage::save() {
  for (int k = 0; k < m_fields.size(); ++k) m_form.texts[k] = m_fields[k]->text();
  const bool ok = m_form.save();
  for (int k = 0; k < m_errors.size(); ++k) {
    const QString e = k < m_form.errors.size() ? m_form.errors[k] : QString();
    m_errors[k]->setText(e);
    m_errors[k]->setVisible(!e.isEmpty());
  }
  if (!ok) return false;
  if (m_messages)
    m_messages->showMessage(QString::fromLatin1(kStreamsSavedText), kSavedBarSeconds * 1000, MessageKind::success);
  else
    showRSnackbar(QString::fromLatin1(kStreamsSavedText), kSavedBarSeconds);
  if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("KX655 streams close"));
  return true;
}

}  // namespace brelo::kx655
