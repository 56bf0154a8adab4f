#include "feature/tools/av_bulk_provision/ui/widgets/va861_bench_auto_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace queue_dialog_detail {
constexpr int kDialogWidth = 420;
QString queueText(const char* text) { return QString::fromUtf8(text); }
}  // namespace queue_dialog_detail

using queue_dialog_detail::queueText;

Vi794QueueChannelDialog::Vi794QueueChannelDialog(AvBulkProvisionController* controller, Actions actions,
                                                 QWidget* parent)
    : QDialog(parent), m_controller(controller), m_actions(std::move(actions)) {
  using namespace queue_dialog_text;
  if (!m_actions.queue)
    m_actions.queue = [this](const QString& text) { return m_controller && m_controller->queueVi794ManualChannel(text); };
  if (!m_actions.clear)
    m_actions.clear = [this] {
      if (m_controller) m_controller->clearVi794ManualChannelQueue();
    };
  setWindowTitle(queueText(kTitle));
  setModal(true);
  setMinimumWidth(std::min(queue_dialog_detail::kDialogWidth, parent ? parent->window()->width() - 32 : 10000));
  const QString mutedCss = theme::textColourSheet(theme::kSecondaryText);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  // Wrapped lines need their height: the dialog never squeezes them.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->setSpacing(theme::kSpacingSmall);
  auto* heading = new QLabel(queueText(kTitle), this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  layout->addWidget(heading);

  auto* hint = new QLabel(queueText(kHint), this);
  hint->setWordWrap(true);
  hint->setFont(theme::font(theme::kBodySmall));
  hint->setStyleSheet(mutedCss);
  layout->addWidget(hint);
  layout->addSpacing(4);

  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("channelIdField"));
  m_field->setFont(leaf_style::monospace(theme::kBodySmall));
  m_field->setAccessibleName(queueText(kFieldLabel));
  // A compact outlined field; the example id shows once the label floats.
  m_fieldFrame = styledField(theme::FieldStyle::outlinedDense, queueText(kFieldLabel), m_field, this);
  m_fieldFrame->setHint(queueText(kExampleId));
  layout->addWidget(m_fieldFrame);
  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("channelIdError"));
  m_error->setWordWrap(true);
  m_error->setFont(theme::font(theme::kBodySmall));
  m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  layout->addWidget(m_error);

  m_queueBox = new QWidget(this);
  auto* queueColumn = new QVBoxLayout(m_queueBox);
  queueColumn->setContentsMargins(0, 4, 0, 0);
  queueColumn->setSpacing(2);
  m_queued = new QLabel(m_queueBox);
  m_queued->setObjectName(QStringLiteral("queuedLine"));
  m_queued->setWordWrap(true);
  m_queued->setFont(leaf_style::monospace(theme::kLabelSmall));
  m_queued->setTextInteractionFlags(Qt::TextSelectableByMouse);
  queueColumn->addWidget(m_queued);
  m_clear = new QPushButton(queueText(kClearQueue), m_queueBox);
  m_clear->setFlat(true);
  queueColumn->addWidget(m_clear, 0, Qt::AlignLeft);
  layout->addWidget(m_queueBox);

  m_close = new QPushButton(queueText(kClose), this);
  m_close->setFlat(true);
  m_queueButton = new QPushButton(queueText(kQueue), this);
  m_queueButton->setObjectName(QStringLiteral("queueButton"));
  // Enter in the field has its own meaning (queue and close); no button may
  // take it as the dialog's default as well.
  for (QPushButton* b : {m_clear, m_close, m_queueButton}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  layout->addSpacing(theme::kSpacingSmall);
  addDialogButtonRow(layout, m_close, m_queueButton);

  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_queueButton, &QPushButton::clicked, this, &Vi794QueueChannelDialog::queueFromButton);
  connect(m_field, &QLineEdit::returnPressed, this, &Vi794QueueChannelDialog::queueFromEnter);
  connect(m_clear, &QPushButton::clicked, this, [this] { m_actions.clear(); });
  if (controller)
    connect(controller, &AvBulkProvisionController::changed, this, [this] {
      if (m_rebuildPending) return;
      m_rebuildPending = true;
      // Once per turn of the event loop, however many changes it brought.
      QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
      });
    });
  rebuild();
  m_field->setFocus();
}

void Vi794QueueChannelDialog::rebuild() {
  const std::optional<QString> message = m_controller ? m_controller->_vi794QueueMessage : std::nullopt;
  m_error->setText(message.value_or(QString()));
  m_error->setVisible(message.has_value() && !message->isEmpty());
  m_fieldFrame->setError(m_error->isVisibleTo(this));
  const QStringList queue = m_controller ? m_controller->vi794ManualChannelQueue() : QStringList();
  m_queueBox->setVisible(!queue.isEmpty());
  m_queued->setText(queueText(queue_dialog_text::kQueuedPrefix) + queue.join(QStringLiteral(", ")));
  adjustSize();
}

void Vi794QueueChannelDialog::queueFromButton() {
  // The dialog stays for the next id.
  if (m_actions.queue(m_field->text())) m_field->clear();
}

void Vi794QueueChannelDialog::queueFromEnter() {
  if (m_actions.queue(m_field->text())) accept();
}

QCoro::Task<void> showVi794QueueChannelDialog(QPointer<QWidget> context, AvBulkProvisionController* controller,
                                              Vi794QueueChannelDialog::Actions actions) {
  QPointer<Vi794QueueChannelDialog> dialog =
      new Vi794QueueChannelDialog(controller, std::move(actions), context ? context.data() : nullptr);
  co_await showDialogAndWait(dialog.data());
  // The field goes with the dialog, however it closed.
  if (dialog) dialog->deleteLater();
}

}  // namespace brelo::avbp
