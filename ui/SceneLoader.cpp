/*
 * Builds node trees from JSON, for whole scenes and for reusable templates. An element takes two
 * steps: Make creates the node, empty or cloned from a template, and Apply then reads the fields
 * onto it and repeats both steps for its children. A template is built the same way, so templates
 * can nest, and a set of names in progress breaks cycles. Parsed scenes and finished templates
 * stay in unguarded statics until the asset root changes, so calls must come from one thread at a
 * time.
 */
#include "ui/SceneLoader.h"

#include "base/JsonDepth.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Scene.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/ToggleGroup.h"

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace kerno {

namespace {

using json = nlohmann::json;

std::string assetRoot = "assets";
// Keys are names without the Prefabs/ prefix. The nodes held here are masters: callers get clones
// and never the kept node.
std::map<std::string, std::unique_ptr<Node>, std::less<>> templates;
std::set<std::string, std::less<>> loading; // templates being read, against cycles
// Kept as JSON and not as nodes, because a scene is applied onto a root that already exists.
std::map<std::string, json, std::less<>> scenes; // scene files read, by path

// Where a field was read, for log lines.
struct Where {
    std::string_view file;
    const Node& node;
    void Bad(std::string_view field, std::string_view why) const {
        Log::w("Scene file " + std::string(file) + ": " + node.GetObjectPath() + " " + std::string(field) +
                   ": " + std::string(why),
               5);
    }
};

// Whole numbers pass too. On failure out keeps its value, as it does in Pair, Triple, Named, Flag
// and Word, so a bad field leaves the default or the template's value standing.
bool Float(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

// [x, y] (or a single number for both, when allowed).
bool Pair(const json& j, Vec2& out, bool single) {
    if (single && j.is_number()) {
        out.x = out.y = j.get<float>();
        return true;
    }
    if (!j.is_array() || j.size() != 2) return false;
    // Read into a local first, so that [10, "x"] changes nothing instead of only x.
    Vec2 v;
    if (!Float(j[0], v.x) || !Float(j[1], v.y)) return false;
    out = v;
    return true;
}

// With two numbers, z becomes that of a fresh Vec3 and not the one out had before: an instance
// that gives [x, y] does not keep its template's z.
bool Triple(const json& j, Vec3& out) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3)) return false;
    Vec3 v;
    if (!Float(j[0], v.x) || !Float(j[1], v.y) || (j.size() == 3 && !Float(j[2], v.z))) return false;
    out = v;
    return true;
}

