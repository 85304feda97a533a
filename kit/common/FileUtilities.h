#pragma once
// Whole-text files in the player's data folder. Failures are written to the engine
// log and answered with false, never raised.
#include <filesystem>
#include <string>
#include <string_view>

namespace Trellan {

class FileUtilities {
public:
    // True with the text; false with an empty text when the file is missing or unreadable.
    static bool Read(std::string_view filename, std::string& content);
    // Replaces the file with content; the old text survives a failed write.
    static bool Write(std::string_view filename, std::string_view content);
    // A missing file is not an error.
    static void Delete(std::string_view filename);

    // The file's path inside the data folder, or an empty path (with a logged error)
    // for a name that is absolute or climbs out with "..".
    static std::filesystem::path Resolve(std::string_view filename);
};

} // namespace Trellan
