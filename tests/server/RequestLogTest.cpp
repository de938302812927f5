/*
 * Pins the exact text of a request log line: the order of the fields, the duration in milliseconds
 * and the escaping of the path.
 */
#include <gtest/gtest.h>

#include "server/RequestLog.h"

namespace corvisto {
namespace {

TEST(RequestLog, WritesMethodPathStatusBytesAndMilliseconds) {
    EXPECT_EQ(
        requestLogLine({"GET", "/images/frame.png", 200, 5120, std::chrono::microseconds(412)}),
        "GET /images/frame.png 200 5120 0.412ms");
}

TEST(RequestLog, UnknownDurationIsADash) {
    // The empty path keeps its place, hence two spaces.
    EXPECT_EQ(requestLogLine({"FOO", "", 400, 12, std::nullopt}), "FOO  400 12 -");
}

TEST(RequestLog, EscapesBytesThatCouldForgeOrBreakALine) {
    // The percent sign is escaped too: %41 becomes %2541, distinct from an escaped byte.
    EXPECT_EQ(requestLogLine({"GET", "/a\nGET /b 200 0 1ms\r\x1b[2J %41\xff", 404, 0,
                              std::chrono::nanoseconds(0)}),
              "GET /a%0AGET%20/b%20200%200%201ms%0D%1B[2J%20%2541%FF 404 0 0.000ms");
}

}  // namespace
}  // namespace corvisto