bool ColorOf(const json& j, Color& out) {
    if (j.is_string()) return Color::Parse(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    Color c;
    float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (size_t i = 0; i < j.size(); ++i)
        if (!Float(j[i], *parts[i])) return false;
    out = c;
    return true;
}

template <class E, size_t N>
bool Named(const json& j, const std::array<std::pair<std::string_view, E>, N>& names, E& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    for (auto& [name, v] : names)
        if (name == s) {
            out = v;
            return true;
        }
    return false;
}

// "top-left", "center", "right", … or [x, y] fractions of the rectangle.
bool Point(const json& j, Vec2& out) {
    // Pairs are tried first and are not held to 0..1, so a point may lie outside the rectangle.
    if (Pair(j, out, false)) return true;
    static const std::array<std::pair<std::string_view, Vec2>, 9> names{{
        {"center", {0.5f, 0.5f}},
        {"top", {0.5f, 1}},
        {"bottom", {0.5f, 0}},
        {"left", {0, 0.5f}},
        {"right", {1, 0.5f}},
        {"top-left", {0, 1}},
        {"top-right", {1, 1}},
        {"bottom-left", {0, 0}},
        {"bottom-right", {1, 0}},
    }};
    return Named(j, names, out);
}

// Reads the fields of one part object; the reader says whether a key and its value were good.
template <class F> void ReadPart(const json& j, std::string_view part, const Where& w, F read) {
    // A bad entry is logged and the rest is still read: a text object with "size": "big" logs
    // text.size with the value, then goes on to the next key.
    if (!j.is_object()) {
        w.Bad(part, "expected an object");
        return;
    }
    for (auto& [key, value] : j.items())
        if (!read(key, value)) w.Bad(std::string(part) + "." + key, "bad or unknown value " + value.dump());
}

void ReadImage(const json& j, Image& img, const Where& w) {
    if (j.is_string()) {
        img.sprite = j.get<std::string>();
        return;
    }
    static const std::array<std::pair<std::string_view, FillMethod>, 4> fills{{
        {"none", FillMethod::None},
        {"horizontal", FillMethod::Horizontal},
        {"vertical", FillMethod::Vertical},
        {"radial", FillMethod::Radial},
    }};
    ReadPart(j, "image", w, [&](const std::string& k, const json& v) {
        // The comma expression assigns and then yields true. A known key with a wrong type falls
        // through to the final false, so it is logged like an unknown key.
        if (k == "sprite" && v.is_string()) return img.sprite = v.get<std::string>(), true;
        if (k == "fill") return Named(v, fills, img.fillMethod);
        if (k == "fillAmount") return Float(v, img.fillAmount);
        if (k == "fillOrigin" && v.is_number_integer()) return img.fillOrigin = v.get<int>(), true;
        if (k == "preserveAspect" && v.is_boolean()) return img.preserveAspect = v.get<bool>(), true;
        if (k == "cornerRadius") return Float(v, img.cornerRadius);
        return false;
    });
}

void ReadText(const json& j, Text& t, const Where& w) {
    if (j.is_string()) {
        t.text = j.get<std::string>();
        return;
    }
    static const std::array<std::pair<std::string_view, HAlign>, 3> aligns{{
        {"left", HAlign::Left},
        {"center", HAlign::Center},
        {"right", HAlign::Right},
    }};
    static const std::array<std::pair<std::string_view, VAlign>, 3> valigns{{
        {"top", VAlign::Top},
        {"middle", VAlign::Middle},
        {"bottom", VAlign::Bottom},
    }};
    ReadPart(j, "text", w, [&](const std::string& k, const json& v) {
        if (k == "text" && v.is_string()) return t.text = v.get<std::string>(), true;
        if (k == "size") return Float(v, t.fontSize);
        if (k == "bold" && v.is_boolean()) return t.bold = v.get<bool>(), true;
        if (k == "align") return Named(v, aligns, t.align);
        if (k == "valign") return Named(v, valigns, t.valign);
        if (k == "wrap" && v.is_boolean()) return t.wrap = v.get<bool>(), true;
        if (k == "rich" && v.is_boolean()) return t.richText = v.get<bool>(), true;
        if (k == "lineSpacing") return Float(v, t.lineSpacing);
        return false;
    });
}

template <class T> T& Part(std::unique_ptr<T>& p) {
    // A part that came with the template is reused, so an instance overrides only the fields it
    // names.
    if (!p) p = std::make_unique<T>();
    return *p;
}

bool Flag(const json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool Word(const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

void ReadWidgets(const std::string& key, const json& v, Node& n, const Where& w) {
    if (key == "button") {
        Button& b = Part(n.button);
        // Any value makes the node a button, even a plain true; fields are read only when it is an
        // object, and nothing is logged otherwise.
        if (v.is_object())
            ReadPart(v, key, w, [&](const std::string& k, const json& x) {
                return k == "interactable" && Flag(x, b.interactable);
            });
    } else if (key == "toggle") {
        Toggle& t = Part(n.toggle);
        ReadPart(v, key, w, [&](const std::string& k, const json& x) {
            if (k == "isOn") return Flag(x, t.isOn);
            if (k == "interactable") return Flag(x, t.interactable);
            if (k == "checkmark") return Word(x, t.checkmark);
            return false;
        });
    } else if (key == "toggleGroup") {
        ToggleGroup& g = Part(n.toggleGroup);
        ReadPart(v, key, w, [&](const std::string& k, const json& x) {
            return k == "allowSwitchOff" && Flag(x, g.allowSwitchOff);
        });
    } else if (key == "slider") {
        Slider& s = Part(n.slider);
        // Stored as read, since the fields arrive one at a time; Apply passes the value through
        // Slider::Set once they are all in.
        ReadPart(v, key, w, [&](const std::string& k, const json& x) {
            if (k == "min") return Float(x, s.minValue);
            if (k == "max") return Float(x, s.maxValue);
            if (k == "value") return Float(x, s.value);
            if (k == "wholeNumbers") return Flag(x, s.wholeNumbers);
            if (k == "interactable") return Flag(x, s.interactable);
            if (k == "fill") return Word(x, s.fill);
            if (k == "handle") return Word(x, s.handle);
            return false;
        });
    } else if (key == "input") {
        InputField& f = Part(n.inputField);
        ReadPart(v, key, w, [&](const std::string& k, const json& x) {
            if (k == "text") return Word(x, f.text);
            if (k == "limit" && x.is_number_integer()) return f.characterLimit = x.get<int>(), true;
            if (k == "password") return Flag(x, f.password);
            if (k == "multiLine") return Flag(x, f.multiLine);
            if (k == "interactable") return Flag(x, f.interactable);
            if (k == "textChild") return Word(x, f.textChild);
            if (k == "placeholder") return Word(x, f.placeholder);
            return false;
        });
    } else if (key == "scroll") {
        ScrollView& s = Part(n.scrollView);
        // Keys are visited in alphabetical order, not the file's, so "clip" has already been read
        // by now and a false there is overridden.
        n.clipChildren = true;
        ReadPart(v, key, w, [&](const std::string& k, const json& x) {
            if (k == "horizontal") return Flag(x, s.horizontal);
            if (k == "vertical") return Flag(x, s.vertical);
            if (k == "wheelStep") return Float(x, s.wheelStep);
            if (k == "content") return Word(x, s.content);
            if (k == "inertia") return Flag(x, s.inertia);
            return false;
        });
    }
}

// Declared ahead because the two lead to each other: Apply creates children with Make, and Make
// can load a template, which runs Apply again.
std::unique_ptr<Node> Make(const json& j);

// The plain fields of an element; each reader says whether the value was good.
using FieldReader = bool (*)(const json&, Node&);
// Built on first use. A new plain field needs only an entry here; the lambdas capture nothing,
// which lets them convert to plain function pointers. Of the pairs, scale alone takes a single
// number for both axes.
const std::map<std::string, FieldReader, std::less<>>& Fields() {
    static const std::map<std::string, FieldReader, std::less<>> fields{
        {"active", [](const json& v, Node& n) { return Flag(v, n.active); }},
        {"position", [](const json& v, Node& n) { return Triple(v, n.position); }},
        {"scale", [](const json& v, Node& n) { return Pair(v, n.scale, true); }},
        {"rotation", [](const json& v, Node& n) { return Float(v, n.rotation); }},
        {"mirror", [](const json& v, Node& n) { return Flag(v, n.mirror); }},
        {"size", [](const json& v, Node& n) { return Pair(v, n.size, false); }},
        {"anchor", [](const json& v, Node& n) { return Point(v, n.anchor); }},
        {"pivot", [](const json& v, Node& n) { return Point(v, n.pivot); }},
        {"color", [](const json& v, Node& n) { return ColorOf(v, n.color); }},
        {"opacity", [](const json& v, Node& n) { return Float(v, n.opacity); }},
        {"blocksPointer", [](const json& v, Node& n) { return Flag(v, n.blocksPointer); }},
        {"clip", [](const json& v, Node& n) { return Flag(v, n.clipChildren); }},
        {"stretch", [](const json& v, Node& n) { return Flag(v, n.stretch); }},
    };
    return fields;
}

void Apply(const json& j, Node& n, std::string_view file) {
    Where w{file, n};
    for (auto& [key, v] : j.items()) {
        // Make has already used these two. For the top object of a scene file, which skips Make,
        // LoadScene reads the name itself and a prefab has no effect.
        if (key == "name" || key == "prefab") continue;
        if (auto f = Fields().find(key); f != Fields().end()) {
            if (!f->second(v, n)) w.Bad(key, "bad value " + v.dump());
        } else if (key == "image") {
            ReadImage(v, Part(n.image), w);
        } else if (key == "text") {
            ReadText(v, Part(n.text), w);
        } else if (key == "button" || key == "toggle" || key == "toggleGroup" || key == "slider" ||
                   key == "input" || key == "scroll") {
            ReadWidgets(key, v, n, w);
        } else if (key == "children" && v.is_array()) {
            // Added to the children the node already has, so an instance with its own list keeps
            // those of its template.
            for (auto& c : v) {
                if (!c.is_object()) {
                    w.Bad(key, "an element that is not an object");
                    continue;
                }
                // Attached first, so that log lines give the element's full path.
                Node* child = n.AddChild(Make(c));
                Apply(c, *child, file);
            }
        } else {
            w.Bad(key, "unknown field or bad value " + v.dump());
        }
    }
    // These wait until the loop is over, when the fields and the named children are all in place.
    // They also run for a part inherited from the template, even if the element itself does not
    // mention it.
    if (n.slider) Slider::Set(n, n.slider->value);
    if (n.toggle)
        if (Node* mark = n.find_or_null(n.toggle->checkmark)) mark->active = n.toggle->isOn;
}

// The element before its fields: a copy of its template, or empty.
std::unique_ptr<Node> Make(const json& j) {
    // A name that is not a string counts as none, and the node then keeps the name its template
    // gave it, if any.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    std::unique_ptr<Node> n;
    if (auto p = j.find("prefab"); p != j.end() && p->is_string())
        n = SceneLoader::Instantiate(p->get<std::string>());
    // A missing template leaves an empty element in its place, so the rest of the layout holds.
    if (!n) n = std::make_unique<Node>();
    if (!name.empty()) n->name = name;
    return n;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

json Parse(std::string_view text, std::string_view where) {
    // Depth is checked on the raw text, before anything is parsed. Too deep a file comes back
    // discarded, just like invalid JSON, so callers need only one test.
    if (!JsonDepth::Within(text, JsonDepth::SceneFileLimit, "Scene file " + std::string(where)))
        return json(json::value_t::discarded);
    // The false turns exceptions off: bad input gives a discarded value instead of a throw.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) Log::w("Scene file " + std::string(where) + ": not valid JSON", 5);
    return j;
}

} // namespace

void SceneLoader::SetAssetRoot(std::string root) {
    assetRoot = std::move(root);
    templates.clear(); // they came from the other folder
    scenes.clear();
}

const std::string& SceneLoader::AssetRoot() {
    return assetRoot;
}

bool SceneLoader::LoadScene(Scene& scene, std::string_view name) {
    std::string path = assetRoot + "/scenes/" + std::string(name) + ".json", text;
    auto cached = scenes.find(path);
    if (cached == scenes.end()) {
        // Failures from here on return before Apply, so the root is untouched, and they are not
        // remembered: the next call tries the file again.
        if (!ReadFile(path, text)) {
            Log::w("LoadScene: missing scene file " + path, 5);
            return false;
        }
        json read = Parse(text, path);
        if (read.is_discarded()) return false;
        if (!read.is_object()) {
            Log::w("Scene file " + path + ": the top is not an object", 5);
            return false;
        }
        cached = scenes.emplace(path, std::move(read)).first;
    }
    const json& j = cached->second;
    Node& root = scene.Root();
    Vec2 view = root.size;
    // Applied onto the existing root, which is not emptied first: children already there stay and
    // the file's are added.
    Apply(j, root, path);
    root.size = view; // the root always covers the view
    // Has to follow the line above, so that the view's size is in place and not one given in the
    // file.
    root.FitStretched();
    if (auto it = j.find("name"); it != j.end() && it->is_string()) root.name = it->get<std::string>();
    return true;
}

std::unique_ptr<Node> SceneLoader::Instantiate(std::string_view prefab) {
    std::string_view name = prefab;
    // 8 is the length of "Prefabs/"; both spellings then share one cache entry and one file.
    if (name.starts_with("Prefabs/")) name.remove_prefix(8);
    if (auto it = templates.find(name); it != templates.end()) return it->second->Clone();
    std::string path = assetRoot + "/prefabs/" + std::string(name) + ".json", text;
    // Say A holds B and B holds A. Loading A enters A, then B, then meets A again and returns null
    // here; Make puts an empty element in its place, and both B and A still load.
    if (loading.contains(name)) {
        Log::w("Instantiate: template " + std::string(prefab) + " contains itself", 5);
        return nullptr;
    }
    if (!ReadFile(path, text)) {
        Log::w("Instantiate: missing template " + std::string(prefab) + " (" + path + ")", 5);
        return nullptr;
    }
    // The name is in the set only while its file is being built. It is taken out also when
    // FromJson gives null, so a later call can try again.
    loading.insert(std::string(name));
    auto node = FromJson(text, path);
    loading.erase(std::string(name));
    if (!node) return nullptr;
    auto copy = node->Clone();
    templates.emplace(std::string(name), std::move(node));
    return copy;
}

std::unique_ptr<Node> SceneLoader::FromJson(std::string_view text, std::string_view where) {
    json j = Parse(text, where);
    if (j.is_discarded()) return nullptr;
    if (!j.is_object()) {
        Log::w("Scene file " + std::string(where) + ": the top is not an object", 5);
        return nullptr;
    }
    // Make also honours a "prefab" at the top, so one template can extend another.
    auto n = Make(j);
    Apply(j, *n, where);
    return n;
}

} // namespace kerno
