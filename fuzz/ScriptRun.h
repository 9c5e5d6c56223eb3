#pragma once
// The script target's second half: each line carried out by a headless host running the built-in
// empty game, in a folder of its own, and its reply written as the host writes it.
#include <string>

namespace fuzz {

// Traps unless the reply is one valid JSON text with "ok".
void runScriptLine(const std::string& line, int lineNumber);

}  // namespace fuzz
