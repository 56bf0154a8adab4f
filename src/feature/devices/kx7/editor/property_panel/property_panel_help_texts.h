#pragma once
// The help texts behind the panel's help buttons: a label, the dialog's
// title and its message.
namespace brelo::kx7::property_panel_help {

inline constexpr char kHelp[] = "Help";
inline constexpr char kClose[] = "Close";

inline constexpr char kButtonVariableTitle[] = "Button variable";
inline constexpr char kButtonVariableMessage[] =
    "When set, the button shows as selected when the variable value equals Selection value. On tap, the variable is "
    "set to that value.";

inline constexpr char kImageLabel[] = "Image";
inline constexpr char kImageTitle[] = "Image URL";
inline constexpr char kImageMessage[] =
    "Online image URL is stored in the layout JSON \u2014 no local files, so layouts sync cleanly across devices.\n\n"
    "Leave blank when unused (empty = no image).\nhttp or https only.\n\nExample:\n"
    "https://example.com/images/projector-front.png";

inline constexpr char kStreamPreviewLabel[] = "Stream preview";
inline constexpr char kStreamPreviewTitle[] = "Stream preview";
inline constexpr char kStreamPreviewMessage[] =
    "Plays a network media URL inside the layout (historical component type \u201crtsp\u201d). Bind a variable to "
    "switch sources via the Value \u2192 URL map, or leave the map as a single URL.\n\n"
    "Supported: rtsp \u00b7 rtmp \u00b7 http(s) \u00b7 udp \u00b7 HLS \u00b7 DASH.\n"
    "Not available on web or while the layout is in edit mode.";

inline constexpr char kStreamUrlsTitle[] = "Stream URLs";
inline constexpr char kStreamUrlsMessage[] =
    "Leave the field blank until you have a real URL \u2014 empty means no stream.\n\n"
    "Supported URL schemes:\n"
    "\u2022 rtsp(s)://, rtmp(s):// \u2014 media player\n"
    "\u2022 http(s):// \u2014 MJPEG first, then media player; HLS (.m3u8) / DASH (.mpd)\n"
    "\u2022 udp:// \u2014 MPEG-TS / multicast via media player\n\n"
    "UDP is often just udp://239.x.x.x:port. Add ?localaddr=<fabricNIC> only if the wrong interface is used "
    "(silence / no IGMP join). Optional ffplay-style params (fifo_size, overrun_nonfatal) are for troubleshooting.\n\n"
    "Map format: key|url per line (or tab-separated). Empty key = single fixed URL. Credentials may be embedded in "
    "the URL.\n\n"
    "Examples (copy into the field when ready):\n"
    "rtsp://192.168.1.64:554/stream1\n"
    "0|rtsp://192.168.1.65:554/live\n"
    "1|udp://239.1.2.3:5004"
    "\n\nIn Auto stream tuning, RTSP uses TCP (more reliable on tablets). To use UDP instead, set Custom options: "
    "rtsp_transport=udp.\n\nPreview is not available on web.";

inline constexpr char kStreamTuningTitle[] = "Stream tuning";
inline constexpr char kStreamTuningMessage[] =
    "How the live preview plays on this control.\n\n"
    "\u2022 Auto \u2014 recommended defaults for each stream type (RTSP over TCP, UDP multicast allowed). Fine when "
    "you mix RTSP and UDP sources.\n"
    "\u2022 Low latency / Light decode / Quality \u2014 ready-made choices.\n"
    "\u2022 Custom \u2014 your own options; changing a preset\u2019s text becomes Custom.\n\n"
    "Advanced (Custom) syntax:\n"
    "\u2022 One option per line or space-separated (e.g. cache=no)\n"
    "\u2022 Flags without = mean on (untimed \u2192 untimed=yes)\n"
    "\u2022 no-cache turns caching off\n"
    "\u2022 Quoted values are allowed (title=\"Lobby cam\")\n"
    "\u2022 buffer-size=<bytes> sets how much video to buffer\n"
    "\u2022 For RTSP over UDP instead of TCP: rtsp_transport=udp\n\n"
    "These settings apply to the built-in player. Simple HTTP camera JPEGs may ignore them until the player takes "
    "over.";

inline constexpr char kSourceMenuTitle[] = "Source menu";
inline constexpr char kSourceMenuMessage[] =
    "Tap the preview to open a menu of stream sources (or run a single item immediately if there is only one).\n\n"
    "Each menu item sets this preview\u2019s variable to a Value \u2192 URL map key, which switches the stream. This "
    "is a picker, not a cycle-through-sources control.\n\n"
    "Fastest path: bind a variable, fill the URL map, then \u201cBuild source menu from URL map\u201d.";

inline constexpr char kAddCustomCommand[] = "Add custom command";

}  // namespace brelo::kx7::property_panel_help
