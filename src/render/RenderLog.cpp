/*
 * Formats doubles as text and writes already composed lines, flushing each under one lock that all
 * logs and both their streams share.
 */
#include "render/RenderLog.h"

#include <charconv>
#include <iostream>
#include <mutex>
#include <string_view>

namespace corvisto {

namespace {

/// Serialises whole lines, so that renders on several threads never mix their output.
std::mutex& lineMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string formatDouble(double value) {
    // The longest shortest form, such as "-1.7976931348623157e+308", takes 24 characters, so the
    // conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A point, an exponent or the letters of "inf" and "nan" prevent the suffix.
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

RenderLog::RenderLog() : RenderLog(std::cout, std::cerr) {}

RenderLog::RenderLog(std::ostream& progress, std::ostream& diagnostics)
    : m_progress(&progress), m_diagnostics(&diagnostics) {}

void RenderLog::writeLine(std::ostream& stream, std::string_view text) {
    const std::lock_guard lock(lineMutex());
    stream << text << '\n';
    stream.flush();
}

}  // namespace corvisto
