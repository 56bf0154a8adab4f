#include "feature/devices/remotes/roku/ui/roku_channel_picker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/roku/constants.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

namespace w = roku_words;

namespace {

constexpr int kRokuRowIcon = 36;

void clearPickerBody(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* wdg = item->widget()) wdg->deleteLater();
    delete item;
  }
}

}  // namespace

RokuChannelPickerSheet::RokuChannelPickerSheet(RokuChannelPickerModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_emptyText(QString::fromLatin1(w::kCouldNotLoad)) {
  setObjectName(QStringLiteral("rokuChannelPicker"));
  model->setParent(this);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromLatin1(w::kPickerTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title);
  header->addStretch(1);
  m_save = new QPushButton(QString::fromLatin1(w::kSave), this);
  m_save->setObjectName(QStringLiteral("rokuPickerSave"));
  m_save->setFlat(true);
  m_save->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 4px 10px; border: none; } "
                                       "QPushButton:disabled { color: %2; }")
                            .arg(theme::kPrimary.name(), theme::kDisabledContent.name(QColor::HexArgb)));
  connect(m_save, &QPushButton::clicked, this, [this] {
    startDetached(m_model->save(), QStringLiteral("RokuChannelPicker: save"));
  });
  header->addWidget(m_save);
  col->addLayout(header);
  auto* help = new QLabel(QString::fromLatin1(w::kPickerHelp), this);
  help->setWordWrap(true);
  help->setFont(theme::font(theme::kBodySmall));
  help->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kOnSurfaceVariant.name()));
  col->addWidget(help);
  col->addSpacing(8);
  auto* bodyHolder = new QWidget(this);
  m_body = new QVBoxLayout(bodyHolder);
  m_body->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bodyHolder, 1);
  connect(m_model, &RokuChannelPickerModel::changed, this, [this] { rebuild(); });
  connect(m_model, &RokuChannelPickerModel::saved, this, &RokuChannelPickerSheet::finished);
  rebuild();
}

void RokuChannelPickerSheet::setEmptyText(const QString& text) {
  m_emptyText = text;
  if (m_bodyText) m_bodyText->setText(text);
}

void RokuChannelPickerSheet::rebuild() {
  m_save->setEnabled(m_model->canSave());
  if (m_model->saving()) {
    m_save->setText(QString());
    if (!m_save->findChild<CircularSpinner*>()) {
      auto* spin = new CircularSpinner(m_save, 16, 2);
      spin->move((m_save->width() - 16) / 2, (m_save->height() - 16) / 2);
      spin->show();
    }
    return;
  }
  m_save->setText(QString::fromLatin1(w::kSave));
  // A tick changes only the model; the list stays as it is.
  if (m_listBuilt) return;
  clearPickerBody(m_body);
  m_rows.clear();
  m_bodyText = nullptr;
  if (m_model->loading()) {
    auto* spin = new CircularSpinner(nullptr, 28, 3);
    m_body->addStretch(1);
    m_body->addWidget(spin, 0, Qt::AlignHCenter);
    m_body->addStretch(1);
    return;
  }
  if (m_model->apps().isEmpty()) {
    m_bodyText = new QLabel(m_emptyText);
    m_bodyText->setObjectName(QStringLiteral("rokuPickerEmpty"));
    m_bodyText->setWordWrap(true);
    m_bodyText->setAlignment(Qt::AlignCenter);
    m_body->addStretch(1);
    m_body->addWidget(m_bodyText);
    m_body->addStretch(1);
    return;
  }
  m_listBuilt = true;
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* lc = new QVBoxLayout(list);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(2);
  for (const RokuApp& app : m_model->apps()) {
    auto* row = new QWidget(list);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(4, 4, 4, 4);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("rokuPickerRow"));
    box->setAccessibleName(app.name);
    box->setChecked(m_model->isSelected(app.id));
    const QString id = app.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) { m_model->setSelected(id, on); });
    rl->addWidget(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(app.name, row);
    name->setFont(theme::font(theme::kBodyMedium));
    texts->addWidget(name);
    if (app.type) {
      auto* sub = new QLabel(*app.type, row);
      sub->setFont(theme::font(theme::kBodySmall));
      sub->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kOnSurfaceVariant.name()));
      texts->addWidget(sub);
    }
    rl->addLayout(texts, 1);
    auto* icon = new QLabel(row);
    icon->setFixedSize(kRokuRowIcon, kRokuRowIcon);
    icon->setPixmap(rokuFallbackChannelIcon(kRokuRowIcon, 24));
    QPointer<QLabel> guard(icon);
    loadRokuIcon(QUrl(m_model->client()->appIconUrl(app.id)), icon, [guard](const QPixmap& pm) {
      if (guard && !pm.isNull()) guard->setPixmap(rokuRoundedChannelIcon(pm, kRokuRowIcon, 6));
    });
    rl->addWidget(icon);
    lc->addWidget(row);
    m_rows << box;
  }
  lc->addStretch(1);
  scroll->setWidget(list);
  m_body->addWidget(scroll, 1);
}

QWidget* showRokuChannelPicker(std::shared_ptr<RokuEcpClient> client, QWidget* host, const QList<RokuApp>& favourites,
                               RokuChannelPickerModel::SaveHandler onSave, const std::optional<QString>& demoNote) {
  auto* model = new RokuChannelPickerModel(std::move(client), favourites, std::move(onSave));
  // Settled before the sheet is built, so it never shows a spinner.
  if (demoNote) model->loadNothing();
  auto* picker = new RokuChannelPickerSheet(model);
  auto* sheet = new RokuBottomSheet(host, picker, 0.75, true);
  QObject::connect(picker, &RokuChannelPickerSheet::finished, sheet, &RokuBottomSheet::closeSheet);
  if (demoNote) picker->setEmptyText(*demoNote);
  else startDetached(model->load(), QStringLiteral("RokuChannelPicker: load"));
  return sheet;
}

}  // namespace brelo
