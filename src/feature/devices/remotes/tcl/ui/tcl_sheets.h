#pragma once
// The TCL page's three bottom sheets: input selection, app launch and a
// keyboard that types on the TV. Each opens over `host` and completes when
// it closes; a failure of a controller call goes to `onError` while the
// host is still there.
#include <exception>
#include <functional>

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace brelo {

class RokuBottomSheet;
class CircularSpinner;
class TclRemoteController;

using TclSheetError = std::function<void(std::exception_ptr)>;

RokuBottomSheet* openTclInputsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);
RokuBottomSheet* openTclAppsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);
RokuBottomSheet* openTclKeyboardSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);

QCoro::Task<void> showTclInputsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);
QCoro::Task<void> showTclAppsSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);
QCoro::Task<void> showTclKeyboardSheet(QWidget* host, TclRemoteController* controller, TclSheetError onError);

// The keyboard sheet's content: a text field that sends on return or its
// send button, and return and backspace keys for the TV.
class TclKeyboardSheet;

}  // namespace brelo
