// The progress lines a render writes (standard output) and its diagnostics (standard error).
#pragma once

#include <chrono>
#include <concepts>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>

namespace corvisto {

/// The shortest text that reads back as exactly `value`, with ".0" added to whole numbers:
/// "119.0", "0.25", "-3.0", "1e+16", "inf", "nan".
std::string formatDouble(double value);

/// Where a render reports: progress lines to one stream (standard output by default) and the
/// reasons it fails or skips something to another (standard error by default). Each call
/// writes one whole line; lines from renders on several threads do not interleave.
class RenderLog {
public:
    RenderLog();
    RenderLog(std::ostream& progress, std::ostream& diagnostics);

    /// One progress line made of the parts: doubles in formatDouble() form, integers as
    /// integers, text as it is.
    template <typename... Parts>
    void line(const Parts&... parts) {
        writeLine(*m_progress, compose(parts...));
    }

    /// One diagnostic line, composed like line().
    template <typename... Parts>
    void problem(const Parts&... parts) {
        writeLine(*m_diagnostics, compose(parts...));
    }

private:
    template <typename... Parts>
    static std::string compose(const Parts&... parts) {
        std::ostringstream text;
        (append(text, parts), ...);
        return text.str();
    }

    template <typename Part>
    static void append(std::ostringstream& text, const Part& part) {
        if constexpr (std::floating_point<Part>) {
            text << formatDouble(part);
        } else {
            text << part;
        }
    }

    static void writeLine(std::ostream& stream, std::string_view text);

    std::ostream* m_progress;
    std::ostream* m_diagnostics;
};

/// Seconds elapsed since it was started, for the "took ... seconds." lines.
class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}

    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace corvisto
