#include "feature/add_edit/ui/member_section.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace {

constexpr int kPickerWidth = 500;
// The amber of the default member's star.
const QColor kStarAmber = theme::kAmber;

QLabel* mutedLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(theme::kBodySmall));
  l->setWordWrap(true);
  l->setStyleSheet(theme::textColourSheet(theme::kHintText));
  return l;
}

}  // namespace

HubDevicePickerDialog::HubDevicePickerDialog(HubDeviceSelectionConfig config, QList<int> chosen,
                                             std::optional<int> hubId, QWidget* parent)
    : QDialog(parent), m_picker(std::move(config), std::move(chosen), hubId, DeviceData::allDevices()) {
  setWindowTitle(m_picker.title());
  setFixedWidth(kPickerWidth);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(m_picker.title(), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  m_search = new QLineEdit(this);
  m_search->setPlaceholderText(QString::fromLatin1(member_text::kSearchHint));
  m_search->setClearButtonEnabled(true);
  // Material "search" glyph in front of the hint.
  theme::addLeadingIcon(m_search, glyphIcon(kIconSearch, theme::kHintText, 20));
  col->addWidget(m_search);
  auto* row = new QHBoxLayout;
  m_count = new QLabel(this);
  auto* all = new QPushButton(QString::fromLatin1(member_text::kSelectAll), this);
  auto* clear = new QPushButton(QString::fromLatin1(member_text::kClear), this);
  all->setFlat(true);
  clear->setFlat(true);
  row->addWidget(m_count, 1);
  row->addWidget(all);
  row->addWidget(clear);
  col->addLayout(row);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  m_list = new QWidget(scroll);
  m_listLayout = new QVBoxLayout(m_list);
  scroll->setWidget(m_list);
  scroll->setMinimumHeight(260);
  col->addWidget(scroll, 1);
  auto* cancel = new QPushButton(QString::fromLatin1(member_text::kCancel), this);
  m_done = new QPushButton(this);
  m_done->setDefault(true);
  addDialogButtonRow(col, cancel, m_done);
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_picker.setQuery(t);
    refresh();
  });
  connect(all, &QPushButton::clicked, this, [this] {
    m_picker.selectAll();
    refresh();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    m_picker.clear();
    refresh();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_done, &QPushButton::clicked, this, [this] {
    m_result = m_picker.selected();
    accept();
  });
  refresh();
}

void HubDevicePickerDialog::refresh() {
  m_count->setText(m_picker.countText());
  m_done->setText(m_picker.doneText());
  while (QLayoutItem* item = m_listLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QList<DeviceItem> candidates = m_picker.candidates();
  if (candidates.isEmpty()) {
    m_listLayout->addWidget(mutedLabel(m_picker.emptyText(), m_list));
  }
  for (const DeviceItem& d : candidates) {
    auto* line = new QWidget(m_list);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(line);
    box->setChecked(m_picker.isSelected(d.id));
    h->addWidget(box);
    auto* texts = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(member_selection::cardTitle(d), line));
    const QString badge = m_picker.badgeFor(d);
    if (!badge.isEmpty()) {
      auto* b = mutedLabel(badge, line);
      b->setObjectName(QStringLiteral("ownerBadge"));
      nameRow->addWidget(b);
    }
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    const QString sub = member_selection::cardSubtitle(d);
    if (!sub.isEmpty()) texts->addWidget(mutedLabel(sub, line));
    h->addLayout(texts, 1);
    const int id = d.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
      m_picker.setSelected(id, on);
      m_count->setText(m_picker.countText());
      m_done->setText(m_picker.doneText());
    });
    m_listLayout->addWidget(line);
  }
  m_listLayout->addStretch(1);
}

