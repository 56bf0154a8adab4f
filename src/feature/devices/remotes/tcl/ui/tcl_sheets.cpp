#include "feature/devices/remotes/tcl/ui/tcl_sheets.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_page_actions.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_keyboard_sheet.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace tw = tcl_words;
using namespace std::chrono_literals;

namespace {

struct SheetRow {
  QString label;
  QString icon;
  std::function<QCoro::Task<void>()> run;
};

// The icon font's picture for an entry's icon name.
ushort sheetGlyph(const QString& icon) {
  static const QHash<QString, ushort> glyphs{
      {QStringLiteral("hdmi"), kIconSettingsInputHdmi},
      {QStringLiteral("composite"), kIconSettingsInputComposite},
      {QStringLiteral("input"), kIconInput},
      {QStringLiteral("play"), kIconPlayCircleOutline},
      {QStringLiteral("movie"), kIconMovie},
      {QStringLiteral("castle"), kIconCastle},
      {QStringLiteral("live_tv"), kIconLiveTv},
      {QStringLiteral("tv"), kIconTv},
      {QStringLiteral("stream"), kIconStream},
      {QStringLiteral("video"), kIconVideoLibrary},
      {QStringLiteral("music"), kIconMusicNote},
      {QStringLiteral("settings"), kIconSettings},
  };
  return glyphs.value(icon, kIconInput);
}

// A title and one row per entry, its icon in the accent; a tap closes the
// sheet, then runs.
RokuBottomSheet* listSheet(QWidget* host, const QString& name, const QString& title, const QList<SheetRow>& rows,
                           TclSheetError onError) {
  auto* content = new QWidget();
  content->setObjectName(name);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);
  col->setSpacing(2);
  auto* heading = new QLabel(title, content);
  heading->setFont(theme::font(15, true));
  col->addWidget(heading);
  const QColor accent = QColor::fromRgba(tw::kAccentArgb);
  auto holder = std::make_shared<QPointer<RokuBottomSheet>>();
  for (const auto& row : rows) {
    auto* b = new QPushButton(row.label, content);
    b->setObjectName(row.label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(glyphIcon(sheetGlyph(row.icon), accent, 22));
    b->setIconSize(QSize(22, 22));
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; color: %1; }")
                         .arg(theme::kOnSurface.name()));
    auto run = row.run;
    QObject::connect(b, &QPushButton::clicked, content, [holder, run, onError] {
      if (*holder) (*holder)->closeSheet();
      auto task = [](std::function<QCoro::Task<void>()> run, TclSheetError onError) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
          co_await run();
        } catch (...) {
          failure = std::current_exception();
        }
        if (failure && onError) onError(failure);
      };
      startDetached(task(run, onError), QStringLiteral("TCL sheet row"));
    });
    col->addWidget(b);
  }
  *holder = new RokuBottomSheet(host, content, 0.85);
  return *holder;
}

QCoro::Task<void> untilClosed(RokuBottomSheet* sheet) {
  QPointer<RokuBottomSheet> guard(sheet);
  if (guard) co_await preciseWaitForSignal(sheet, &RokuBottomSheet::closed, -1ms);
}

}  // namespace

RokuBottomSheet* openTclInputsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  QPointer<TclRemoteController> c(controller);
  QList<SheetRow> rows;
  for (const TclExtraKey& in : TclPageActions::inputs())
    rows.append({in.label, in.icon, [c, in]() -> QCoro::Task<void> {
                   if (c) co_await c->sendExtraCode(in.androidCode, in.lanCode);
                 }});
  return listSheet(host, QStringLiteral("tclInputsSheet"), QString::fromLatin1(tw::kInputsTitle), rows, onError);
}

RokuBottomSheet* openTclAppsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  QPointer<TclRemoteController> c(controller);
  QList<SheetRow> rows;
  for (const TclAppEntry& app : TclPageActions::apps())
    rows.append({app.label, app.icon, [c, app]() -> QCoro::Task<void> {
                   if (c) co_await c->launchApp(app.target);
                 }});
  return listSheet(host, QStringLiteral("tclAppsSheet"), QString::fromLatin1(tw::kAppsTitle), rows, onError);
}

RokuBottomSheet* openTclKeyboardSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  auto* content = new TclKeyboardSheet(controller, std::move(onError));
  return new RokuBottomSheet(host, content, 0.75);
}

QCoro::Task<void> showTclInputsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  RokuBottomSheet* sheet = openTclInputsSheet(host, controller, std::move(onError));
  co_await untilClosed(sheet);
}

QCoro::Task<void> showTclAppsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  RokuBottomSheet* sheet = openTclAppsSheet(host, controller, std::move(onError));
  co_await untilClosed(sheet);
}

QCoro::Task<void> showTclKeyboardSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError) {
  RokuBottomSheet* sheet = openTclKeyboardSheet(host, controller, std::move(onError));
  co_await untilClosed(sheet);
}

}  // namespace brelo
