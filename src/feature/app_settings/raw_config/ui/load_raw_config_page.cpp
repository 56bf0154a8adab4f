#include "feature/app_settings/raw_config/ui/load_raw_config_page.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/app_settings/raw_config/raw_config_constants.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::raw_config {

namespace {

QString importText(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* importLabel(const QString& t, int size, QWidget* parent) {
  auto* l = new QLabel(t, parent);
  l->setFont(theme::font(size));
  l->setWordWrap(true);
  return l;
}

void setColour(QLabel* l, const QColor& c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}

}  // namespace

LoadRawConfigPage::LoadRawConfigPage(std::function<QCoro::Task<void>()> reloadHome, QWidget* parent)
    : Page(parent), m_controller(new LoadRawConfigController(this)) {
  setObjectName(QStringLiteral("loadRawConfigPage"));
  setWindowTitle(importText(kImportTitle));
  m_controller->reloadHome = std::move(reloadHome);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  col->addWidget(importLabel(importText(kImportIntro), theme::kBodyMedium, this));

  m_mode = new QComboBox;
  for (SyncReceiveOperation op : {SyncReceiveOperation::replaceAll, SyncReceiveOperation::upsertKeepOthers,
                                  SyncReceiveOperation::insertOnly})
    m_mode->addItem(menuLabel(op), static_cast<int>(op));
  m_mode->setCurrentIndex(1);
  m_mode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_mode->setMinimumContentsLength(12);
  col->addWidget(styledField(theme::FieldStyle::outlinedDense, importText(kApplyModeLabel), m_mode, this));
  m_warning = importLabel(importText(kReplaceWarning), theme::kBodySmall, this);
  setColour(m_warning, theme::kError);
  col->addWidget(m_warning);

  // The key, and the value field twice as wide, both dense outlined fields
  // labelled on their outlines.
  auto* filter = new QHBoxLayout;
  filter->setSpacing(theme::kSpacingSmall);
  m_key = new QComboBox;
  m_key->addItem(QStringLiteral("None"), QString());
  for (const char* k : {"id", "tag", "kxid", "displayname"}) m_key->addItem(QString::fromLatin1(k), QString::fromLatin1(k));
  m_key->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_key->setMinimumContentsLength(6);
  FieldFrame* keyField = styledField(theme::FieldStyle::outlinedDense, importText(kImportFilterKeyLabel), m_key, this);
  // Wide enough for its whole label on the outline in a narrow window.
  const theme::FieldLook dense = theme::fieldLook(theme::FieldStyle::outlinedDense);
  keyField->setMinimumWidth(dense.padding.left() + 2 * dense.labelGap + dense.borderRadius +
                            QFontMetrics(theme::font(dense.floatingLabelPoints)).horizontalAdvance(keyField->label()) + 1);
  filter->addWidget(keyField, 1);
  m_value = new QLineEdit;
  filter->addWidget(styledField(theme::FieldStyle::outlinedDense, importText(kFilterValueLabel), m_value, this), 2);
  col->addLayout(filter);

  m_message = importLabel(QString(), theme::kBodyMedium, this);
  setColour(m_message, theme::kError);
  col->addWidget(m_message);
  m_preview = importLabel(QString(), theme::kBodySmall, this);
  col->addWidget(m_preview);

  m_json = new QPlainTextEdit(this);
  m_json->setObjectName(QStringLiteral("loadRawConfigJson"));
  QFont mono(QStringLiteral("monospace"));
  mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Courier"), QStringLiteral("monospace")});
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSizeF(theme::points(theme::kBodySmall));
  m_json->setFont(mono);
  m_json->setPlaceholderText(QStringLiteral("[\n  { \"id\": 1, \"tag\": \"...\", ... }\n  ...\n]"));
  col->addWidget(m_json, 1);

  m_apply = new QPushButton(importText(kApply), this);
  m_apply->setObjectName(QStringLiteral("loadRawConfigApply"));
  col->addWidget(m_apply);

  connect(m_json, &QPlainTextEdit::textChanged, this, [this] { m_controller->setJsonText(m_json->toPlainText()); });
  connect(m_value, &QLineEdit::textChanged, m_controller, &LoadRawConfigController::setFilterValue);
  connect(m_key, &QComboBox::currentIndexChanged, this,
          [this](int) { m_controller->setFilterKey(m_key->currentData().toString()); });
  connect(m_mode, &QComboBox::currentIndexChanged, this,
          [this](int) { m_controller->setMode(static_cast<SyncReceiveOperation>(m_mode->currentData().toInt())); });
  connect(m_apply, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->onLoad(), QStringLiteral("raw config: apply")); });
  connect(m_controller, &LoadRawConfigController::changed, this, &LoadRawConfigPage::redraw);
  connect(m_controller, &LoadRawConfigController::applied, this, [this](QString t) {
    showRSnackbar(t);
    if (isMounted())
      if (AppShell* shell = AppShell::instance()) shell->pop(std::nullopt);
  });
  redraw();
}

void LoadRawConfigPage::redraw() {
  const LoadRawConfigController& c = *m_controller;
  {
    const QSignalBlocker quiet(m_mode);
    m_mode->setCurrentIndex(m_mode->findData(static_cast<int>(c.mode)));
  }
  {
    const QSignalBlocker quiet(m_key);
    m_key->setCurrentIndex(std::max(0, m_key->findData(c.filterKey)));
  }
  m_warning->setVisible(c.showReplaceWarning());
  m_message->setVisible(c.message.has_value());
  m_message->setText(c.message.value_or(QString()));
  const Preview p = c.previewSummary();
  m_preview->setText(p.text);
  setColour(m_preview, p.error ? theme::kError : theme::kSecondaryText);
  m_apply->setEnabled(!c.loading);
  m_apply->setText(c.loading ? QStringLiteral("…") : importText(kApply));
}

}  // namespace brelo::raw_config
