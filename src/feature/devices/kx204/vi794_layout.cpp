#include "feature/devices/kx204/vi794_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx204/constants.h"

namespace brelo {

namespace {

std::optional<double> readFraction(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    bool ok = false;
    const double d = jsonString(*it).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

FracRect refFrame(double x, double y, double w, double h) { return FracRect{x / 1920.0, y / 1080.0, w / 1920.0, h / 1080.0}; }
LayoutCell refCell(int index, double x, double y, double w, double h) { return LayoutCell{index, refFrame(x, y, w, h)}; }

LayoutTemplate makeTemplate(const char* id, const char* name, QList<LayoutCell> cells) {
  return LayoutTemplate{QString::fromUtf8(id), QString::fromUtf8(name), std::move(cells)};
}

// A stored slot key as QString::toInt reads its trimmed text; plain digits
// are read as they stand.
int slotIndexOf(const std::string& key, bool* ok) {
  if (!key.empty() && key.size() <= 9 &&
      std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    *ok = true;
    int v = 0;
    for (char c : key) v = v * 10 + (c - '0');
    return v;
  }
  return QString::fromStdString(key).trimmed().toInt(ok);
}

void appendPixel(std::string& out, double v) { out += std::to_string(static_cast<long long>(std::round(v))); }

}  // namespace

// ---- frames and cells ----

std::optional<FracRect> FracRect::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto x = readFraction(value, "x"), y = readFraction(value, "y"), w = readFraction(value, "w"),
             h = readFraction(value, "h");
  if (!x || !y || !w || !h) return std::nullopt;
  return FracRect{*x, *y, *w, *h};
}

Json FracRect::toJson() const {
  Json j = vi794Object(4);
  vi794Put(j, "x", x);
  vi794Put(j, "y", y);
  vi794Put(j, "w", w);
  vi794Put(j, "h", h);
  return j;
}

FracRect FracRect::copyWith(std::optional<double> nx, std::optional<double> ny, std::optional<double> nw,
                            std::optional<double> nh) const {
  return FracRect{nx.value_or(x), ny.value_or(y), nw.value_or(w), nh.value_or(h)};
}

bool FracRect::nearlyEquals(const FracRect& o) const {
  constexpr double eps = 1e-6;
  return std::abs(x - o.x) <= eps && std::abs(y - o.y) <= eps && std::abs(w - o.w) <= eps && std::abs(h - o.h) <= eps;
}

QString FracRect::toPos(const Vi794Canvas& canvas) const {
  const std::string pos = toPosUtf8(canvas);
  return QString::fromLatin1(pos.data(), static_cast<qsizetype>(pos.size()));
}

std::string FracRect::toPosUtf8(const Vi794Canvas& canvas) const {
  const double W = canvas.width(), H = canvas.height();
  std::string out;
  out.reserve(24);
  appendPixel(out, x * W);
  out += '|';
  appendPixel(out, y * H);
  out += '|';
  appendPixel(out, w * W);
  out += '|';
  appendPixel(out, h * H);
  return out;
}

std::optional<LayoutCell> LayoutCell::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto idx = value.find("index");
  if (idx == value.end()) return std::nullopt;
  const std::optional<qint64> index = vi794AsInt(*idx);
  if (!index || *index <= 0 || *index > std::numeric_limits<int>::max()) return std::nullopt;
  auto frac = value.find("frac");
  if (frac == value.end()) return std::nullopt;
  const std::optional<FracRect> f = FracRect::tryParse(*frac);
  if (!f) return std::nullopt;
  return LayoutCell{static_cast<int>(*index), *f};
}

Json LayoutCell::toJson() const {
  Json j = vi794Object(2);
  vi794Put(j, "index", index);
  vi794Put(j, "frac", frac.toJson());
  return j;
}

