// libpng (under libvips) deflates a PNG on one thread: a sixth to a quarter of an export.
// Here the rows are deflated in parts on every core, the way pigz joins parts.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <future>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include "render/ImageEngine_p.h"
#include "render/PngWriter_p.h"

namespace corvisto::engine {

namespace {

// deflate looks back this far: a part primed with these bytes compresses as it would in one
// stream.
constexpr std::size_t kWindow = 32768;
// Fewer rows than this per part are not worth a thread.
constexpr int kLeastRowsPerPart = 64;
// PNG's limit on a chunk's length.
constexpr std::size_t kLargestChunk = 0x7fffffff;

/// One part of the zlib stream: raw deflate data ending on a byte boundary, and the Adler-32
/// of the bytes it holds.
struct Part {
    ByteVector deflated;
    uLong adler = adler32(0, nullptr, 0);
    std::size_t length = 0;
};

/// The rows as PNG holds them: a filter byte (0, none), then the components, 16-bit ones most
/// significant byte first.
class FilteredRows {
public:
    explicit FilteredRows(const Raster& raster)
        : m_pixels(raster.bytes().data())
        , m_pixelBytes(raster.bytesPerRow())
        , m_sixteen(raster.depth() == ComponentDepth::Sixteen)
        , m_row(1 + m_pixelBytes, 0) {}

    std::size_t rowLength() const { return m_row.size(); }

