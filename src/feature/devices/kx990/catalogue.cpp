#include "feature/devices/kx990/catalogue.h"

#include "common/json.h"

namespace brelo::kx990 {

namespace catalogue_detail {

Json rangeRecord(const char* label, const char* description, int min, int max, int fallback) {
  return Json{{"label", label}, {"description", description}, {"type", "rangeInt"}, {"min", min},
              {"max", max},     {"required", true},           {"default", fallback}};
}

Json listRecord(const char* label, const char* description) {
  return Json{{"label", label}, {"description", description}, {"type", "list"}, {"required", true}, {"default", 1}};
}

// Web commands count ports from 0, raw commands from 1.
Json webOutput() { return rangeRecord("Output", "Output number (0-255)", 0, 255, 0); }
Json webOutputList() { return listRecord("Output", "List of output numbers (0-255)"); }
Json webInput() { return rangeRecord("Input", "Input number (0-255)", 0, 255, 0); }
Json preset() { return rangeRecord("Preset", "Preset number (1-40)", 1, 40, 1); }
Json rawOutput() { return rangeRecord("Output", "Output number (1-256)", 1, 256, 1); }
Json rawOutputList() { return listRecord("Output", "List of output numbers (1-256)"); }
Json rawInput() { return rangeRecord("Input", "Input number (1-256)", 1, 256, 1); }

Json entry(const char* method, const char* command, Json params) {
  return Json{{"method", method}, {"commandString", command}, {"params", std::move(params)}};
}

Json rawEntry(const char* command) { return Json{{"method", "raw"}, {"commandString", command}}; }

Json buildCatalogue() {
  const Json none = Json::object();
  Json http = Json::object();
  http["switchSource"] = entry("get", "get_json_cmd.php?cmd=o2ox&prm={{in}},{{out}}",
                               Json{{"out", webOutput()}, {"in", webInput()}});
  http["switchSourceMulti"] = entry("get", "get_json_cmd.php?cmd=o2ox&prm={{in}},{{out}}",
                                    Json{{"out", webOutputList()}, {"in", webInput()}});
  http["switchSourceAllToNone"] = entry("get", "get_json_cmd.php?cmd=a2n&prm=0", none);
  http["switchSourceAllToAll"] = entry("get", "get_json_cmd.php?cmd=a2a&prm=0", none);
  http["switchSourceAllToOne"] = entry("get", "get_json_cmd.php?cmd=o2a&prm={{in}}", Json{{"in", webInput()}});
  http["saveMode1"] = entry("get", "get_json_cmd.php?cmd=save&prm={{id}},", Json{{"id", preset()}});
  http["saveMode2"] = entry("get", "update_json_splice.php?action=save&mx_scene_sel={{id}}", Json{{"id", preset()}});
  http["loadMode"] = entry("get", "get_json_cmd.php?cmd=load&prm={{id}},", Json{{"id", preset()}});
  http["setPortNames"] = entry("post", "caption.php", none);
  http["setModeNames"] = entry("post", "caption.php", none);

  const Json outIn{{"out", rawOutput()}, {"in", rawInput()}};
  const Json outListIn{{"out", rawOutputList()}, {"in", rawInput()}};
  const Json in{{"in", rawInput()}};
  const Json output{{"output", rawOutput()}};
  const Json outputList{{"output", rawOutputList()}};
  Json tcp = Json::object();
  tcp["switchSource"] = entry("raw", "{{in}}*{{out}}!", outIn);
  tcp["switchVideo"] = entry("raw", "{{in}}V{{out}}!", outIn);
  tcp["switchAudio"] = entry("raw", "{{in}}B{{out}}!", outIn);
  tcp["switchVideoThrough"] = entry("raw", "{{in}}V#.", in);
  tcp["switchAudioThrough"] = entry("raw", "{{in}}B#.", in);
  tcp["switchSourceAllThrough"] = entry("raw", "{{in}}#.", in);
  tcp["switchSource&"] = rawEntry("{{in}}*{{out}}&");
  tcp["switchSource%"] = rawEntry("{{in}}*{{out}}%");
  tcp["switchSource!"] = rawEntry("{{in}}*{{out}}!");
  tcp["switchSourceMulti"] = entry("raw", "{{in}}*{{out}}.", outListIn);
  tcp["switchSourceMultiVideo"] = entry("raw", "{{in}}V{{out}}.", outListIn);
  tcp["switchSourceMultiAudio"] = entry("raw", "{{in}}B{{out}}.", outListIn);
  tcp["switchSourceMultiVideoAllToOne"] = entry("raw", "{{in}}V!", in);
  tcp["switchSourceMultiAudioAllToOne"] = entry("raw", "{{in}}B!", in);
  tcp["switchSourceMulti!"] = rawEntry("{{in}}*{{out}}!");
  tcp["switchSourceMulti&"] = rawEntry("{{in}}*{{out}}&");
  tcp["switchSourceMulti%"] = rawEntry("{{in}}*{{out}}%");
  tcp["switchSourceMultiAllThroughVideo"] = rawEntry("AllV#.");
  tcp["switchSourceMultiAllThroughAudio"] = rawEntry("AllB#.");
  tcp["closeOutputVideo"] = entry("raw", "0V{{output}}.", output);
  tcp["closeOutputAudio"] = entry("raw", "0B{{output}}.", output);
  tcp["closeOutput*"] = entry("raw", "0*{{output}}!", output);
  tcp["closeOutput%"] = rawEntry("0*{{output}}%");
  tcp["closeOutput&"] = rawEntry("0*{{output}}&");
  tcp["closeOutput$"] = rawEntry("{{output}}$.");
  tcp["closeOutputMultiVideo"] = entry("raw", "{{output}}V$", outputList);
  tcp["closeOutputMultiAudio"] = entry("raw", "{{output}}B$", outputList);
  tcp["closeOutputMultiAllVideo"] = rawEntry("AllV$");
  tcp["closeOutputMultiAllAudio"] = rawEntry("AllB$");

  Json catalogue = Json::object();
  catalogue["default"] = "tcp";
  catalogue["version"] = "1.0.0";
  catalogue["http"] = std::move(http);
  catalogue["tcp"] = std::move(tcp);
  return catalogue;
}

}  // namespace catalogue_detail

const Json& commandCatalogue() {
  static const Json catalogue = catalogue_detail::buildCatalogue();
  return catalogue;
}

}  // namespace brelo::kx990
