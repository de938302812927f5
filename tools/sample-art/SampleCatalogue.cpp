// The sample mockups. Together they cover every category and every sub-category chip, both
// kinds of backing, screens on and under the frame, shadows under and over the device, and
// colour variations from none to seven.
#include "SampleCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Backdrops.h"
#include "Composite.h"
#include "Devices.h"

namespace corvisto::art {

namespace {

// The views point at string literals, which outlive every sample. Samples refer to these constants
// by address, and an empty url makes write() leave the "url" key out of the JSON.
struct Author {
    std::string_view id;
    std::string_view name;
    std::string_view url;  // empty: the author has no page
};

constexpr Author kLina{"author-lina-marsh", "Lina Marsh", "https://example.com/lina-marsh"};
constexpr Author kStudio{"author-corvisto-studio", "Corvisto Studio",
                         "https://example.com/corvisto"};
constexpr Author kKenji{"author-kenji-aoki", "Kenji Aoki", ""};

// The zIndex of every layer; screens in the order their scene placed them.
struct Stacking {
    // The mask layer is written with this same zIndex, so frame and mask move together in the
    // stack.
    int frame = 1;
    // Needs one entry per screen the scene places, or write() throws. It also needs at least one
    // entry, because write() dereferences the largest of them.
    std::vector<int> screens;
    // Unset means that no shadow file or layer is written. The opaque samples leave it unset
    // because their shadows are painted straight into the frame picture.
    std::optional<int> shadow;
    // Unset for the opaque samples too: an opaque scene draws nothing on its glare canvas.
    std::optional<int> glare;
};

// Describes one mockup without drawing it; pictures appear when Writer::write() calls `draw`. The
// id becomes part of file names and of colour ids, so two samples must not share one.
struct Sample {
    std::string_view id;
    std::string_view title;
    std::string_view category;
    std::vector<std::string_view> tags;
    // Points at one of the constants above; null leaves the whole "author" object out of the JSON.
    const Author* author = nullptr;
    /// The first finish is the base frame; colour variations are listed when there are more.
    std::vector<Finish> finishes;
    // Filled by position as frame, screens, shadow, glare: {2, {1}, 0, 3} puts the shadow lowest,
    // then the screen, the frame and the glare.
    Stacking stacking;
    // Runs once for the base finish and again for each further one. The finish may change colours
    // but not size or geometry, since the variants reuse the mask, corners, shadow and glare of
    // the base scene.
    std::function<Scene(const Finish&)> draw;
};

using Make = std::function<Device(const Finish&, const std::string&)>;

// One device standing in the middle of a transparent canvas, `gap` pixels above its bottom.
std::function<Scene(const Finish&)> alone(int width, int height, double gap, ShadowPlace shadow,
                                          Make make, double scale = 1) {
    // Captures copies, because the returned function is stored in a Sample and runs long after the
    // arguments are gone.
    return [=](const Finish& finish) {
        Scene scene(width, height, Backing::Transparent, shadow);
        const Device device = make(finish, scene.nextPrefix());
        // The placement gives the device's centre, so half its scaled height is taken off to stand
        // its bottom edge at height - gap. With height 2800 and gap 520 the edge is at y = 2280,
        // whatever the model's height.
        scene.place(device, {width / 2.0, height - gap - device.height * scale / 2, scale, 0},
                    Pose::Standing);
        return scene;
    };
}

// Binds the model, so that what remains has the Make signature that alone() calls with a finish
// and an id prefix.
Make phone(PhoneModel model) {
    return [=](const Finish& finish, const std::string& prefix) {
        return modernPhone(model, finish, prefix);
    };
}

constexpr PhoneModel kIphone14Pro{Camera::Island, 0.32, 0.03, 0.155};
constexpr PhoneModel kIphone13{Camera::Notch, 0.42, 0.032, 0.15};
constexpr PhoneModel kIphone12{Camera::Notch, 0.45, 0.034, 0.14};
constexpr PhoneModel kIphone11{Camera::Notch, 0.5, 0.052, 0.15};
constexpr PhoneModel kIphoneX{Camera::Notch, 0.56, 0.034, 0.145};
constexpr PhoneModel kGeneric{Camera::Hole, 0, 0.026, 0.11};
constexpr TabletModel kIpadPro{0.75, 0.036, 0.085};
// The decimal points matter: 1488 / 2266 in integers would be 0, while this gives about 0.657.
constexpr TabletModel kIpadMini{1488.0 / 2266.0, 0.062, 0.1};

// Finish names also reach file names and ids through slug(), so names within one sample must
// differ after lower-casing, or one variant's file would overwrite another's.
constexpr Finish kDeepPurple{"Deep Purple", "#594F63", "#5b5066"};
constexpr Finish kGold{"Gold", "#F4E8CE", "#e3d3b4"};
constexpr Finish kSilver{"Silver", "#FFFFFF", "#dcdddf"};
constexpr Finish kSpaceBlack{"Space Black", "#403E3D", "#3d3c3b"};
constexpr Finish kSpaceGrey{"Space Grey", "#7D7E80", "#7c7d80"};
constexpr Finish kMidnight{"Midnight", "#2E3642", "#2f3742"};
constexpr Finish kStarlight{"Starlight", "#F0E4D3", "#e3d9c8"};

std::string slug(std::string_view name) {
    std::string text;
    for (const char c : name) {
        // Replaces spaces and lower-cases the rest: "Space Black" becomes "space-black". Other
        // punctuation passes through unchanged. The cast to unsigned char is needed because
        // std::tolower is undefined for negative char values.
        text += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Builds the list afresh on each call. Its order is the order of the mockups in catalogue.json,
// and the first finish of each sample supplies the layers and the thumbnail.
std::vector<Sample> samples() {
    std::vector<Sample> list;
    // Screen 1 lies under frame 2, so the picture shows through the opening cut into the frame.
    // Four finishes give four colour entries but three extra frame files, as the first reuses the
    // base frame.
    list.push_back({"iphone-14-pro",
                    "iPhone 14 Pro",
                    "smartphone",
                    {"iphone-14", "portrait"},
                    &kLina,
                    {kDeepPurple, kGold, kSilver, kSpaceBlack},
                    {2, {1}, 0, 3},
                    alone(1400, 2800, 520, ShadowPlace::Under, phone(kIphone14Pro))});
    // Two screens, both above the frame. The back phone is placed first and so takes zIndex 2, the
    // front one 3; swapping the place() calls would swap these numbers.
    list.push_back(
        {"iphone-14-pro-duo",
         "iPhone 14 Pro Duo",
         "smartphone",
         {"iphone-14"},
         &kStudio,
         {kDeepPurple},
         {1, {2, 3}, 0, 4},
         [](const Finish& finish) {
             Scene scene(2200, 2800, Backing::Transparent);
             // The back phone keeps its gold finish; the sample's own finish goes to the front
             // one.
             const Device back = modernPhone(kIphone14Pro, kGold, scene.nextPrefix());
             const Device front = modernPhone(kIphone14Pro, finish, scene.nextPrefix());
             const double ground = 2800 - 480;
             // The factor 0.45 is half the scale of 0.9, so both phones end at the ground line, y
             // = 2320. A new scale needs a new factor.
             scene.place(back, {800, ground - back.height * 0.45, 0.9, 0}, Pose::Standing);
             // Placed second so that it covers the back phone where they overlap, in the mask as
             // well as in the frame.
             scene.place(front, {1400, ground - front.height * 0.45, 0.9, 0}, Pose::Standing);
             return scene;
         }});
    list.push_back({"iphone-13",
                    "iPhone 13",
                    "smartphone",
                    {"iphone-13", "portrait"},
                    &kLina,
                    {{"Midnight", "#080808", "#2b3137"},
                     {"Starlight", "#FAF6F2", "#e8e1d6"},
                     {"Blue", "#276787", "#3b6f8f"},
                     {"Pink", "#FAE0D8", "#f2cfc4"},
                     {"Red", "#BF0013", "#b3202a"},
                     {"Green", "#394C38", "#4a5f48"}},
                    {1, {2}, 0, 3},
                    alone(1400, 2800, 520, ShadowPlace::Under, phone(kIphone13))});
    // The empty braces leave shadow and glare unset. The frame has zIndex 0 and the screen 1,
    // because an opaque frame has no opening through which a lower picture could show.
    list.push_back({"iphone-12-desk",
                    "iPhone 12 on Oak Desk",
                    "smartphone",
                    {"iphone-12", "professional"},
                    &kKenji,
                    {{"Blue", "#2D4B63", "#2d4b63"}},
                    {0, {1}, {}, {}},
                    [](const Finish& finish) {
                        Scene scene(2400, 1600, Backing::Opaque);
                        Backdrop backdrop = woodDesk(2400, 1600, 12);
                        backdrop.append(notebook(430, 720, -8, "#2f4858", 0.75));
                        backdrop.append(coffeeCup(2060, 380, 0.8));
                        backdrop.append(pencil(1990, 1260, 58, 0.7));
                        backdrop.append(leaves(80, 1380, -28, 0.9));
                        // The backdrop has to be painted before place(), since what is added to
                        // the frame later lies over what is already there.
                        scene.paint(backdrop.definitions, backdrop.elements);
                        scene.place(modernPhone(kIphone12, finish, scene.nextPrefix()),
                                    {1250, 800, 0.6, -14}, Pose::Lying);
                        return scene;
                    }});
    list.push_back({"iphone-11",
                    "iPhone 11",
                    "smartphone",
                    {"iphone-11", "portrait"},
                    &kKenji,
                    {{"Black", "#1F2020", "#2a2b2b"},
                     {"White", "#F9F6EF", "#ecebe6"},
                     {"Purple", "#D1CDDA", "#c9c2d8"}},
                    {2, {1}, 0, 3},
                    alone(1400, 2800, 520, ShadowPlace::Under, phone(kIphone11))});
    list.push_back(
        {"iphone-x-studio",
         "iPhone X Studio",
         "smartphone",
         {"iphone-x", "professional"},
         &kStudio,
         {kSpaceGrey},
         {0, {1}, {}, {}},
         [](const Finish& finish) {
             Scene scene(1800, 2400, Backing::Opaque);
             const Backdrop backdrop = studio(1800, 2400, "#b7c4d6");
             scene.paint(backdrop.definitions, backdrop.elements);
             const Device device = modernPhone(kIphoneX, finish, scene.nextPrefix());
             // Half of the scale 0.84 is 0.42, which stands the phone's bottom edge at y = 2080 on
             // the 2400 high canvas.
             scene.place(device, {900, 2080 - device.height * 0.42, 0.84, 0}, Pose::Standing);
             return scene;
         }});
    list.push_back({"iphone-8",
                    "iPhone 8",
                    "smartphone",
                    {"iphone-8", "portrait"},
                    &kLina,
                    {{"Space Grey", "#272729", "#6e6e73", "#0b0b0d"},
                     {"Silver", "#FFFFFF", "#dadbdd", "#f5f5f3"},
                     {"Gold", "#F5DDC5", "#e9d3b9", "#faf6f0"}},
                    {1, {2}, 0, 3},
                    alone(1400, 2800, 520, ShadowPlace::Under,
                          [](const Finish& finish, const std::string& prefix) {
                              return classicPhone(finish, prefix);
                          })});
    // No author, so the JSON entry has no "author" key; with a single finish its "colorVariations"
    // stays an empty array.
    list.push_back({"generic-phone",
                    "Generic Phone",
                    "smartphone",
                    {"generic", "portrait"},
                    nullptr,
                    {{"Graphite", "#5A6470", "#5a6470"}},
                    {2, {1}, 0, 3},
                    alone(1400, 2800, 520, ShadowPlace::Under, phone(kGeneric))});

    // Does for tablets what phone() does for phones. The inner lambda copies the model, so it
    // stays valid after tabletOf returns.
    const auto tabletOf = [](TabletModel model) {
        return [=](const Finish& finish, const std::string& prefix) {
            return tablet(model, finish, prefix);
        };
    };
    // Here the shadow, at 3, lies above both frame and screen. That number and ShadowPlace::Over
    // have to agree: the first orders the layers, the second makes the scene draw a shade across
    // the body instead of a silhouette below it.
    list.push_back({"ipad-pro-12-9",
                    "iPad Pro 12.9",
                    "ipad",
                    {"ipad-pro", "portrait"},
                    &kStudio,
                    {kSpaceGrey, {"Silver", "#E3E4E5", "#d9dadc"}},
                    {1, {2}, 3, 4},
                    alone(2000, 2700, 400, ShadowPlace::Over, tabletOf(kIpadPro))});
    list.push_back({"ipad-pro-desk",
                    "iPad Pro Landscape on Desk",
                    "ipad",
                    {"ipad-pro", "landscape", "professional"},
                    &kKenji,
                    {kSpaceGrey},
                    {0, {1}, {}, {}},
                    [](const Finish& finish) {
                        Scene scene(3000, 2000, Backing::Opaque);
                        Backdrop backdrop = woodDesk(3000, 2000, 31);
                        backdrop.append(coffeeCup(2680, 330, 0.85));
                        backdrop.append(pencil(2700, 1500, 75, 0.8));
                        backdrop.append(leaves(60, 260, 20, 1.0));
                        scene.paint(backdrop.definitions, backdrop.elements);
                        // A turn of 86 degrees rounds to one quarter turn, so Scene::place()
                        // renames the corners and the picture reads upright on the landscape
                        // tablet.
                        scene.place(tablet(kIpadPro, finish, scene.nextPrefix()),
                                    {1420, 1020, 0.86, 86}, Pose::Lying);
                        return scene;
                    }});
    list.push_back(
        {"ipad-mini",
         "iPad Mini",
         "ipad",
         {"ipad-mini", "portrait"},
         &kLina,
         {kSpaceGrey, {"Pink", "#E8C8C3", "#e6c3bd"}, {"Purple", "#B8AFE6", "#b4abd9"}, kStarlight},
         {1, {2}, 0, 3},
         alone(1800, 2800, 480, ShadowPlace::Under, tabletOf(kIpadMini), 0.85)});

    const auto laptopOf = [](const Finish& finish, const std::string& prefix) {
        return laptop(finish, prefix);
    };
    list.push_back({"macbook-air",
                    "MacBook Air",
                    "mac",
                    {"macbook-air"},
                    &kStudio,
                    {kMidnight, kStarlight, kSpaceGrey, {"Silver", "#E3E4E5", "#d6d7d9"}},
                    {1, {2}, 0, 3},
                    alone(3000, 2200, 360, ShadowPlace::Under, laptopOf)});
    list.push_back(
        {"macbook-pro-desk",
         "MacBook Pro on Desk",
         "mac",
         {"macbook-pro", "professional"},
         &kLina,
         {kSpaceGrey},
         {0, {1}, {}, {}},
         [=](const Finish& finish) {
             Scene scene(3000, 2000, Backing::Opaque);
             Backdrop backdrop = deskAgainstWall(3000, 2000, 1350);
             backdrop.append(pottedPlant(2720, 1640, 0.9));
             scene.paint(backdrop.definitions, backdrop.elements);
             const Device device = laptop(finish, scene.nextPrefix());
             // Half the scale of 0.86 is 0.43, so the laptop stands with its bottom edge at y =
             // 1760.
             scene.place(device, {1400, 1760 - device.height * 0.43, 0.86, 0}, Pose::Standing);
             return scene;
         }});
    // Seven finishes, hence seven colour entries and six extra frames. The shadow, at 2, lies over
    // frame and screen, matching ShadowPlace::Over below.
    list.push_back({"imac-24",
                    "iMac 24",
                    "mac",
                    {"imac"},
                    &kStudio,
                    {{"Blue", "#2F6EB5", "#a9c3de"},
                     {"Green", "#3F8A57", "#b6d3b2"},
                     {"Pink", "#D9626B", "#eab3ae"},
                     {"Silver", "#E3E4E5", "#dfe0e2"},
                     {"Yellow", "#F2C94C", "#f2d98d"},
                     {"Orange", "#E8783A", "#f2b38a"},
                     {"Purple", "#8A6CC7", "#c3b4dd"}},
                    {0, {1}, 2, 3},
                    alone(3000, 2700, 300, ShadowPlace::Over,
                          [](const Finish& finish, const std::string& prefix) {
                              return desktop(finish, prefix);
                          })});

    list.push_back({"watch-ultra",
                    "Watch Ultra",
                    "watch",
                    {"watch-ultra"},
                    &kKenji,
                    {{"Titanium", "#C9C1B3", "#c9c1b3"}},
                    {1, {2}, 0, 3},
                    alone(1400, 2500, 300, ShadowPlace::Under,
                          [](const Finish& finish, const std::string& prefix) {
                              // The second colour is fixed here and is not part of the finish,
                              // which is why a lambda is needed to fit the Make signature.
                              return watch(finish, "#e0742f", prefix);
                          })});
    list.push_back(
        {"watch-ultra-studio",
         "Watch Ultra Studio",
         "watch",
         {"watch-ultra", "professional"},
         &kStudio,
         {{"Titanium", "#C9C1B3", "#c9c1b3"}},
         {0, {1}, {}, {}},
         [](const Finish& finish) {
             Scene scene(1600, 2000, Backing::Opaque);
             const Backdrop backdrop = studio(1600, 2000, "#d9c7b0");
             scene.paint(backdrop.definitions, backdrop.elements);
             const Device device = watch(finish, "#3f5d7d", scene.nextPrefix());
             scene.place(device, {800, 1860 - device.height * 0.4, 0.8, 0}, Pose::Standing);
             return scene;
         }});

    // Screen numbers follow the place() calls: laptop 0, tablet 2, phone 3. The laptop's screen is
    // under frame 1, the other two above it. As 0 is taken, the shadow goes down to -1 to stay
    // below everything.
    list.push_back(
        {"devices-trio",
         "Mac, iPad and iPhone",
         "multiple-devices",
         {"mac", "ipad", "iphone"},
         &kLina,
         {kSpaceGrey},
         {1, {0, 2, 3}, -1, 4},
         [](const Finish& finish) {
             Scene scene(3600, 2400, Backing::Transparent);
             const double ground = 2000;
             const Device mac = laptop(finish, scene.nextPrefix());
             const Device pad = tablet(kIpadPro, finish, scene.nextPrefix());
             const Device phone = modernPhone(kIphone14Pro, kDeepPurple, scene.nextPrefix());
             // Each factor is half the device's scale (1, 0.6 and 0.42), so all three bottom edges
             // meet the ground at y = 2000, which is also the reflection position.
             scene.place(mac, {1800, ground - mac.height / 2, 1, 0}, Pose::Standing);
             scene.place(pad, {720, ground - pad.height * 0.3, 0.6, 0}, Pose::Standing);
             scene.place(phone, {3020, ground - phone.height * 0.21, 0.42, 0}, Pose::Standing);
             return scene;
         }});
    list.push_back({"iphone-ipad-desk",
                    "iPhone and iPad on Desk",
                    "multiple-devices",
                    {"iphone", "ipad", "professional"},
                    &kKenji,
                    {kSilver},
                    {0, {1, 2}, {}, {}},
                    [](const Finish& finish) {
                        Scene scene(3000, 2000, Backing::Opaque);
                        Backdrop backdrop = woodDesk(3000, 2000, 47);
                        backdrop.append(coffeeCup(2700, 1650, 0.8));
                        backdrop.append(pencil(300, 1830, -8, 0.5));
                        backdrop.append(leaves(2950, 110, 165, 0.9));
                        scene.paint(backdrop.definitions, backdrop.elements);
                        // The tablet is placed first and takes screen zIndex 1, the phone 2. The
                        // finish colours the tablet; the phone stays Space Black.
                        scene.place(tablet(kIpadPro, finish, scene.nextPrefix()),
                                    {1150, 980, 0.78, -6}, Pose::Lying);
                        scene.place(modernPhone(kIphone14Pro, kSpaceBlack, scene.nextPrefix()),
                                    {2180, 1060, 0.6, 9}, Pose::Lying);
                        return scene;
                    }});
    return list;
}

// Rounded to a number of decimals, so that the JSON shows short numbers.
double rounded(double value, int decimals) {
    // For example, 0.12345678 at 6 decimals is scaled to 123456.78, rounded to 123457 and returned
    // as 0.123457.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

nlohmann::ordered_json fileJson(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name. "images/a-mask.png" gives the name "a-mask.png" and keeps the full relative path as
    // its url.
    const auto slash = path.rfind('/');
    return {{"name", path.substr(slash + 1)}, {"url", path}};
}

nlohmann::ordered_json cornersJson(const std::string& id, const Quad& quad) {
    const auto point = [](std::string_view name, Point p) {
        return nlohmann::ordered_json{{"id", name}, {"x", rounded(p.x, 6)}, {"y", rounded(p.y, 6)}};
    };
    return {{"id", id},
            {"tl", point("tl", quad.tl)},
            {"tr", point("tr", quad.tr)},
            {"br", point("br", quad.br)},
            {"bl", point("bl", quad.bl)}};
}

// Holds what all layers share; the caller adds "file" or "cornerPositions" to the entry once it is
// in the array.
nlohmann::ordered_json layerJson(const std::string& id, std::string_view type, int zIndex) {
    return {{"id", id}, {"layerType", type}, {"zIndex", zIndex}};
}

void save(const vips::VImage& image, const std::filesystem::path& file) {
    // The extension picks the format, and whatever is not .jpg becomes PNG. JPEG has no alpha
    // channel, so pictures with transparency must get a .png name.
    if (file.extension() == ".jpg") {
        image.jpegsave(
            file.c_str(),
            vips::VImage::option()->set("Q", 88)->set("optimize_coding", true)->set("strip", true));
    } else {
        image.pngsave(file.c_str(),
                      vips::VImage::option()->set("compression", 9)->set("strip", true));
    }
}

// Turns one Sample into its files and its JSON entry. It creates no folders: images/ and
// thumbnails/ must exist before write(), and so must the previews folder if one is given.
class Writer {
public:
    // `pictures` is kept by reference and must outlive the writer. It must not be empty, because
    // write() takes indices modulo its size.
    Writer(std::filesystem::path folder, const std::vector<vips::VImage>& pictures,
           std::filesystem::path previews)
        : m_folder(std::move(folder)), m_pictures(pictures), m_previews(std::move(previews)) {}

    // Saves files as it goes and returns the entry at the end, so an exception part way leaves the
    // files written so far. The base scene supplies all the layers; further finishes add just a
    // frame each.
    nlohmann::ordered_json write(const Sample& sample) const {
        const Scene scene = sample.draw(sample.finishes.front());
        const bool transparent = scene.backing() == Backing::Transparent;
        const std::string frameType = transparent ? ".png" : ".jpg";
        const std::string stem = cat("images/", sample.id, "-");
        const std::vector<Quad> screens = scene.screenFractions();
        // The loop below reads a zIndex for each screen by index, so a mismatch must stop here
        // rather than read past the list or drop a number.
        if (screens.size() != sample.stacking.screens.size()) {
            throw std::logic_error(cat(sample.id, ": the stacking names ",
                                       sample.stacking.screens.size(), " screens, the scene has ",
                                       screens.size()));
        }

        // Shadow and glare start empty and both flags false; they are filled in below as the
        // stacking asks, before compose() reads them.
        Stack stack{scene.frame(), scene.mask(), {}, {}, false, false};
        save(stack.frame, m_folder / (stem + "frame" + frameType));
        save(stack.mask, m_folder / (stem + "mask.png"));
        nlohmann::ordered_json layers = nlohmann::ordered_json::array();
        layers.push_back(layerJson("frame", "FRAME", sample.stacking.frame));
        layers.back()["file"] = fileJson(stem + "frame" + frameType);
        for (std::size_t i = 0; i < screens.size(); ++i) {
            // Ids count from 1 in the order of placement, not of zIndex.
            const std::string id = cat("screen-", i + 1);
            layers.push_back(layerJson(id, "SCREENSHOT", sample.stacking.screens[i]));
            layers.back()["cornerPositions"] = cornersJson(id + "-corners", screens[i]);
        }
        layers.push_back(layerJson("mask", "MASK", sample.stacking.frame));
        layers.back()["file"] = fileJson(stem + "mask.png");
        // Tests whether a zIndex was given, not its value, so a shadow at 0 or -1 still counts.
        if (sample.stacking.shadow) {
            stack.shadow = scene.shadow();
            // A shadow at 3 with the frame at 1 is over it; a shadow at 0 with the frame at 2 is
            // not.
            stack.shadowOverFrame = *sample.stacking.shadow > sample.stacking.frame;
            save(*stack.shadow, m_folder / (stem + "shadow.png"));
            layers.push_back(layerJson("shadow", "SHADOW", *sample.stacking.shadow));
            layers.back()["file"] = fileJson(stem + "shadow.png");
        }
        if (sample.stacking.glare) {
            stack.glare = scene.glare();
            save(*stack.glare, m_folder / (stem + "glare.png"));
            layers.push_back(layerJson("glare", "GLARE", *sample.stacking.glare));
            layers.back()["file"] = fileJson(stem + "glare.png");
        }

        nlohmann::ordered_json colours = nlohmann::ordered_json::array();
        if (sample.finishes.size() > 1) {
            for (const Finish& finish : sample.finishes) {
                // Compares addresses, so the loop must go by reference; with a copied finish no
                // entry would be recognised as the base.
                const bool base = &finish == &sample.finishes.front();
                const std::string file = base ? stem + "frame" + frameType
                                              : stem + "frame-" + slug(finish.name) + frameType;
                if (!base) {
                    // Just the frame of a variant is used. The size check catches a different
                    // canvas, but not a device that moved within it.
                    const vips::VImage variant = sample.draw(finish).frame();
                    if (variant.width() != stack.frame.width() ||
                        variant.height() != stack.frame.height()) {
                        throw std::logic_error(cat(file, ": not the size of the base frame"));
                    }
                    save(variant, m_folder / file);
                }
                colours.push_back({{"id", cat(sample.id, "-", slug(finish.name))},
                                   {"color", finish.swatch},
                                   {"file", fileJson(file)}});
            }
        }

        // Screens are painted lowest zIndex first, as the stacking puts them.
        std::vector<std::size_t> order(screens.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts indices rather than quads, so that each screen can still be matched with its
        // picture. Being stable, the sort keeps the order of placement for equal zIndexes.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return sample.stacking.screens[a] < sample.stacking.screens[b];
        });
        std::vector<Quad> painted;
        std::vector<vips::VImage> pictures;
        for (const std::size_t i : order) {
            painted.push_back(screens[i]);
            // The index is the screen's place in the scene, so its picture does not depend on
            // paint order. With two pictures, a third screen (i = 2) gets the first again.
            pictures.push_back(m_pictures[i % m_pictures.size()]);
        }
        // One flag covers all screens and follows the highest. Equal to the frame counts as over:
        // screens {2, 3} on frame 1 set it, screen {1} under frame 2 does not.
        stack.screensOverFrame =
            *std::max_element(sample.stacking.screens.begin(), sample.stacking.screens.end()) >=
            sample.stacking.frame;
        const vips::VImage composed = compose(stack, painted, pictures);
        const std::string thumbnailFile =
            cat("thumbnails/", sample.id, transparent ? ".png" : ".jpg");
        save(thumbnail(composed, transparent, transparent ? 512 : 600), m_folder / thumbnailFile);
        // Previews are half the canvas size, so 1400 by 2800 becomes 700 by 1400, and are PNG for
        // opaque scenes too.
        if (!m_previews.empty()) {
            save(composed.resize(0.5), m_previews / cat(sample.id, ".png"));
        }

        // The ordered type keeps the keys in the order written here. The reflection position is a
        // pixel height on the full canvas: a phone standing 520 above the bottom of 2800 gives
        // 2280. Opaque mockups get 0.
        nlohmann::ordered_json mockup{
            {"id", sample.id},
            {"title", sample.title},
            {"category", sample.category},
            {"tags", sample.tags},
            {"source", "corvisto-sample-art"},
            {"isTransparent", transparent},
            {"reflectionPosition", transparent ? rounded(scene.groundLine(), 1) : 0.0}};
        if (sample.author != nullptr) {
            mockup["author"] = {{"id", sample.author->id}, {"name", sample.author->name}};
            if (!sample.author->url.empty()) {
                mockup["author"]["url"] = sample.author->url;
            }
        }
        mockup["thumbnail"] = fileJson(thumbnailFile);
        mockup["layers"] = layers;
        mockup["colorVariations"] = colours;
        return mockup;
    }

private:
    std::filesystem::path m_folder;
    // A reference to the caller's vector, not a copy.
    const std::vector<vips::VImage>& m_pictures;
    std::filesystem::path m_previews;
};

}  // namespace

void writeSampleCatalogue(const std::filesystem::path& folder,
                          const std::vector<vips::VImage>& pictures,
                          const std::filesystem::path& previews) {
    // Files of mockups that no longer exist must not linger in the folder.
    std::filesystem::remove_all(folder / "images");
    std::filesystem::remove_all(folder / "thumbnails");
    std::filesystem::create_directories(folder / "images");
    std::filesystem::create_directories(folder / "thumbnails");
    const Writer writer(folder, pictures, previews);
    nlohmann::ordered_json mockups = nlohmann::ordered_json::array();
    for (const Sample& sample : samples()) {
        // Copied into a std::string because a string_view does not promise the terminating null
        // that %s needs.
        std::fprintf(stderr, "drawing %s\n", std::string(sample.id).c_str());
        mockups.push_back(writer.write(sample));
    }
    std::ofstream out(folder / "catalogue.json");
    out << nlohmann::ordered_json{{"mockups", mockups}}.dump(2) << "\n";
}

}  // namespace corvisto::art
