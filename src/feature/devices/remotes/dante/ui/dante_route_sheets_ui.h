#pragma once
// The Dante page's dialogs. Each builder makes the dialog (for the page and
// the gallery); each prompt shows it over `parent` without a nested event
// loop and answers what the user chose. None of them changes state.
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/dante/dante_routing_model.h"
#include "feature/devices/remotes/dante/main_page_controller.h"

class QDialog;
class QWidget;

namespace brelo::remotes::dante {

QDialog* buildPasteRouteSheetDialog(QWidget* parent, const QString& initial);
QCoro::Task<std::optional<QString>> promptPasteRouteSheet(QPointer<QWidget> parent, QString initial);

QDialog* buildExportFormatSheet(QWidget* parent);
QCoro::Task<std::optional<QString>> pickExportFormat(QPointer<QWidget> parent);

QDialog* buildPresetPicker(QWidget* parent, const QList<DanteRoutePreset>& presets);
QCoro::Task<std::optional<DantePresetChoice>> pickDantePreset(QPointer<QWidget> parent, QList<DanteRoutePreset> presets);

QDialog* buildPresetNameDialog(QWidget* parent);
QCoro::Task<std::optional<QString>> promptDantePresetName(QPointer<QWidget> parent);

QDialog* buildRouteDiffDialog(QWidget* parent, const DanteRouteDiff& diff);
QCoro::Task<void> showDanteRouteDiffDialog(QPointer<QWidget> parent, DanteRouteDiff diff);

QDialog* buildAddDeviceDialog(QWidget* parent);
QCoro::Task<std::optional<DanteManualEntry>> promptAddDevice(QPointer<QWidget> parent);

// Title, text, "Cancel" and `okLabel`.
QDialog* buildDanteConfirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& okLabel);
QCoro::Task<bool> askDanteConfirm(QPointer<QWidget> parent, QString title, QString text, QString okLabel);

// "Cancel", "Load only" ("load") and "Apply" ("apply").
QDialog* buildImportChoiceDialog(QWidget* parent, const QString& title);
QCoro::Task<std::optional<QString>> askImportChoice(QPointer<QWidget> parent, QString title);

}  // namespace brelo::remotes::dante
