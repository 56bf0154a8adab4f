#include "feature/devices/kx325/ui/routing_wizard_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/tab_page.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace wizard_page_detail {

constexpr int kOverlaySeconds = 20;
const QColor kGreen = theme::kGreen;
const QColor kRed = theme::kRed;
constexpr int kMarkSize = 16;

QLabel* heading(const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setFont(theme::font(theme::kTitleLarge, true));
  return l;
}

QLabel* hint(const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setWordWrap(true);
  return l;
}

// A labelled field with its message line under it.
QWidget* field(const QString& label, const QString& text, const QString& message, bool hidden, QLineEdit** edit) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* l = new QLabel(label, box);
  l->setFont(theme::font(theme::kLabelMedium));
  *edit = new QLineEdit(text, box);
  if (hidden) (*edit)->setEchoMode(QLineEdit::Password);
  col->addWidget(l);
  col->addWidget(*edit);
  if (!message.isEmpty()) {
    auto* m = new QLabel(message, box);
    m->setObjectName(QStringLiteral("kx325FieldMessage"));
    m->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
    col->addWidget(m);
  }
  return box;
}

QString textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return QString();
  const Json& v = map[key];
  if (v.is_string()) return v.get<QString>();
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  return QString();
}

}  // namespace wizard_page_detail
namespace wpd = wizard_page_detail;

RoutingWizardPage::RoutingWizardPage(DevicePtr device, QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx325RoutingWizard"));
  setWindowTitle(QString::fromLatin1(wizard::kTitle));
  QPointer<RoutingWizardPage> self(this);
  auto confirm = [self](QString question) -> QCoro::Task<std::optional<bool>> {
    co_return co_await askConfirmation(self.data(), question);
  };
  m_wizard = std::make_unique<RoutingWizard>(std::move(device), confirm, context());
  auto* col = new QVBoxLayout(this);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("kx325WizardSteps"));
  m_tabs->setExpanding(true);
  for (int i = 0; i < 4; ++i) m_tabs->addTab(QLatin1String(wizard::kStep) + QString::number(i + 1));
  col->addWidget(m_tabs);
  m_stepHolder = new QVBoxLayout;
  col->addLayout(m_stepHolder, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_back = new QPushButton(QString::fromLatin1(wizard::kBack), this);
  m_back->setFlat(true);
  m_continue = new QPushButton(QString::fromLatin1(wizard::kContinue), this);
  m_continue->setDefault(true);
  buttons->addWidget(m_back);
  buttons->addWidget(m_continue);
  col->addLayout(buttons);
  connect(m_back, &QPushButton::clicked, this, [this] { startDetached(m_wizard->backPressed(), QStringLiteral("KX325 back")); });
  connect(m_continue, &QPushButton::clicked, this,
          [this] { startDetached(m_wizard->continuePressed(), QStringLiteral("KX325 continue")); });
  connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
    if (i < 0) return;
    startDetached(m_wizard->goToStep(i, m_wizard->stepChanged[static_cast<size_t>(i)]), QStringLiteral("KX325 step tab"));
  });
  connect(m_wizard.get(), &RoutingWizard::changed, this, [this] { redraw(); });
  connect(m_wizard.get(), &RoutingWizard::closeRequested, this, [this] {
    Q_EMIT closeRequested();
    if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("KX325 wizard close"));
  });
  redraw();
}

RoutingWizardPage::~RoutingWizardPage() { context()->setMounted(false); }

int RoutingWizardPage::portColumns() const { return height() > 0 && double(width()) / height() > 1.5 ? 7 : 4; }

void RoutingWizardPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  // The ports grids follow the window's shape; typed texts live in the wizard.
  if (m_wizard->currentStep == 2 && portColumns() != m_drawnColumns) redraw();
}

