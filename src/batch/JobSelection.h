// Choosing a part of a plan's jobs: a shard of N for a CI matrix or a cluster job array, and a
// pattern over the output paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Job.h"

namespace corvisto::batch {

/// The K-th of N parts, K counted from 1.
struct Shard {
    std::size_t index = 1;
    std::size_t count = 1;
};

/// "K/N" with 1 ≤ K ≤ N; nothing otherwise.
std::optional<Shard> parseShard(std::string_view text);

/// Whether the job at `position` of the full job list belongs to the shard: positions are dealt
/// round-robin, so the parts are equal to one job and the same plan always splits the same way.
bool belongsToShard(std::size_t position, const Shard& shard);

/// Whether the output path matches the shell pattern (`*`, `?`, `[...]`; `*` also matches '/'),
/// e.g. "ar/*" or "*/store-6.9/*".
bool matchesPattern(std::string_view pattern, std::string_view path);

/// The jobs of the shard whose paths match the pattern (when there is one), in plan order.
std::vector<Job> selectJobs(const std::vector<Job>& jobs, const Shard& shard,
                            const std::optional<std::string>& pattern);

}  // namespace corvisto::batch
