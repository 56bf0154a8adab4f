#pragma once
// The window commands as the decoder and encoder must receive them, for a
// decoder on aa-bb-cc-dd-ee-ff-00-00 at 127.0.130.2 and an encoder on
// 02-11-22-33-44-55-00-01 at 127.0.130.3, full-screen pane 1 on 1080p.
namespace kx204_test::golden {

inline constexpr char kSetRes1080[] =
    R"({"cmd":"config","cmd id":55100,"mac":"aa-bb-cc-dd-ee-ff-00-00","params":[{"video channels[0]/res":"1920*1080|88|148|44|4|36|5|148500|1920|1080"}]})";
inline constexpr char kSpecPane1[] =
    R"({"cmd":"wnd","cmd id":56000,"video channels":[{"channel id":"aa-bb-cc-dd-ee-ff-00-00","wnds":[{"dynamic":"false","file":"*","form":"rectangle","handle":400,"layer":1073741825,"opt":"open","pos":"0|0|1920|1080","src":"02-11-22-33-44-55-00-01","status":1,"streams":[{"v2":"1920|1080|25|H264"},{"v1":"704|576|25|H264"}],"uploadQ":0}]}]})";
inline constexpr char kBindPane1[] =
    R"({"cmd":"wnd","cmd id":56001,"video channels":[{"channel id":"02-11-22-33-44-55-00-01","wnds":[{"decoders":[{"ip":"[127.0.130.2]:0","mac":"aa-bb-cc-dd-ee-ff-00-00","pos":"0|0|1920|1080","status":1}],"dynamic":"false","file":"*","form":"rectangle","handle":400,"layer":1073741825,"opt":"open","params":{"audio_in_video":0,"dest_ip":"127.0.130.3","dest_port":554,"password":"tewpo","stream_addr":"rtsp://127.0.130.3:554/chn0/main","user":"admin"},"pos":"0|0|1920|1080","src":"02-11-22-33-44-55-00-01/v2/1600000001/0","status":1,"uploadQ":0}]}]})";
inline constexpr char kCloseSpec400[] =
    R"({"cmd":"wnd","cmd id":56002,"video channels":[{"channel id":"aa-bb-cc-dd-ee-ff-00-00","wnds":[{"handle":400,"opt":"close"}]}]})";
inline constexpr char kCloseBind400[] =
    R"({"cmd":"wnd","cmd id":56003,"video channels":[{"channel id":"02-11-22-33-44-55-00-01","wnds":[{"handle":400,"key":1600000001,"opt":"close"}]}]})";
inline constexpr char kWndSync[] =
    R"({"cmd":"wnd sync","cmd id":55200,"video channels":[{"channel id":"aa-bb-cc-dd-ee-ff-00-00","wnds":[]}]})";

}  // namespace kx204_test::golden