void RoutingWizardPage::redraw() {
  ++m_generation;
  const int step = m_wizard->currentStep;
  // A refused tap leaves the bar on the current step.
  m_tabs->blockSignals(true);
  m_tabs->setCurrentIndex(step);
  m_tabs->blockSignals(false);
  for (int i = 0; i < 4; ++i) m_tabs->setTabTextColor(i, m_wizard->tabBright(i) ? theme::kOnSurface : theme::kGrey);
  if (m_stepBox) {
    m_stepHolder->removeWidget(m_stepBox);
    m_stepBox->hide();
    m_stepBox->deleteLater();
  }
  m_fields.clear();
  m_vlanLines.clear();
  m_count = nullptr;
  m_create = nullptr;
  m_buttons = nullptr;
  m_refresh = nullptr;
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  switch (step) {
    case 0: buildCount(col); break;
    case 1: buildProperties(col); break;
    case 2: buildPorts(col); break;
    default: buildVlans(col); break;
  }
  col->addStretch(1);
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  m_stepBox = area;
  m_stepHolder->addWidget(area);
}

void RoutingWizardPage::buildCount(QVBoxLayout* col) {
  col->addWidget(wpd::heading(wizard::kCountTitle, nullptr));
  col->addWidget(wpd::hint(wizard::kCountHint, nullptr));
  m_count = new QComboBox;
  m_count->setObjectName(QStringLiteral("kx325SwitchCount"));
  for (int n = 1; n <= 4; ++n)
    m_count->addItem(QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? wizard::kOneSwitch : wizard::kManySwitches), n);
  m_count->setCurrentIndex(m_wizard->count.value ? *m_wizard->count.value - 1 : -1);
  col->addWidget(m_count);
  if (!m_wizard->count.message.isEmpty()) {
    auto* m = new QLabel(m_wizard->count.message);
    m->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
    col->addWidget(m);
  }
  connect(m_count, &QComboBox::activated, this, [this](int index) {
    startDetached(m_wizard->pickCount(index + 1), QStringLiteral("KX325 count"));
  });
}

void RoutingWizardPage::buildProperties(QVBoxLayout* col) {
  col->addWidget(wpd::heading(wizard::kPropertiesTitle, nullptr));
  col->addWidget(wpd::hint(wizard::kPropertiesHint, nullptr));
  const int n = static_cast<int>(m_wizard->rows.size());
  for (int s = 0; s < n; ++s) {
    const PropertiesRow& row = m_wizard->rows[static_cast<size_t>(s)];
    auto* line = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QLatin1String(wizard::kSwitch) + QString::number(s + 1)));
    QLineEdit* ports = nullptr;
    QWidget* portsBox = wpd::field(QString::fromLatin1(wizard::kPortsLabel), row.ports, row.portsMessage, false, &ports);
    portsBox->setFixedWidth(130);
    left->addWidget(portsBox);
    left->addStretch(1);
    connect(ports, &QLineEdit::textEdited, this, [this, s](const QString& t) { m_wizard->editPorts(s, t); });
    line->addLayout(left);
    auto* right = new QVBoxLayout;
    QHBoxLayout* current = nullptr;
    for (int f = 0; f < 6; ++f) {
      QLineEdit* edit = nullptr;
      QWidget* box = wpd::field(QString::fromLatin1(wizard::kFieldLabels[f]), row.fields[static_cast<size_t>(f)],
                                row.messages[static_cast<size_t>(f)], f == prop::password, &edit);
      edit->setObjectName(QStringLiteral("kx325Property%1_%2").arg(s).arg(f));
      if (f == 0 || f == 1 || f == 3) {
        current = new QHBoxLayout;
        right->addLayout(current);
      }
      current->addWidget(box, 1);
      m_fields << edit;
      connect(edit, &QLineEdit::textEdited, this, [this, s, f](const QString& t) { m_wizard->editProperty(s, f, t); });
      const bool last = s == n - 1 && f == 5;
      connect(edit, &QLineEdit::returnPressed, this, [this, edit, last] {
        if (last)
          startDetached(m_wizard->submitProperties(), QStringLiteral("KX325 properties"));
        else
          focusNext(edit);
      });
    }
    line->addLayout(right, 1);
    col->addLayout(line);
  }
}

