#pragma once
// The texts and menu values of the remote page frame, the pairing coach and
// the pad, in one place.
namespace brelo::remote_text {

// Connection chip.
inline constexpr char kChipIdle[] = "Idle";
inline constexpr char kChipConnecting[] = "Connecting";
inline constexpr char kChipPairing[] = "Pairing";
inline constexpr char kChipConnected[] = "Connected";
inline constexpr char kChipOffline[] = "Offline";
// A demo record connects to nothing: its chip says what it is, not "Idle".
inline constexpr char kChipDemo[] = "Demo";

// Status banner, when the controller has no status text.
inline constexpr char kBannerIdle[] = "Idle";
inline constexpr char kBannerConnecting[] = "Connecting\u2026";
inline constexpr char kBannerAwaiting[] = "Allow this app on the TV";
inline constexpr char kBannerReady[] = "Connected";
inline constexpr char kBannerFailed[] = "Connection failed";
inline constexpr char kRetry[] = "Retry";

// Pad options menu.
inline constexpr char kPadOptions[] = "Pad options";
inline constexpr char kZoomFit[] = "Fit to screen";
inline constexpr char kZoomFull[] = "100%";
inline constexpr char kZoomCompact[] = "Compact";
inline constexpr char kLayoutGraphic[] = "Graphic remote";
inline constexpr char kLayoutGrid[] = "Grid";
inline constexpr char kShortcutsEntry[] = "Shortcuts\u2026";
// A demo record has no TV behind it: nothing is sent, and the user is told so.
inline constexpr char kDemoNotSent[] = "Demo device: nothing is sent to a TV.";
inline constexpr char kRePairEntry[] = "Re-pair this TV";
inline constexpr char kShortcutsTitle[] = "Shortcuts";

inline constexpr char kValueZoomFit[] = "zoom-fit";
inline constexpr char kValueZoomFull[] = "zoom-full";
inline constexpr char kValueZoomCompact[] = "zoom-compact";
inline constexpr char kValueLayoutPrefix[] = "layout-";
inline constexpr char kValueLayoutGraphic[] = "layout-graphic";
inline constexpr char kValueLayoutGrid[] = "layout-grid";
inline constexpr char kValueShortcuts[] = "shortcuts";
inline constexpr char kValueRePair[] = "repair";

// Pairing coach.
inline constexpr char kCoachAwaitingHeadline[] = "Look at your TV";
inline constexpr char kCoachAwaitingBodyPrefix[] = "A prompt should appear on the ";
inline constexpr char kCoachAwaitingBodySuffix[] =
    " screen. Tap Allow or Accept to pair with Brelo Control. This only needs to happen once.";
inline constexpr char kCoachConnectingHeadlinePrefix[] = "Connecting to ";
inline constexpr char kCoachConnectingBodyPrefix[] = "Reaching ";
inline constexpr char kCoachConnectingBodySuffix[] = " at this IP\u2026";
inline constexpr char kEllipsis[] = "\u2026";
inline constexpr char kCoachFailedHeadline[] = "Pairing didn\u2019t finish";
inline constexpr char kCoachFailedBody[] =
    "The TV didn\u2019t approve in time, or the prompt was denied. Keep the TV on the same network, then try again. "
    "Use Re-pair if you previously denied this app.";
inline constexpr char kCoachAlmostOut[] = "Almost out of time\u2026";
inline constexpr char kCoachWaitingPrefix[] = "Waiting for TV approval \u00b7 ";
inline constexpr char kCoachTip[] = "Tip: keep the physical remote nearby in case you need to dismiss other TV dialogs first.";
inline constexpr char kCoachRePair[] = "Re-pair";
inline constexpr char kCoachTryAgain[] = "Try again";

}  // namespace brelo::remote_text
