/*
 * Narrows the full job list to one shard and, optionally, to paths matching a pattern. The text of
 * a shard is parsed and checked once, and the later arithmetic relies on its range.
 */
#include "batch/JobSelection.h"

#include <fnmatch.h>

#include <charconv>

namespace corvisto::batch {

std::optional<Shard> parseShard(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    Shard shard;
    const auto index = text.substr(0, slash);
    const auto count = text.substr(slash + 1);
    const auto [indexEnd, indexError] =
        std::from_chars(index.data(), index.data() + index.size(), shard.index);
    const auto [countEnd, countError] =
        std::from_chars(count.data(), count.data() + count.size(), shard.count);
    // The end pointers must reach the end of each part, so "2/3x" is refused. Requiring 1 ≤ index
    // ≤ count also rules out a count of 0, by which `belongsToShard` would divide.
    if (indexError != std::errc() || countError != std::errc() ||
        indexEnd != index.data() + index.size() || countEnd != count.data() + count.size() ||
        shard.index < 1 || shard.index > shard.count) {
        return std::nullopt;
    }
    return shard;
}

bool belongsToShard(std::size_t position, const Shard& shard) {
    return position % shard.count == shard.index - 1;
}

bool matchesPattern(std::string_view pattern, std::string_view path) {
    return fnmatch(std::string(pattern).c_str(), std::string(path).c_str(), 0) == 0;
}

std::vector<Job> selectJobs(const std::vector<Job>& jobs, const Shard& shard,
                            const std::optional<std::string>& pattern) {
    std::vector<Job> selected;
    for (std::size_t position = 0; position < jobs.size(); ++position) {
        // The position is that in the full list, so a pattern never moves a job to another shard.
        if (belongsToShard(position, shard) &&
            (!pattern || matchesPattern(*pattern, jobs[position].path))) {
            selected.push_back(jobs[position]);
        }
    }
    return selected;
}

}  // namespace corvisto::batch