void RoutingWizardPage::buildPorts(QVBoxLayout* col) {
  const PortsStepForm& form = m_wizard->portsForm;
  QLabel* title = wpd::heading(wizard::kConfiguring, nullptr);
  title->setText(title->text() + QString::number(form.switchCount) + QLatin1String(wizard::kSwitchesSuffix));
  col->addWidget(title);
  col->addWidget(wpd::hint(wizard::kPortsHint, nullptr));
  const int columns = portColumns();
  m_drawnColumns = columns;
  QList<QLineEdit*> order;
  for (int s = 1; s <= form.switchCount; ++s) {
    const Json& sw = m_wizard->settings.contains(std::to_string(s)) ? m_wizard->settings[std::to_string(s)][keys::kSettings] : Json();
    if (sw.is_null()) continue;
    auto* line = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QLatin1String(wizard::kSwitch) + QString::number(s)));
    auto* ip = new QLabel(wpd::textAt(sw, keys::kSwitchIp));
    ip->setFont(theme::font(theme::kLabelSmall));
    auto* ports = new QLabel(QLatin1String(wizard::kPortsPrefix) + wpd::textAt(sw, keys::kSwitchPortCount));
    ports->setFont(theme::font(theme::kLabelSmall));
    left->addWidget(ip);
    left->addWidget(ports);
    left->addStretch(1);
    line->addLayout(left);
    auto* grids = new QVBoxLayout;
    for (int k = 0; k < 3; ++k) {
      const auto kind = static_cast<PortKind>(k);
      auto* grid = new QGridLayout;
      // Every column its share, so a short row keeps the grid's width per field.
      for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
      const int n = s - 1 < form.perSwitch[static_cast<size_t>(k)].size() ? form.perSwitch[static_cast<size_t>(k)][s - 1] : 0;
      for (int j = 0; j < n; ++j) {
        const int g = m_wizard->runningIndex(kind, s, j);
        if (g < 0) continue;
        QLineEdit* edit = nullptr;
        QWidget* box = wpd::field(QLatin1String(wizard::kKindLabels[k]) + QString::number(g + 1),
                                  form.texts[static_cast<size_t>(k)][g], form.messages[static_cast<size_t>(k)][g], false, &edit);
        edit->setAlignment(Qt::AlignCenter);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        grid->addWidget(box, j / columns, j % columns);
        order << edit;
        connect(edit, &QLineEdit::textEdited, this, [this, kind, g](const QString& t) { m_wizard->editPort(kind, g, t); });
      }
      grids->addLayout(grid);
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    grids->addWidget(divider);
    line->addLayout(grids, 1);
    col->addLayout(line);
  }
  m_fields = order;
  for (qsizetype i = 0; i < order.size(); ++i) {
    QLineEdit* edit = order[i];
    const bool last = i == order.size() - 1;
    connect(edit, &QLineEdit::returnPressed, this, [this, edit, last] {
      if (last)
        startDetached(m_wizard->submitPorts(true), QStringLiteral("KX325 ports"));
      else
        focusNext(edit);
    });
  }
}

void RoutingWizardPage::buildVlans(QVBoxLayout* col) {
  auto* row = new QHBoxLayout;
  const Json& router = m_wizard->settings[keys::kSettings];
  const int n = router.contains(keys::kSwitchCount) && router[keys::kSwitchCount].is_number_integer()
                    ? router[keys::kSwitchCount].get<int>()
                    : 0;
  m_pendingLines = 0;
  QList<std::function<void()>> starts;
  for (int s = 1; s <= n; ++s) {
    const Json sw = m_wizard->settings.contains(std::to_string(s)) ? m_wizard->settings[std::to_string(s)][keys::kSettings] : Json();
    auto* c = new QVBoxLayout;
    c->addWidget(new QLabel(QLatin1String(wizard::kSwitch) + QString::number(s)));
    c->addWidget(new QLabel(wpd::textAt(sw, keys::kSwitchIp)));
    c->addWidget(new QLabel(QLatin1String(wizard::kTx) + wpd::textAt(sw, keys::kInputCount)));
    c->addWidget(new QLabel(QLatin1String(wizard::kRx) + wpd::textAt(sw, keys::kOutputCount)));
    const Json inputs = sw.is_object() && sw.contains(keys::kInputs) && sw[keys::kInputs].is_array() ? sw[keys::kInputs] : Json::array();
    const int switchId = wpd::textAt(sw, keys::kSwitchId).toInt();
    for (size_t i = 0; i < inputs.size(); ++i) {
      auto* line = new QLabel(QString::fromLatin1(wizard::kChecking));
      line->setObjectName(QStringLiteral("kx325VlanLine"));
      line->setAlignment(Qt::AlignCenter);
      line->setStyleSheet(theme::textColourSheet(theme::kGrey));
      c->addWidget(line);
      m_vlanLines << line;
      const QString port = wpd::textAt(inputs[i], keys::kPortNumber);
      // No port number (the ports step was skipped): the line shows the VLAN id alone.
      const QString first = port.isEmpty() ? QString() : QString::number(switchId * 100 + port.toInt());
      const QString vid = wpd::textAt(inputs[i], keys::kVid);
      ++m_pendingLines;
      const QPointer<QLabel> guarded(line);
      const int index = static_cast<int>(i);
      starts << [this, guarded, s, index, first, vid] {
        startDetached(runLine(guarded, s, index, m_generation, first, vid), QStringLiteral("KX325 VLAN check"));
      };
    }
    c->addStretch(1);
    row->addLayout(c, 1);
  }
  col->addLayout(row);
  auto* buttons = new QVBoxLayout;
  m_buttons = buttons;
  m_refresh = new QPushButton(QString::fromLatin1(wizard::kRefresh));
  buttons->addWidget(m_refresh, 0, Qt::AlignHCenter);
  connect(m_refresh, &QPushButton::clicked, this, [this] { redraw(); });
  col->addLayout(buttons);
  syncButtons();
  for (const auto& start : starts) start();
  if (m_pendingLines == 0) Q_EMIT vlanChecksDone();
}

