// `corvisto cache size` prints how many bytes the image cache takes on disk;
// `corvisto cache clear` empties it.
#include "cli/Command.h"
#include "platform/ImageCache.h"

namespace corvisto::cli {

int runCacheCommand(const CommandContext& context) {
    const bool valid = context.arguments.size() == 1 &&
                       (context.arguments[0] == "size" || context.arguments[0] == "clear");
    if (!valid) {
        context.err << "usage: corvisto cache size|clear\n";
        return kExitUsage;
    }
    ImageCache cache(ImageCache::defaultFolder());
    if (context.arguments[0] == "size") {
        const auto size = cache.diskSize();
        if (!size) {
            return reportError(context, size.error());
        }
        context.out << *size << '\n';
    } else if (auto cleared = cache.clearDisk(); !cleared) {
        return reportError(context, cleared.error());
    }
    return context.out.flush() ? kExitSuccess : kExitFailure;
}

}  // namespace corvisto::cli
