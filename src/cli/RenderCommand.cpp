// `corvisto render`: renders one composition of one mockup of a catalogue into a PNG or JPEG
// file, the way the editor's export does.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "cli/CatalogueAccess.h"
#include "cli/Command.h"
#include "cli/Completion.h"
#include "common/ReadFile.h"
#include "platform/AtomicFile.h"
#include "platform/CurlTransport.h"
#include "platform/HeldImageSource.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "render/CatalogueLoading.h"
#include "render/CompositionFile.h"
#include "render/ImageDecoding.h"
#include "render/ImageEncoding.h"
#include "render/Prefetch.h"
#include "render/RenderAssets.h"
#include "render/Renderer.h"

namespace corvisto::cli {
namespace {

constexpr const char* kRenderUsage =
    "usage: corvisto render --catalogue FILE|URL --mockup ID [--composition FILE]\n"
    "                       [--screen N=PICTURE]... [--max-size N | --export] -o OUT\n"
    "  N counts screens from 1, highest zIndex first; OUT ends in .png (16 bits, with\n"
    "  transparency) or .jpg\n";

// Decides the encoder and also the bit depth of the render: sixteen bits a component for PNG,
// eight for JPEG.
enum class OutputType { Png, Jpeg };

struct ScreenPicturePath {
    // As typed, counting from 1; configure subtracts one to index the screens.
    std::size_t number = 0;
    std::filesystem::path picture;
};

struct RenderArguments {
    std::string catalogue;
    std::string mockupId;
    std::optional<std::filesystem::path> composition;
    std::vector<ScreenPicturePath> screens;
    // parseArguments rejects this together with exportSize. With neither, the size already in the
    // configuration stands.
    std::optional<double> maxSize;
    bool exportSize = false;
    std::filesystem::path output;
    OutputType outputType = OutputType::Png;
};

// The whole text must be a number: "12px" fails because parsing stops at "p", and an empty text
// fails too. Parsing does not depend on the locale. "inf" and "nan" do parse, so callers must
// check the range themselves.
std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits at the first "=", so the picture's path may contain more of them: "2=a=b.png" means
// screen 2 and the file "a=b.png". Whether the mockup has that many screens is checked later, in
// configure.
Result<ScreenPicturePath> parseScreen(const std::string& text) {
    const auto equals = text.find('=');
    const auto number =
        equals == std::string::npos ? std::nullopt : parseNumber(text.substr(0, equals));
    // A missing "=" leaves `number` empty, and that test comes first, so the position is used only
    // when there is one. Zero, fractions such as 1.5 and an empty path are refused.
    if (!number || *number < 1 || *number != std::floor(*number) || equals + 1 == text.size()) {
        return usageFailure("--screen takes N=PICTURE with N a screen number from 1, not \"" +
                            printable(text) + "\"");
    }
    return ScreenPicturePath{static_cast<std::size_t>(*number), text.substr(equals + 1)};
}

Result<OutputType> outputTypeOf(const std::filesystem::path& output) {
    std::string extension = output.extension().string();
    // Lower-casing lets "OUT.PNG" pass. The lambda takes an unsigned char because std::tolower is
    // undefined for the negative values a plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") {
        return OutputType::Png;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return OutputType::Jpeg;
    }
    return usageFailure("the output file must end in .png or .jpg");
}

// Reads the options in pairs of name and value, except --export, which stands alone. Checks that
// concern several options follow the loop, so the order on the command line does not matter. For a
// repeated option the last value wins, except --screen, which collects its values.
Result<RenderArguments> parseArguments(const std::vector<std::string>& arguments) {
    RenderArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--export") {
            parsed.exportSize = true;
            continue;
        }
        // A lone last word may be an unknown option or one without its value; the name has not
        // been looked up yet, so the message covers both.
        if (i + 1 == arguments.size()) {
            return usageFailure("unknown option or missing value: \"" + printable(name) + "\"");
        }
        // Taken as it is, even when it begins with a dash. `name` still refers to the option after
        // `i` has moved.
        const std::string& value = arguments[++i];
        if (name == "--catalogue") {
            parsed.catalogue = value;
        } else if (name == "--mockup") {
            parsed.mockupId = value;
        } else if (name == "--composition") {
            parsed.composition = value;
        } else if (name == "--screen") {
            auto screen = parseScreen(value);
            if (!screen) {
                return tl::unexpected(screen.error());
            }
            parsed.screens.push_back(*screen);
        } else if (name == "--max-size") {
            parsed.maxSize = parseNumber(value);
            // Written as !(x >= 1) so that NaN is refused too, since comparisons with it are
            // false; isfinite then refuses infinity.
            if (!parsed.maxSize || !(*parsed.maxSize >= 1) || !std::isfinite(*parsed.maxSize)) {
                return usageFailure("--max-size takes a number of pixels of at least 1");
            }
        } else if (name == "-o" || name == "--output") {
            parsed.output = value;
        } else {
            return usageFailure("unknown option \"" + printable(name) + "\"");
        }
    }
    // An option that was left out and one given an empty value look the same here, and both are
    // refused.
    if (parsed.catalogue.empty() || parsed.mockupId.empty() || parsed.output.empty()) {
        return usageFailure("--catalogue, --mockup and -o are required");
    }
    if (parsed.maxSize && parsed.exportSize) {
        return usageFailure("--max-size and --export cannot be used together");
    }
    auto type = outputTypeOf(parsed.output);
    if (!type) {
        return tl::unexpected(type.error());
    }
    parsed.outputType = *type;
    return parsed;
}