QList<LayoutCell> vi794ReadStoredCells(const Json& value) {
  QList<LayoutCell> out;
  if (!value.is_array()) return out;
  QSet<int> seen;
  for (const Json& entry : value) {
    std::optional<LayoutCell> cell = LayoutCell::tryParse(entry);
    if (!cell || cell->index > kx204::kMaxPaneIndex || seen.contains(cell->index)) continue;
    seen.insert(cell->index);
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    cell->frac = FracRect{clamp(cell->frac.x), clamp(cell->frac.y), clamp(cell->frac.w), clamp(cell->frac.h)};
    out << *cell;
  }
  return out;
}

Json vi794CellsJson(const QList<LayoutCell>& cells) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<size_t>(cells.size()));
  for (const LayoutCell& c : cells) list.push_back(c.toJson());
  return list;
}

bool vi794SameCells(const QList<LayoutCell>& a, const QList<LayoutCell>& b) {
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].index != b[i].index || !a[i].frac.nearlyEquals(b[i].frac)) return false;
  return true;
}

// ---- catalogue ----

LayoutTemplate LayoutTemplate::custom(const QList<LayoutCell>& cells) {
  return LayoutTemplate{QStringLiteral("custom"), QStringLiteral("Custom"), cells};
}

const LayoutTemplate& Vi794LayoutCatalog::full() {
  static const LayoutTemplate t = makeTemplate("full", "Fullscreen", {refCell(1, 0, 0, 1920, 1080)});
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::grid2x2() {
  static const LayoutTemplate t =
      makeTemplate("grid_2x2", "2\u00d72 Grid",
                   {refCell(1, 0, 0, 960, 540), refCell(2, 960, 0, 960, 540), refCell(3, 0, 540, 960, 540),
                    refCell(4, 960, 540, 960, 540)});
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::grid3x3() {
  static const LayoutTemplate t = [] {
    QList<LayoutCell> cells;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) cells << refCell(r * 3 + c + 1, c * 640, r * 360, 640, 360);
    return makeTemplate("grid_3x3", "3\u00d73 Grid", cells);
  }();
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::pipLtr() {
  static const LayoutTemplate t =
      makeTemplate("pip_ltr", "PiP LTR",
                   {refCell(1, 0, 0, 1440, 1080), refCell(2, 1440, 0, 480, 360), refCell(3, 1440, 360, 480, 360),
                    refCell(4, 1440, 720, 480, 360)});
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::pipRtl() {
  static const LayoutTemplate t =
      makeTemplate("pip_rtl", "PiP RTL",
                   {refCell(1, 480, 0, 1440, 1080), refCell(2, 0, 0, 480, 360), refCell(3, 0, 360, 480, 360),
                    refCell(4, 0, 720, 480, 360)});
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::pipTtb() {
  static const LayoutTemplate t =
      makeTemplate("pip_ttb", "PiP TTB",
                   {refCell(1, 0, 0, 1920, 810), refCell(2, 0, 810, 640, 270), refCell(3, 640, 810, 640, 270),
                    refCell(4, 1280, 810, 640, 270)});
  return t;
}
const LayoutTemplate& Vi794LayoutCatalog::pipBtt() {
  static const LayoutTemplate t =
      makeTemplate("pip_btt", "PiP BTT",
                   {refCell(1, 0, 270, 1920, 810), refCell(2, 0, 0, 640, 270), refCell(3, 640, 0, 640, 270),
                    refCell(4, 1280, 0, 640, 270)});
  return t;
}

const QList<LayoutTemplate>& Vi794LayoutCatalog::all() {
  static const QList<LayoutTemplate> list{full(), grid2x2(), grid3x3(), pipLtr(), pipRtl(), pipTtb(), pipBtt()};
  return list;
}

std::optional<LayoutTemplate> Vi794LayoutCatalog::byId(const std::optional<QString>& id) {
  if (!id || id->isEmpty()) return std::nullopt;
  for (const LayoutTemplate& t : all())
    if (t.id == *id) return t;
  return std::nullopt;
}

LayoutTemplate Vi794LayoutCatalog::resolve(const std::optional<QList<LayoutCell>>& cells, const QString& templateId) {
  if (cells && !cells->isEmpty()) return LayoutTemplate::custom(*cells);
  if (std::optional<LayoutTemplate> t = byId(templateId)) return *t;
  return full();
}

// ---- slot maps ----

SlotMap::SlotMap(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) set(e.first, e.second);
}

bool SlotMap::contains(int index) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [index](const Entry& e) { return e.first == index; });
}

std::optional<QString> SlotMap::value(int index) const {
  for (const Entry& e : m_entries)
    if (e.first == index) return e.second;
  return std::nullopt;
}

void SlotMap::set(int index, std::optional<QString> sourceId) {
  for (Entry& e : m_entries)
    if (e.first == index) {
      e.second = std::move(sourceId);
      return;
    }
  m_entries.append(Entry{index, std::move(sourceId)});
}

Json SlotMap::toJson() const {
  // Indices are unique: set() replaces.
  Json j = vi794Object(static_cast<size_t>(m_entries.size()));
  auto& members = j.get_ref<Json::object_t&>();
  for (const Entry& e : m_entries) {
    if (e.second) members.emplace_back(std::to_string(e.first), vi794Utf8(*e.second));
    else members.emplace_back(std::to_string(e.first), nullptr);
  }
  return j;
}

SlotMap SlotMap::read(const Json& value) {
  SlotMap out;
  if (!value.is_object()) return out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool ok = false;
    const int index = slotIndexOf(it.key(), &ok);
    if (!ok) continue;
    if (it->is_null()) {
      out.set(index, std::nullopt);
      continue;
    }
    const QString text = jsonValueText(*it).trimmed();
    out.set(index, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
  }
  return out;
}

// ---- recipes ----

Json SceneRecipe::toJson() const {
  Json j = Json::object();
  j["templateId"] = templateId;
  j["slots"] = paneSlots.toJson();
  j["canvas"] = canvas.key();
  if (!sources.isEmpty()) {
    Json list = Json::array();
    for (const Vi794Source& s : sources) list.push_back(s.toJson());
    j["sources"] = std::move(list);
  }
  return j;
}

SceneRecipe Vi794IndexRecipes::layoutShapeOnly(const Vi794Canvas& canvas, const QString& templateId) {
  const LayoutTemplate layout = Vi794LayoutCatalog::byId(templateId).value_or(Vi794LayoutCatalog::full());
  SceneRecipe r{layout.id, {}, canvas, {}};
  for (const LayoutCell& c : layout.cells) r.paneSlots.set(c.index, std::nullopt);
  return r;
}

std::optional<SceneRecipe> Vi794IndexRecipes::fullscreenFirstSource(const Vi794Canvas& canvas,
                                                                    const QList<Vi794Source>& sources) {
  if (sources.isEmpty()) return std::nullopt;
  return SceneRecipe{QStringLiteral("full"), SlotMap{{1, sources.first().id}}, canvas, {sources.first()}};
}

SceneRecipe Vi794IndexRecipes::indexedLayout(const Vi794Canvas& canvas, const QList<Vi794Source>& sources,
                                             const QString& templateId) {
  return SceneRecipe{templateId, slotsBySourceIndex(sources, templateId), canvas, sources};
}

SlotMap Vi794IndexRecipes::slotsBySourceIndex(const QList<Vi794Source>& sources, const QString& templateId) {
  const LayoutTemplate layout = Vi794LayoutCatalog::byId(templateId).value_or(Vi794LayoutCatalog::full());
  SlotMap paneSlots;
  for (const LayoutCell& c : layout.cells) {
    const int i = c.index;
    paneSlots.set(i, i >= 1 && i <= sources.size() ? std::optional<QString>(sources[i - 1].id) : std::nullopt);
  }
  return paneSlots;
}

}  // namespace brelo
