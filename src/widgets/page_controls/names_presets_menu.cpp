#include "widgets/page_controls/names_presets_menu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include "widgets/shell/dialog_wait.h"

namespace brelo {

QString namesPresetsText(NamesPresetsEntry entry) {
  switch (entry) {
    case NamesPresetsEntry::portNames: return QString::fromLatin1(NamesPresetsTexts::kPortNames);
    case NamesPresetsEntry::presetNames: return QString::fromLatin1(NamesPresetsTexts::kPresetNames);
    case NamesPresetsEntry::loadPreset: return QString::fromLatin1(NamesPresetsTexts::kLoadPreset);
    case NamesPresetsEntry::savePreset: return QString::fromLatin1(NamesPresetsTexts::kSavePreset);
    case NamesPresetsEntry::clearPreset: return QString::fromLatin1(NamesPresetsTexts::kClearPreset);
  }
  return {};
}

QMenu* buildNamesPresetsMenu(QWidget* parent, const QString& objectName, const QList<NamesPresetsEntry>& entries,
                             std::function<void(NamesPresetsEntry)> picked) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(objectName);
  for (const NamesPresetsEntry entry : entries) {
    QAction* a = menu->addAction(namesPresetsText(entry));
    a->setData(static_cast<int>(entry));
    QObject::connect(a, &QAction::triggered, menu, [picked, entry] {
      if (picked) picked(entry);
    });
  }
  return menu;
}

QCoro::Task<void> showAndDispose(QPointer<QDialog> dialog) {
  if (!dialog) co_return;
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
}

}  // namespace brelo
