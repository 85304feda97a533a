#pragma once
// `gearrunner levels validate [--json] FILE...`: reads each level file through the
// game's reader and builds it headless through the game's templates and loader, in
// the game scene of a fully composed game (with a scratch save folder, so the
// player's progress is never touched). Prints, per file, the records by kind and
// any error; with --json one object per line:
//     {"file":"a.json","ok":true,"error":null,"warnings":[],"top_level":12,"kinds":{"1":2,"44":9}}
// ("kinds" counts every record by its Type, nested ones included; "warnings" names
// records at scale 0, which do not fail the file). Only regular files of at most
// the level cap are read.
// Exit code: 0 when every file is good, 1 when any file has an error, 2 on bad usage.
#include <cstdio>
#include <string>
#include <vector>

namespace app {

// `command` is {"levels", "validate", ...}.
int RunLevelsCommand(const std::vector<std::string>& command, std::FILE* out = stdout, std::FILE* err = stderr);

} // namespace app