// Builds the configuration in layers: the composition file first, then placeholders for screens it
// does not mention, then the --screen pictures over both, and the render size last. The order is
// what gives the command line the last word over the composition.
Result<MockupRenderConfiguration> configure(const RenderArguments& arguments, const Mockup& mockup,
                                            const ImageSource& images) {
    MockupRenderConfiguration configuration;
    if (arguments.composition) {
        auto read = readCompositionFile(*arguments.composition);
        if (!read) {
            return commandFailure(ErrorKind::InvalidInput,
                                  "the composition " + arguments.composition->string() +
                                      " cannot be used: " + read.error().message);
        }
        // Every picture slot is held to one rule, before any work is done.
        if (const auto problem = compositionPictureProblem(*read)) {
            return commandFailure(ErrorKind::InvalidInput, "the composition " +
                                                               arguments.composition->string() +
                                                               " cannot be used: " + *problem);
        }
        configuration = std::move(*read);
    }
    // Screens the composition leaves without a picture show the placeholders.
    auto placeholders = makeLayersConfigDictionary(mockup);
    if (!placeholders) {
        return commandFailure(ErrorKind::NotFound,
                              "the placeholder pictures are missing from the resources");
    }
    // try_emplace leaves an existing id alone, so a screen set by the composition keeps its
    // settings and only the absent ones are filled in.
    for (auto& [id, screen] : *placeholders) {
        configuration.layersConfigDictionary.try_emplace(id, std::move(screen));
    }
    const std::vector<LayerPtr> screens = screenLayers(mockup);
    for (const ScreenPicturePath& screen : arguments.screens) {
        // Only the upper bound needs a test, as parseScreen has already refused numbers below 1.
        if (screen.number > screens.size()) {
            return usageFailure("--screen " + std::to_string(screen.number) + ": the mockup has " +
                                std::to_string(screens.size()) + " screens");
        }
        auto bytes = readFileContents(screen.picture);
        if (!bytes) {
            return commandFailure(bytes.error().kind, bytes.error().message);
        }
        if (const auto problem = pictureProblem(*bytes)) {
            return commandFailure(
                ErrorKind::Decode,
                screen.picture.string() + " is not a picture that can be read: " + *problem);
        }
        // Replaces just the picture, so the other settings of the screen stay as the composition
        // or the placeholder left them. --screen 1 goes to screens[0], and when a number is given
        // twice the later picture wins.
        configuration.layersConfigDictionary[screens[screen.number - 1]->id].data =
            makeSharedBytes(std::move(*bytes));
    }
    if (arguments.exportSize) {
        const LayerPtr frame = frameLayer(mockup);
        RenderAssets assets(images, nullptr);
        // The size is that of the frame picture itself, read through the same image source the
        // render uses. A mockup without a frame layer or without a file for it gives no size and
        // ends in the error below.
        const auto size =
            frame && frame->file ? assets.catalogueImageSize(frame->file->url) : std::nullopt;
        if (!size) {
            return commandFailure(ErrorKind::NotFound,
                                  "the mockup's frame picture is not available");
        }
        configuration.maxRenderSize = RenderGeometry::exportRenderSize(*size);
    } else if (arguments.maxSize) {
        configuration.maxRenderSize = *arguments.maxSize;
    }
    return configuration;
}

