// Fails a test process that ends with a libvips image still alive. LeakSanitizer cannot see
// such a leak: libvips keeps every live object in its own table, so a forgotten image always
// looks reachable. This object is constructed before any test and, being a namespace-scope
// static, destroyed after every cache of ours that holds images (those are built on first use),
// so what remains then was leaked.
#include <unistd.h>
#include <vips/vips.h>

#include <cstdio>

namespace {

void* countImage(void* object, void* count, void*) {
    if (VIPS_IS_IMAGE(object)) {
        ++*static_cast<int*>(count);
    }
    return nullptr;
}

class LiveImageCheck {
public:
    LiveImageCheck() { m_started = VIPS_INIT("corvisto-tests") == 0; }
    ~LiveImageCheck() {
        if (!m_started) {
            return;
        }
        // Cached operations keep their images until the cache lets them go.
        vips_cache_drop_all();
        int count = 0;
        vips_object_map(countImage, &count, nullptr);
        if (count > 0) {
            std::fprintf(stderr, "%d libvips image(s) still alive at exit: a leak\n", count);
            _exit(1);
        }
    }
    LiveImageCheck(const LiveImageCheck&) = delete;
    LiveImageCheck& operator=(const LiveImageCheck&) = delete;

private:
    bool m_started = false;
};

const LiveImageCheck check;

}  // namespace
