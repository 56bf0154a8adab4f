#include "widgets/sx_matrix/pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "common/async/start_detached.h"
#include "widgets/sx_matrix/underlined_item_delegate.h"
#include "widgets/theme.h"

namespace brelo::sx_matrix {

namespace sx_pages_detail {

constexpr const char* kVideoTag = "video";
constexpr const char* kInputTag = "input";
constexpr const char* kAudioTag = "audio";

QStringList titles(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QLatin1String(t);
  return out;
}

QStringList audioTitles(const sx_binary::Model& model) {
  QStringList out{QStringLiteral("Output")};
  for (sx_binary::AudioColumn c : sx_binary::audioColumns(model)) out << QLatin1String(sx_binary::audioColumnTitle(c));
  return out;
}

QLabel* allLabel() {
  auto* label = new QLabel(QLatin1String(sx_binary::texts::kAll));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(theme::font(theme::kBodyLarge));
  return label;
}

// The items of an EDID list in small type. The opened list draws its items
// in the face's font (body medium on the All row), whatever font is set on
// the list itself; a font of each item's own wins over both.
void smallItems(QComboBox* combo) {
  const QFont small = theme::font(theme::kBodySmall);
  for (int i = 0; i < combo->count(); ++i) combo->setItemData(i, small, Qt::FontRole);
}

}  // namespace sx_pages_detail
using namespace sx_pages_detail;
using sx_binary::kAllRows;

VideoPage::VideoPage(MatrixPtr device, QWidget* parent)
    : ListPage(device, kVideoTag, titles({"Output", "Input", "HDMI"}), parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("sxVideoPage"));
  buildFirst();
}

int VideoPage::rows() const { return static_cast<int>(sx_binary::outputNames(*m_device).size()) + 1; }

QList<QWidget*> VideoPage::buildRow(int row) {
  const MatrixPtr d = m_device;
  const QStringList inputs = sx_binary::inputNames(*d);
  const bool all = row == rows() - 1;
  QList<QPair<QString, QVariant>> items;
  for (int k = 0; k < sx_binary::kPorts; ++k) items.append({k < inputs.size() ? inputs[k] : QString(), k + 1});
  if (all) {
    QComboBox* source = choice(items, std::nullopt, QLatin1String(sx_binary::texts::kNoChoice),
                               [d](const QVariant& v) { sx_binary::chooseOutputSource(d, kAllRows, v.toInt()); });
    QComboBox* onOff = onOffChoice(QLatin1String(sx_binary::texts::kNoChoice), [this, d](bool on) {
      sx_binary::switchOutput(d, kAllRows, on);
      rebuildSoon();
    });
    return {allLabel(), source, onOff};
  }
  const std::optional<QString> in = sx_binary::outputSource(*d, row);
  const std::optional<QVariant> current = in ? std::optional<QVariant>(in->toInt()) : std::nullopt;
  // An output without a source shows an empty box; its list marks input 1.
  const QVariant marked = in ? in->toInt() : 1;
  QComboBox* source = choice(
      items, current, QString(), [d, row](const QVariant& v) { sx_binary::chooseOutputSource(d, row, v.toInt()); }, marked);
  QCheckBox* hdmi = toggle(sx_binary::outputOn(*d, row), [d, row](bool on) { sx_binary::switchOutput(d, row, on); });
  return {nameCell(sx_binary::outputNames(*d).value(row)), source, hdmi};
}

InputPage::InputPage(MatrixPtr device, QPointer<PageContext> context, QWidget* parent)
    : ListPage(device, kInputTag, titles({"Input", "Video", "Copy EDID"}), parent),
      m_device(std::move(device)),
      m_context(std::move(context)) {
  setObjectName(QStringLiteral("sxInputPage"));
  buildFirst();
}

int InputPage::rows() const { return static_cast<int>(sx_binary::inputNames(*m_device).size()) + 1; }

QList<QWidget*> InputPage::buildRow(int row) {
  const MatrixPtr d = m_device;
  const QPointer<PageContext> ctx = m_context;
  const bool all = row == rows() - 1;
  QList<QPair<QString, QVariant>> edids;
  for (int n = 0; n < sx_binary::kEdids; ++n) edids.append({sx_binary::edidLabel(*d, n), n});
  const int target = all ? kAllRows : row;
  auto pickEdid = [this, d, ctx, target](const QVariant& v) {
    startDetached(sx_binary::chooseEdid(d, target, v.toInt(), ctx), QStringLiteral("sx matrix EDID"));
    rebuildSoon();
  };
  if (all) {
    QComboBox* onOff = onOffChoice(QString(), [this, d](bool on) {
      sx_binary::switchInput(d, kAllRows, on);
      rebuildSoon();
    });
    QComboBox* allEdids = choice(edids, std::nullopt, QLatin1String(sx_binary::texts::kNoChoice), pickEdid);
    allEdids->setItemDelegate(new UnderlinedItemDelegate(allEdids));
    smallItems(allEdids);
    return {allLabel(), onOff, allEdids};
  }
  QCheckBox* video = toggle(sx_binary::inputOn(*d, row), [d, row](bool on) { sx_binary::switchInput(d, row, on); });
  // No current value: the closed face names the EDID in use.
  QComboBox* edid = choice(edids, std::nullopt, sx_binary::currentEdid(*d, row), pickEdid);
  edid->setFont(theme::font(theme::kBodySmall));
  smallItems(edid);
  return {nameCell(sx_binary::inputNames(*d).value(row)), video, edid};
}

AudioPage::AudioPage(MatrixPtr device, QWidget* parent)
    : ListPage(device, kAudioTag, audioTitles(device->model()), parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("sxAudioPage"));
  buildFirst();
}

int AudioPage::rows() const { return static_cast<int>(sx_binary::outputNames(*m_device).size()) + 1; }

QList<QWidget*> AudioPage::buildRow(int row) {
  const MatrixPtr d = m_device;
  const bool all = row == rows() - 1;
  const int target = all ? kAllRows : row;
  QList<QWidget*> cells{all ? static_cast<QWidget*>(allLabel()) : nameCell(sx_binary::outputNames(*d).value(row))};
  for (sx_binary::AudioColumn column : sx_binary::audioColumns(d->model())) {
    if (column == sx_binary::AudioColumn::source) {
      QList<QPair<QString, QVariant>> items;
      for (int v = 0; v <= sx_binary::kPorts; ++v) items.append({sx_binary::audioSourceLabel(*d, v), v});
      const std::optional<int> value = all ? std::nullopt : sx_binary::audioValue(*d, column, row);
      const std::optional<QVariant> current = value ? std::optional<QVariant>(*value) : std::nullopt;
      cells << choice(items, current, QLatin1String(sx_binary::texts::kNoChoice), [d, column, target](const QVariant& v) {
        sx_binary::setAudio(d, column, target, v.toInt());
      });
    } else if (all) {
      cells << onOffChoice(QLatin1String(sx_binary::texts::kNoChoice),
                           [d, column](bool on) { sx_binary::setAudio(d, column, kAllRows, on ? 1 : 0); });
    } else {
      cells << toggle(sx_binary::audioValue(*d, column, row).value_or(0) != 0,
                      [d, column, row](bool on) { sx_binary::setAudio(d, column, row, on ? 1 : 0); });
    }
  }
  return cells;
}

}  // namespace brelo::sx_matrix