Result<ByteVector> encode(const Raster& raster, OutputType type) {
    const auto bytes = type == OutputType::Png ? encodePng(raster) : encodeJpeg(raster);
    if (!bytes) {
        return commandFailure(ErrorKind::Internal, "the picture could not be encoded");
    }
    return *bytes;
}

/// Removes the mockup's cached pictures that no longer decode; whether there was any.
bool dropDamagedPictures(const Mockup& mockup, ImageCache& cache) {
    bool dropped = false;
    for (const std::string& url : CVHelper::prefetchUrls(mockup)) {
        const auto bytes = cache.bytes(url);
        // A picture that is not in the cache is passed over and does not count as damaged.
        if (bytes && pictureProblem(**bytes)) {
            // remove must stand to the left of ||: the other way round, the first success would
            // short-circuit the rest and leave further damaged pictures in the cache.
            dropped = cache.remove(url).has_value() || dropped;
        }
    }
    return dropped;
}

/// The mockup's pictures held open for one render (downloaded first from a service), so that
/// clearing the cache meanwhile cannot fail it; pictures cleared before they could be held are
/// downloaded again once.
std::unique_ptr<HeldImageSource> holdPictures(const Mockup& mockup, LoadedCatalogue& catalogue,
                                              const CommandContext& context) {
    const auto urls = CVHelper::prefetchUrls(mockup);
    // A catalogue without a downloader has nothing to fetch, so its pictures are only opened.
    if (catalogue.downloader) {
        prefetchMockup(mockup, *catalogue.downloader, context.err, context.quiet);
    }
    auto held = std::make_unique<HeldImageSource>(*catalogue.images, urls);
    // One more attempt and no loop: whatever is still missing after it is left for the render to
    // deal with.
    if (catalogue.downloader && !held->missing().empty()) {
        prefetchMockup(mockup, *catalogue.downloader, context.err, context.quiet);
        held = std::make_unique<HeldImageSource>(*catalogue.images, urls);
    }
    return held;
}

// Called up to twice by run with the same configuration, store and log, the second time with a
// newly made image source. An empty result means the render failed.
std::optional<Raster> render(const RenderArguments& arguments, const Mockup& mockup,
                             const MockupRenderConfiguration& configuration,
                             const ImageSource& images, const DecodedPictureStore& store,
                             RenderLog& log) {
    return CVHelper::renderMockup(
        mockup, configuration, images,
        {.cache = nullptr,
         .depth = arguments.outputType == OutputType::Png ? ComponentDepth::Sixteen
                                                          : ComponentDepth::Eight,
         .log = &log,
         .store = &store});
}

/// What a render wrote.
struct Written {
    // The path as given with -o.
    std::filesystem::path file;
    std::string mockupId;
    int width = 0;
    int height = 0;
    // The size of the encoded picture, not of the raster in memory.
    std::size_t bytes = 0;
    // Covers the whole run, from before the arguments are parsed until the file is written, so
    // loading and downloads count too.
    double seconds = 0;
};

