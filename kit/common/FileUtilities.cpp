#include "kit/common/FileUtilities.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"

namespace Trellan {
namespace fs = std::filesystem;

fs::path FileUtilities::Resolve(std::string_view filename) {
    // The name comes from callers that may pass outside text: it must stay a
    // relative name inside the data folder.
    const fs::path name(filename);
    bool safe = !filename.empty() && filename.find('\0') == std::string_view::npos && name.is_relative() &&
                !name.has_root_name() && !name.has_root_directory() && name.has_filename();
    for (const auto& part : name)
        if (part == "..") safe = false;
    if (!safe) {
        engine::Log::Error("FileUtilities: refused file name \"", filename, "\" outside the data folder");
        return {};
    }
    return engine::Paths::DataDir() / name;
}

bool FileUtilities::Read(std::string_view filename, std::string& content) {
    content.clear();
    const fs::path path = Resolve(filename);
    if (path.empty()) return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        engine::Log::Error("FileUtilities: cannot read ", path.string(), ": no such file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        engine::Log::Error("FileUtilities: cannot read ", path.string());
        return false;
    }
    // Text editors may save a byte-order mark; it is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    content = std::move(text);
    return true;
}

bool FileUtilities::Write(std::string_view filename, std::string_view content) {
    const fs::path path = Resolve(filename);
    if (path.empty()) return false;
    // Write beside the file and rename over it, so a crash mid-write cannot leave
    // a half-written file in place of the old one.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
        out.flush();
        if (!out) {
            engine::Log::Error("FileUtilities: cannot write ", path.string());
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        engine::Log::Error("FileUtilities: cannot write ", path.string(), ": ", ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void FileUtilities::Delete(std::string_view filename) {
    const fs::path path = Resolve(filename);
    if (path.empty()) return;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return;
    if (fs::is_directory(status)) {
        engine::Log::Error("FileUtilities: cannot delete ", path.string(), ": it is a folder");
        return;
    }
    if (!fs::remove(path, ec) || ec)
        engine::Log::Error("FileUtilities: cannot delete ", path.string(), ": ", ec.message());
}

} // namespace Trellan