    std::span<const std::uint8_t> row(int y) {
        const std::uint8_t* from = m_pixels + static_cast<std::size_t>(y) * m_pixelBytes;
        std::uint8_t* to = m_row.data() + 1;
        if (!m_sixteen) {
            std::copy_n(from, m_pixelBytes, to);
            return m_row;
        }
        const auto* components = reinterpret_cast<const std::uint16_t*>(from);
        for (std::size_t i = 0; i < m_pixelBytes / 2; ++i) {
            to[2 * i] = static_cast<std::uint8_t>(components[i] >> 8);
            to[2 * i + 1] = static_cast<std::uint8_t>(components[i] & 0xff);
        }
        return m_row;
    }

private:
    const std::uint8_t* m_pixels;
    std::size_t m_pixelBytes;
    bool m_sixteen;
    ByteVector m_row;
};

class Deflater {
public:
    explicit Deflater(int level) {
        if (deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            refuse("zlib could not start");
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void prime(std::span<const std::uint8_t> dictionary) {
        if (deflateSetDictionary(&m_stream, dictionary.data(),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            refuse("zlib refused the part's dictionary");
        }
    }

    /// Deflates `input` onto the first `used` bytes of `output`, which grows as needed, and
    /// returns how many bytes are used then; Z_SYNC_FLUSH ends on a byte boundary, Z_FINISH
    /// ends the stream.
    std::size_t add(std::span<const std::uint8_t> input, int flush, ByteVector& output,
                    std::size_t used) {
        m_stream.next_in = const_cast<Bytef*>(input.data());
        m_stream.avail_in = static_cast<uInt>(input.size());
        for (;;) {
            constexpr std::size_t kRoom = 1 << 16;
            if (output.size() - used < kRoom) {
                output.resize(std::max(output.size() * 2, used + kRoom));
            }
            m_stream.next_out = output.data() + used;
            m_stream.avail_out = static_cast<uInt>(
                std::min<std::size_t>(output.size() - used, std::numeric_limits<uInt>::max()));
            const uInt room = m_stream.avail_out;
            const int result = deflate(&m_stream, flush);
            used += room - m_stream.avail_out;
            if (result == Z_STREAM_ERROR) {
                refuse("zlib failed");
            }
            const bool done = flush == Z_FINISH ? result == Z_STREAM_END
                                                : m_stream.avail_in == 0 && m_stream.avail_out != 0;
            if (done) {
                return used;
            }
        }
    }

private:
    z_stream m_stream{};
};

/// Rows [first, end) deflated; the last part ends the stream.
Part deflateRows(const Raster& raster, int first, int end, bool last, int level) {
    FilteredRows rows(raster);
    Deflater deflater(level);
    if (first > 0) {
        // The 32 KiB of rows before this part, as one stream would have seen them.
        const int before = std::max(
            0, first - static_cast<int>((kWindow + rows.rowLength() - 1) / rows.rowLength()));
        ByteVector window;
        for (int y = before; y < first; ++y) {
            const auto row = rows.row(y);
            window.insert(window.end(), row.begin(), row.end());
        }
        const std::size_t keep = std::min(window.size(), kWindow);
        deflater.prime(std::span(window).last(keep));
    }
    Part part;
    // About what the sample exports deflate to; the buffer doubles when that is too little.
    part.deflated.resize(static_cast<std::size_t>(end - first) * rows.rowLength() / 8);
    std::size_t used = 0;
    for (int y = first; y < end; ++y) {
        const auto row = rows.row(y);
        part.adler = adler32_z(part.adler, row.data(), row.size());
        part.length += row.size();
        const int flush = y + 1 < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        used = deflater.add(row, flush, part.deflated, used);
    }
    part.deflated.resize(used);
    return part;
}

void put32(ByteVector& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

/// Appends a chunk whose data are the given pieces, one after another.
void appendChunk(ByteVector& out, std::string_view type,
                 const std::vector<std::span<const std::uint8_t>>& pieces) {
    std::size_t length = 0;
    for (const auto& piece : pieces) {
        length += piece.size();
    }
    if (length > kLargestChunk) {
        refuse("the PNG data are larger than a chunk can hold");
    }
    out.reserve(out.size() + length + 12);
    put32(out, static_cast<std::uint32_t>(length));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    for (const auto& piece : pieces) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    put32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

/// The two bytes that open a zlib stream of a 32 KiB window at this level.
std::array<std::uint8_t, 2> zlibHeader(int level) {
    const unsigned speed = level == Z_DEFAULT_COMPRESSION ? 2
                           : level < 2                    ? 0
                           : level < 6                    ? 1
                           : level == 6                   ? 2
                                                          : 3;
    const unsigned method = 0x78;
    unsigned flags = speed << 6;
    flags += 31 - (method * 256 + flags) % 31;
    return {static_cast<std::uint8_t>(method), static_cast<std::uint8_t>(flags)};
}

ByteVector compressed(std::span<const std::uint8_t> bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    ByteVector out(length);
    if (compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        refuse("zlib could not compress the profile");
    }
    out.resize(length);
    return out;
}

}  // namespace

ByteVector writePng(const Raster& raster, std::span<const std::uint8_t> iccProfile, int level) {
    const int height = raster.height();
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const int parts = std::clamp(height / kLeastRowsPerPart, 1, threads);
    std::vector<std::future<Part>> later;
    for (int index = 1; index < parts; ++index) {
        later.push_back(std::async(std::launch::async, deflateRows, std::cref(raster),
                                   height * index / parts, height * (index + 1) / parts,
                                   index + 1 == parts, level));
    }
    std::vector<Part> deflated;
    deflated.push_back(deflateRows(raster, 0, height / parts, parts == 1, level));
    for (auto& part : later) {
        deflated.push_back(part.get());
    }

    ByteVector out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ByteVector header;
    put32(header, static_cast<std::uint32_t>(raster.width()));
    put32(header, static_cast<std::uint32_t>(height));
    header.push_back(raster.depth() == ComponentDepth::Sixteen ? 16 : 8);
    header.insert(header.end(), {6, 0, 0, 0});  // RGBA, deflate, no filter choice, no interlace
    appendChunk(out, "IHDR", {header});
    if (!iccProfile.empty()) {
        ByteVector profile{'i', 'c', 'c', 0, 0};  // name, then the compression method (deflate)
        const ByteVector packed = compressed(iccProfile);
        profile.insert(profile.end(), packed.begin(), packed.end());
        appendChunk(out, "iCCP", {profile});
    }
    // One zlib stream: its header, the parts, the Adler-32 of all the rows.
    const auto opening = zlibHeader(level);
    std::vector<std::span<const std::uint8_t>> stream{opening};
    uLong adler = adler32(0, nullptr, 0);
    for (const Part& part : deflated) {
        stream.emplace_back(part.deflated);
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    }
    ByteVector closing;
    put32(closing, static_cast<std::uint32_t>(adler));
    stream.emplace_back(closing);
    appendChunk(out, "IDAT", stream);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace corvisto::engine
