/*
 * Checks how a list of command-line arguments becomes server options or a usage error. Two tests
 * parse valid lists, one for the defaults and one that sets every option it checks. A table then
 * feeds wrong lists to a single parameterised test, which compares the domain, the code and the
 * full message of the error. All lists pass through parse(), so that a test can write them in
 * braces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/ServerOptions.h"

namespace corvisto {
namespace {

Result<ServerOptions> parse(std::vector<std::string_view> args) {
    return parseServerOptions(args);
}

TEST(ServerOptions, DefaultsListenOnLoopback) {
    const auto options = parse({"--root", "/srv/catalogue"});
    ASSERT_TRUE(options) << options.error().message;
    EXPECT_EQ(options->root, "/srv/catalogue");
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 8080);
    EXPECT_FALSE(options->publicUrl);
}

TEST(ServerOptions, ReadsEveryOptionInAnyOrder) {
    const auto options =
        parse({"--port", "0", "--public-url", "https://cdn.example.com/c", "--host", "::1",
               "--max-client-connections", "7", "--request-timeout", "3", "--root", "dir"});
    ASSERT_TRUE(options) << options.error().message;
    EXPECT_EQ(options->root, "dir");
    EXPECT_EQ(options->host, "::1");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->publicUrl, "https://cdn.example.com/c");
    EXPECT_EQ(options->limits.maxConnectionsPerClient, 7u);
    EXPECT_EQ(options->limits.requestTimeout, std::chrono::seconds(3));
}

// One wrong argument list, without a program name in front, and the exact message it must give.
struct BadArguments {
    std::vector<std::string_view> args;
    const char* message;
};

class ServerOptionsUsageError : public ::testing::TestWithParam<BadArguments> {};

TEST_P(ServerOptionsUsageError, NamesTheMistake) {
    const auto options = parse(GetParam().args);
    // Stops here when parsing succeeded, as there is no error to look at then.
    ASSERT_FALSE(options);
    EXPECT_EQ(options.error().domain, kServerDomain);
    EXPECT_EQ(options.error().code, kServerUsageError);
    EXPECT_EQ(options.error().message, GetParam().message);
}

// An empty --root counts as absent. 65536 is one above the largest 16-bit port, 65535. "80x" and
// "1.5" show that the whole value must be a whole number, not just its beginning. The time-out and
// the connection cap refuse 0, which the port accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerOptionsUsageError,
    ::testing::Values(
        BadArguments{{}, "--root is required"}, BadArguments{{"--root", ""}, "--root is required"},
        BadArguments{{"--root"}, "missing value for --root"},
        BadArguments{{"--root", "d", "--verbose", "1"}, "unknown option: --verbose"},
        BadArguments{{"--root", "d", "--port", "-1"}, "invalid port: -1"},
        BadArguments{{"--root", "d", "--port", "65536"}, "invalid port: 65536"},
        BadArguments{{"--root", "d", "--port", "80x"}, "invalid port: 80x"},
        BadArguments{{"--root", "d", "--port", ""}, "invalid port: "},
        BadArguments{{"--root", "d", "--host", ""}, "--host must not be empty"},
        BadArguments{{"--root", "d", "--request-timeout", "0"}, "invalid request timeout: 0"},
        BadArguments{{"--root", "d", "--request-timeout", "1.5"}, "invalid request timeout: 1.5"},
        BadArguments{{"--root", "d", "--max-client-connections", "0"},
                     "invalid client connection cap: 0"},
        BadArguments{{"--root", "d", "--public-url", "cdn.example.com"},
                     "public URL must be an absolute http or https URL: cdn.example.com"}));

}  // namespace
}  // namespace corvisto