// Does the whole command and returns either what was written or the first error, leaving the
// printing of both to runRenderCommand. Arguments are parsed before the catalogue is loaded, so
// most usage errors cost no loading; a screen number that is too high can show only once the
// mockup is known.
Result<Written> run(const CommandContext& context) {
    const auto started = std::chrono::steady_clock::now();
    const auto arguments = parseArguments(context.arguments);
    if (!arguments) {
        return tl::unexpected(arguments.error());
    }
    auto catalogue = loadCatalogue(arguments->catalogue);
    if (!catalogue) {
        return commandFailure(catalogue.error().kind, catalogue.error().message);
    }
    // The first entry with the id is taken. The result is an iterator into the catalogue's list,
    // so that list must stay unchanged until the end of the function.
    const auto mockup =
        std::find_if(catalogue->mockups.begin(), catalogue->mockups.end(),
                     [&](const Mockup& each) { return each.id == arguments->mockupId; });
    if (mockup == catalogue->mockups.end()) {
        return commandFailure(ErrorKind::NotFound, "the catalogue has no mockup \"" +
                                                       printable(arguments->mockupId) + "\"");
    }
    rememberMockupIds(catalogue->mockups);
    // Must be ready before configure, which reads the frame's size from it for --export, and must
    // stay alive while the render uses it.
    auto held = holdPictures(*mockup, *catalogue, context);
    auto configuration = configure(*arguments, *mockup, *held);
    if (!configuration) {
        return tl::unexpected(configuration.error());
    }
    const DecodedPictureStore store(DecodedPictureStore::defaultFolder());
    // The render's progress lines would spoil --json's document and are not wanted with --quiet.
    std::ostream silent(nullptr);
    // A stream without a buffer drops whatever is written to it. Both forms pass context.err as
    // the second stream, so that output is not silenced.
    RenderLog log = context.quiet || context.json ? RenderLog(silent, context.err)
                                                  : RenderLog(context.out, context.err);
    auto raster = render(*arguments, *mockup, *configuration, *held, store, log);
    // A cached picture that was damaged after it was stored is downloaded again, once.
    if (!raster && catalogue->downloader &&
        dropDamagedPictures(*mockup, *catalogue->downloader->cache())) {
        if (!context.quiet) {
            context.err << "warning: damaged pictures were dropped from the cache; downloading "
                           "them again\n";
        }
        // The old holder was made before the damaged pictures were dropped, so a new one is needed
        // to see the fresh downloads. The configuration is kept as it was.
        held = holdPictures(*mockup, *catalogue, context);
        raster = render(*arguments, *mockup, *configuration, *held, store, log);
    }
    // Also reached when no damaged picture was found, in which case there was no second attempt.
    if (!raster) {
        return commandFailure(ErrorKind::Internal, "the mockup could not be rendered");
    }
    const auto bytes = encode(*raster, arguments->outputType);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    if (auto written = writeOutputFile(arguments->output, *bytes); !written) {
        return commandFailure(written.error().kind, written.error().message);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    return Written{arguments->output, mockup->id,    raster->width(),
                   raster->height(),  bytes->size(), seconds.count()};
}

// --json takes precedence over --quiet: the document is the result and is printed even with both.
// With --quiet alone nothing is printed.
void printWritten(const CommandContext& context, const Written& written) {
    if (context.json) {
        const nlohmann::json document = {
            {"file", written.file.string()}, {"mockup", written.mockupId},
            {"width", written.width},        {"height", written.height},
            {"bytes", written.bytes},        {"seconds", written.seconds}};
        // A path may hold bytes that are not valid UTF-8, on which dump would throw by default;
        // with this handler they become replacement characters.
        context.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                    << '\n';
    } else if (!context.quiet) {
        context.out << "wrote " << printable(written.file.string()) << " (" << written.width
                    << " x " << written.height << ")\n";
    }
}

}  // namespace

int runRenderCommand(const CommandContext& context) {
    const auto done = run(context);
    if (!done) {
        context.err << "error: " << printable(done.error().message) << '\n';
        // Errors of the command line's own domain carry the exit status as their code. Codes of
        // other domains mean something else and must not leak out as a status, so they become
        // kExitFailure.
        const int status = done.error().domain == kCommandLineDomain
                               ? static_cast<int>(done.error().code)
                               : kExitFailure;
        // The usage text follows only wrong arguments; after a failed download or render it would
        // hide the reason.
        if (status == kExitUsage) {
            context.err << kRenderUsage;
        }
        return status;
    }
    printWritten(context, *done);
    // A failed flush turns into a failure status even though the picture has been written by then,
    // so that a script reading the output learns that it is incomplete.
    return context.out.flush() ? kExitSuccess : kExitFailure;
}

}  // namespace corvisto::cli