MemberSection::MemberSection(HubDeviceSelectionConfig config, QList<int> ids, std::optional<int> defaultId,
                             std::optional<int> hubId, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_ids(std::move(ids)), m_default(defaultId), m_hubId(hubId) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  const QList<DeviceItem> shown = member_selection::selectedDevices(m_ids, DeviceData::allDevices());
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(member_selection::headerText(m_config, int(shown.size())), this);
  title->setFont(theme::font(theme::kTitleSmall, true));
  title->setWordWrap(true);
  header->addWidget(title, 1);
  m_add = new QPushButton(QString::fromLatin1(member_text::kAddDevices), this);
  theme::setButtonIcon(m_add, glyphIcon(kIconAdd, theme::kOnPrimary, 18), 18);
  header->addWidget(m_add);
  col->addLayout(header);
  if (shown.isEmpty()) {
    auto* box = new QLabel(m_config.emptyText, this);
    box->setWordWrap(true);
    box->setFrameShape(QFrame::StyledPanel);
    box->setMargin(theme::kSpacing);
    col->addWidget(box);
  }
  for (const DeviceItem& d : shown) {
    const bool isDefault = m_config.defaultMember && m_default == d.id;
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("memberCard"));
    card->setFrameShape(QFrame::StyledPanel);
    if (isDefault)
      card->setStyleSheet(QStringLiteral("QFrame#memberCard { border: 1px solid %1; background: %2; }")
                              .arg(theme::kPrimary.name(), theme::withOpacity(theme::kPrimary, 0.12).name(QColor::HexArgb)));
    auto* h = new QHBoxLayout(card);
    // The record's kind as a glyph on a round badge.
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("memberCardIcon"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("QLabel#memberCardIcon { background: %1; border-radius: 20px; }")
                            .arg(theme::colorScheme().surfaceContainerHighest.name()));
    icon->setPixmap(glyphIcon(RemoteHubStore::isRemote(d) ? kIconTv : kIconDevices, theme::kPrimary, 24).pixmap(24, 24));
    h->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(member_selection::cardTitle(d), card);
    name->setWordWrap(true);
    texts->addWidget(name);
    const QString sub = member_selection::cardSubtitle(d);
    if (!sub.isEmpty()) texts->addWidget(mutedLabel(sub, card));
    h->addLayout(texts, 1);
    const int id = d.id;
    if (m_config.defaultMember) {
      auto* star = new QToolButton(card);
      star->setIcon(glyphIcon(isDefault ? kIconStar : kIconStarBorder, isDefault ? kStarAmber : theme::kOnSurface, 24));
      star->setIconSize(QSize(24, 24));
      star->setAutoRaise(true);
      star->setToolTip(QString::fromLatin1(isDefault ? member_text::kDefaultMember : member_text::kSetDefault));
      connect(star, &QToolButton::clicked, this, [this, id] {
        Q_EMIT changeRequested(member_selection::toggleDefault(m_config, m_default, id));
      });
      h->addWidget(star);
    }
    auto* remove = new QToolButton(card);
    remove->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 24));
    remove->setIconSize(QSize(24, 24));
    remove->setAutoRaise(true);
    remove->setToolTip(QString::fromLatin1(member_text::kRemove));
    connect(remove, &QToolButton::clicked, this, [this, id] {
      Q_EMIT changeRequested(member_selection::removeDevice(m_config, m_ids, m_default, id));
    });
    h->addWidget(remove);
    col->addWidget(card);
  }
  QPointer<MemberSection> self(this);
  openPicker = [self]() -> QCoro::Task<std::optional<QList<int>>> {
    if (!self) co_return std::nullopt;
    auto* dialog = new HubDevicePickerDialog(self->m_config, self->m_ids, self->m_hubId, self->window());
    QPointer<HubDevicePickerDialog> guard(dialog);
    co_await showDialogAndWait(dialog);
    std::optional<QList<int>> result = guard ? guard->result() : std::nullopt;
    if (guard) guard->deleteLater();
    co_return result;
  };
  connect(m_add, &QPushButton::clicked, this, [this] { startDetached(runPicker(), QStringLiteral("member picker")); });
}

QCoro::Task<void> MemberSection::runPicker() {
  QPointer<MemberSection> self(this);
  const std::optional<QList<int>> result = co_await openPicker();
  if (!self) co_return;
  Q_EMIT changeRequested(member_selection::afterPicker(m_config, m_default, result));
}

}  // namespace brelo
