#pragma once
// The remote hub page's texts, in one place.

namespace brelo::remotes::hub::text {
inline constexpr char kHubPlaceholder[] = "Remote Hub";
inline constexpr char kNothingSelected[] = "Nothing selected \u2014 pick remotes or tap All";
inline constexpr char kNoSupport[] = "No selected remotes support that command";
inline constexpr char kNoMembersToVerify[] = "No members to verify";
inline constexpr char kAllOnline[] = "All members are online";
// A demo hub takes no members: they would be the user's own records.
inline constexpr char kDemoReadOnly[] = "Demo mode is read only";
inline constexpr char kNoUnclaimed[] = "No unclaimed remotes. Add a new remote first.";
inline constexpr char kCouldNotAdd[] = "Could not add remotes \u2014 check product catalog and IPs";
inline constexpr char kBatchFailed[] = "Batch add failed: ";
inline constexpr char kFindFailed[] = "Find & add failed: ";
inline constexpr char kNoVi794Claimed[] = "No KX-VI794TR units claimed";
inline constexpr char kNoVi794Selected[] = "No VI794 remotes in selection";
inline constexpr char kSaveFailed[] = "Failed to save device.";
inline constexpr char kForgetTitle[] = "Forget pairing?";
inline constexpr char kForgetAction[] = "Forget pairing";
// %1: the member's name.
inline constexpr char kForgetQuestion[] =
    "This deletes the saved pairing credentials for \"%1\". You will need to pair this TV again before controlling it.";
inline constexpr char kNoRemotesYet[] = "No remotes yet.\nUse + to add existing or new remotes.";
inline constexpr char kHelpSelected[] =
    "N/M = selected remotes that map this command. Long-press a remote to open its pad. VI794 scenes fan out below "
    "the TV keys.";
inline constexpr char kHelpNone[] =
    "Select remotes in the sidebar or tap All, then use the command board. Clear means nothing is sent.";
inline constexpr char kGroupNeedsName[] = "Group needs a name";
inline constexpr char kPickOne[] = "Pick at least one remote";
inline constexpr char kTimeoutsWhole[] = "Timeouts must be whole numbers";
inline constexpr char kEnterOneIp[] = "Enter at least one IP address";
inline constexpr char kInvalidIp[] = "Invalid IP: ";
inline constexpr char kIpInUse[] = "IP already in use: ";
}  // namespace brelo::remotes::hub::text
