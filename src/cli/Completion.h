// Shell completion from the command table: the bash and zsh scripts hand the words typed so far
// to `corvisto __complete` and offer what it prints.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Mockup.h"
#include "cli/Command.h"

namespace corvisto::cli {

/// The hidden command the completion scripts call: `corvisto __complete WORD...`.
inline constexpr std::string_view kCompleteCommand = "__complete";

/// The option of `command` spelled `argument` (by name or alias), or null.
const Option* findOption(const Command& command, std::string_view argument);

/// What to offer for the last of `words` (the words after "corvisto"; the last one is being
/// typed and may be empty), filtered by what is typed. Nothing means the shell offers files.
std::vector<std::string> completions(std::span<const std::string> words);

/// Keeps the ids of a catalogue just loaded, for completing --mockup later. Best effort.
void rememberMockupIds(const std::vector<Mockup>& mockups);

}  // namespace corvisto::cli