QCoro::Task<void> RoutingWizardPage::runLine(QPointer<QLabel> line, int switchNumber, int index, int generation, QString first,
                                             QString vid) {
  QPointer<RoutingWizardPage> self(this);
  QString text;
  bool rich = false;
  try {
    const QList<VlanCheck> result = co_await m_wizard->checkVLANsExist(switchNumber);
    const bool found = index < result.size() && result[index].vlanExists;
    // Only the VLAN id and its mark take the colour; the number stays plain.
    // A check mark or a cross of the icon font, in the colour of the id.
    const QString mark = glyphHtml(found ? kIconCheck : kIconClose, wpd::kMarkSize);
    text = first.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;<span style=\"color:%1;\">%2 %3</span>")
                                       .arg((found ? wpd::kGreen : wpd::kRed).name(), vid.toHtmlEscaped(), mark);
    rich = true;
  } catch (const std::exception& e) {
    text = QLatin1String(wizard::kError) + QString::fromUtf8(e.what());
  }
  if (!self || generation != m_generation) co_return;
  if (line) {
    line->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    line->setText(text);
    line->setStyleSheet(QString());
  }
  // A check of switch 1 may have found a VLAN missing: the buttons follow.
  if (switchNumber == 1) syncButtons();
  if (--m_pendingLines == 0) Q_EMIT vlanChecksDone();
}

void RoutingWizardPage::syncButtons() {
  if (!m_buttons) return;
  const bool wanted = !m_wizard->stepCompleted[3];
  if (wanted && !m_create) {
    m_create = new QPushButton(QString::fromLatin1(wizard::kCreateVlans));
    m_buttons->addWidget(m_create, 0, Qt::AlignHCenter);
    connect(m_create, &QPushButton::clicked, this, [this] { startDetached(runCreate(), QStringLiteral("KX325 create VLANs")); });
  } else if (!wanted && m_create) {
    m_create->hide();
    m_create->deleteLater();
    m_create = nullptr;
  }
}

QCoro::Task<void> RoutingWizardPage::runCreate() {
  QPointer<RoutingWizardPage> self(this);
  showLoadingOverlay(wpd::kOverlaySeconds, QString::fromLatin1(wizard::kCreatingVlans));
  const bool ok = co_await m_wizard->createVlans();
  if (!self) co_return;
  redraw();
  if (isMounted()) {
    closeAllSnackbars();
    showNSnackbar(context(), QString::fromLatin1(ok ? wizard::kCreated : wizard::kCreateFailed));
  }
  Q_EMIT vlansCreated(ok);
}

void RoutingWizardPage::focusNext(QLineEdit* from) {
  const qsizetype i = m_fields.indexOf(from);
  if (i >= 0 && i + 1 < m_fields.size()) m_fields[i + 1]->setFocus();
}

}  // namespace brelo::kx325
