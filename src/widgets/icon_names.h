#pragma once
// Code points of the icon font (Material Icons, widgets/icon_font.h) by the
// name Material gives the glyph (`tv` is kIconTv). Draw them with glyphIcon,
// glyphIconLabel or glyphToolButton; a character of the text font never
// stands in for an icon (scripts/check-icon-text).
#include <QtGlobal>

namespace brelo {

// Actions.
inline constexpr ushort kIconAdd = 0xe145;                  // add
inline constexpr ushort kIconAddBox = 0xe146;               // add_box
inline constexpr ushort kIconAddCircleOutline = 0xe148;     // add_circle_outline
inline constexpr ushort kIconBackspace = 0xe14a;            // backspace
inline constexpr ushort kIconBuild = 0xe869;                // build
inline constexpr ushort kIconCheck = 0xe5ca;                // check
inline constexpr ushort kIconCheckBox = 0xe834;             // check_box
inline constexpr ushort kIconCheckBoxOutlineBlank = 0xe835; // check_box_outline_blank
inline constexpr ushort kIconCheckCircle = 0xe86c;          // check_circle
inline constexpr ushort kIconCheckCircleOutline = 0xe92d;   // check_circle_outline
inline constexpr ushort kIconApps = 0xe5c3;                 // apps
inline constexpr ushort kIconClearAll = 0xe0b8;             // clear_all
inline constexpr ushort kIconClose = 0xe5cd;                // close
inline constexpr ushort kIconColorize = 0xe3b8;             // colorize
inline constexpr ushort kIconContentCopy = 0xe14d;          // content_copy
inline constexpr ushort kIconContentPaste = 0xe14f;         // content_paste
inline constexpr ushort kIconDelete = 0xe872;               // delete
inline constexpr ushort kIconDownload = 0xf090;             // download
inline constexpr ushort kIconDragHandle = 0xe25d;           // drag_handle
inline constexpr ushort kIconDeleteOutline = 0xe92e;        // delete_outline
inline constexpr ushort kIconEdit = 0xe3c9;                 // edit
inline constexpr ushort kIconEditNote = 0xe745;             // edit_note
inline constexpr ushort kIconFactCheck = 0xf0c5;            // fact_check
inline constexpr ushort kIconFileDownload = 0xe2c4;         // file_download
inline constexpr ushort kIconFlashOn = 0xe3e7;              // flash_on
inline constexpr ushort kIconLogin = 0xea77;                // login
inline constexpr ushort kIconModeEditOutline = 0xf035;      // mode_edit_outline (an outlined pencil)
inline constexpr ushort kIconNoteAdd = 0xe89c;              // note_add
inline constexpr ushort kIconOpenInNew = 0xe89e;            // open_in_new
inline constexpr ushort kIconFilterAlt = 0xef4f;            // filter_alt (a funnel)
inline constexpr ushort kIconFilterList = 0xe152;           // filter_list
inline constexpr ushort kIconFileUpload = 0xe2c6;           // file_upload
inline constexpr ushort kIconKeyboardReturn = 0xe31b;       // keyboard_return
inline constexpr ushort kIconLinkOff = 0xe16f;              // link_off
inline constexpr ushort kIconMoreHoriz = 0xe5d3;            // more_horiz
inline constexpr ushort kIconMoreVert = 0xe5d4;             // more_vert
inline constexpr ushort kIconPause = 0xe034;                // pause
inline constexpr ushort kIconPlayArrow = 0xe037;            // play_arrow
inline constexpr ushort kIconPlaylistAdd = 0xe03b;          // playlist_add
inline constexpr ushort kIconRefresh = 0xe5d5;              // refresh
inline constexpr ushort kIconRemove = 0xe15b;               // remove
inline constexpr ushort kIconRotate90DegreesCw = 0xeaab;    // rotate_90_degrees_cw
inline constexpr ushort kIconSelectAll = 0xe162;            // select_all
inline constexpr ushort kIconSave = 0xe161;                 // save
inline constexpr ushort kIconSend = 0xe163;                 // send
inline constexpr ushort kIconStop = 0xe047;                 // stop (a filled square)
inline constexpr ushort kIconStar = 0xe838;                 // star
inline constexpr ushort kIconStarBorder = 0xe83a;           // star_border
inline constexpr ushort kIconUpload = 0xf09b;               // upload
inline constexpr ushort kIconZoomIn = 0xe8ff;               // zoom_in
inline constexpr ushort kIconZoomOutMap = 0xe56b;           // zoom_out_map
inline constexpr ushort kIconCenterFocusStrong = 0xe3b4;    // center_focus_strong
inline constexpr ushort kIconRemoveCircleOutline = 0xe15d;  // remove_circle_outline
inline constexpr ushort kIconCancel = 0xe5c9;               // cancel

// Arrows and chevrons.
inline constexpr ushort kIconArrowBack = 0xe5c4;                // arrow_back
inline constexpr ushort kIconArrowForward = 0xe5c8;             // arrow_forward
inline constexpr ushort kIconArrowUpward = 0xe5d8;              // arrow_upward
inline constexpr ushort kIconArrowDownward = 0xe5db;            // arrow_downward
inline constexpr ushort kIconArrowDropDown = 0xe5c5;            // arrow_drop_down
inline constexpr ushort kIconArrowLeft = 0xe5de;                // arrow_left
inline constexpr ushort kIconArrowRight = 0xe5df;               // arrow_right
inline constexpr ushort kIconChevronLeft = 0xe5cb;              // chevron_left
inline constexpr ushort kIconChevronRight = 0xe5cc;             // chevron_right
inline constexpr ushort kIconExpandLess = 0xe5ce;               // expand_less
inline constexpr ushort kIconExpandMore = 0xe5cf;               // expand_more
inline constexpr ushort kIconKeyboardDoubleArrowLeft = 0xeac3;  // keyboard_double_arrow_left
inline constexpr ushort kIconKeyboardDoubleArrowRight = 0xeac9; // keyboard_double_arrow_right
inline constexpr ushort kIconSwapHoriz = 0xe8d4;                // swap_horiz
inline constexpr ushort kIconLoop = 0xe028;                     // loop
inline constexpr ushort kIconAccountTree = 0xe97a;              // account_tree

// Status.
inline constexpr ushort kIconAutoAwesome = 0xe65f;   // auto_awesome (sparkles)
inline constexpr ushort kIconBolt = 0xea0b;          // bolt (a lightning bolt)
inline constexpr ushort kIconCelebration = 0xea65;   // celebration
inline constexpr ushort kIconCloud = 0xe2bd;         // cloud
inline constexpr ushort kIconCloudOff = 0xe2c1;      // cloud_off
inline constexpr ushort kIconError = 0xe000;         // error
inline constexpr ushort kIconErrorOutline = 0xe001;  // error_outline
inline constexpr ushort kIconHistory = 0xe889;       // history
inline constexpr ushort kIconImage = 0xe3f4;         // image
inline constexpr ushort kIconLock = 0xe897;          // lock
inline constexpr ushort kIconLockOpen = 0xe898;      // lock_open
inline constexpr ushort kIconInfo = 0xe88e;          // info
inline constexpr ushort kIconInfoOutline = 0xe88f;   // info_outline
inline constexpr ushort kIconLockOutline = 0xe899;   // lock_outline
inline constexpr ushort kIconNetworkCheck = 0xe640;  // network_check
inline constexpr ushort kIconSummarize = 0xf071;     // summarize
inline constexpr ushort kIconTimelapse = 0xe422;     // timelapse
inline constexpr ushort kIconTrackChanges = 0xe8e1;  // track_changes
inline constexpr ushort kIconWarning = 0xe002;       // warning
inline constexpr ushort kIconWarningAmber = 0xf083;  // warning_amber
inline constexpr ushort kIconAllInclusive = 0xeb3d;  // all_inclusive
inline constexpr ushort kIconBlock = 0xe14b;         // block
inline constexpr ushort kIconMerge = 0xeb98;         // merge
inline constexpr ushort kIconCallSplit = 0xe0b6;     // call_split
inline constexpr ushort kIconTimer = 0xe425;         // timer
inline constexpr ushort kIconHourglassEmpty = 0xe88b; // hourglass_empty
inline constexpr ushort kIconTune = 0xe429;          // tune
inline constexpr ushort kIconTerminal = 0xeb8e;      // terminal
inline constexpr ushort kIconWifiFind = 0xeb31;      // wifi_find

// Devices, ports and signals.
inline constexpr ushort kIconCable = 0xefe6;              // cable
inline constexpr ushort kIconCastConnected = 0xe308;      // cast_connected
inline constexpr ushort kIconDashboard = 0xe871;          // dashboard
inline constexpr ushort kIconDataObject = 0xead3;         // data_object
inline constexpr ushort kIconDesktopWindows = 0xe30c;     // desktop_windows
inline constexpr ushort kIconDevices = 0xe1b1;            // devices
inline constexpr ushort kIconGridOn = 0xe3ec;             // grid_on
inline constexpr ushort kIconGridView = 0xe9b0;           // grid_view
inline constexpr ushort kIconHub = 0xe9f4;                // hub
inline constexpr ushort kIconInput = 0xe890;              // input
inline constexpr ushort kIconKeyboard = 0xe312;           // keyboard
inline constexpr ushort kIconLan = 0xeb2f;                // lan
inline constexpr ushort kIconLayers = 0xe53b;             // layers
inline constexpr ushort kIconLibraryMusic = 0xe030;       // library_music
inline constexpr ushort kIconMusicVideo = 0xe063;         // music_video
inline constexpr ushort kIconNotes = 0xe26c;              // notes
inline constexpr ushort kIconOutput = 0xebbe;             // output
inline constexpr ushort kIconPowerInput = 0xe336;         // power_input
inline constexpr ushort kIconPowerSettingsNew = 0xe8ac;   // power_settings_new
inline constexpr ushort kIconPresentToAll = 0xe0df;       // present_to_all
inline constexpr ushort kIconRouter = 0xe328;             // router
inline constexpr ushort kIconSettings = 0xe8b8;           // settings
inline constexpr ushort kIconSettingsEthernet = 0xe8be;   // settings_ethernet
inline constexpr ushort kIconSettingsInputAntenna = 0xe8bf; // settings_input_antenna
inline constexpr ushort kIconSensors = 0xe51e;            // sensors
inline constexpr ushort kIconSettingsInputHdmi = 0xe8c2;  // settings_input_hdmi
inline constexpr ushort kIconSettingsRemote = 0xe8c7;     // settings_remote
inline constexpr ushort kIconSpeaker = 0xe32d;            // speaker
inline constexpr ushort kIconSpeakerGroup = 0xe32e;       // speaker_group
inline constexpr ushort kIconStorage = 0xe1db;            // storage
inline constexpr ushort kIconTableChart = 0xe265;         // table_chart
inline constexpr ushort kIconTv = 0xe333;                 // tv
inline constexpr ushort kIconVideoSettings = 0xea75;      // video_settings
inline constexpr ushort kIconViewModule = 0xe8f0;         // view_module

// Rooms and things (the KX-709 group kinds).
inline constexpr ushort kIconBed = 0xefdf;                   // bed
inline constexpr ushort kIconBusinessCenter = 0xeb3f;        // business_center
inline constexpr ushort kIconDoorSliding = 0xeffe;           // door_sliding
inline constexpr ushort kIconGarage = 0xf011;                // garage
inline constexpr ushort kIconHome = 0xe88a;                  // home
inline constexpr ushort kIconKitchen = 0xeb47;               // kitchen (a refrigerator)
inline constexpr ushort kIconLightbulb = 0xe0f0;             // lightbulb
inline constexpr ushort kIconLocalBar = 0xe540;              // local_bar
inline constexpr ushort kIconOutdoorGrill = 0xea47;          // outdoor_grill
inline constexpr ushort kIconRadioButtonChecked = 0xe837;    // radio_button_checked (a dot in a circle)
inline constexpr ushort kIconRadioButtonUnchecked = 0xe836;  // radio_button_unchecked (a circle)
inline constexpr ushort kIconWc = 0xe63d;                    // wc (a toilet sign)
inline constexpr ushort kIconWeekend = 0xe16b;               // weekend (a sofa)
inline constexpr ushort kIconWindow = 0xf088;                // window

// Connections and sessions.
inline constexpr ushort kIconHttp = 0xe902;    // http
inline constexpr ushort kIconLogout = 0xe9ba;  // logout

// Libraries and lists.
inline constexpr ushort kIconArticle = 0xef42;       // article
inline constexpr ushort kIconBookmark = 0xe866;      // bookmark
inline constexpr ushort kIconChecklist = 0xe6b1;     // checklist
inline constexpr ushort kIconDensitySmall = 0xeba8;  // density_small
inline constexpr ushort kIconFolder = 0xe2c7;        // folder
inline constexpr ushort kIconFolderOff = 0xeb83;     // folder_off
inline constexpr ushort kIconLabel = 0xe892;         // label
inline constexpr ushort kIconLinearScale = 0xe260;   // linear_scale
inline constexpr ushort kIconList = 0xe896;          // list
inline constexpr ushort kIconSearch = 0xe8b6;        // search

// Remote pads, their shortcuts and sheets.
inline constexpr ushort kIconCastle = 0xeab1;                  // castle
inline constexpr ushort kIconCircle = 0xef4a;                  // circle (filled)
inline constexpr ushort kIconDialpad = 0xe0bc;                 // dialpad
inline constexpr ushort kIconFastForward = 0xe01f;             // fast_forward
inline constexpr ushort kIconFastRewind = 0xe020;              // fast_rewind
inline constexpr ushort kIconLiveTv = 0xe639;                  // live_tv
inline constexpr ushort kIconMenu = 0xe5d2;                    // menu
inline constexpr ushort kIconMovie = 0xe02c;                   // movie
inline constexpr ushort kIconMusicNote = 0xe405;               // music_note
inline constexpr ushort kIconPlayCircleOutline = 0xe039;       // play_circle_outline
inline constexpr ushort kIconPower = 0xe63c;                   // power
inline constexpr ushort kIconPowerOff = 0xe646;                // power_off
inline constexpr ushort kIconReplay10 = 0xe059;                // replay_10
inline constexpr ushort kIconSettingsInputComposite = 0xe8c1;  // settings_input_composite
inline constexpr ushort kIconSportsEsports = 0xea28;           // sports_esports
inline constexpr ushort kIconStream = 0xe9e9;                  // stream
inline constexpr ushort kIconTouchApp = 0xe913;                // touch_app
inline constexpr ushort kIconVideoCollection = 0xe04a;         // video_collection (the same glyph as video_library)
inline constexpr ushort kIconVideoLibrary = 0xe04a;            // video_library
inline constexpr ushort kIconVolumeDown = 0xe04d;              // volume_down
inline constexpr ushort kIconVolumeOff = 0xe04f;               // volume_off
inline constexpr ushort kIconVolumeUp = 0xe050;                // volume_up

// Shell and settings pages.
inline constexpr ushort kIconHelp = 0xe887;                                      // help
inline constexpr ushort kIconLanguage = 0xe894;                                  // language (a globe)
inline constexpr ushort kIconShare = 0xe80d;                                     // share
inline constexpr ushort kIconSignalWifiStatusbarConnectedNoInternet4 = 0xf066;  // signal_wifi_statusbar_connected_no_internet_4
inline constexpr ushort kIconSlideshow = 0xe41b;                                 // slideshow
inline constexpr ushort kIconVisibility = 0xe8f4;                                // visibility (an open eye)
inline constexpr ushort kIconVisibilityOff = 0xe8f5;                             // visibility_off (a crossed eye)

// The layout editor's palette and the stream previews.
inline constexpr ushort kIconTextFields = 0xe262;      // text_fields
inline constexpr ushort kIconSmartButton = 0xf1c1;     // smart_button
inline constexpr ushort kIconToggleOn = 0xe9f6;        // toggle_on
inline constexpr ushort kIconViewDay = 0xe8ed;         // view_day
inline constexpr ushort kIconVideocam = 0xe04b;        // videocam
inline constexpr ushort kIconVideocamOff = 0xe04c;     // videocam_off
inline constexpr ushort kIconViewList = 0xe8ef;        // view_list
inline constexpr ushort kIconInventory2 = 0xe1a1;      // inventory_2 (a box)
inline constexpr ushort kIconControlCamera = 0xe074;   // control_camera (a four-way pad)
inline constexpr ushort kIconGamepad = 0xe30f;         // gamepad
inline constexpr ushort kIconPin = 0xf045;             // pin (a masked-code box)
inline constexpr ushort kIconGrid3x3 = 0xf015;         // grid_3x3
inline constexpr ushort kIconRoute = 0xeacd;           // route
inline constexpr ushort kIconBook = 0xe865;            // book

// Add/edit and scanner glyphs.
inline constexpr ushort kIconDeleteForever = 0xe92b;  // delete_forever
inline constexpr ushort kIconEditLocation = 0xe568;   // edit_location
inline constexpr ushort kIconRadar = 0xf04e;          // radar
inline constexpr ushort kIconChromeReaderMode = 0xe86d;   // chrome_reader_mode
inline constexpr ushort kIconDevicesOther = 0xe337;       // devices_other
inline constexpr ushort kIconLink = 0xe157;               // link
inline constexpr ushort kIconSync = 0xe627;               // sync
inline constexpr ushort kIconUploadFile = 0xe9fc;         // upload_file

// Home arrangements, journey stages, sweep findings and the web shortcut.
inline constexpr ushort kIconCallToAction = 0xe06c;  // call_to_action (a bar along the bottom)
inline constexpr ushort kIconHelpOutline = 0xe8fd;   // help_outline (a question mark)
inline constexpr ushort kIconOpenInBrowser = 0xe89d; // open_in_browser
inline constexpr ushort kIconSchedule = 0xe8b5;      // schedule (a clock)
inline constexpr ushort kIconVerified = 0xef76;      // verified (a badge)

// Layout settings dialogs.
inline constexpr ushort kIconAspectRatio = 0xe85b;  // aspect_ratio
inline constexpr ushort kIconSort = 0xe164;         // sort

// AV wizard actions menu.
inline constexpr ushort kIconTag = 0xe9ef;    // tag

}  // namespace brelo
