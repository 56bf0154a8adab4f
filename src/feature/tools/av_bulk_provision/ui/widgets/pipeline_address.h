#pragma once
// How the pipeline and registry views show an endpoint address: a dotted
// IPv4 address as a link to the unit's web page, any other text plain. Every
// view of this folder goes through these functions, so the address looks and
// acts the same everywhere.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QFont;
class QWidget;

namespace brelo::avbp::pipeline_address {

// A non-empty dotted IPv4 address, each octet 0 to 255 (leading zeros up to
// three digits), nothing around it.
bool isLaunchable(const QString& text);
// `ip` as a link (monospace, primary, underlined, with an open icon of
// `iconSize` when `showIcon`); plain text in `font` when not launchable.
// `linkColour` replaces the primary colour where that does not read.
QWidget* ipLink(const QString& ip, const QFont& font, bool showIcon, int iconSize, QWidget* parent,
                std::optional<QColor> linkColour = std::nullopt);
// Opens "http://" + `ip` in the system browser; nothing when not launchable.
void open(QWidget* context, const QString& ip);
// The addresses shown as links under `root`, in reading order.
QStringList linkedAddresses(const QWidget* root);
// `text` with every IPv4 address in it made a link, on one wrapping line.
QWidget* ipLinkText(const QString& text, const QFont& font, QWidget* parent,
                    std::optional<QColor> linkColour = std::nullopt);

}  // namespace brelo::avbp::pipeline_address
