// Font faces by PostScript name or family name through fontconfig, with fontconfig's own
// same-metric aliases as the only substitutes.
#include "render/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvisto {
namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetRelease {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetRelease {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct DescriptionRelease {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
struct TextRelease {
    void operator()(char* text) const { g_free(text); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetRelease>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetRelease>;
using DescriptionPtr = std::unique_ptr<PangoFontDescription, DescriptionRelease>;
using TextPtr = std::unique_ptr<char, TextRelease>;

const FcChar8* fcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

std::string stringOf(const FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

std::string withoutBlanks(std::string name) {
    std::erase(name, ' ');
    return name;
}

/// Names compare as fontconfig compares family names: case and blanks do not count.
bool sameName(const std::string& a, const std::string& b) {
    return FcStrCmpIgnoreCase(fcText(withoutBlanks(a)), fcText(withoutBlanks(b))) == 0;
}

/// Pango (through HarfBuzz) draws outline fonts only; Type 1 and bitmap faces it skips.
bool pangoCanDraw(const FcPattern* face) {
    const std::string format = stringOf(face, FC_FONTFORMAT);
    return format == "TrueType" || format == "CFF";
}

std::optional<FontFace> faceOf(FcPattern* face) {
    FontFace result{
        stringOf(face, FC_FILE), stringOf(face, FC_FAMILY), stringOf(face, FC_POSTSCRIPT_NAME), {}};
    const DescriptionPtr description(pango_fc_font_description_from_pattern(face, FALSE));
    if (result.file.empty() || result.family.empty() || !description) {
        return std::nullopt;
    }
    result.description = TextPtr(pango_font_description_to_string(description.get())).get();
    return result;
}

std::optional<FontFace> byPostScriptName(const std::string& name) {
    const PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, fcText(name));
    const ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_POSTSCRIPT_NAME,
                                                FC_FONTFORMAT, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                                FC_WIDTH, nullptr));
    const FontSetPtr faces(FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcPattern* face = faces->fonts[i];
        if (pangoCanDraw(face) && sameName(stringOf(face, FC_POSTSCRIPT_NAME), name)) {
            return faceOf(face);
        }
    }
    return std::nullopt;
}

/// A weight and slant asked for, in fontconfig's units.
struct FaceStyle {
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

/// The style part of a PostScript name ("Roman", "BoldOblique", "SemiboldItalic") as a weight
/// and slant; nothing when it holds a word that is not a weight or slant.
std::optional<FaceStyle> parseStyle(std::string style) {
    struct StyleWord {
        std::string_view word;
        bool isSlant;
        int value;
    };
    // Longer words first, so that "semibold" is not read as "semi" + "bold".
    static constexpr std::array<StyleWord, 19> kWords{{
        {"extralight", false, FC_WEIGHT_EXTRALIGHT},
        {"ultralight", false, FC_WEIGHT_EXTRALIGHT},
        {"extrabold", false, FC_WEIGHT_EXTRABOLD},
        {"ultrabold", false, FC_WEIGHT_EXTRABOLD},
        {"semibold", false, FC_WEIGHT_DEMIBOLD},
        {"demibold", false, FC_WEIGHT_DEMIBOLD},
        {"regular", false, FC_WEIGHT_REGULAR},
        {"oblique", true, FC_SLANT_OBLIQUE},
        {"italic", true, FC_SLANT_ITALIC},
        {"medium", false, FC_WEIGHT_MEDIUM},
        {"normal", false, FC_WEIGHT_REGULAR},
        {"black", false, FC_WEIGHT_BLACK},
        {"heavy", false, FC_WEIGHT_BLACK},
        {"light", false, FC_WEIGHT_LIGHT},
        {"roman", false, FC_WEIGHT_REGULAR},
        {"plain", false, FC_WEIGHT_REGULAR},
        {"thin", false, FC_WEIGHT_THIN},
        {"bold", false, FC_WEIGHT_BOLD},
        {"book", false, FC_WEIGHT_BOOK},
    }};
    std::transform(style.begin(), style.end(), style.begin(),
                   [](char c) { return static_cast<char>(g_ascii_tolower(c)); });
    FaceStyle result;
    std::string_view rest = style;
    while (!rest.empty()) {
        const auto word = std::find_if(kWords.begin(), kWords.end(), [&](const StyleWord& w) {
            return rest.starts_with(w.word);
        });
        if (word == kWords.end()) {
            return std::nullopt;
        }
        (word->isSlant ? result.slant : result.weight) = word->value;
        rest.remove_prefix(word->word.size());
    }
    return result;
}

/// The best face of `family` or of one of its same-metric substitutes, nearest `style`.
std::optional<FontFace> byFamily(const std::string& family, const FaceStyle& style) {
    const PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, style.weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, style.slant);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    // The configuration appends generic fallbacks ("serif", whatever covers the language) with
    // weak binding; the asked-for family and the aliases declared to stand in for it (binding
    // "same") are the strong ones. Only those may serve the request.
    std::vector<std::string> accepted;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0;
         FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i) {
        if (binding != FcValueBindingWeak && value.type == FcTypeString) {
            accepted.emplace_back(reinterpret_cast<const char*>(value.u.s));
        }
    }

    FcResult result = FcResultNoMatch;
    const FontSetPtr faces(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcPattern* face = faces->fonts[i];
        if (!pangoCanDraw(face)) {
            continue;
        }
        for (int f = 0;; ++f) {
            const std::string faceFamily = stringOf(face, FC_FAMILY, f);
            if (faceFamily.empty()) {
                break;
            }
            if (std::any_of(accepted.begin(), accepted.end(),
                            [&](const std::string& a) { return sameName(a, faceFamily); })) {
                return faceOf(face);
            }
        }
    }
    return std::nullopt;
}

std::optional<FontFace> lookUp(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (auto face = byPostScriptName(name)) {
        return face;
    }
    if (auto face = byFamily(name, FaceStyle{})) {
        return face;
    }
    const auto dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const auto style = parseStyle(name.substr(dash + 1));
    return style ? byFamily(name.substr(0, dash), *style) : std::nullopt;
}

}  // namespace

std::optional<FontFace> findFont(std::string_view name) {
    // Names come from the font chooser (installed families) and the default, so the memo stays
    // small; the cap only guards against a caller inventing names without end.
    constexpr std::size_t kMaxRemembered = 512;
    static std::mutex mutex;
    static std::map<std::string, std::optional<FontFace>, std::less<>> remembered;

    const std::lock_guard lock(mutex);
    if (const auto known = remembered.find(name); known != remembered.end()) {
        return known->second;
    }
    auto face = lookUp(std::string(name));
    if (remembered.size() >= kMaxRemembered) {
        remembered.clear();
    }
    remembered.emplace(std::string(name), face);
    return face;
}

std::string fontDescription(const FontFace& face, int pointSize) {
    const DescriptionPtr description(pango_font_description_from_string(face.description.c_str()));
    pango_font_description_set_size(description.get(), pointSize * PANGO_SCALE);
    return TextPtr(pango_font_description_to_string(description.get())).get();
}

}  // namespace corvisto
